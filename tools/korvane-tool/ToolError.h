#pragma once

#include <juce_core/juce_core.h>

#include <stdexcept>

namespace korvane::tool
{
    /** Exit statuses of korvane-tool, distinct so that a script can tell a
        mistyped command line from a bad file from a disk problem. */
    enum ExitStatus
    {
        exitOk = 0,
        exitUsage = 1,
        exitBadData = 2,
        exitIo = 3
    };

    /** Why a command stopped: the one line shown to the user and the exit
        status. Thrown by any part of a command, caught once by ToolCommands. */
    class ToolError final : public std::runtime_error
    {
    public:
        ToolError (ExitStatus exitStatus, const juce::String& message)
            : std::runtime_error (message.toStdString()), status (exitStatus)
        {
        }

        static ToolError usage (const juce::String& message) { return {exitUsage, message}; }
        static ToolError badData (const juce::String& message) { return {exitBadData, message}; }
        static ToolError io (const juce::String& message) { return {exitIo, message}; }

        const ExitStatus status;
    };
} // namespace korvane::tool
