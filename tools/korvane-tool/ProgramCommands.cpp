#include "ProgramCommands.h"

#include "ProgramCarrier.h"
#include "ToolError.h"
#include "ToolFiles.h"

#include <data/ParDes.h>
#include <data/ParamTable.h>

namespace korvane::tool
{
    namespace
    {
        constexpr int numBanks = 2;

        std::vector<ProgramCarrier> readPrograms (const juce::File& file)
        {
            return ProgramCarrier::findPrograms (ToolFiles::read (file), file.getFullPathName());
        }

        void printProgram (ProgramCarrier& carrier, std::ostream& out)
        {
            auto& program = carrier.program;
            const int category = program.CategoryNo();
            const auto categoryName = ParDes::CategoryName (category);

            out << "name: \"" << program.GetName() << "\"\n"
                << "category: " << category << " (" << (categoryName.isNotEmpty() ? categoryName : "no name") << ")\n"
                << "index\tname\traw\ttext\n";

            for (int index = 0; index < recordSize; ++index)
            {
                const int value = program.record[index];
                const auto text = ParDes::SndParDes (ParamTable::textKind (index % layerSize), value);

                out << index << '\t' << ParamTable::hostParameterName (index) << '\t' << value << '\t' << text << '\n';
            }
        }

        void show (const ToolArguments& args, std::ostream& out)
        {
            auto programs = readPrograms (ToolFiles::resolve (args.positional (0)));
            const auto total = programs.size();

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
            auto target = ProgramCarrier::Form::record;

            if (!args.hasOption ("--to"))
                throw ToolError::usage ("convert needs --to record, --to edit or --to program");

            if (!ProgramCarrier::parseForm (args.option ("--to"), target))
                throw ToolError::usage ("--to must be record, edit or program (got '" + args.option ("--to") + "')");

            if (target != ProgramCarrier::Form::programDump &&
                (args.hasOption ("--bank") || args.hasOption ("--program")))
                throw ToolError::usage ("--bank and --program only apply to --to program");

            // Options are checked before any file is touched.
            const int bankOption = args.integerOption ("--bank", 0, numBanks - 1, 0);
            const int programOption = args.integerOption ("--program", 0, programsPerBank - 1, 0);

            const auto inputFile = ToolFiles::resolve (args.positional (0));
            auto programs = readPrograms (inputFile);

            if (programs.size() != 1)
                throw ToolError::badData (inputFile.getFullPathName() + ": holds " +
                                          juce::String ((int) programs.size()) +
                                          " programs; convert takes a file with one");

            auto& source = programs.front();

            // A program dump keeps its place unless told otherwise.
            const bool keepPlace = source.form == ProgramCarrier::Form::programDump;
            const int bank = keepPlace && !args.hasOption ("--bank") ? source.bank : bankOption;
            const int number = keepPlace && !args.hasOption ("--program") ? source.number : programOption;

            const auto outputFile = ToolFiles::resolve (args.positional (1));
            const auto bytes = source.encode (target, bank, number);
            ToolFiles::write (outputFile, bytes);

            out << outputFile.getFullPathName() << ": " << ProgramCarrier::describe (target, bank, number) << ", "
                << bytes.size() << " bytes\n";
        }
    } // namespace

    std::vector<ToolCommand> ProgramCommands::create()
    {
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
             "--to record|edit|program [--bank B] [--program P] IN OUT",
             "Writes the one program of IN to OUT as a 400-byte record, a 444-byte edit-buffer dump\n"
             "or a 446-byte program dump. Bank is 0 or 1 and program 0..127; they default to the\n"
             "place IN was dumped from when IN is a program dump, else to 0. Dumps carry record\n"
             "bytes 0..383 only: bytes 384..399 of a record made from a dump are 0.",
             {"--to", "--bank", "--program"},
             2,
             2,
             convert},
        };
    }
} // namespace korvane::tool
