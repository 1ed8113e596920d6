#pragma once

#include "ToolArguments.h"

#include <functional>
#include <ostream>

namespace korvane::tool
{
    /** One sub-command of korvane-tool: how it is called, what the usage text
        says about it, and what it does. A new command is one of these added
        to the table in ToolCommands. */
    struct ToolCommand
    {
        juce::String name;
        /** The arguments as the usage text shows them, after the name. */
        juce::String synopsis;
        /** One or more lines for the usage text. */
        juce::String description;
        /** Options that take a value, such as "--to"; any other is refused. */
        juce::StringArray options;
        int minimumPositionals = 0;
        int maximumPositionals = 0;

        /** Prints results to out; reports failure by throwing a ToolError. */
        std::function<void (const ToolArguments&, std::ostream& out)> run;
    };
} // namespace korvane::tool
