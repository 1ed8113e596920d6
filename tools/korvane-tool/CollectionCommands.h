#pragma once

#include "ToolCommand.h"

#include <vector>

namespace korvane::tool
{
    /** The commands on files of many programs (banks, libraries, all-data and
        sysex files): list and extract, and convert's bank, library and data
        targets. */
    namespace CollectionCommands
    {
        std::vector<ToolCommand> create();

        /** True for the --to values of convert that write many programs. */
        bool isCollectionTarget (const juce::String& to);

        /** convert with --to bank, library or data. */
        void convertToCollection (const ToolArguments& args, std::ostream& out);
    } // namespace CollectionCommands
} // namespace korvane::tool
