#pragma once

#include "ToolCommand.h"

#include <vector>

namespace korvane::tool
{
    /** The command table of korvane-tool, its usage text, and the one place
        where a failure becomes a one-line message and an exit status. */
    class ToolCommands
    {
    public:
        /** Holds every command of the tool, "help" included. */
        ToolCommands();

        void add (ToolCommand command);

        /** Runs the command named by the first word (the usage text when
            there is none) and returns the exit status. */
        int run (const juce::StringArray& words, std::ostream& out, std::ostream& err) const;

        juce::String usage() const;

    private:
        const ToolCommand* find (const juce::String& name) const;
        void runCommand (const juce::StringArray& words, std::ostream& out) const;

        std::vector<ToolCommand> commands;
    };
} // namespace korvane::tool
