// The dialog kinds and every load and save through a dialog, with scripted
// answers: a chosen file does the work, a cancelled dialog does nothing.

#include "FileFixtures.h"
#include "support/ScopedTemporaryHome.h"

#include <files/FileDialogKinds.h>
#include <files/FileMan.h>
#include <files/FileManFunctions.h>

#include <gtest/gtest.h>

#include <optional>

namespace korvane
{
    namespace
    {
        using namespace fixtures;

        /** Keeps the request and answers only when the test says so, as the
            real asynchronous dialog does. */
        class DeferredChooser final : public FileChooserSeam
        {
        public:
            // Returns without calling onChosen. The operation stays open until the test calls
            // answer(), which lets the test change things in between.
            void chooseFile (const FileDialogRequest& request,
                             std::function<void (const juce::File&)> onChosen) override
            {
                lastRequest = request;
                pending = std::move (onChosen);
            }

            void answer (const juce::File& chosen)
            {
                // The callback is taken out and the field cleared before the call, so a callback
                // that opens another dialog can store its own request without losing it. A request
                // must be waiting, since calling an empty std::function throws.
                auto callback = std::move (pending);
                pending = nullptr;
                callback (chosen);
            }

            std::optional<FileDialogRequest> lastRequest;
            std::function<void (const juce::File&)> pending;
        };

        /** The outcome of one asynchronous operation. */
        struct Outcome
        {
            // The returned function points back to this object, so the Outcome has to outlive the
            // operation. One Outcome may serve several operations, and its count then adds up.
            FileManFunctions::Done callback()
            {
                return [this] (bool result)
                {
                    ++calls;
                    value = result;
                };
            }

            // Tells an answer of false from no answer at all, since value is false in both cases.
            int calls = 0;
            bool value = false;
        };

        class FileDialogTest : public ::testing::Test
        {
        protected:
            juce::File folder() const { return FileMan::InitialFolder(); }

            // Writes a file into the initial folder, creating the folder if needed. It uses EXPECT
            // because a function that returns a value cannot use ASSERT, so after a failure the
            // path still comes back.
            juce::File put (const juce::String& name, const ByteArray& bytes) const
            {
                const auto target = folder().getChildFile (name);
                EXPECT_TRUE (target.getParentDirectory().createDirectory().wasOk());
                EXPECT_TRUE (target.replaceWithData (bytes.begin(), (size_t) bytes.size()));
                return target;
            }

            // Visible files and names that begin with a dot are counted separately and added, so a
            // temporary file left behind under a hidden name is noticed too.
            int filesInFolder() const
            {
                return folder().getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, "*") +
                       folder().findChildFiles (juce::File::findFiles, false, ".*").size();
            }

            // The order of these members matters. The temporary home is in place before the file
            // manager is built, and the chooser must exist before fileMan, which is constructed
            // from it. Destruction runs the other way round.
            test::ScopedTemporaryHome home;
            ScriptedFileChooser chooser;
            FileManFunctions fileMan{chooser};
        };

        //==============================================================================
        TEST (FileDialogKindsTable, HoldsTheExactTitlesAndPatterns)
        {
            const struct
            {
                int kind;
                const char* title;
                const char* patterns;
            } expected[] = {
                {1, "Load Single Korvane Program", "*.k_p;*.syx"},
                {2, "Load Korvane Main Settings", "*.k_m;*.syx"},
                {3, "Load Korvane Program Bank", "*.k_b;*.syx"},
                {4, "Load Program Library", "*.k_l;*.k_b"},
                {5, "Load Sequence Templates", "*.k_s"},
                {6, "Load Korvane Data", "*.k08"},
                {7, "Load Sysex File", "*.syx"},
                {10, "Load FX Preset Bank", "*.fxb"},
                {11, "Load FX Preset", "*.fxp"},
                {101, "Save Korvane Program", "*.k_p;*.syx"},
                {102, "Save Korvane Main Settings", "*.k_m;*.syx"},
                {103, "Save Korvane Program Bank", "*.k_b;*.syx"},
                {104, "Save Korvane Program Library", "*.k_l"},
                {105, "Save Sequence Templates", "*.k_s"},
                {106, "Save Korvane Data", "*.k08"},
                {110, "Save FX Preset Bank", "*.fxb"},
                {111, "Save FX Preset", "*.fxp"},
            };

            // The loop below would not notice an extra entry. Equal sizes, together with each
            // expected kind being found, show that the table holds these 17 and no more.
            ASSERT_EQ (FileDialogKinds::all().size(), std::size (expected));

            for (const auto& e : expected)
            {
                const auto* entry = FileDialogKinds::find (e.kind);
                // Fatal, because entry is dereferenced on the next lines.
                ASSERT_NE (entry, nullptr) << e.kind;
                EXPECT_STREQ (entry->title, e.title);
                // The order of the patterns counts as well: the first one supplies the extension
                // added to a name saved without one.
                EXPECT_EQ (entry->patterns.joinIntoString (";"), e.patterns) << e.kind;
            }

            // These are the gaps in and around the two number ranges. A save kind is its load kind
            // plus 100, but 107 is missing although 7 exists: there is a sysex load without a save
            // of its own.
            for (int missing : {0, 8, 9, 12, 98, 99, 100, 107, 108, 109, 112, -1})
                EXPECT_EQ (FileDialogKinds::find (missing), nullptr) << missing;
        }

