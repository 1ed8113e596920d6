// Program, bank and all-data files: what loads, what is refused, and the bytes
// a save writes, checked against files built here from the layouts.

#include "FileFixtures.h"
#include "support/ScopedTemporaryHome.h"

#include <files/AllDataFile.h>
#include <files/FileManFunctions.h>

#include <gtest/gtest.h>

#include <unistd.h>

namespace korvane
{
    namespace
    {
        using namespace fixtures;

        // 128 records of 400 bytes: one bank as an all-data file stores it, unpacked. In a bank
        // file the same records take more room, as 446-byte dumps.
        constexpr int bankBytes = 51200;

        /** A bank whose record i is variedRecord (seed + i). */
        ByteArray variedBank (int seed)
        {
            ByteArray bank;

            // 151 is odd and the sums are taken modulo 256, so 128 successive seeds give 128
            // different records, and a record in the wrong slot is noticed.
            for (int i = 0; i < 128; ++i)
                bank.addArray (variedRecord (seed + i));

            return bank;
        }

        // Copies record i out of an unpacked bank, for example bytes 800..1199 for i = 2. The bank
        // must hold at least 400 * (i + 1) bytes.
        ByteArray recordOf (const ByteArray& bank, int i)
        {
            return ByteArray (bank.begin() + 400 * i, 400);
        }

        /** Random bytes from a fixed seed, without any F0, so no message can start. */
        ByteArray noiseWithoutSysex (int n, juce::int64 seed)
        {
            juce::Random random (seed);
            ByteArray bytes;

            for (int i = 0; i < n; ++i)
            {
                // nextInt (256) gives 0..255. Only F0 is replaced, so F7 can still occur: an end
                // byte without a start must not count as a message.
                const auto byte = (unsigned char) random.nextInt (256);
                bytes.add (byte == 0xF0 ? (unsigned char) 0x70 : byte);
            }

            return bytes;
        }

        /** A folder of its own under a temporary HOME for every test. */
        class FileFormatTest : public ::testing::Test
        {
        protected:
            juce::File put (const juce::String& name, const ByteArray& bytes) const
            {
                const auto target = home.path().getChildFile (name);
                // An output stream on an existing file appends to it, and the loops below write
                // names such as good.k_p again and again, so the old file goes first.
                target.deleteFile();
                // Opening creates the file, so empty bytes give an empty file rather than a
                // missing one, which the "empty" cases depend on.
                juce::FileOutputStream stream (target);
                EXPECT_TRUE (stream.openedOk() && stream.write (bytes.begin(), (size_t) bytes.size())) << name;
                return target;
            }

            // Uses EXPECT_TRUE because the ASSERT macros return without a value and can't stand in
            // a method that returns one. A failed read marks the test as failed but doesn't end
            // it.
            static ByteArray contents (const juce::File& f)
            {
                juce::MemoryBlock block;
                EXPECT_TRUE (f.loadFileAsData (block)) << f.getFullPathName();
                return toByteArray (block);
            }

            test::ScopedTemporaryHome home;
            // Takes the place of the file dialog: a test sets the path with willChoose() before it
            // saves. It must be declared before fileMan, which is constructed with it.
            ScriptedFileChooser chooser;
            FileManFunctions fileMan{chooser};
        };

        //==============================================================================
        TEST (GetSysexFromFile, FindsTheFirstCompleteMessage)
        {
            // The result runs from the first F0 to the first F7 behind it, both included; without
            // such a pair it is empty. An F7 in front of the F0 ends nothing, and a second F0
            // doesn't restart the message, so F0 01 F0 02 F7 comes back as all five bytes.
            const struct
            {
                const char* name;
                ByteArray data, expected;
            } cases[] = {
                {"empty", {}, {}},
                {"no F0", {0x01, 0xF7, 0x02}, {}},
                {"F0 without F7 after it", {0xF7, 0xF0, 0x01, 0x02}, {}},
                {"text around", {0x41, 0xF0, 0x01, 0xF7, 0x0A}, {0xF0, 0x01, 0xF7}},
                {"the first of two", {0xF0, 0x7E, 0xF7, 0xF0, 0x01, 0x02, 0xF7}, {0xF0, 0x7E, 0xF7}},
                {"a second F0 belongs to the first message",
                 {0xF0, 0x01, 0xF0, 0x02, 0xF7},
                 {0xF0, 0x01, 0xF0, 0x02, 0xF7}},
                {"empty message", {0xF0, 0xF7}, {0xF0, 0xF7}},
            };

            for (const auto& c : cases)
                EXPECT_EQ (FileManFunctions::GET_SYSEX_FROM_FILE (c.data), c.expected) << c.name;
        }

