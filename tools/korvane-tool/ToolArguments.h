#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace korvane::tool
{
    /** The words after a command's name, split into positional arguments and
        options that take a value ("--to edit" or "--to=edit"). A lone "--"
        ends the options, for file names that start with a dash. */
    class ToolArguments
    {
    public:
        /** Throws a usage ToolError for an option the command does not know,
            an option without a value, or an option given twice. */
        ToolArguments (const juce::StringArray& words, const juce::StringArray& knownOptions);

        int numPositionals() const { return positionals.size(); }
        juce::String positional (int index) const { return positionals[index]; }

        bool hasOption (const juce::String& name) const;
        /** The option's value, or "" when it was not given. */
        juce::String option (const juce::String& name) const;

        /** An option holding a whole number in minimum..maximum, or fallback
            when the option was not given; a usage ToolError otherwise. */
        int integerOption (const juce::String& name, int minimum, int maximum, int fallback) const;

    private:
        juce::StringArray positionals;
        std::map<juce::String, juce::String> options;
    };
} // namespace korvane::tool
