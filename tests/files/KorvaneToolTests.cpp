// korvane-tool run as a child process on fixture files written by hand.

#ifdef KORVANE_TOOL_PATH

#include "FileFixtures.h"

#include <files/FileManFunctions.h>

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <sys/stat.h>
#include <vector>

namespace korvane
{
    namespace
    {
        using fixtures::editDumpByHand;
        using fixtures::operator+;
        using fixtures::programDumpByHand;
        using fixtures::withUntransmittedZeroed;

        /** Bytes that differ from index to index, with bit 7 set all over (the
            last packed group's bytes 378..383 included) and bytes 384..399 not 0,
            plus a name, a category and a few values with known texts. */
        ByteArray knownRecord()
        {
            ByteArray record;

            // The pattern goes in first and the values below overwrite parts of it. 73 is odd, so
            // 256 successive pattern bytes are all different, and shifted data is noticed.
            for (int i = 0; i < recordSize; ++i)
                record.add ((unsigned char) ((i * 73 + 5) & 0xFF));

            // Pairs of index and raw value; the texts they should give are listed in the first
            // show test. 238 and 278 lie in the second layer, which starts at 200, and correspond
            // to 38 and 78 of the first. Index 117 is the category.
            const std::pair<int, int> values[] = {{0, 24},   {1, 50},  {2, 14},   {4, 5},   {20, 0},  {37, 166},
                                                  {91, 120}, {117, 3}, {118, 36}, {119, 2}, {238, 3}, {278, 44}};

            for (auto [index, value] : values)
                record.set (index, (unsigned char) value);

            const juce::String name ("Tool Test Name  ");

            // The name takes bytes 184..199, padded with spaces and without a terminating zero.
            // The text above must therefore have 16 characters.
            for (int i = 0; i < 16; ++i)
                record.set (184 + i, (unsigned char) name[i]);

            return record;
        }

        // What one run of the tool left behind. exitCode stays -1 if the process didn't start, a
        // value that no test expects, so a failed start can't pass for a result.
        struct ToolRun
        {
            int exitCode = -1;
            juce::String out, err;
        };

        /** One program's block of show output. */
        struct ShownProgram
        {
            juce::StringArray header;     // "program K of N: ...", name, category
            juce::StringArray parameters; // "index\tname\traw\ttext"
        };

        // Splits the output of show into one block for each program. A line that begins with
        // "program " opens a block. Name and category lines begin with their own labels and
        // parameter lines with a number, so a program that is itself called "program" opens none.
        std::vector<ShownProgram> parseShow (const juce::String& out)
        {
            std::vector<ShownProgram> programs;
            juce::StringArray lines;
            lines.addLines (out);

            for (const auto& line : lines)
            {
                // The block is opened before the line is stored, so this line becomes header[0] of
                // the new block, ahead of name and category.
                if (line.startsWith ("program "))
                    programs.emplace_back();

                // Drops what comes before the first program, blank lines and the column heading.
                // The heading contains tabs and would otherwise be stored as a parameter.
                if (programs.empty() || line.isEmpty() || line == "index\tname\traw\ttext")
                    continue;

                (line.containsChar ('\t') ? programs.back().parameters : programs.back().header).add (line);
            }

            return programs;
        }

        /** The raw values of a shown program, checking that index runs 0..399 in order. */
        ByteArray rawValues (const ShownProgram& program)
        {
            ByteArray values;

            for (int i = 0; i < program.parameters.size(); ++i)
            {
                juce::StringArray fields;
                // Splits on tabs only. With no quote characters given, a quotation mark in a text
                // can't join two fields.
                fields.addTokens (program.parameters[i], "\t", "");
                EXPECT_EQ (fields.size(), 4) << program.parameters[i];
                // The comparison with the position catches a missing, repeated or swapped line. If
                // a line has too few fields, indexing past the last one gives an empty string, so
                // the loop goes on after the failed count above.
                EXPECT_EQ (fields[0], juce::String (i));
                values.add ((unsigned char) fields[2].getIntValue());
            }

            return values;
        }

        // Gives each test a folder of its own. A test writes its inputs with put(), which returns
        // a full path because the tool gets its files as arguments, starts the tool with run(),
        // and reads what it wrote with contents().
        class KorvaneToolTest : public ::testing::Test
        {
        protected:
            void SetUp() override
            {
                // createTempFile() only picks an unused name; the folder itself is made by the
                // next line. If that fails, the test body isn't run.
                folder = juce::File::createTempFile ("korvane-tool-test");
                ASSERT_TRUE (folder.createDirectory());
            }

            void TearDown() override { folder.deleteRecursively(); }

            juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

            juce::String put (const juce::String& name, const ByteArray& bytes) const
            {
                // replaceWithData() deletes the file for empty data, and an
                // output stream appends to an existing one.
                file (name).deleteFile();
                juce::FileOutputStream stream (file (name));
                EXPECT_TRUE (stream.openedOk() && stream.write (bytes.begin(), (size_t) bytes.size())) << name;
                return file (name).getFullPathName();
            }