        TEST (FileDialogKindsTable, PatternTextAndSaveExtension)
        {
            const juce::StringArray programPatterns{"*.k_p", "*.syx"};
            // The flag decides whether the last pattern is also followed by a semicolon.
            EXPECT_EQ (FileDialogKinds::patternText (programPatterns, true), "*.k_p;*.syx;");
            EXPECT_EQ (FileDialogKinds::patternText (programPatterns, false), "*.k_p;*.syx");

            const juce::File base ("/tmp/korvane-dialogs");
            // A three-letter ending such as .txt is kept even though no pattern lists it. An empty
            // or one-character ending is taken as part of the name, so "Pad 1.2" becomes "Pad
            // 1.2.k_p". With no patterns there is nothing to add and the name stays as it is.
            const struct
            {
                const char* chosen;
                juce::StringArray patterns;
                const char* expected;
            } cases[] = {
                {"Lead", programPatterns, "Lead.k_p"},
                {"Lead.syx", programPatterns, "Lead.syx"},
                {"Lead.k_p", programPatterns, "Lead.k_p"},
                {"Lead.x", programPatterns, "Lead.x.k_p"},
                {"Lead.", programPatterns, "Lead..k_p"},
                {"Lead.txt", programPatterns, "Lead.txt"},
                {"Pad 1.2", programPatterns, "Pad 1.2.k_p"},
                {"Mine", {"*.k_l"}, "Mine.k_l"},
                {"Mine", {}, "Mine"},
            };

            for (const auto& c : cases)
                EXPECT_EQ (FileDialogKinds::withDefaultExtension (base.getChildFile (c.chosen), c.patterns),
                           base.getChildFile (c.expected))
                    << c.chosen;
        }

        //==============================================================================
        TEST_F (FileDialogTest, SetFileDialKeepsTheTitleForAnUnknownKind)
        {
            fileMan.Set_FileDial (103);
            EXPECT_EQ (fileMan.dialogTitle, "Save Korvane Program Bank");
            EXPECT_EQ (fileMan.patterns, juce::StringArray ({"*.k_b", "*.syx"}));

            // Kind 55 is not in the table. The title from kind 103 stays but the patterns are
            // emptied, so the two fields no longer describe the same dialog.
            fileMan.Set_FileDial (55);
            EXPECT_EQ (fileMan.dialogTitle, "Save Korvane Program Bank");
            EXPECT_TRUE (fileMan.patterns.isEmpty());
        }

