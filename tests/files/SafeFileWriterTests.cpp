#include "files/SafeFileWriter.h"
#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace
{
    juce::MemoryBlock contentOf (const juce::File& f)
    {
        juce::MemoryBlock m;
        f.loadFileAsData (m);
        return m;
    }

    juce::MemoryBlock bytes (int n, int seed)
    {
        juce::MemoryBlock m ((size_t) n);
        for (int i = 0; i < n; ++i)
            m[i] = (char) (i * 13 + seed);
        return m;
    }
} // namespace

TEST (SafeFileWriter, CreatesTheFolderAndReplacesWhole)
{
    ScopedTemporaryHome home;
    const auto target = home.path().getChildFile ("x/y/target.dat");

    ASSERT_TRUE (SafeFileWriter::replaceWithData (target, bytes (5000, 1)));
    EXPECT_EQ (contentOf (target), bytes (5000, 1));

    // A shorter content leaves nothing of the longer one behind.
    ASSERT_TRUE (SafeFileWriter::replaceWithText (target, "short"));
    EXPECT_EQ (target.loadFileAsString(), "short");

    ASSERT_TRUE (SafeFileWriter::replaceWithData (target, juce::MemoryBlock()));
    EXPECT_EQ (target.getSize(), 0);
    EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

TEST (SafeFileWriter, AFailedWriteKeepsThePreviousFileWhole)
{
    ScopedTemporaryHome home;
    const auto folder = home.path().getChildFile ("store");
    const auto target = folder.getChildFile ("K08_data.dat");
    const auto previous = bytes (102427, 7);
    ASSERT_TRUE (SafeFileWriter::replaceWithData (target, previous));

    // The new content breaks off after some bytes, as on a full disk: the
    // old file must neither be emptied nor mixed with the new bytes.
    for (int failAfter : {0, 1, 14, 51214, 102426})
    {
        SCOPED_TRACE (failAfter);
        const auto next = bytes (102427, 9);

        const bool ok = SafeFileWriter::replaceWith (
            target, [&] (juce::OutputStream& out) { return out.write (next.getData(), (size_t) failAfter) && false; });

        EXPECT_FALSE (ok);
        EXPECT_EQ (contentOf (target), previous);
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << "temporary file left";
    }
}

TEST (SafeFileWriter, RefusesWhatCannotBeWrittenWithoutHarm)
{
    ScopedTemporaryHome home;

    // A folder where the file should be: kept, with its content.
    const auto folderInTheWay = home.path().getChildFile ("a/target.dat");
    ASSERT_TRUE (folderInTheWay.getChildFile ("inside.txt").create().wasOk());
    EXPECT_FALSE (SafeFileWriter::replaceWithText (folderInTheWay, "text"));
    EXPECT_TRUE (folderInTheWay.getChildFile ("inside.txt").existsAsFile());

    // An empty folder in the way is not removed either.
    const auto emptyFolder = home.path().getChildFile ("b/target.dat");
    ASSERT_TRUE (emptyFolder.createDirectory().wasOk());
    EXPECT_FALSE (SafeFileWriter::replaceWithText (emptyFolder, "text"));
    EXPECT_TRUE (emptyFolder.isDirectory());

    // A file where the folder should be: no folder can be made.
    const auto fileAsFolder = home.path().getChildFile ("c");
    ASSERT_TRUE (fileAsFolder.replaceWithText ("keep me"));
    EXPECT_FALSE (SafeFileWriter::replaceWithText (fileAsFolder.getChildFile ("target.dat"), "text"));
    EXPECT_EQ (fileAsFolder.loadFileAsString(), "keep me");

    EXPECT_FALSE (SafeFileWriter::replaceWithText (juce::File(), "text"));
}