            ByteArray contents (const juce::String& name) const
            {
                juce::MemoryBlock block;
                EXPECT_TRUE (file (name).loadFileAsData (block)) << name;
                return toByteArray (block);
            }

            /** Runs the tool through sh, which keeps stderr apart and turns a
                crash into status 128 + signal (ChildProcess would report 0). */
            ToolRun run (const juce::StringArray& args) const
            {
                // sh puts the first argument behind the script, the tool path, into $0 and the
                // rest into $@. The quotes around both hand each argument on unchanged, even with
                // spaces in it. Only stderr is sent to a file, so stdout still goes to the pipe
                // read below.
                const auto errFile = file ("stderr.txt");
                juce::StringArray command{"/bin/sh", "-c", "\"$0\" \"$@\" 2>'" + errFile.getFullPathName() + "'",
                                          KORVANE_TOOL_PATH};
                command.addArray (args);

                juce::ChildProcess process;
                ToolRun result;

                if (!process.start (command, juce::ChildProcess::wantStdOut))
                    return result;

                // Reads until the output is closed and waits only afterwards. In the other order a
                // long output, such as 400 parameter lines, could fill the pipe, and the tool
                // would stand still until the wait ran out.
                result.out = process.readAllProcessOutput();
                EXPECT_TRUE (process.waitForProcessToFinish (30000));
                result.exitCode = (int) process.getExitCode();
                // Read after the process has ended, so the text is complete. The file is removed
                // afterwards because one test counts the entries of this folder.
                result.err = errFile.loadFileAsString();
                errFile.deleteFile();
                return result;
            }

            juce::File folder;
        };

        TEST_F (KorvaneToolTest, ShowPrintsNameCategoryAndEveryParameterOfARecord)
        {
            const auto record = knownRecord();
            const auto result = run ({"show", put ("known.k_p", record)});

            ASSERT_EQ (result.exitCode, 0) << result.err;
            EXPECT_TRUE (result.err.isEmpty());

            const auto programs = parseShow (result.out);
            ASSERT_EQ (programs.size(), 1u) << result.out;
            // The three header lines in order. The name is printed between quotes with all 16
            // characters, padding included, and the category as number and name.
            EXPECT_EQ (programs[0].header.joinIntoString ("|"),
                       "program 1 of 1: record|name: \"Tool Test Name  \"|category: 3 (Strings)");
            ASSERT_EQ (programs[0].parameters.size(), recordSize);
            EXPECT_EQ (rawValues (programs[0]), record); // a record keeps bytes 384..399

            // Layer B (from 200) is named and shown with layer A's kinds.
            const char* expectedLines[] = {
                "0\tL1 OSC1 FREQ\t24\tC2",
                "1\tL1 OSC1 Fine Tune\t50\t0",
                "2\tL1 OSC1 Shape\t14\tPW 10",
                "4\tL1 OSC1 Kbd On/Off\t5\tON",
                "20\tL1 Filter Env Amount\t0\t-127",
                "37\tL1 LFO 1 Freq\t166\t1/16 st",
                "91\tL1 BPM Tempo\t120\t120 bpm",
                "117\tL1 Category\t3\t3",
                "118\tL1 Split Point\t36\tC5",
                "119\tL1 Layer Mode\t2\tSplit",
                "184\tL1 Name Char 1\t84\t84",
                "238\tL2 LFO 1 Shape\t3\tPulse (square)",
                "278\tL2 Sequence 2 Dest\t44\tSequencer 1 Slew",
            };

            // contains() compares whole lines, so index, name, raw value and text must all match.
            // The text depends on the kind of parameter: raw 0 of the filter amount reads -127,
            // raw 50 of the fine tune reads 0, and raw 120 of the tempo reads 120 bpm.
            for (const auto* line : expectedLines)
                EXPECT_TRUE (programs[0].parameters.contains (line)) << line;
        }

        TEST_F (KorvaneToolTest, ShowUnpacksSingleDumpsWithUntransmittedBytesZero)
        {
            const auto record = knownRecord();
            // Both dumps carry the same record and differ in the header: 4 bytes for the edit
            // buffer, 6 with bank and program. The form line repeats those last two bytes, here 1
            // and 9.
            const struct
            {
                const char* name;
                ByteArray bytes;
                const char* formLine;
            } cases[] = {
                {"edit.syx", editDumpByHand (record), "program 1 of 1: edit-buffer dump"},
                {"program.syx", programDumpByHand (record, 1, 9), "program 1 of 1: program dump, bank 1, program 9"},
            };

            for (const auto& c : cases)
            {
                SCOPED_TRACE (c.name);
                const auto result = run ({"show", put (c.name, c.bytes)});
                ASSERT_EQ (result.exitCode, 0) << result.err;

                const auto programs = parseShow (result.out);
                ASSERT_EQ (programs.size(), 1u);
                EXPECT_EQ (programs[0].header[0], c.formLine);
                EXPECT_EQ (programs[0].header[1], "name: \"Tool Test Name  \"");
                // All 400 indexes are listed although a dump carries just 384 of them; the last 16
                // read 0.
                EXPECT_EQ (rawValues (programs[0]), withUntransmittedZeroed (record));
            }
        }

