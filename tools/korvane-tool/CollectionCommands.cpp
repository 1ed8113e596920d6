/*
 * Lists, extracts and repacks the programs of a sound file. Each command reads its whole input
 * into a ProgramCollection first, then works on the programs by their index in it, so the number
 * that list prints is the N that extract takes. Repacking goes from the collection through a
 * vector of records to a bank, library or all-data image, and the output is written last. Input
 * that can't be used ends in a thrown ToolError, a usage error for the command line and a data
 * error for the file's content.
 */
#include "CollectionCommands.h"

#include "ProgramCollection.h"
#include "ProgramCommands.h"
#include "ToolError.h"
#include "ToolFiles.h"

#include <data/ParDes.h>
#include <data/QorProgBank.h>
#include <files/AllDataFile.h>

namespace korvane::tool
{
    namespace
    {
        const juce::String bankTarget ("bank"), libraryTarget ("library"), dataTarget ("data");

        /** The name as a list shows it: trailing spaces dropped, and control
            characters (which a record may hold) as "?" so that each program
            stays on one line. */
        juce::String printableName (const juce::String& name)
        {
            // A tab inside a name would otherwise add a column to the tab-separated line that list
            // prints.
            juce::String result;

            for (auto character : name)
                result += (character < 0x20 || character == 0x7F) ? juce::String ("?")
                                                                  : juce::String::charToString (character);

            // Trimming comes after the replacement, so a control character at the end stays
            // visible: "AB", a tab and two spaces give "AB?".
            return result.trimCharactersAtEnd (" ");
        }

        void list (const ToolArguments& args, std::ostream& out)
        {
            auto collection = ProgramCollection::read (ToolFiles::resolve (args.positional (0)));

            for (int i = 0; i < collection.size(); ++i)
            {
                auto& program = collection.programs[(size_t) i].program;
                const int category = program.CategoryNo();
                // A category without a name still gets text in the fourth column, so that column
                // is never blank.
                const auto categoryName = ParDes::CategoryName (category);

                out << i << '\t' << printableName (program.GetName()) << '\t' << category << '\t'
                    << (categoryName.isNotEmpty() ? categoryName : "no name") << '\n';
            }
        }

        /** A program number from the command line: digits only, kept far from overflowing. */
        int programNumber (const juce::String& text)
        {
            // Six digits reach 999999 at most, which fits an int. A minus sign is refused as a
            // non-digit, so the result is never negative. Leading zeros count towards the length:
            // "0000001" is refused. Empty text needs its own test because containsOnly accepts it.
            if (text.isEmpty() || !text.containsOnly ("0123456789") || text.length() > 6)
                throw ToolError::usage ("N must be a program number, 0 or more (got '" + text + "')");

            return text.getIntValue();
        }

        void extract (const ToolArguments& args, std::ostream& out)
        {
            // The options and N are parsed before the input is read, so a mistake on the command
            // line is reported first.
            const auto target = ProgramCommands::parseSingleTarget (args, ProgramCarrier::Form::editBufferDump);
            const int number = programNumber (args.positional (0));

            const auto inputFile = ToolFiles::resolve (args.positional (1));
            auto collection = ProgramCollection::read (inputFile);

            // Only the upper bound needs a test here, as programNumber lets no negative number
            // through.
            if (number >= collection.size())
                throw ToolError::badData (inputFile.getFullPathName() + ": holds " + juce::String (collection.size()) +
                                          " programs (0.." + juce::String (collection.size() - 1) +
                                          "); there is no program " + juce::String (number));

            ProgramCommands::writeProgram (collection.programs[(size_t) number], target,
                                           ToolFiles::resolve (args.positional (2)), out);
        }

        // Collects count records starting at index first. The range isn't checked: first + count
        // must not exceed the collection's size. A count of 0 gives an empty vector.
        std::vector<ByteArray> recordsOf (const ProgramCollection& collection, int first, int count)
        {
            std::vector<ByteArray> records;

            for (int i = first; i < first + count; ++i)
                records.push_back (collection.programs[(size_t) i].program.record);

            return records;
        }

        // Throws a data error when the collection has more than most programs; exactly most is
        // accepted. what names the target in the message.
        void requireAtMost (const ProgramCollection& collection, int most, const juce::File& inputFile,
                            const juce::String& what)
        {
            if (collection.size() > most)
                throw ToolError::badData (inputFile.getFullPathName() + ": holds " + juce::String (collection.size()) +
                                          " programs; " + what + " holds at most " + juce::String (most));
        }

