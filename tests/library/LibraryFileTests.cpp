/*
 * Checks how StsFile saves and loads library files, comparing bytes on disk and staged records
 * with images assembled by hand. The fixture gives each test an empty home folder, a chooser with
 * scripted answers and one store that uses both. Loading through a dialog fills the staging list,
 * while the default file is read straight into the library. Several loops stage two unrelated
 * records before each load, so that a load which finds nothing must still be seen to clear them.
 * The last test holds the dialog answers back until the store has been destroyed.
 */
#include "LibraryFixtures.h"

#include "data/ProgramDumpFixtures.h"

#include <files/FileMan.h>
#include <library/StsFile.h>

#include <gtest/gtest.h>

#include <optional>

using namespace korvane;
using namespace korvane::libtest;

namespace
{
    // Copies the records out in list order, so a comparison checks order, repeats and count at
    // once.
    std::vector<juce::MemoryBlock> contents (const Lib_Prog_Obj& list)
    {
        std::vector<juce::MemoryBlock> result;

        for (int i = 0; i < list.getCount(); ++i)
            result.push_back (list.GET_ITEM (i));

        return result;
    }

    // A file that cannot be read leaves the block empty, so a missing file compares unequal to any
    // expected library image.
    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        return data;
    }

    juce::MemoryBlock fromByteArray (const ByteArray& bytes)
    {
        return toMemoryBlock (bytes);
    }

    /** Every test here runs with HOME pointing at a throw-away folder. */
    class LibraryFiles : public ::testing::Test
    {
    protected:
        // A failed ASSERT in SetUp keeps the test body from running, so no test can write a
        // default library outside the temporary home.
        void SetUp() override { ASSERT_TRUE (FileMan::DefaultObjectLib().isAChildOf (home.getFolder())); }

        juce::File write (const char* name, const juce::MemoryBlock& data)
        {
            // FileOutputStream, not replaceWithData: that deletes the file for no bytes.
            const auto file = home.getFolder().getChildFile (name);
            // FileOutputStream opens an existing file at its end. Without the delete, a loop that
            // writes "case.k_l" again would append each case to the one before.
            file.deleteFile();
            juce::FileOutputStream (file).write (data.getData(), data.getSize());
            return file;
        }

        // Seeds 90 and 91 are used by no expected result, so either record left over after a load
        // shows up as a difference.
        void stageSomething() { store.m_DistributeData (concat ({makeRecord (90), makeRecord (91)}), 0); }

        // Members are built in this order: HOME is redirected before the store exists, and the
        // chooser is there before the store takes a reference to it. Destruction runs the other
        // way, so the store goes before both.
        TemporaryHome home;
        ScriptedFileChooser chooser;
        StsFile store{chooser};
        RecordingListener listener;

        // The three categories differ (3, 0 and 25), so a view filtered to category 3 would show a
        // and hide b and c.
        const juce::MemoryBlock a = makeRecord (1, 3, "Alpha"), b = makeRecord (2, 0, "Beta"),
                                c = makeRecord (3, 25, "Gamma");
    };
} // namespace

//==============================================================================
TEST_F (LibraryFiles, SavedImageIsMarkersAroundTheRecordsInOrder)
{
    // The repeated a is deliberate: filling the library directly keeps repeats, unlike the staging
    // path tested below.
    store.DistributeData (concat ({a, b, a}), 0);
    const auto expected = libraryImage ({a, b, a});
    ASSERT_EQ (expected.getSize(), 13u + 1200u + 13u);

    EXPECT_EQ (store.Collect_Library_Data(), expected);
    EXPECT_EQ (StsFile::H_KORV_LIB_S(), text ("Lumox  Libr >"));
    EXPECT_EQ (StsFile::H_KORV_LIB_E(), text ("< Lumox  Libr"));

    // Neither "new" nor "folder" exists yet, so the save has to create the parent folders itself.
    const auto file = home.getFolder().getChildFile ("new/folder/mine.k_l");
    ASSERT_TRUE (store.Save_Library_File (file));
    EXPECT_EQ (bytesOf (file), expected);

    // Saving again replaces the file whole and leaves no temporary beside it.
    store.getLibrary().REMOVE (1);
    ASSERT_TRUE (store.Save_Library_File (file));
    EXPECT_EQ (bytesOf (file), libraryImage ({a, a}));
    // One entry means the saved file alone; a working copy left under a visible name would make it
    // two.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories |
                                                                juce::File::ignoreHiddenFiles),
               1);
}