        TEST_F (KorvaneToolTest, ShowListsEveryProgramDumpOfASysexFileAndSkipsJunk)
        {
            // A stray F0 before, and an unterminated message between, the dumps.
            const ByteArray junk{0x00, 0xF0, 0x7F};
            // Begins like a dump header and breaks off after three bytes. The next byte is the F0
            // of a whole dump, so the search must start again there and not run on to the next F7.
            const ByteArray unterminated{0xF0, 0x01, 0x23};
            const auto sysex = junk + fixtures::uniformProgramDump (0x85, 0, 3) + unterminated +
                               programDumpByHand (knownRecord(), 1, 9) + ByteArray ({0xF7});

            const auto result = run ({"show", put ("several.syx", sysex)});
            ASSERT_EQ (result.exitCode, 0) << result.err;

            const auto programs = parseShow (result.out);
            ASSERT_EQ (programs.size(), 2u) << result.out;
            // "1 of 2" counts the programs found in the file, while bank and program come from the
            // header of the dump.
            EXPECT_EQ (programs[0].header[0], "program 1 of 2: program dump, bank 0, program 3");
            EXPECT_EQ (programs[1].header[0], "program 2 of 2: program dump, bank 1, program 9");
            EXPECT_EQ (rawValues (programs[0]), fixtures::uniformRecord (0x85));
            EXPECT_EQ (rawValues (programs[1]), withUntransmittedZeroed (knownRecord()));
        }

        TEST_F (KorvaneToolTest, ConvertRoundTripRecordProgramEditRecord)
        {
            const auto record = knownRecord();
            const auto recordPath = put ("start.k_p", record);

            auto result = run ({"convert", "--to", "program", "--bank", "1", "--program", "127", recordPath,
                                file ("p.syx").getFullPathName()});
            ASSERT_EQ (result.exitCode, 0) << result.err;
            EXPECT_EQ (contents ("p.syx"), programDumpByHand (record, 1, 127));

            // Here the option is written with an equals sign, which works like the two separate
            // words above. Bank 1 and program 127 are lost in this step, since an edit-buffer dump
            // has no place for them.
            result = run ({"convert", "--to=edit", file ("p.syx").getFullPathName(), file ("e.syx").getFullPathName()});
            ASSERT_EQ (result.exitCode, 0) << result.err;
            EXPECT_EQ (contents ("e.syx"), editDumpByHand (record));

            result = run (
                {"convert", "--to", "record", file ("e.syx").getFullPathName(), file ("end.k_p").getFullPathName()});
            ASSERT_EQ (result.exitCode, 0) << result.err;
            // Bytes 384..399 were already lost when the record first became a dump, so they come
            // back as 0.
            EXPECT_EQ (contents ("end.k_p"), withUntransmittedZeroed (record));
        }

        TEST_F (KorvaneToolTest, ConvertPlacesAProgramDumpInTheRequestedBankAndProgram)
        {
            const auto record = knownRecord();
            const auto recordPath = put ("r.k_p", record);
            const auto dumpPath = put ("b1p9.syx", programDumpByHand (record, 1, 9));

            // Without options a record goes to bank 0, program 0, and a dump keeps the place in
            // its header. Each option replaces its own value only: from bank 1, program 9,
            // "--program 0" leads to bank 1, program 0, and "--bank=0" to bank 0, program 9. The
            // five expected places all differ, so an out.syx left over from the case before would
            // be noticed.
            const struct
            {
                const char* name;
                juce::String input;
                juce::StringArray options;
                int bank, program;
            } cases[] = {
                {"record, no options", recordPath, {}, 0, 0},
                {"record, both options", recordPath, {"--bank", "1", "--program", "64"}, 1, 64},
                {"dump keeps its place", dumpPath, {}, 1, 9},
                {"dump, new program only", dumpPath, {"--program", "0"}, 1, 0},
                {"dump, new bank only", dumpPath, {"--bank=0"}, 0, 9},
            };

            for (const auto& c : cases)
            {
                SCOPED_TRACE (c.name);
                juce::StringArray args{"convert", "--to", "program"};
                args.addArray (c.options);
                args.addArray ({c.input, file ("out.syx").getFullPathName()});

                const auto result = run (args);
                ASSERT_EQ (result.exitCode, 0) << result.err;
                EXPECT_EQ (contents ("out.syx"), programDumpByHand (record, c.bank, c.program));
            }
        }