        //==============================================================================
        TEST_F (FileFormatTest, ProgramFilesThatLoad)
        {
            const auto record = variedRecord (1);
            const auto asDump = withUntransmittedZeroed (record);
            const auto lineEnd = textBytes ("\r\n");

            // A 400-byte message between F0 and F7 counts as a raw record, framing included.
            const auto rawMessage = ByteArray ({0xF0}) + repeated (0x41, 398) + ByteArray ({0xF7});

            // The length of the first message decides how it is read. 384 record bytes and 55
            // top-bit bytes, one for each started group of seven, make 439 packed bytes; with F7
            // and a header of 4 or 6 bytes that gives 444 or 446. A message of 400 bytes is kept
            // as it stands, so its last 16 bytes are not zeroed. The bank's worth behind a dump is
            // ignored.
            const struct
            {
                const char* name;
                ByteArray file, expectedRecord;
            } cases[] = {
                {"edit-buffer dump", editDumpByHand (record), asDump},
                {"program dump", programDumpByHand (record, 1, 77), asDump},
                {"text, edit-buffer dump, line end", textBytes ("abc") + editDumpByHand (record) + lineEnd, asDump},
                {"program dump followed by a bank's worth", programDumpByHand (record, 0, 0) + variedBank (9), asDump},
                {"any header of the right length", packByHand (record, {0xF0, 0x7D, 0x00, 0x10, 0x05, 0x06}), asDump},
                {"400-byte message", rawMessage, rawMessage},
            };

            for (const auto& c : cases)
            {
                SCOPED_TRACE (c.name);
                ASSERT_TRUE (fileMan.Load_Program_Single_File (put ("p.k_p", c.file)));
                ASSERT_NE (fileMan.program, nullptr);
                EXPECT_EQ (fileMan.program->record, c.expectedRecord);
                // sysex holds just the message that was found, fileData the whole file with the
                // text or bytes around it.
                EXPECT_EQ (fileMan.sysex, FileManFunctions::GET_SYSEX_FROM_FILE (c.file));
                EXPECT_EQ (fileMan.fileData, c.file);
            }
        }

        TEST_F (FileFormatTest, BadProgramFilesLoadNothingAndKeepThePreviousProgram)
        {
            const auto good = editDumpByHand (variedRecord (2));
            const auto dump = editDumpByHand (variedRecord (3));
            const auto programDump = programDumpByHand (variedRecord (3), 0, 0);

            ASSERT_TRUE (home.path().getChildFile ("folder.k_p").createDirectory());
            const auto huge = home.path().getChildFile ("huge.k_p");
            ASSERT_TRUE (huge.create());
            // Extends the file to one byte over the limit without writing that many bytes.
            // truncate() needs an existing file, hence create() first.
            ASSERT_EQ (::truncate (huge.getFullPathName().toRawUTF8(), FileManFunctions::largestFileRead + 1), 0);

            // The messages of 443, 445 and 447 bytes lie right beside the two dump lengths, 444
            // and 446. A cut at 443 bytes takes just the F7 off an edit-buffer dump; the cut at
            // 300 leaves no F7 either, because packed bytes stay below hex 80. In first.syx the
            // 3-byte message is found first, so the dump behind it doesn't count.
            const struct
            {
                const char* name;
                juce::File file;
            } cases[] = {
                {"missing", home.path().getChildFile ("missing.k_p")},
                {"a folder", home.path().getChildFile ("folder.k_p")},
                {"empty", put ("empty.k_p", {})},
                {"short", put ("short.k_p", {0xF0, 1, 2, 3, 4, 5, 6, 7, 0xF7})},
                {"raw 400-byte record, no F0", put ("raw.k_p", variedRecord (4))},
                {"truncated dump", put ("truncated.k_p", ByteArray (dump.begin(), 300))},
                {"dump without its F7", put ("noend.k_p", ByteArray (dump.begin(), 443) + textBytes ("\n"))},
                {"443-byte message", put ("443.k_p", ByteArray (dump.begin(), 442) + ByteArray ({0xF7}))},
                {"445-byte message", put ("445.k_p", ByteArray (dump.begin(), 443) + ByteArray ({0x00, 0xF7}))},
                {"447-byte message", put ("447.k_p", ByteArray (programDump.begin(), 445) + ByteArray ({0x00, 0xF7}))},
                {"a short message before the dump", put ("first.syx", ByteArray ({0xF0, 0x7E, 0xF7}) + dump)},
                {"noise", put ("noise.k_p", noiseWithoutSysex (3000, 42))},
                {"larger than any file of ours", huge},
            };

            for (const auto& c : cases)
            {
                SCOPED_TRACE (c.name);
                // Loaded again for each case, so the results checked below can't stem from an
                // earlier case. Its seed differs from those of the bad dumps, which makes leaked
                // data visible.
                ASSERT_TRUE (fileMan.Load_Program_Single_File (put ("good.k_p", good)));

                EXPECT_FALSE (fileMan.Load_Program_Single_File (c.file));
                // A refused load must leave all three results alone. The good file is nothing but
                // its dump, so sysex and fileData both equal it.
                EXPECT_EQ (fileMan.program->record, withUntransmittedZeroed (variedRecord (2)));
                EXPECT_EQ (fileMan.sysex, good);
                EXPECT_EQ (fileMan.fileData, good);
            }
        }