TEST_F (LibraryFiles, LoadStagesTheWholeRecordsAfterThirteenBytes)
{
    struct Case
    {
        const char* label;
        juce::MemoryBlock file;
        std::vector<juce::MemoryBlock> staged;
    };

    // The number of records is (size - 13) / 400, rounded down. For 1226 bytes that is 1213 / 400
    // = 3 with 13 bytes over, so the end marker falls away as an incomplete record. At 412 bytes
    // the 399 after the header give none, and at 413 there is exactly one.
    const Case cases[] = {
        {"three records, 1226 bytes", libraryImage ({a, b, c}), {a, b, c}},
        {"412 bytes", concat ({text ("Lumox  Libr >"), juce::MemoryBlock (399, true)}), {}},
        {"413 bytes", concat ({text ("Lumox  Libr >"), a}), {a}},
        {"markers not checked", concat ({text ("not a header!"), b, a, text ("garbage")}), {b, a}},
        {"a repeated record is staged once", libraryImage ({a, b, a}), {a, b}},
        {"a partial record is dropped", concat ({text ("Lumox  Libr >"), c, juce::MemoryBlock (399, true)}), {c}},
        {"empty file", {}, {}},
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.label);
        stageSomething();
        store.Load_Library_File (write ("case.k_l", k.file));
        EXPECT_EQ (contents (store.getStaging()), k.staged);
        EXPECT_TRUE (store.getLibrary().isEmpty());
    }
}

TEST_F (LibraryFiles, EmptyLibraryIsNeverWritten)
{
    // The old content is a valid library, so a save that truncated the file or wrote just the two
    // markers would be noticed.
    const auto old = libraryImage ({a});
    const auto existing = write ("old.k_l", old);
    const auto absent = home.getFolder().getChildFile ("absent.k_l");

    EXPECT_FALSE (store.Save_Library_File (existing));
    EXPECT_FALSE (store.Save_Library_File (absent));
    EXPECT_EQ (bytesOf (existing), old);
    EXPECT_FALSE (absent.exists());

    // Emptying the library and closing keeps the default file from before.
    const auto defaultFile = FileMan::DefaultObjectLib();
    // The temporary home starts empty, and replaceWithData needs the folder to exist before it can
    // put a file there.
    defaultFile.getParentDirectory().createDirectory();
    defaultFile.replaceWithData (old.getData(), old.getSize());
    EXPECT_FALSE (store.Save_Library_Default_File());
    EXPECT_EQ (bytesOf (defaultFile), old);
}

TEST_F (LibraryFiles, DefaultLibraryComesBackWithItsRepeats)
{
    store.addListener (&listener);
    // No default file exists at this point. The load leaves the library empty and still sends the
    // listener one click.
    store.Load_Library_Default_File();
    EXPECT_TRUE (store.getLibrary().isEmpty());
    EXPECT_EQ (listener.clicks.size(), 1u);

    store.DistributeData (concat ({a, b, a}), 0);
    ASSERT_TRUE (store.Save_Library_Default_File());
    EXPECT_EQ (bytesOf (FileMan::DefaultObjectLib()), libraryImage ({a, b, a}));

    // A second store starts with nothing in memory, so its records can come from the file alone.
    StsFile next (chooser);
    // With this filter the view would show the two copies of a and hide b. The load must return to
    // viewAll, which gives three rows.
    next.setFilterCategory (3);
    next.Populate_Lib (StsFile::viewOneCategory);
    next.Load_Library_Default_File();
    EXPECT_EQ (contents (next.getLibrary()), (std::vector<juce::MemoryBlock>{a, b, a}));
    EXPECT_EQ (next.getViewMode(), StsFile::viewAll);
    EXPECT_EQ (next.getViewRowCount(), 3);

    // A default file too short for a record keeps what the library holds.
    FileMan::DefaultObjectLib().replaceWithData (juce::MemoryBlock (412, true).getData(), 412);
    // With 412 bytes, 399 follow the header, one short of a record. The three records loaded
    // before must survive, where a staging load of the same size ends up empty.
    next.Load_Library_Default_File();
    EXPECT_EQ (next.getLibrary().getCount(), 3);
}

