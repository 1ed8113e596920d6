/*
 * Turns command-line paths into files and moves whole files between disk and memory. Both
 * directions check the path first, so that a folder or a missing location gets its own message,
 * and then test the stream after opening and after the transfer, because JUCE streams report
 * failure through return values and a status instead of throwing.
 */
#include "ToolFiles.h"

#include "ToolError.h"

namespace korvane::tool
{
    namespace
    {
        ToolError ioError (const juce::File& file, const juce::String& what)
        {
            return ToolError::io (file.getFullPathName() + ": " + what);
        }

        // A transfer can fall short while the status still reads ok, and an ok Result has an empty
        // message, hence the fallback.
        juce::String reason (const juce::Result& result)
        {
            return result.getErrorMessage().isNotEmpty() ? result.getErrorMessage() : juce::String ("unknown error");
        }
    } // namespace

    juce::File ToolFiles::resolve (const juce::String& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    ByteArray ToolFiles::read (const juce::File& file)
    {
        if (file.isDirectory())
            throw ioError (file, "is a folder, not a file");

        if (!file.existsAsFile())
            throw ioError (file, "no such file");

        const auto size = file.getSize();

        // Tested before loading. Exactly 67108864 bytes still pass; one more is bad data (exit
        // status 2), not an I/O error (3).
        if (size > maximumInputSize)
            throw ToolError::badData (file.getFullPathName() + ": too large (" + juce::String (size) + " bytes)");

        juce::FileInputStream stream (file);

        if (stream.failedToOpen())
            throw ioError (file, "cannot open: " + reason (stream.getStatus()));

        juce::MemoryBlock block;

        if (stream.readIntoMemoryBlock (block) != (size_t) size)
            throw ioError (file, "read failed");

        return toByteArray (block);
    }

    void ToolFiles::write (const juce::File& file, const ByteArray& bytes)
    {
        if (file.isDirectory())
            throw ioError (file, "is a folder, not a file");

        if (!file.getParentDirectory().isDirectory())
            throw ioError (file, "folder does not exist");

        // The temporary file is deleted by its destructor whenever we leave early.
        const juce::TemporaryFile temporary (file);

        {
            juce::FileOutputStream stream (temporary.getFile());

            if (stream.failedToOpen())
                throw ioError (file, "cannot write: " + reason (stream.getStatus()));

            const bool written = stream.write (bytes.begin(), (size_t) bytes.size());
            // Pushes buffered bytes out before the status is read; otherwise a full disk could
            // show up only in the destructor, unreported.
            stream.flush();

            if (!written || stream.getStatus().failed())
                throw ioError (file, "write failed: " + reason (stream.getStatus()));
        }

        // The inner scope has closed the stream by now, as Windows does not replace a file with
        // one still open.
        if (!temporary.overwriteTargetFileWithTemporary())
            throw ioError (file, "cannot replace the file");
    }
} // namespace korvane::tool