        TEST_F (KorvaneToolTest, ConvertReplacesTheWholeTargetAndAFailureLeavesItAlone)
        {
            // 1000 bytes are more than the 444 of the dump written later, so a leftover tail of
            // the old file would show. The array copies the vector's bytes before that temporary
            // is gone.
            const ByteArray previous (std::vector<unsigned char> (1000, 0x55).data(), 1000);
            const auto target = put ("target.bin", previous);
            const auto good = put ("good.k_p", knownRecord());
            const auto bad = put ("bad.k_p", ByteArray ({1, 2, 3}));

            // Three bytes hold no program, so the tool ends with status 2, and the target must
            // still have its old contents.
            EXPECT_EQ (run ({"convert", "--to", "record", bad, target}).exitCode, 2);
            EXPECT_EQ (contents ("target.bin"), previous);

            ASSERT_EQ (run ({"convert", "--to", "edit", good, target}).exitCode, 0);
            EXPECT_EQ (contents ("target.bin"), editDumpByHand (knownRecord()));

            // The temporary file was renamed, not left beside the target.
            EXPECT_EQ (
                folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"),
                3);
            // The count above takes in target.bin, good.k_p and bad.k_p but passes over hidden
            // files. This search includes hidden ones, so a temporary file of that sort is found
            // here.
            EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*temp*").size(), 0);
        }

        TEST_F (KorvaneToolTest, BadInputGivesOneLineOnStderrAndItsExitStatus)
        {
            const auto good = put ("good.k_p", knownRecord());
            const auto out = file ("out.syx").getFullPathName();
            const auto twoDumps = fixtures::uniformProgramDump (1) + fixtures::uniformProgramDump (2);
            // This and the next array have the lengths of a program dump and an edit-buffer dump
            // but no F0 or F7: the right length alone must not make a dump.
            const ByteArray unframed (std::vector<unsigned char> (446, 0x10).data(), 446);
            const ByteArray unframedEdit (std::vector<unsigned char> (444, 0x00).data(), 444);
            ASSERT_TRUE (file ("folder").createDirectory());

            auto inFolder = [this] (const char* name) { return file (name).getFullPathName(); };

            // Status 1 means a wrong command line, 2 contents that can't be used, 3 a path that
            // can't be read or written. Text that isn't accepted as a number ("1x", and "-1" with
            // its sign) gets another message than a number out of range (bank 2, program 128). 399
            // and 401 bytes lie on either side of 400, the length at which a file without framing
            // counts as a record. The input files are written while this table is built, before
            // the first run.
            const struct
            {
                const char* name;
                juce::StringArray args;
                int exitCode;
                const char* message;
            } cases[] = {
                {"unknown command", {"frobnicate"}, 1, "unknown command 'frobnicate'"},
                {"show without a file", {"show"}, 1, "wrong number of arguments"},
                {"show with two files", {"show", good, good}, 1, "wrong number of arguments"},
                {"unknown option", {"show", "--verbose", good}, 1, "unknown option '--verbose'"},
                {"convert without --to", {"convert", good, out}, 1, "needs --to"},
                {"convert to an unknown form", {"convert", "--to", "midi", good, out}, 1, "--to must be"},
                {"option without a value", {"convert", good, out, "--to"}, 1, "--to needs a value"},
                {"option given twice", {"convert", "--to", "edit", "--to", "edit", good, out}, 1, "given twice"},
                {"bank 2", {"convert", "--to", "program", "--bank", "2", good, out}, 1, "--bank must be in 0..1"},
                {"program 128", {"convert", "--to", "program", "--program", "128", good, out}, 1, "0..127"},
                {"program -1", {"convert", "--to", "program", "--program", "-1", good, out}, 1, "must be a number"},
                {"program 1x", {"convert", "--to", "program", "--program", "1x", good, out}, 1, "must be a number"},
                {"bank with --to record", {"convert", "--to", "record", "--bank", "0", good, out}, 1, "only apply"},
                {"missing file", {"show", inFolder ("missing.k_p")}, 3, "no such file"},
                {"folder as input", {"show", inFolder ("folder")}, 3, "is a folder"},
                {"empty file", {"show", put ("empty.syx", {})}, 2, "no program found in 0 bytes"},
                {"399 bytes",
                 {"show", put ("short.k_p", ByteArray (fixtures::uniformRecord (1).begin(), 399))},
                 2,
                 "no program found"},
                {"401 bytes",
                 {"show", put ("long.k_p", fixtures::uniformRecord (1) + ByteArray ({0}))},
                 2,
                 "no program"},
                {"446 bytes, no sysex", {"show", put ("unframed.syx", unframed)}, 2, "no program found"},
                {"444 bytes, no sysex", {"show", put ("unframed-edit.syx", unframedEdit)}, 2, "no program found"},
                {"convert of two dumps",
                 {"convert", "--to", "edit", put ("two.syx", twoDumps), out},
                 2,
                 "holds 2 programs"},
                {"output folder missing",
                 {"convert", "--to", "edit", good, inFolder ("nowhere/out.syx")},
                 3,
                 "folder does not"},
                {"output is a folder", {"convert", "--to", "edit", good, inFolder ("folder")}, 3, "is a folder"},
            };

            for (const auto& c : cases)
            {
                SCOPED_TRACE (c.name);
                const auto result = run (c.args);

                EXPECT_EQ (result.exitCode, c.exitCode);
                EXPECT_TRUE (result.out.isEmpty()) << result.out;
                EXPECT_TRUE (result.err.startsWith ("korvane-tool: ")) << result.err;
                EXPECT_TRUE (result.err.contains (c.message)) << result.err;
                // The first newline must also be the last character, which rules out both a second
                // line and a missing newline.
                EXPECT_EQ (result.err.indexOfChar ('\n'), result.err.length() - 1) << "one line: " << result.err;
                // No case may create the output, even where the input is good and only an option
                // or the output path is wrong.
                EXPECT_FALSE (file ("out.syx").exists());
            }
        }