//==============================================================================
TEST_F (LibraryFiles, SaveDialogWritesTheChosenFileWithTheLibraryExtension)
{
    store.DistributeData (concat ({a, b}), 0);

    struct Case
    {
        const char* chosen;
        const char* written;
    };

    // An extension of two characters or fewer (with its dot) gets ".k_l" added.
    const Case cases[] = {{"mine", "mine.k_l"}, {"mine.k_l", "mine.k_l"}, {"x.a", "x.a.k_l"}, {"x.syx", "x.syx"}};

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.chosen);
        // Starts without a value, so a callback that is never called differs from one called with
        // false.
        std::optional<bool> done;
        chooser.willChoose (home.getFolder().getChildFile (k.chosen));
        store.Save_As_Library_File ([&done] (bool written) { done = written; });

        const auto expectedFile = home.getFolder().getChildFile (k.written);
        EXPECT_EQ (done, std::optional<bool> (true));
        EXPECT_EQ (store.getCurrentFile(), expectedFile);
        EXPECT_EQ (bytesOf (expectedFile), libraryImage ({a, b}));
    }

    // This is the request from the first round, made before the store had a current file, which is
    // why the dialog starts at "Untitled".
    const auto& request = chooser.requests.front();
    EXPECT_EQ (request.kind, 104);
    EXPECT_EQ (request.title, "Save Korvane Program Library");
    EXPECT_EQ (request.patterns, juce::StringArray ("*.k_l"));
    EXPECT_TRUE (request.isSave);
    EXPECT_EQ (request.initialFile, FileMan::InitialFolder().getChildFile ("Untitled"));
}

TEST_F (LibraryFiles, CancelledSaveDialogWritesNothing)
{
    store.DistributeData (a, 0);
    // Counts files and folders through the whole home, so a stray folder or temporary file made by
    // a cancelled save is noticed too.
    const auto before = home.getFolder().findChildFiles (juce::File::findFilesAndDirectories, true).size();
    std::optional<bool> done;

    chooser.willCancel();
    store.Save_As_Library_File ([&done] (bool written) { done = written; });

    EXPECT_EQ (done, std::optional<bool> (false));
    EXPECT_EQ (store.getCurrentFile(), juce::File());
    EXPECT_EQ (home.getFolder().findChildFiles (juce::File::findFilesAndDirectories, true).size(), before);
}

TEST_F (LibraryFiles, LibraryDialogStagesAnyChosenFileAndACancelStagesNothing)
{
    // The content is a library although the extension is that of a bank: the dialog that was used
    // decides how the bytes are read, not the file name.
    const auto bankNamed = write ("records.k_b", libraryImage ({c, a}));
    const auto tooShort = write ("short.k_l", juce::MemoryBlock (412, true));

    struct Case
    {
        const char* label;
        std::optional<juce::File> choice;
        // The callback reports that a file was picked, not that it held records: the short file
        // gives true with nothing staged, a cancel gives false.
        bool chosen;
        std::vector<juce::MemoryBlock> staged;
    };

    const Case cases[] = {
        {"a library under another extension", bankNamed, true, {c, a}},
        {"a file too short", tooShort, true, {}},
        {"cancelled", std::nullopt, false, {}},
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.label);
        stageSomething();
        std::optional<bool> done;

        if (k.choice)
            chooser.willChoose (*k.choice);
        else
            chooser.willCancel();

        store.isLoad_As_Librarian_File ([&done] (bool chosen) { done = chosen; });

        EXPECT_EQ (done, std::optional<bool> (k.chosen));
        EXPECT_EQ (contents (store.getStaging()), k.staged);
        EXPECT_TRUE (store.getLibrary().isEmpty());
    }

    const auto& request = chooser.requests.front();
    EXPECT_EQ (request.kind, 4);
    EXPECT_EQ (request.title, "Load Program Library");
    EXPECT_EQ (request.patterns, juce::StringArray ("*.k_l", "*.k_b"));
    EXPECT_FALSE (request.isSave);
    EXPECT_EQ (request.initialFile, FileMan::InitialFolder());
}

