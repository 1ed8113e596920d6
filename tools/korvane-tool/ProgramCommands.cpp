/*
 * Implements show, which prints programs as text, and convert, which writes one program in another
 * form or passes collection targets on to CollectionCommands. Both read their input through
 * ProgramCollection, so they accept the same kinds of file. convert settles the options with
 * parseSingleTarget before it reads the input, then gives the single program to writeProgram,
 * which picks the place, encodes and writes. create ties the two functions to their usage text,
 * options and argument counts.
 */
#include "ProgramCommands.h"

#include "CollectionCommands.h"
#include "ProgramCollection.h"
#include "ToolError.h"
#include "ToolFiles.h"

#include <data/ParDes.h>
#include <data/ParamTable.h>

namespace korvane::tool
{
    namespace
    {
        // Sets the upper limit of --bank: 2 banks allow 0 and 1.
        constexpr int numBanks = 2;

        std::vector<ProgramCarrier> readPrograms (const juce::File& file)
        {
            return ProgramCollection::read (file).programs;
        }

        void printProgram (ProgramCarrier& carrier, std::ostream& out)
        {
            auto& program = carrier.program;
            const int category = program.CategoryNo();
            const auto categoryName = ParDes::CategoryName (category);

            // A category without a name prints as "no name", so the parentheses are not left
            // empty.
            out << "name: \"" << program.GetName() << "\"\n"
                << "category: " << category << " (" << (categoryName.isNotEmpty() ? categoryName : "no name") << ")\n"
                << "index\tname\traw\ttext\n";

            for (int index = 0; index < recordSize; ++index)
            {
                const int value = program.record[index];
                // The remainder lets later layers share the first layer's entries: index layerSize
                // + 3 gets the text kind of parameter 3. The name in the next column is looked up
                // by the full index and the raw value is printed beside the text.
                const auto text = ParDes::SndParDes (ParamTable::textKind (index % layerSize), value);

                out << index << '\t' << ParamTable::hostParameterName (index) << '\t' << value << '\t' << text << '\n';
            }
        }

        void show (const ToolArguments& args, std::ostream& out)
        {
            auto programs = readPrograms (ToolFiles::resolve (args.positional (0)));
            const auto total = programs.size();

            // Programs are numbered from 1 in file order; the place a file stored them in appears
            // separately, through describe.
            for (size_t i = 0; i < total; ++i)
            {
                if (i > 0)
                    out << '\n';

                out << "program " << i + 1 << " of " << total << ": " << programs[i].describe() << '\n';
                printProgram (programs[i], out);
            }
        }

        void convert (const ToolArguments& args, std::ostream& out)
        {
            // parseSingleTarget would accept a missing --to and use its default, so convert has to
            // insist on the option itself.
            if (!args.hasOption ("--to"))
                throw ToolError::usage ("convert needs --to record, edit, program, bank, library or data");

            const auto to = args.option ("--to");

            // Has to come before parseForm, which knows only the three single-program forms and
            // would refuse bank, library and data.
            if (CollectionCommands::isCollectionTarget (to))
            {
                CollectionCommands::convertToCollection (args, out);
                return;
            }

            auto form = ProgramCarrier::Form::record;

            // Checked here although parseSingleTarget parses the word again, because this message
            // can list all six targets. The form found here is not used further.
            if (!ProgramCarrier::parseForm (to, form))
                throw ToolError::usage ("--to must be record, edit, program, bank, library or data (got '" + to + "')");

            // Comes before the input is read, so a mistake in the options is reported even when
            // the file is missing or bad.
            const auto target = ProgramCommands::parseSingleTarget (args, ProgramCarrier::Form::record);
            const auto inputFile = ToolFiles::resolve (args.positional (0));
            auto programs = readPrograms (inputFile);

            // The three single forms hold one program each, so a file of several is refused rather
            // than cut down to its first.
            if (programs.size() != 1)
                throw ToolError::badData (inputFile.getFullPathName() + ": holds " +
                                          juce::String ((int) programs.size()) +
                                          " programs; convert takes a file with one (see extract)");

            ProgramCommands::writeProgram (programs.front(), target, ToolFiles::resolve (args.positional (1)), out);
        }
    } // namespace