        TEST_F (KorvaneToolTest, UnreadableInputIsAnIoError)
        {
            const auto path = put ("locked.k_p", knownRecord());
            ASSERT_TRUE (file ("locked.k_p").setReadOnly (true));
            ASSERT_EQ (::chmod (path.toRawUTF8(), 0), 0);

            // A user with full rights, such as root, can open the file in spite of its mode. The
            // tool could then read it as well, and the error expected below wouldn't come.
            if (juce::FileInputStream (file ("locked.k_p")).openedOk())
                GTEST_SKIP() << "this user can read any file";

            const auto result = run ({"show", path});
            EXPECT_EQ (result.exitCode, 3);
            EXPECT_TRUE (result.err.startsWith ("korvane-tool: ") && result.err.contains ("cannot open")) << result.err;
        }

        TEST_F (KorvaneToolTest, HelpPrintsTheUsageOfEveryCommand)
        {
            // No arguments, help and --help all ask for the same thing: the whole usage on stdout
            // with status 0, not an error.
            for (const auto& words : {juce::StringArray(), juce::StringArray ("help"), juce::StringArray ("--help")})
            {
                SCOPED_TRACE (words.joinIntoString (" "));
                const auto result = run (words);

                EXPECT_EQ (result.exitCode, 0);
                EXPECT_TRUE (result.err.isEmpty());
                EXPECT_TRUE (result.out.contains ("korvane-tool show FILE")) << result.out;
                EXPECT_TRUE (result.out.contains ("korvane-tool convert --to record|edit|program")) << result.out;
                EXPECT_TRUE (result.out.contains ("korvane-tool list FILE")) << result.out;
                EXPECT_TRUE (result.out.contains ("korvane-tool extract [--to record|edit|program]")) << result.out;
            }

            // With the name of a command, help prints the usage of that command alone, so the line
            // for show must be absent.
            const auto one = run ({"help", "convert"});
            EXPECT_EQ (one.exitCode, 0);
            EXPECT_TRUE (one.out.startsWith ("usage: korvane-tool convert")) << one.out;
            EXPECT_FALSE (one.out.contains ("show FILE"));
        }

        //==============================================================================
        // Banks, libraries and all-data files

        /** A varied record with a name and a category. */
        ByteArray namedRecord (int seed, const char* name, int category)
        {
            auto record = fixtures::variedRecord (seed);
            // paddedRight() lengthens a short name but doesn't cut a long one. The loop takes just
            // the first 16 characters, so a longer name loses its end and can't run into the
            // second layer at 200.
            const auto padded = juce::String (name).paddedRight (' ', 16);

            for (int i = 0; i < 16; ++i)
                record.set (184 + i, (unsigned char) padded[i]);

            record.set (117, (unsigned char) category);
            return record;
        }

        /** count records named "Prog 0", "Prog 1", ... in category number % 26. */
        std::vector<ByteArray> numberedRecords (int count, int seed = 0)
        {
            std::vector<ByteArray> records;

            // Categories repeat after 26: record 128 gets 128 - 4 * 26 = 24 and record 255 gets
            // 255 - 9 * 26 = 21, which the list test relies on. The pointer from toRawUTF8() lasts
            // until the call returns, and by then the name has been copied.
            for (int i = 0; i < count; ++i)
                records.push_back (namedRecord (seed + i, ("Prog " + juce::String (i)).toRawUTF8(), i % 26));

            return records;
        }

        // Joins one program dump for each record, with the given bank byte and the record's
        // position as its program number. Numbers start at 0 on each call, so records 128..255
        // passed as bank B become programs 0..127.
        ByteArray bankByHand (const std::vector<ByteArray>& records, int bankByte)
        {
            ByteArray dumps;

            for (size_t k = 0; k < records.size(); ++k)
                dumps.addArray (programDumpByHand (records[k], bankByte, (int) k));

            return dumps;
        }