TEST_F (LibraryFiles, BankDialogStagesTheProgramsOfABankFile)
{
    using fixtures::uniformProgramDump;
    using fixtures::uniformRecord;
    using fixtures::operator+;

    // Text around the dumps is skipped; dump bank and program bytes do not matter.
    const auto noisyBank = ByteArray ({'h', 'i', '\n'}) + uniformProgramDump (1, 0, 9) + uniformProgramDump (2, 1, 3) +
                           uniformProgramDump (1) + ByteArray ({'\r', '\n'});
    // The first and third dumps carry the same record under different bank and program bytes, so
    // three dumps stage two records.
    const auto bankFile = write ("three.k_b", fromByteArray (noisyBank));
    // The markers and the record hold bytes below 0x80, so there is no 0xF0 in the file to begin a
    // SysEx message.
    const auto noDumps = write ("none.syx", libraryImage ({a}));
    // These are four ASCII characters, not the two bytes 0xF0 and 0xF7.
    const auto tiny = write ("tiny.syx", text ("F0F7"));

    struct Case
    {
        const char* label;
        std::optional<juce::File> choice;
        // Unlike the flag of the library dialog, this one is true when programs were read: a
        // chosen file without a dump, or one that is missing, gives false.
        bool read;
        std::vector<juce::MemoryBlock> staged;
    };

    const Case cases[] = {
        {"three dumps, one repeated",
         bankFile,
         true,
         {fromByteArray (uniformRecord (1)), fromByteArray (uniformRecord (2))}},
        {"no program dump", noDumps, false, {}},
        {"too short", tiny, false, {}},
        {"missing file", home.getFolder().getChildFile ("gone.k_b"), false, {}},
        {"cancelled", std::nullopt, false, {}},
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.label);
        stageSomething();
        std::optional<bool> done;

        if (k.choice)
            chooser.willChoose (*k.choice);
        else
            chooser.willCancel();

        store.Load_As_ProgramBank ([&done] (bool read) { done = read; });

        EXPECT_EQ (done, std::optional<bool> (k.read));
        // In the four failing cases the two records staged beforehand must be gone as well, even
        // after a cancel.
        EXPECT_EQ (contents (store.getStaging()), k.staged);
    }

    const auto& request = chooser.requests.front();
    EXPECT_EQ (request.kind, 3);
    EXPECT_EQ (request.title, "Load Korvane Program Bank");
    EXPECT_EQ (request.patterns, juce::StringArray ("*.k_b", "*.syx"));
    EXPECT_FALSE (request.isSave);
}

TEST_F (LibraryFiles, AnswerArrivingAfterTheStoreIsGoneIsDropped)
{
    // The real dialogs answer later, from the message loop.
    struct LaterChooser final : public FileChooserSeam
    {
        void chooseFile (const FileDialogRequest&, std::function<void (const juce::File&)> onChosen) override
        {
            // Keeping the callback and returning lets the test decide when the answer comes. The
            // callback outlives the store, so it must not rely on the store still being there.
            pending.push_back (std::move (onChosen));
        }

        std::vector<std::function<void (const juce::File&)>> pending;
    };

    LaterChooser later;
    const auto file = write ("lib.k_l", libraryImage ({a}));
    int calls = 0;

    {
        // The inner block ends the life of this store while its three requests are still open; the
        // chooser is declared outside and lives on.
        StsFile gone (later);
        gone.DistributeData (b, 0);
        gone.isLoad_As_Librarian_File ([&calls] (bool) { ++calls; });
        gone.Save_As_Library_File ([&calls] (bool) { ++calls; });
        gone.Load_As_ProgramBank ([&calls] (bool) { ++calls; });
    }

    for (auto& answer : later.pending)
        answer (file);

    // Proves that all three dialogs were really opened; without it, zero calls could mean that
    // nothing had been asked.
    EXPECT_EQ (later.pending.size(), 3u);
    EXPECT_EQ (calls, 0);
    // The store held b, so a late save would have replaced the a in this file.
    EXPECT_EQ (bytesOf (file), libraryImage ({a}));
}
