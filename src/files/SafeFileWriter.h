#pragma once

#include <juce_core/juce_core.h>
#include <functional>

namespace korvane
{
    /** Replaces a file whole or not at all: the new content goes to a hidden
        temporary file in the target's folder, which is then renamed over the
        target. A write that fails part-way (full disk, read-only folder, a
        directory in the way) leaves the previous file exactly as it was and
        no temporary file behind. Every file the system writes goes through
        here; the folder is created when missing. */
    class SafeFileWriter
    {
    public:
        /** Writes the new content into the stream; returns false to abandon
            the replacement (the stream's own errors abandon it as well). */
        using ContentWriter = std::function<bool (juce::OutputStream&)>;

        static bool replaceWithData (const juce::File& target, const void* data, size_t numBytes);
        static bool replaceWithData (const juce::File& target, const juce::MemoryBlock& data);
        /** The text as UTF-8, no byte-order mark (plain ASCII stays ASCII). */
        static bool replaceWithText (const juce::File& target, const juce::String& text);
        static bool replaceWith (const juce::File& target, const ContentWriter& writeContent);

    private:
        SafeFileWriter() = delete;
    };
} // namespace korvane