        // Builds a library file: 13 bytes of start text, the records unpacked at 400 bytes each,
        // and 13 bytes of end text. No count is stored, so the number of records follows from the
        // length. An empty list gives 26 bytes.
        ByteArray libraryByHand (const std::vector<ByteArray>& records)
        {
            auto image = fixtures::textBytes ("Lumox  Libr >");

            for (const auto& record : records)
                image.addArray (record);

            return image + fixtures::textBytes ("< Lumox  Libr");
        }

        // Puts count raw records, beginning with number first, one behind the other, as the
        // all-data layout holds a bank. The vector must have at least first + count records.
        ByteArray joined (const std::vector<ByteArray>& records, size_t first, size_t count)
        {
            ByteArray bytes;

            for (size_t i = first; i < first + count; ++i)
                bytes.addArray (records[i]);

            return bytes;
        }

        TEST_F (KorvaneToolTest, ListPrintsNumberNameAndCategoryOfEveryKindOfFile)
        {
            // Two spaces inside a name are kept and the padding at its end is cut. The tab and the
            // newline in the third name become question marks, as they would otherwise break the
            // columns or the line. Category 99 has no text and is shown as "no name".
            const std::vector<ByteArray> three{namedRecord (1, "Bass One", 9), namedRecord (2, "Lead  Two", 5),
                                               namedRecord (3, "Odd\tName\n", 99)};
            const char* threeLines = "0\tBass One\t9\tBright Bass\n"
                                     "1\tLead  Two\t5\tBright Lead\n"
                                     "2\tOdd?Name?\t99\tno name\n";

            const auto all = numberedRecords (256);
            // 13 bytes, as long as the real start text, so the record behind them sits at the
            // usual offset. This file is listed under the library extension without the marker;
            // library.bin is the reverse, with the marker under another extension.
            const auto unframedLibrary = fixtures::textBytes ("not a marker!") + three[0];

            const struct
            {
                const char* name;
                ByteArray bytes;
                juce::String expected;
            } cases[] = {
                {"bank.syx", fixtures::textBytes ("junk") + bankByHand (three, 0) + fixtures::textBytes ("\n"),
                 threeLines},
                {"library.k_l", libraryByHand (three), threeLines},
                {"library.bin", libraryByHand (three), threeLines},
                {"no-marker.k_l", unframedLibrary, "0\tBass One\t9\tBright Bass\n"},
                {"program.k_p", fixtures::textBytes ("hi ") + editDumpByHand (three[1]) + fixtures::textBytes ("\r\n"),
                 "0\tLead  Two\t5\tBright Lead\n"},
            };

            for (const auto& c : cases)
            {
                SCOPED_TRACE (c.name);
                const auto result = run ({"list", put (c.name, c.bytes)});
                ASSERT_EQ (result.exitCode, 0) << result.err;
                EXPECT_EQ (result.out, c.expected);
            }

            const auto result = run (
                {"list", put ("all.k08", fixtures::allDataImageByHand (joined (all, 0, 128), joined (all, 128, 128)))});
            ASSERT_EQ (result.exitCode, 0) << result.err;
            juce::StringArray lines;
            // Without the final newline the number of lines is the number of programs; addLines()
            // would add an empty line for it. Numbers run on through both banks, so bank B starts
            // at 128.
            lines.addLines (result.out.trimEnd());
            ASSERT_EQ (lines.size(), 256);
            EXPECT_EQ (lines[0], "0\tProg 0\t0\t- Not Assigned -");
            EXPECT_EQ (lines[128], "128\tProg 128\t24\tPads");
            EXPECT_EQ (lines[255], "255\tProg 255\t21\tPercussion");
        }