        /** A bank of init programs with the records in its first slots. */
        Bank_Program bankOf (const std::vector<ByteArray>& records)
        {
            // The number of records isn't checked here, so callers must pass no more than
            // programsPerBank. An empty vector leaves a bank of init programs only.
            Bank_Program bank;
            bank.InitializeMe();

            for (size_t i = 0; i < records.size(); ++i)
                bank.SetData ((int) i, records[i]);

            return bank;
        }
    } // namespace

    // The comparison is case-sensitive. convertToCollection treats every target other than bank
    // and library as all-data, so a caller should ask here first.
    bool CollectionCommands::isCollectionTarget (const juce::String& to)
    {
        return to == bankTarget || to == libraryTarget || to == dataTarget;
    }

    void CollectionCommands::convertToCollection (const ToolArguments& args, std::ostream& out)
    {
        const auto to = args.option ("--to");

        // Options that the chosen target has no use for are refused, not silently ignored.
        if (args.hasOption ("--program"))
            throw ToolError::usage ("--program only applies to --to program");

        if (to != bankTarget && args.hasOption ("--bank"))
            throw ToolError::usage ("--bank only applies to --to program and --to bank");

        const int bankByte = args.integerOption ("--bank", 0, AllDataFile::numBanks - 1, 0);

        const auto inputFile = ToolFiles::resolve (args.positional (0));
        const auto collection = ProgramCollection::read (inputFile);
        const auto outputFile = ToolFiles::resolve (args.positional (1));

        ByteArray bytes;
        juce::String what;

        if (to == bankTarget)
        {
            // From an all-data file the bank number also says which of its banks.
            const bool fromAllData = collection.kind == ProgramCollection::Kind::allData;

            // An all-data file holds more than one bank's worth, so the limit applies only to the
            // other kinds, whose programs must all fit.
            if (!fromAllData)
                requireAtMost (collection, programsPerBank, inputFile, "a bank");

            // With --bank 1 an all-data file yields programs 128..255. For other inputs the
            // records start at 0 whatever the number, which then only goes into PackBank.
            const auto records = fromAllData ? recordsOf (collection, bankByte * programsPerBank, programsPerBank)
                                             : recordsOf (collection, 0, collection.size());
            bytes = bankOf (records).PackBank (bankByte);
            what << "program bank, bank " << bankByte << ", " << (int) records.size() << " of " << programsPerBank
                 << " programs from the input";
        }
        else if (to == libraryTarget)
        {
            bytes = ProgramCollection::libraryImage (recordsOf (collection, 0, collection.size()));
            what << "library, " << collection.size() << " programs";
        }
        else
        {
            requireAtMost (collection, AllDataFile::numBanks * programsPerBank, inputFile, "an all-data file");

            // Bank A fills up before bank B gets anything: 200 programs split into 128 and 72,
            // while 50 all go to A and leave B with init programs.
            const int inA = juce::jmin (collection.size(), programsPerBank);
            const auto bankA = bankOf (recordsOf (collection, 0, inA));
            const auto bankB = bankOf (recordsOf (collection, inA, collection.size() - inA));
            bytes = AllDataFile::build (bankA.bank, bankB.bank);
            what << "all-data file, " << collection.size() << " of " << AllDataFile::numBanks * programsPerBank
                 << " programs from the input";
        }

        // Nothing is written until the bytes are complete, so an input refused above leaves the
        // output file as it was.
        ToolFiles::write (outputFile, bytes);
        out << outputFile.getFullPathName() << ": " << what << ", " << bytes.size() << " bytes\n";
    }

    // The equal pair of numbers in each entry matches the positional arguments its handler reads:
    // one for list, three for extract. Keep them in step when a handler changes.
    std::vector<ToolCommand> CollectionCommands::create()
    {
        return {
            {"list",
             "FILE",
             "Prints one line per program of a bank, library, all-data, sysex or program file:\n"
             "number (from 0, in file order; in an all-data file bank A is 0..127 and bank B\n"
             "128..255), name without trailing spaces, category number and category name,\n"
             "separated by tabs.",
             {},
             1,
             1,
             list},
            {"extract",
             "[--to record|edit|program] [--bank B] [--program P] N IN OUT",
             "Writes program N of IN (numbered as list shows them) to OUT as a 444-byte edit-buffer\n"
             "dump, the form the editor saves and loads as a .k_p or .syx file, or as --to asks.\n"
             "--bank and --program apply to --to program as for convert.",
             {"--to", "--bank", "--program"},
             3,
             3,
             extract},
        };
    }
} // namespace korvane::tool
