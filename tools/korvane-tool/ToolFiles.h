#pragma once

#include <data/ByteArray.h>

namespace korvane::tool
{
    /** Reading and writing whole files for the commands, with every failure
        turned into a ToolError that names the file. */
    namespace ToolFiles
    {
        /** Larger inputs are refused rather than loaded: no program format
            comes anywhere near this. */
        constexpr juce::int64 maximumInputSize = 64 * 1024 * 1024;

        /** A path from the command line, relative to the working folder. */
        juce::File resolve (const juce::String& path);

        /** The whole contents of an existing file. */
        ByteArray read (const juce::File& file);

        /** Writes a temporary file beside the target and renames it over the
            target, so a failed write never leaves a partial file behind. */
        void write (const juce::File& file, const ByteArray& bytes);
    } // namespace ToolFiles
} // namespace korvane::tool