        //==============================================================================
        TEST_F (FileFormatTest, BankFilesCollectEveryProgramDump)
        {
            ByteArray dumps;

            for (int k = 0; k < 128; ++k)
                dumps.addArray (programDumpByHand (variedRecord (k), 0, k));

            const auto fiveDumps = ByteArray (dumps.begin(), 5 * 446);
            // The hex escape ends at y, so these are three bytes with a lone F0 in the middle.
            // Read up to the next F7, that F0 would give a 448-byte message and cost the dump
            // behind it.
            const auto junk = textBytes ("x\xF0y");

            const struct
            {
                const char* name;
                ByteArray file, expected;
            } cases[] = {
                {"a saved bank", dumps, dumps},
                {"junk between and around dumps",
                 junk + ByteArray (dumps.begin(), 446) + junk + ByteArray (dumps.begin() + 446, 446) + junk,
                 ByteArray (dumps.begin(), 2 * 446)},
                {"a partial dump at the end", fiveDumps + ByteArray (dumps.begin(), 300), fiveDumps},
                {"a single program dump", ByteArray (dumps.begin(), 446), ByteArray (dumps.begin(), 446)},
            };

            for (const auto& c : cases)
            {
                SCOPED_TRACE (c.name);
                ASSERT_TRUE (fileMan.Load_Program_Bank_File (put ("b.syx", c.file)));
                // After a bank load fileData keeps only the dumps, joined in file order, whereas a
                // single program load keeps the whole file there.
                EXPECT_EQ (fileMan.fileData, c.expected);
            }
        }

        TEST_F (FileFormatTest, ABankFileFillsTheBankByPosition)
        {
            ByteArray fiveDumps;

            // The headers name bank 1, programs 20..24, but the records are expected in slots
            // 0..4, so a fill that went by the header would fail.
            for (int k = 0; k < 5; ++k)
                fiveDumps.addArray (programDumpByHand (variedRecord (100 + k), 1, 20 + k));

            Bank_Program bank ("Program Bank A");
            bank.bank = variedBank (0);

            ASSERT_TRUE (fileMan.Load_Program_Bank_File (put ("five.k_b", fiveDumps)));
            bank.AddPBankPackedData (fileMan.fileData);

            // Slots 0..4 come from dumps and have zeros at 384..399. From slot 5 on the old
            // records must be untouched, those 16 bytes included.
            for (int i = 0; i < 128; ++i)
                ASSERT_EQ (recordOf (bank.bank, i),
                           i < 5 ? withUntransmittedZeroed (variedRecord (100 + i)) : variedRecord (i))
                    << "record " << i;
        }

