// korvane-tool run as a child process on fixture files written by hand.

#ifdef KORVANE_TOOL_PATH

#include "data/ProgramDumpFixtures.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <sys/stat.h>
#include <vector>

namespace korvane
{
    namespace
    {
        using fixtures::operator+;

        constexpr int transmitted = 384;

        /** Packs by the dump layout, independently of Qor_Program: seven record
            bytes behind one byte of their top bits, 384 bytes in all. */
        ByteArray packByHand (const ByteArray& record, const ByteArray& header)
        {
            ByteArray dump (header);

            for (int start = 0; start < transmitted; start += 7)
            {
                const int length = juce::jmin (7, transmitted - start);
                int topBits = 0;

                for (int n = 0; n < length; ++n)
                    topBits |= (record[start + n] >> 7) << n;

                dump.add ((unsigned char) topBits);

                for (int n = 0; n < length; ++n)
                    dump.add ((unsigned char) (record[start + n] & 0x7F));
            }

            dump.add (0xF7);
            return dump;
        }

        ByteArray programDumpByHand (const ByteArray& record, int bank, int program)
        {
            return packByHand (record, {0xF0, 0x01, 0x23, 0x02, (unsigned char) bank, (unsigned char) program});
        }

        ByteArray editDumpByHand (const ByteArray& record)
        {
            return packByHand (record, {0xF0, 0x01, 0x23, 0x03});
        }

        /** Bytes that differ from index to index, with bit 7 set all over (the
            last packed group's bytes 378..383 included) and bytes 384..399 not 0,
            plus a name, a category and a few values with known texts. */
        ByteArray knownRecord()
        {
            ByteArray record;

            for (int i = 0; i < recordSize; ++i)
                record.add ((unsigned char) ((i * 73 + 5) & 0xFF));

            const std::pair<int, int> values[] = {{0, 24},   {1, 50},  {2, 14},   {4, 5},   {20, 0},  {37, 166},
                                                  {91, 120}, {117, 3}, {118, 36}, {119, 2}, {238, 3}, {278, 44}};

            for (auto [index, value] : values)
                record.set (index, (unsigned char) value);

            const juce::String name ("Tool Test Name  ");

            for (int i = 0; i < 16; ++i)
                record.set (184 + i, (unsigned char) name[i]);

            return record;
        }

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

        std::vector<ShownProgram> parseShow (const juce::String& out)
        {
            std::vector<ShownProgram> programs;
            juce::StringArray lines;
            lines.addLines (out);

            for (const auto& line : lines)
            {
                if (line.startsWith ("program "))
                    programs.emplace_back();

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
                fields.addTokens (program.parameters[i], "\t", "");
                EXPECT_EQ (fields.size(), 4) << program.parameters[i];
                EXPECT_EQ (fields[0], juce::String (i));
                values.add ((unsigned char) fields[2].getIntValue());
            }

            return values;
        }

        ByteArray withUntransmittedZeroed (ByteArray record)
        {
            for (int i = transmitted; i < recordSize; ++i)
                record.set (i, 0);

            return record;
        }

        class KorvaneToolTest : public ::testing::Test
        {
        protected:
            void SetUp() override
            {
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
                const auto errFile = file ("stderr.txt");
                juce::StringArray command{"/bin/sh", "-c", "\"$0\" \"$@\" 2>'" + errFile.getFullPathName() + "'",
                                          KORVANE_TOOL_PATH};
                command.addArray (args);

                juce::ChildProcess process;
                ToolRun result;

                if (!process.start (command, juce::ChildProcess::wantStdOut))
                    return result;

                result.out = process.readAllProcessOutput();
                EXPECT_TRUE (process.waitForProcessToFinish (30000));
                result.exitCode = (int) process.getExitCode();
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

            for (const auto* line : expectedLines)
                EXPECT_TRUE (programs[0].parameters.contains (line)) << line;
        }

        TEST_F (KorvaneToolTest, ShowUnpacksSingleDumpsWithUntransmittedBytesZero)
        {
            const auto record = knownRecord();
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
                EXPECT_EQ (rawValues (programs[0]), withUntransmittedZeroed (record));
            }
        }

