// Program and bank files that hold no dump, chosen through the editor's load
// menus: the status line says so, and nothing changes.

#include "CommandTestSupport.h"

using namespace korvane;
using namespace korvane::test;

namespace
{
    /** Bytes that hold no dump: text, random bytes with an F0 but no F7
        after it, a system-exclusive message of another length, an empty file. */
    struct BadFile
    {
        const char* name;
        juce::MemoryBlock bytes;
    };

    std::vector<BadFile> badFiles()
    {
        juce::Random random (21);
        juce::MemoryBlock noise (3000);
        for (size_t i = 0; i < noise.getSize(); ++i)
            noise[i] = (char) (random.nextInt (256) & 0x7F); // no F0 at all
        noise[100] = (char) 0xF0;                            // one start, never ended

        juce::MemoryBlock otherSysex (60, true);
        otherSysex[0] = (char) 0xF0;
        otherSysex[59] = (char) 0xF7;

        const juce::String text ("A shopping list, not a program:\nmilk\nbread\n");
        return {{"words", juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8())},
                {"noise", noise},
                {"other-sysex", otherSysex},
                {"empty", {}}};
    }

    juce::File write (CommandRig& rig, const BadFile& bad, const char* extension)
    {
        auto file = rig.folder.getChildFile (juce::String (bad.name) + extension);
        file.replaceWithData (bad.bytes.getData(), bad.bytes.getSize());
        return file;
    }

    juce::String statusText (CommandRig& rig)
    {
        return rig.main().getAppBar().getStatusLabel().getText();
    }
} // namespace

TEST (LoadProblems, AProgramFileWithoutADumpIsReportedInTheStatusLine)
{
    CommandRig rig;
    const auto before = rig.hub().programBank->Patch_Get();
    const auto editBuffer = rig.model.editBuffer;

    for (const auto& bad : badFiles())
    {
        SCOPED_TRACE (bad.name);
        rig.chooser.willChoose (write (rig, bad, ".k_p"));
        ASSERT_TRUE (rig.openMenuWith (rig.barButton (MainComp::fileButtonId)));
        ASSERT_TRUE (chooseMenuItem ("Load Single Program"));
        rig.settle();
        EXPECT_EQ (statusText (rig), "No program dump in " + juce::String (bad.name) + ".k_p");
        EXPECT_EQ (rig.hub().programBank->Patch_Get(), before);
        EXPECT_EQ (rig.model.editBuffer, editBuffer);
    }

    // A cancelled dialog is no problem: the status stays as it is.
    rig.hub().getPOLL();
    rig.settle();
    ASSERT_EQ (statusText (rig), MainComp::onLineText);
    rig.chooser.willCancel();
    ASSERT_TRUE (rig.openMenuWith (rig.barButton (MainComp::fileButtonId)));
    ASSERT_TRUE (chooseMenuItem ("Load Single Program"));
    rig.settle();
    EXPECT_EQ (statusText (rig), MainComp::onLineText);
}

TEST (LoadProblems, ABankFileWithoutDumpsIsReportedInTheStatusLine)
{
    CommandRig rig;
    rig.click (rig.barButton (MainComp::banksButtonId));
    auto& browser = rig.main().getBankBrowser();
    const auto bankB = rig.hub().bankB->bank;

    for (const auto& bad : badFiles())
    {
        SCOPED_TRACE (bad.name);
        rig.chooser.willChoose (write (rig, bad, ".k_b"));
        ASSERT_TRUE (rig.openMenuWith (browser.getFileButton()));
        ASSERT_TRUE (chooseMenuItem ("Load Program Bank To Bank B"));
        rig.settle();
        EXPECT_EQ (statusText (rig), "No program dumps in " + juce::String (bad.name) + ".k_b");
        EXPECT_EQ (rig.hub().bankB->bank, bankB);
    }
}