        TEST_F (FileFormatTest, BadBankFilesLoadNothing)
        {
            const auto dump = programDumpByHand (variedRecord (5), 0, 0);
            auto wrongEnd = dump;
            // Byte 445 is the last of the 446, the place of the F7.
            wrongEnd.set (445, 0x00);

            const struct
            {
                const char* name;
                juce::File file;
            } cases[] = {
                {"missing", home.path().getChildFile ("missing.k_b")},
                {"empty", put ("empty.k_b", {})},
                {"short", put ("short.k_b", repeated (0xF0, 9))},
                {"one dump cut short", put ("cut.k_b", ByteArray (dump.begin(), 445))},
                {"wrong end byte", put ("end.k_b", wrongEnd)},
                {"edit-buffer dumps only", put ("edit.k_b", editDumpByHand (variedRecord (5)))},
                {"noise", put ("noise.k_b", noiseWithoutSysex (60000, 7))},
            };

            // Loaded once, before the loop: fileData must still hold this dump after each refused
            // file.
            ASSERT_TRUE (fileMan.Load_Program_Bank_File (put ("good.k_b", dump)));

            for (const auto& c : cases)
            {
                SCOPED_TRACE (c.name);
                EXPECT_FALSE (fileMan.Load_Program_Bank_File (c.file));
                EXPECT_EQ (fileMan.fileData, dump);
            }
        }

        //==============================================================================
        TEST_F (FileFormatTest, SavedProgramAndBankAreTheDumpsAndLoadBack)
        {
            Bank_Program bank ("Program Bank B");
            bank.bank = variedBank (30);

            // The chosen name has no extension; the save adds .k_b, as the file read back below
            // shows.
            chooser.willChoose (home.path().getChildFile ("Bank"));
            bool written = false;
            // The check behind this call relies on the callback having run by the time the save
            // returns, which it does with the scripted chooser.
            fileMan.SAVE_DATA_BANK_AS (bank, 1, [&] (bool ok) { written = ok; });
            ASSERT_TRUE (written);

            const auto bankFile = home.path().getChildFile ("Bank.k_b");
            ByteArray expectedBank;

            for (int k = 0; k < 128; ++k)
                expectedBank.addArray (programDumpByHand (variedRecord (30 + k), 1, k));

            // 128 * 446 bytes. A wrong size ends the test here, before the contents are compared.
            ASSERT_EQ (contents (bankFile).size(), 57088);
            EXPECT_EQ (contents (bankFile), expectedBank);

            Bank_Program reloaded;
            ASSERT_TRUE (fileMan.Load_Program_Bank_File (bankFile));
            reloaded.AddPBankPackedData (fileMan.fileData);

            for (int i = 0; i < 128; ++i)
                ASSERT_EQ (recordOf (reloaded.bank, i), withUntransmittedZeroed (variedRecord (30 + i))) << i;

            // One program, as the file menu saves it: its edit-buffer dump.
            const auto dump = bank.PackData (false, 1, 7);
            chooser.willChoose (home.path().getChildFile ("Seven"));
            fileMan.SAVE_DATA_PROGRAM_AS (dump, bank.get_ProgramName (7), [&] (bool ok) { written = ok; });
            ASSERT_TRUE (written);

            const auto programFile = home.path().getChildFile ("Seven.k_p");
            // Record 7 of this bank has seed 30 + 7 = 37. An edit-buffer header has no place for
            // bank 1 and program 7, so the file doesn't show them.
            EXPECT_EQ (contents (programFile), editDumpByHand (variedRecord (37)));
            ASSERT_TRUE (fileMan.Load_Program_Single_File (programFile));
            EXPECT_EQ (fileMan.program->record, withUntransmittedZeroed (variedRecord (37)));
        }

        //==============================================================================
        TEST (AllDataFileFormat, BuildsTheFactoryLayout)
        {
            const auto bankA = variedBank (0);
            const auto bankB = variedBank (200);
            const auto image = AllDataFile::build (bankA, bankB);

            // The zero byte, 15 bytes of start text, two banks of 51200 bytes and 15 bytes of end
            // text.
            ASSERT_EQ (image.size(), 102431);
            EXPECT_EQ (image, allDataImageByHand (bankA, bankB));

            // A short bank is written as zeros past its end, keeping the layout.
            const auto shortA = ByteArray (bankA.begin(), 1000);
            // 50200 zeros follow the 1000 bytes, so bank B still starts at 16 + 51200 = 51216.
            EXPECT_EQ (AllDataFile::build (shortA, bankB),
                       allDataImageByHand (shortA + repeated (0, bankBytes - 1000), bankB));
        }