        TEST_F (KorvaneToolTest, ShowListsEveryProgramDumpOfASysexFileAndSkipsJunk)
        {
            // A stray F0 before, and an unterminated message between, the dumps.
            const ByteArray junk{0x00, 0xF0, 0x7F};
            const ByteArray unterminated{0xF0, 0x01, 0x23};
            const auto sysex = junk + fixtures::uniformProgramDump (0x85, 0, 3) + unterminated +
                               programDumpByHand (knownRecord(), 1, 9) + ByteArray ({0xF7});

            const auto result = run ({"show", put ("several.syx", sysex)});
            ASSERT_EQ (result.exitCode, 0) << result.err;

            const auto programs = parseShow (result.out);
            ASSERT_EQ (programs.size(), 2u) << result.out;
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

            result = run ({"convert", "--to=edit", file ("p.syx").getFullPathName(), file ("e.syx").getFullPathName()});
            ASSERT_EQ (result.exitCode, 0) << result.err;
            EXPECT_EQ (contents ("e.syx"), editDumpByHand (record));

            result = run (
                {"convert", "--to", "record", file ("e.syx").getFullPathName(), file ("end.k_p").getFullPathName()});
            ASSERT_EQ (result.exitCode, 0) << result.err;
            EXPECT_EQ (contents ("end.k_p"), withUntransmittedZeroed (record));
        }

        TEST_F (KorvaneToolTest, ConvertPlacesAProgramDumpInTheRequestedBankAndProgram)
        {
            const auto record = knownRecord();
            const auto recordPath = put ("r.k_p", record);
            const auto dumpPath = put ("b1p9.syx", programDumpByHand (record, 1, 9));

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
            const ByteArray previous (std::vector<unsigned char> (1000, 0x55).data(), 1000);
            const auto target = put ("target.bin", previous);
            const auto good = put ("good.k_p", knownRecord());
            const auto bad = put ("bad.k_p", ByteArray ({1, 2, 3}));

            EXPECT_EQ (run ({"convert", "--to", "record", bad, target}).exitCode, 2);
            EXPECT_EQ (contents ("target.bin"), previous);

            ASSERT_EQ (run ({"convert", "--to", "edit", good, target}).exitCode, 0);
            EXPECT_EQ (contents ("target.bin"), editDumpByHand (knownRecord()));

            // The temporary file was renamed, not left beside the target.
            EXPECT_EQ (
                folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"),
                3);
            EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*temp*").size(), 0);
        }

        TEST_F (KorvaneToolTest, BadInputGivesOneLineOnStderrAndItsExitStatus)
        {
            const auto good = put ("good.k_p", knownRecord());
            const auto out = file ("out.syx").getFullPathName();
            const auto twoDumps = fixtures::uniformProgramDump (1) + fixtures::uniformProgramDump (2);
            const ByteArray unframed (std::vector<unsigned char> (446, 0x10).data(), 446);
            const ByteArray unframedEdit (std::vector<unsigned char> (444, 0x00).data(), 444);
            ASSERT_TRUE (file ("folder").createDirectory());

            auto inFolder = [this] (const char* name) { return file (name).getFullPathName(); };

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
                EXPECT_EQ (result.err.indexOfChar ('\n'), result.err.length() - 1) << "one line: " << result.err;
                EXPECT_FALSE (file ("out.syx").exists());
            }
        }

        TEST_F (KorvaneToolTest, UnreadableInputIsAnIoError)
        {
            const auto path = put ("locked.k_p", knownRecord());
            ASSERT_TRUE (file ("locked.k_p").setReadOnly (true));
            ASSERT_EQ (::chmod (path.toRawUTF8(), 0), 0);

            if (juce::FileInputStream (file ("locked.k_p")).openedOk())
                GTEST_SKIP() << "this user can read any file";

            const auto result = run ({"show", path});
            EXPECT_EQ (result.exitCode, 3);
            EXPECT_TRUE (result.err.startsWith ("korvane-tool: ") && result.err.contains ("cannot open")) << result.err;
        }

        TEST_F (KorvaneToolTest, HelpPrintsTheUsageOfEveryCommand)
        {
            for (const auto& words : {juce::StringArray(), juce::StringArray ("help"), juce::StringArray ("--help")})
            {
                SCOPED_TRACE (words.joinIntoString (" "));
                const auto result = run (words);

                EXPECT_EQ (result.exitCode, 0);
                EXPECT_TRUE (result.err.isEmpty());
                EXPECT_TRUE (result.out.contains ("korvane-tool show FILE")) << result.out;
                EXPECT_TRUE (result.out.contains ("korvane-tool convert --to record|edit|program")) << result.out;
            }

            const auto one = run ({"help", "convert"});
            EXPECT_EQ (one.exitCode, 0);
            EXPECT_TRUE (one.out.startsWith ("usage: korvane-tool convert")) << one.out;
            EXPECT_FALSE (one.out.contains ("show FILE"));
        }
    } // namespace
} // namespace korvane

#endif