        TEST_F (FileDialogTest, ShowMeOpenAsksWithTheKindAndKeepsTheChosenFile)
        {
            Outcome outcome;
            // The answer has to be scripted first, because this chooser gives it during the
            // ShowMeOpen call; the outcome is checked with no waiting in between.
            chooser.willChoose (juce::File ("/elsewhere/Lead"));
            fileMan.ShowMeOpen (FileDialogKinds::saveMode, 101, "Lead/1:  ", outcome.callback());

            // Fatal, because the first request is read by its index next.
            ASSERT_EQ (chooser.requests.size(), 1u);
            const auto& save = chooser.requests[0];
            EXPECT_EQ (save.kind, 101);
            EXPECT_EQ (save.title, "Save Korvane Program");
            EXPECT_EQ (save.patterns, juce::StringArray ({"*.k_p", "*.syx"}));
            EXPECT_TRUE (save.isSave);
            // A program name can hold characters no file name may; trailing spaces go too.
            EXPECT_EQ (save.initialFile, folder().getChildFile ("Lead1"));
            // Confirms that the folder lies in the temporary home, so these tests do not write
            // into the user's own folders.
            EXPECT_TRUE (save.initialFile.isAChildOf (home.path()));

            EXPECT_EQ (outcome.calls, 1);
            EXPECT_TRUE (outcome.value);
            // The chosen name had no extension, so a save adds the first pattern's. Nothing is
            // written at this stage, and the path need not exist.
            EXPECT_EQ (fileMan.file, juce::File ("/elsewhere/Lead.k_p"));

            // An open dialog starts in the folder and takes the file as chosen.
            chooser.willChoose (juce::File ("/elsewhere/bank"));
            fileMan.ShowMeOpen (FileDialogKinds::openMode, 3, "ignored", outcome.callback());
            const auto& open = chooser.requests[1];
            EXPECT_EQ (open.title, "Load Korvane Program Bank");
            EXPECT_FALSE (open.isSave);
            EXPECT_EQ (open.initialFile, folder());
            EXPECT_EQ (fileMan.file, juce::File ("/elsewhere/bank"));

            // Cancelled: false, and the file field keeps the last choice.
            chooser.willCancel();
            fileMan.ShowMeOpen (FileDialogKinds::openMode, 1, {}, outcome.callback());
            // The same Outcome has been used since the start: one call each for the save, the open
            // and this cancel. A cancel must still answer, or the caller would wait for ever.
            EXPECT_EQ (outcome.calls, 3);
            EXPECT_FALSE (outcome.value);
            EXPECT_EQ (fileMan.file, juce::File ("/elsewhere/bank"));

            // Any other mode shows nothing.
            fileMan.ShowMeOpen (97, 1, {}, outcome.callback());
            // No fourth dialog was requested, yet the callback was still called, with false.
            EXPECT_EQ (chooser.requests.size(), 3u);
            EXPECT_EQ (outcome.calls, 4);
            EXPECT_FALSE (outcome.value);
        }

        //==============================================================================
        TEST_F (FileDialogTest, EveryLoadReadsTheChosenFileAndACancelChangesNothing)
        {
            const auto record = variedRecord (11);
            const auto bank = variedRecord (12) + variedRecord (13);
            // The dump has text before it and a line end after it, so the loader has to find it
            // inside the file. The table below expects fileData to keep the whole file, extra
            // bytes included.
            const auto program = textBytes ("hi ") + editDumpByHand (record) + textBytes ("\n");
            const auto dumps = programDumpByHand (record, 0, 1) + programDumpByHand (variedRecord (12), 1, 2);
            // Each bank fills 51200 bytes. The first is the two varied records, counted as 800
            // bytes, followed by zeros; the second is filled with 0x33, so the two halves cannot
            // be confused.
            const auto allData = allDataImageByHand (bank + repeated (0, 51200 - 800), repeated (0x33, 51200));

            using Start = void (FileManFunctions::*) (FileManFunctions::Done);
            // The three loads share one signature, so a pointer to member function is enough to
            // run them through the same steps. file is what goes on disk and fileData what must be
            // held after loading. They differ only for all data, where the first 16 bytes are
            // dropped and 102400, twice 51200, remain.
            const struct
            {
                const char* name;
                Start start;
                int kind;
                ByteArray file, fileData;
            } cases[] = {
                {"program", &FileManFunctions::Load_Program_Single, 1, program, program},
                {"bank", &FileManFunctions::Load_Program_Bank, 3, dumps, dumps},
                {"all data", &FileManFunctions::Load_All_Data, 6, allData, ByteArray (allData.begin() + 16, 102400)},
            };

            for (const auto& c : cases)
            {
                SCOPED_TRACE (c.name);
                // The extension .file matches none of the dialog patterns, so a load that went by
                // the file name instead of the contents would fail here.
                const auto chosen = put (juce::String (c.name) + ".file", c.file);
                Outcome outcome;

                chooser.willChoose (chosen);
                (fileMan.*c.start) (outcome.callback());

                EXPECT_EQ (chooser.requests.back().kind, c.kind);
                EXPECT_FALSE (chooser.requests.back().isSave);
                EXPECT_EQ (outcome.calls, 1);
                EXPECT_TRUE (outcome.value);
                EXPECT_EQ (fileMan.file, chosen);
                EXPECT_EQ (fileMan.fileData, c.fileData);

                // The cancel comes after a good load on purpose: there is now a file and data that
                // it could wrongly clear.
                chooser.willCancel();
                (fileMan.*c.start) (outcome.callback());
                EXPECT_EQ (outcome.calls, 2);
                EXPECT_FALSE (outcome.value);
                EXPECT_EQ (fileMan.file, chosen);
                EXPECT_EQ (fileMan.fileData, c.fileData);

                // A file of the wrong kind is chosen but not loaded.
                chooser.willChoose (put ("wrong.file", textBytes ("not a program, bank or data file")));
                (fileMan.*c.start) (outcome.callback());
                EXPECT_EQ (outcome.calls, 3);
                EXPECT_FALSE (outcome.value);
                // A rejected file must not replace what was loaded before, so the bytes of the
                // last good load are still there.
                EXPECT_EQ (fileMan.fileData, c.fileData);
            }

            // Uses the file the first case left in the folder and loads it directly, with no
            // dialog.
            ASSERT_TRUE (fileMan.Load_Program_Single_File (folder().getChildFile ("program.file")));
            // Some bytes of a record are not carried by the dump and come back as zero, so the
            // result is compared with the record after the same bytes have been cleared.
            EXPECT_EQ (fileMan.program->record, withUntransmittedZeroed (record));
        }