        TEST (AllDataFileFormat, ReadsBothBanksOrNothing)
        {
            const auto bankA = variedBank (0);
            const auto bankB = variedBank (200);
            const auto image = allDataImageByHand (bankA, bankB);
            // 16 + 2 * 51200 bytes, up to the end of bank B. Reading doesn't need the end text,
            // but one byte fewer cuts into bank B.
            const auto withoutEnd = ByteArray (image.begin(), 102416);

            auto wrongLead = image;
            wrongLead.set (0, 0x2A);
            auto wrongMarker = image;
            // The text starts at byte 1, so byte 9 is its second space. One changed byte is enough
            // to refuse the file.
            wrongMarker.set (9, (unsigned char) 'd');

            // The working-data file: same banks at offset 14 behind another text.
            const auto workingData = textBytes ("*Korv08 Data >") + bankA + bankB + textBytes ("< Korv08 Data");

            // The working-data image has 14 + 102400 + 13 = 102427 bytes, more than the 102416
            // that a read needs, and the noise has the full size. Their length doesn't give them
            // away, so both have to fail on their opening bytes.
            const struct
            {
                const char* name;
                ByteArray image;
                bool loads;
            } cases[] = {
                {"the full file", image, true},
                {"without its end text", withoutEnd, true},
                {"with bytes after the end text", image + textBytes ("\n"), true},
                {"bank B one byte short", ByteArray (image.begin(), 102415), false},
                {"header only", ByteArray (image.begin(), 16), false},
                {"empty", {}, false},
                {"wrong first byte", wrongLead, false},
                {"wrong start text", wrongMarker, false},
                {"a working-data file", workingData, false},
                {"noise of the right size", noiseWithoutSysex (102431, 3), false},
            };

            for (const auto& c : cases)
            {
                SCOPED_TRACE (c.name);
                // One-byte values that no bank equals. A refused read must leave both as they are,
                // even bank A when only bank B is too short.
                ByteArray a ({1}), b ({2});

                EXPECT_EQ (AllDataFile::read (c.image, a, b), c.loads);
                EXPECT_EQ (a, c.loads ? bankA : ByteArray ({1}));
                EXPECT_EQ (b, c.loads ? bankB : ByteArray ({2}));
            }
        }

        TEST (AllDataFileFormat, TheEmbeddedFactoryDataIsOne)
        {
            const auto image = toByteArray (FactoryData::image());
            ByteArray bankA, bankB;

            ASSERT_TRUE (AllDataFile::read (image, bankA, bankB));
            EXPECT_EQ (bankA, FactoryData::bank (0));
            EXPECT_EQ (bankB, FactoryData::bank (1));
            // Equal bytes also prove the end text and that nothing follows it, neither of which
            // read() asks for.
            EXPECT_EQ (AllDataFile::build (bankA, bankB), image);
        }

        TEST_F (FileFormatTest, AllDataSavesAndLoadsBothBanks)
        {
            Bank_Program bankA ("Program Bank A"), bankB ("Program Bank B");
            bankA.bank = variedBank (10);
            bankB.bank = variedBank (50);

            bool done = false;
            chooser.willChoose (home.path().getChildFile ("everything"));
            fileMan.SAVE_ALL_DATA_AS (bankA, bankB, [&] (bool ok) { done = ok; });
            ASSERT_TRUE (done);

            const auto saved = home.path().getChildFile ("everything.k08");
            // The banks are stored unpacked, so bytes 384..399 survive and the comparison needs no
            // zeroing.
            EXPECT_EQ (contents (saved), allDataImageByHand (bankA.bank, bankB.bank));

            ASSERT_TRUE (fileMan.Load_All_Data_File (saved));
            EXPECT_EQ (fileMan.allDataBank (0), bankA.bank);
            EXPECT_EQ (fileMan.allDataBank (1), bankB.bank);
            // Index 2 lies past the two banks and gives an empty array.
            EXPECT_TRUE (fileMan.allDataBank (2).isEmpty());

            // One packed bank under the all-data extension: the contents decide, and the banks
            // loaded before stay.
            EXPECT_FALSE (fileMan.Load_All_Data_File (put ("bank.k08", bankA.PackBank (0))));
            EXPECT_EQ (fileMan.allDataBank (1), bankB.bank);
        }
    } // namespace
} // namespace korvane
