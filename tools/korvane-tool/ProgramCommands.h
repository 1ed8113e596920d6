#pragma once

#include "ToolCommand.h"

#include <vector>

namespace korvane::tool
{
    /** The commands on single programs: show and convert. */
    namespace ProgramCommands
    {
        std::vector<ToolCommand> create();
    }
} // namespace korvane::tool
