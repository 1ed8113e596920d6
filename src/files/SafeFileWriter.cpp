#include "SafeFileWriter.h"

namespace korvane
{
    bool SafeFileWriter::replaceWithData (const juce::File& target, const void* data, size_t numBytes)
    {
        return replaceWith (target, [data, numBytes] (juce::OutputStream& out)
                            { return numBytes == 0 || out.write (data, numBytes); });
    }

    bool SafeFileWriter::replaceWithData (const juce::File& target, const juce::MemoryBlock& data)
    {
        return replaceWithData (target, data.getData(), data.getSize());
    }

    bool SafeFileWriter::replaceWithText (const juce::File& target, const juce::String& text)
    {
        const auto utf8 = text.toUTF8();
        return replaceWithData (target, utf8.getAddress(), utf8.sizeInBytes() - 1);
    }

    bool SafeFileWriter::replaceWith (const juce::File& target, const ContentWriter& writeContent)
    {
        if (target == juce::File() || target.isDirectory())
            return false;

        const auto folder = target.getParentDirectory();

        if (!folder.createDirectory().wasOk())
            return false;

        // The temporary file sits in the target's folder so that the final
        // step is a rename within one file system, which replaces the old
        // file in one go. Its destructor removes it if we give up.
        juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);

        {
            juce::FileOutputStream out (temp.getFile());

            if (out.failedToOpen() || !writeContent (out))
                return false;

            out.flush();

            if (!out.getStatus().wasOk())
                return false;
        }

        return temp.overwriteTargetFileWithTemporary();
    }
} // namespace korvane