        TEST_F (FileDialogTest, EverySaveWritesTheChosenFileAndACancelWritesNothing)
        {
            Bank_Program bankA ("Program Bank A"), bankB ("Program Bank B");
            bankA.InitializeMe();
            bankB.InitializeMe();
            // Makes bank B differ from a newly initialized bank, so an all-data file with the
            // banks in the wrong order would not match.
            bankB.set_ProgramName (0, "Changed");

            const auto dump = editDumpByHand (variedRecord (5));

            const struct
            {
                const char* name;
                // The saves take different arguments, so each case wraps its call in a function
                // that needs only the file manager and the callback.
                std::function<void (FileManFunctions&, FileManFunctions::Done)> start;
                int kind;
                const char* defaultName;
                const char* chosenName;
                // Three names are kept apart: the one the dialog offers, the one the user picks,
                // and the one on disk. "mine" saved as kind 104 becomes "mine.k_l", while
                // "settings.syx" already has an extension and stays.
                const char* savedName;
                ByteArray expected;
            } cases[] = {
                {"data",
                 [&] (FileManFunctions& f, FileManFunctions::Done d) {
                     f.Save_File_Data_As ({1, 2, 3}, 104, "Lib", d);
                 },
                 104, "Lib", "mine", "mine.k_l", ByteArray ({1, 2, 3})},
                {"text",
                 [] (FileManFunctions& f, FileManFunctions::Done d) { f.Save_File_Text_As ("^|1|^", 102, "Set", d); },
                 102, "Set", "settings.syx", "settings.syx", textBytes ("^|1|^")},
                {"program",
                 [&] (FileManFunctions& f, FileManFunctions::Done d)
                 { f.SAVE_DATA_PROGRAM_AS (dump, "Bright Pad      ", d); },
                 101, "Bright Pad", "Bright Pad", "Bright Pad.k_p", dump},
                {"bank", [&] (FileManFunctions& f, FileManFunctions::Done d) { f.SAVE_DATA_BANK_AS (bankA, 0, d); },
                 103, "Program Bank A", "A", "A.k_b", bankA.PackBank (0)},
                {"data as",
                 [&] (FileManFunctions& f, FileManFunctions::Done d) { f.SAVE_DATA_AS (dump, 103, "Dumps", d); }, 103,
                 "Dumps", "dumps.syx", "dumps.syx", dump},
                {"all data",
                 [&] (FileManFunctions& f, FileManFunctions::Done d) { f.SAVE_ALL_DATA_AS (bankA, bankB, d); }, 106,
                 "Untitled", "all", "all.k08", allDataImageByHand (bankA.bank, bankB.bank)},
            };

            for (const auto& c : cases)
            {
                SCOPED_TRACE (c.name);
                // Each case starts without the folder. This is what lets the cancel check ask
                // whether the folder exists, and the count at the end expect exactly one file. The
                // save itself then has to create the folder.
                ASSERT_TRUE (folder().deleteRecursively());
                Outcome outcome;

                chooser.willCancel();
                c.start (fileMan, outcome.callback());
                EXPECT_EQ (outcome.calls, 1);
                EXPECT_FALSE (outcome.value);
                EXPECT_FALSE (folder().exists()) << "a cancelled save writes nothing";

                chooser.willChoose (folder().getChildFile (c.chosenName));
                c.start (fileMan, outcome.callback());

                // The last request belongs to the save that was carried out; the one before it was
                // cancelled.
                const auto& request = chooser.requests.back();
                EXPECT_EQ (request.kind, c.kind);
                EXPECT_TRUE (request.isSave);
                // The offered name is cleaned first: "Bright Pad" followed by padding spaces is
                // offered without them. It carries no extension yet.
                EXPECT_EQ (request.initialFile, folder().getChildFile (c.defaultName));
                EXPECT_EQ (outcome.calls, 2);
                EXPECT_TRUE (outcome.value);

                const auto saved = folder().getChildFile (c.savedName);
                // The file field holds the final name with its extension, not the name as the user
                // chose it.
                EXPECT_EQ (fileMan.file, saved);
                juce::MemoryBlock written;
                ASSERT_TRUE (saved.loadFileAsData (written));
                // The whole file is compared, so missing, extra or reordered bytes fail alike.
                EXPECT_EQ (toByteArray (written), c.expected);
                EXPECT_EQ (filesInFolder(), 1) << "no temporary file left";
            }
        }