    ProgramCommands::SingleTarget ProgramCommands::parseSingleTarget (const ToolArguments& args,
                                                                      ProgramCarrier::Form defaultForm)
    {
        SingleTarget target;
        // Replaces the struct's own initial form, so without --to the caller's default decides.
        target.form = defaultForm;

        if (args.hasOption ("--to") && !ProgramCarrier::parseForm (args.option ("--to"), target.form))
            throw ToolError::usage ("--to must be record, edit or program (got '" + args.option ("--to") + "')");

        // Kept apart from the values because "--bank 0" and no --bank both give bank 0, yet only
        // the first may override the place the program came with.
        target.bankGiven = args.hasOption ("--bank");
        target.programGiven = args.hasOption ("--program");

        // Runs on the form after the default was applied: "--to record --bank 1" is refused, and
        // so is --bank alone when the default is not a program dump.
        if (target.form != ProgramCarrier::Form::programDump && (target.bankGiven || target.programGiven))
            throw ToolError::usage ("--bank and --program only apply to --to program");

        target.bank = args.integerOption ("--bank", 0, numBanks - 1, 0);
        target.program = args.integerOption ("--program", 0, programsPerBank - 1, 0);
        return target;
    }

    void ProgramCommands::writeProgram (ProgramCarrier& source, const SingleTarget& target,
                                        const juce::File& outputFile, std::ostream& out)
    {
        const bool keepPlace = source.hasPlace;
        // Bank and number are chosen separately. A program from bank 1, program 5, written with
        // --program 9 and no --bank, goes to bank 1, program 9.
        const int bank = keepPlace && !target.bankGiven ? source.bank : target.bank;
        const int number = keepPlace && !target.programGiven ? source.number : target.program;

        const auto bytes = source.encode (target.form, bank, number);
        ToolFiles::write (outputFile, bytes);

        // Printed after the write, so a write that throws leaves no success line.
        out << outputFile.getFullPathName() << ": " << ProgramCarrier::describe (target.form, bank, number) << ", "
            << bytes.size() << " bytes\n";
    }

    std::vector<ToolCommand> ProgramCommands::create()
    {
        // The two numbers before each function are the least and most positional arguments.
        // ToolCommands checks them before the call, which is why show and convert fetch
        // positionals 0 and 1 without checking.
        return {
            {"show",
             "FILE",
             "Prints the name and category of every program in FILE, then each of its 400 parameters\n"
             "as index, name, raw value and value text, separated by tabs.",
             {},
             1,
             1,
             show},
            {"convert",
             "--to record|edit|program|bank|library|data [--bank B] [--program P] IN OUT",
             "Writes the programs of IN to OUT in another format.\n"
             "record, edit and program: IN's one program as a 400-byte record, a 444-byte edit-buffer\n"
             "dump or a 446-byte program dump. Bank is 0 or 1 and program 0..127; they default to the\n"
             "place IN gave the program (a program dump's header, an all-data file's bank and slot),\n"
             "else to 0.\n"
             "bank: up to 128 programs as a bank file of 128 program dumps with bank byte B (default 0);\n"
             "from an all-data file, B also picks the bank. Slots IN does not fill hold the init program.\n"
             "library: every program of IN as a library file.\n"
             "data: up to 256 programs as an all-data file, the first 128 in bank A; the init program\n"
             "fills the rest.\n"
             "Dumps carry record bytes 0..383 only: bytes 384..399 of a record made from a dump are 0.",
             {"--to", "--bank", "--program"},
             2,
             2,
             convert},
        };
    }
} // namespace korvane::tool