        TEST_F (KorvaneToolTest, ConvertRoundTripsBetweenBankLibraryAndAllData)
        {
            const auto records = numberedRecords (256);
            const std::vector<ByteArray> bankB (records.begin() + 128, records.end());
            std::vector<ByteArray> bankBFromDumps;

            // What is left of bank B after passing through a bank file, whose dumps omit bytes
            // 384..399.
            for (const auto& record : bankB)
                bankBFromDumps.push_back (withUntransmittedZeroed (record));

            put ("all.k08", fixtures::allDataImageByHand (joined (records, 0, 128), joined (records, 128, 128)));

            // The steps form a chain: each one after the first reads a file that an earlier one
            // wrote, so their order matters. Library and all-data files hold whole records and
            // lose nothing between them; the first bank file drops bytes 384..399, and b.k_l shows
            // the zeros. For an all-data file "--bank 1" picks the bank and sets the bank byte.
            // For the library of 128 programs it just sets the byte, which is 0 without the
            // option.
            const struct
            {
                const char* name;
                juce::StringArray args;
                const char* output;
                ByteArray expected;
            } steps[] = {
                {"all data to library", {"--to", "library", "all.k08", "all.k_l"}, "all.k_l", libraryByHand (records)},
                {"library to all data",
                 {"--to", "data", "all.k_l", "again.k08"},
                 "again.k08",
                 fixtures::allDataImageByHand (joined (records, 0, 128), joined (records, 128, 128))},
                {"bank B of all data to a bank",
                 {"--to", "bank", "--bank", "1", "again.k08", "b.syx"},
                 "b.syx",
                 bankByHand (bankB, 1)},
                {"bank to library", {"--to", "library", "b.syx", "b.k_l"}, "b.k_l", libraryByHand (bankBFromDumps)},
                {"library back to a bank",
                 {"--to=bank", "--bank=1", "b.k_l", "b2.k_b"},
                 "b2.k_b",
                 bankByHand (bankB, 1)},
                {"bank byte 0 by default", {"--to", "bank", "b.k_l", "b0.k_b"}, "b0.k_b", bankByHand (bankB, 0)},
            };

            for (const auto& step : steps)
            {
                SCOPED_TRACE (step.name);
                juce::StringArray args{"convert"};

                // Words with a dot are file names here and get the folder in front; the options
                // and their values have none.
                for (const auto& arg : step.args)
                    args.add (arg.containsChar ('.') && !arg.startsWith ("-") ? file (arg).getFullPathName() : arg);

                const auto result = run (args);
                ASSERT_EQ (result.exitCode, 0) << result.err;
                EXPECT_TRUE (result.out.startsWith (file (step.output).getFullPathName() + ": ")) << result.out;
                EXPECT_EQ (contents (step.output), step.expected);
            }
        }

        TEST_F (KorvaneToolTest, ConvertFillsUnusedSlotsWithTheInitProgram)
        {
            // Five programs take slots 0..4, which leaves 123 slots of a bank and 251 of an
            // all-data file to be filled.
            const auto five = numberedRecords (5);
            put ("five.syx", bankByHand (five, 0));

            for (const char* target : {"bank", "data"})
            {
                SCOPED_TRACE (target);
                const auto output = juce::String ("filled.") + (juce::String (target) == "bank" ? "syx" : "k08");
                ASSERT_EQ (run ({"convert", "--to", target, file ("five.syx").getFullPathName(),
                                 file (output).getFullPathName()})
                               .exitCode,
                           0);

                const auto listed = run ({"list", file (output).getFullPathName()});
                juce::StringArray lines;
                lines.addLines (listed.out.trimEnd());
                ASSERT_EQ (lines.size(), juce::String (target) == "bank" ? 128 : 256);
                // Slot 4 is the last one from the input and slot 5 the first filled one. The last
                // slot shows that the filling goes on to the end, in an all-data file through bank
                // B too.
                EXPECT_EQ (lines[4], "4\tProg 4\t4\tSoft Lead");
                EXPECT_EQ (lines[5], "5\tUntitled\t0\t- Not Assigned -");
                EXPECT_EQ (lines[lines.size() - 1],
                           juce::String (lines.size() - 1) + "\tUntitled\t0\t- Not Assigned -");
            }
        }

        TEST_F (KorvaneToolTest, ExtractWritesOneProgramOfABankLibraryOrAllData)
        {
            const auto records = numberedRecords (256, 40);
            const std::vector<ByteArray> bank (records.begin(), records.begin() + 4);
            put ("bank.syx", bankByHand (bank, 1));
            put ("lib.k_l", libraryByHand (bank));
            put ("all.k08", fixtures::allDataImageByHand (joined (records, 0, 128), joined (records, 128, 128)));

            // N counts the programs of the file from 0 and comes before its name. A dump keeps its
            // own place, a library record has none and goes to bank 0, program 0, and in an
            // all-data file the place follows from N: 130 is program 130 - 128 = 2 of bank 1. The
            // case for program 0 of all.k08 must stay last, because the check behind the loop
            // loads the file it leaves.
            const struct
            {
                const char* name;
                juce::StringArray args;
                ByteArray expected;
            } cases[] = {
                {"edit-buffer dump by default", {"2", "bank.syx"}, editDumpByHand (bank[2])},
                {"a dump keeps its place", {"--to", "program", "3", "bank.syx"}, programDumpByHand (bank[3], 1, 3)},
                {"a new place",
                 {"--to", "program", "--bank", "0", "--program", "9", "3", "bank.syx"},
                 programDumpByHand (bank[3], 0, 9)},
                {"a record keeps bytes 384..399", {"--to", "record", "1", "lib.k_l"}, bank[1]},
                {"a library record goes to bank 0, program 0",
                 {"--to", "program", "1", "lib.k_l"},
                 programDumpByHand (bank[1], 0, 0)},
                {"all data knows bank and slot",
                 {"--to", "program", "130", "all.k08"},
                 programDumpByHand (records[130], 1, 2)},
                {"first of all data, edit-buffer dump", {"0", "all.k08"}, editDumpByHand (records[0])},
            };

            for (const auto& c : cases)
            {
                SCOPED_TRACE (c.name);
                juce::StringArray args{"extract"};

                for (const auto& arg : c.args)
                    args.add (arg.containsChar ('.') ? file (arg).getFullPathName() : arg);

                args.add (file ("one.k_p").getFullPathName());
                const auto result = run (args);
                ASSERT_EQ (result.exitCode, 0) << result.err;
                EXPECT_EQ (contents ("one.k_p"), c.expected);
            }

            // What extract writes by default is what the editor loads as a program file.
            ScriptedFileChooser noDialogs;
            // The chooser is given no path, since a load takes its file directly.
            FileManFunctions editorFiles (noDialogs);
            ASSERT_TRUE (editorFiles.Load_Program_Single_File (file ("one.k_p")));
            EXPECT_EQ (editorFiles.program->record, withUntransmittedZeroed (records[0]));
        }