        TEST_F (FileDialogTest, ASaveThatCannotWriteReportsFalseAndKeepsTheOldFile)
        {
            const auto old = put ("old.k_p", {9, 9, 9});
            // A plain file cannot contain another file, so a path below it can never be created.
            // This makes the save fail without depending on access rights.
            const auto blocker = put ("blocker", {1});
            Outcome outcome;

            chooser.willChoose (blocker.getChildFile ("inside.k_p"));
            fileMan.SAVE_DATA_AS ({1, 2}, 101, "x", outcome.callback());
            EXPECT_EQ (outcome.calls, 1);
            EXPECT_FALSE (outcome.value);

            // A folder in the way of the chosen name.
            ASSERT_TRUE (folder().getChildFile ("taken.k_p").createDirectory());
            chooser.willChoose (folder().getChildFile ("taken.k_p"));
            fileMan.SAVE_DATA_AS ({1, 2}, 101, "x", outcome.callback());
            EXPECT_FALSE (outcome.value);

            // A good save over an existing file replaces it whole.
            chooser.willChoose (old);
            fileMan.SAVE_DATA_AS ({4, 5}, 101, "x", outcome.callback());
            EXPECT_TRUE (outcome.value);
            juce::MemoryBlock written;
            ASSERT_TRUE (old.loadFileAsData (written));
            // The old file had three bytes and the new one has two. Writing over the start without
            // shortening the file would leave a 9 at the end.
            EXPECT_EQ (toByteArray (written), ByteArray ({4, 5}));
        }

        TEST_F (FileDialogTest, AnAnswerAfterTheFileManagerIsGoneDoesNothing)
        {
            // Declared outside the inner block, so the chooser and the callback it holds outlive
            // the file manager that asked.
            DeferredChooser deferred;
            Outcome outcome;
            // A valid program, so the first load can fail to happen only because its file manager
            // is gone.
            const auto chosen = put ("p.k_p", editDumpByHand (variedRecord (1)));

            {
                FileManFunctions shortLived (deferred);
                shortLived.Load_Program_Single (outcome.callback());
                // Makes sure a request really went out; otherwise answer() would have no callback
                // to call. The file manager is destroyed at the end of this block with the request
                // still open.
                ASSERT_TRUE (deferred.lastRequest.has_value());
            }

            deferred.answer (chosen);
            // The stored callback has run, but it must notice that its owner is gone and leave it
            // alone. The caller's callback is not called even with false, unlike after a cancel.
            EXPECT_EQ (outcome.calls, 0);

            // While it lives, the answer arrives later and is carried out then.
            FileManFunctions living (deferred);
            living.Load_Program_Single (outcome.callback());
            // Still zero, since the load has only asked for a file; the work waits for the answer.
            EXPECT_EQ (outcome.calls, 0);
            deferred.answer (chosen);
            EXPECT_EQ (outcome.calls, 1);
            EXPECT_TRUE (outcome.value);
            // variedRecord gives the same bytes for the same number, so it can be called again for
            // the expected record.
            EXPECT_EQ (living.program->record, withUntransmittedZeroed (variedRecord (1)));
        }
    } // namespace
} // namespace korvane
