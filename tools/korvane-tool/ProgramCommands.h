#pragma once

#include "ProgramCarrier.h"
#include "ToolCommand.h"

#include <vector>

namespace korvane::tool
{
    /** The commands on single programs: show and convert (whose collection
        targets, bank, library and data, are CollectionCommands'). */
    namespace ProgramCommands
    {
        std::vector<ToolCommand> create();

        /** The form and place one program is written in, from --to, --bank
            and --program; checked before any file is touched. */
        struct SingleTarget
        {
            ProgramCarrier::Form form = ProgramCarrier::Form::editBufferDump;
            int bank = 0, program = 0;
            bool bankGiven = false, programGiven = false;
        };

        /** Reads --to (or takes defaultForm when it is absent), --bank and
            --program; a usage ToolError when they do not fit together. */
        SingleTarget parseSingleTarget (const ToolArguments& args, ProgramCarrier::Form defaultForm);

        /** Writes the program to the file in the target's form. A program
            whose file said where it was stored keeps that place unless told
            otherwise; others go to bank 0, program 0. */
        void writeProgram (ProgramCarrier& source, const SingleTarget& target, const juce::File& outputFile,
                           std::ostream& out);
    } // namespace ProgramCommands
} // namespace korvane::tool