        TEST_F (KorvaneToolTest, BadCollectionInputGivesOneLineAndItsExitStatus)
        {
            const auto three = numberedRecords (3);
            const auto lib = put ("three.k_l", libraryByHand (three));
            // This file and the next hold one program more than fits into the target, 128 for a
            // bank and 256 for an all-data file, so the limits are tested right where they lie.
            const auto bank129 = put ("129.syx", bankByHand (numberedRecords (129), 0));
            const auto lib257 = put ("257.k_l", libraryByHand (numberedRecords (257)));
            const auto image = fixtures::allDataImageByHand (joined (numberedRecords (128), 0, 128),
                                                             joined (numberedRecords (128), 0, 128));
            const auto out = file ("out.syx").getFullPathName();

            // 102415 bytes are one less than the start and both banks need (16 + 2 * 51200), and a
            // single missing byte refuses the whole file. The short library has 26 + 386 = 412
            // bytes; behind 13 bytes of start text that leaves 399, one too few for a record.
            // three.k_l holds programs 0..2, so 3 is the first number past the end. --bank is
            // refused for an edit-buffer dump and a library, --program for a bank.
            const struct
            {
                const char* name;
                juce::StringArray args;
                int exitCode;
                const char* message;
            } cases[] = {
                {"list of nothing", {"list"}, 1, "wrong number of arguments"},
                {"list of a missing file", {"list", file ("none.k_b").getFullPathName()}, 3, "no such file"},
                {"list of an empty file", {"list", put ("empty.k_b", {})}, 2, "no program found in 0 bytes"},
                {"list of a truncated all-data file",
                 {"list", put ("cut.k08", ByteArray (image.begin(), 102415))},
                 2,
                 "not an all-data file"},
                {"list of an all-data file with a wrong start",
                 {"list", put ("wrong.k08", ByteArray ({0x01}) + ByteArray (image.begin() + 1, image.size() - 1))},
                 2,
                 "not an all-data file"},
                {"list of a library too short for a record",
                 {"list", put ("short.k_l", libraryByHand ({}) + fixtures::repeated (0, 386))},
                 2,
                 "no program found in 412 bytes"},
                {"extract past the end", {"extract", "3", lib, out}, 2, "there is no program 3"},
                {"extract of a word", {"extract", "two", lib, out}, 1, "N must be a program number"},
                {"extract to a library", {"extract", "--to", "library", "0", lib, out}, 1, "record, edit or program"},
                {"extract with --bank for an edit dump", {"extract", "--bank", "1", "0", lib, out}, 1, "only apply"},
                {"extract without OUT", {"extract", "0", lib}, 1, "wrong number of arguments"},
                {"129 programs into a bank", {"convert", "--to", "bank", bank129, out}, 2, "a bank holds at most 128"},
                {"257 programs into all data",
                 {"convert", "--to", "data", lib257, out},
                 2,
                 "an all-data file holds at most 256"},
                {"a program number for a bank",
                 {"convert", "--to", "bank", "--program", "3", lib, out},
                 1,
                 "--program only applies"},
                {"a bank number for a library",
                 {"convert", "--to", "library", "--bank", "0", lib, out},
                 1,
                 "--bank only applies"},
                {"bank 2", {"convert", "--to", "bank", "--bank", "2", lib, out}, 1, "--bank must be in 0..1"},
            };

            for (const auto& c : cases)
            {
                SCOPED_TRACE (c.name);
                const auto result = run (c.args);

                EXPECT_EQ (result.exitCode, c.exitCode);
                EXPECT_TRUE (result.out.isEmpty()) << result.out;
                EXPECT_TRUE (result.err.startsWith ("korvane-tool: ")) << result.err;
                EXPECT_TRUE (result.err.contains (c.message)) << result.err;
                EXPECT_EQ (result.err.indexOfChar ('\n'), result.err.length() - 1) << "one line: " << result.err;
                // Too many programs must not lead to a file with just the ones that fit.
                EXPECT_FALSE (file ("out.syx").exists());
            }
        }
    } // namespace
} // namespace korvane

#endif
