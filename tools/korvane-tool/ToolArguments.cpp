/*
 * Splits a command's words into positionals and options in one pass, then answers lookups on the
 * result. The constructor refuses unknown, repeated and empty options, so a stored option has a
 * known name and a non-empty value. Checks on what a value means are left to integerOption and the
 * commands.
 */
#include "ToolArguments.h"

#include "ToolError.h"

namespace korvane::tool
{
    ToolArguments::ToolArguments (const juce::StringArray& words, const juce::StringArray& knownOptions)
    {
        bool optionsEnded = false;

        for (int i = 0; i < words.size(); ++i)
        {
            const auto& word = words[i];

            // A single "-" counts as a positional, as does any word after "--".
            if (optionsEnded || word == "-" || !word.startsWith ("-"))
            {
                positionals.add (word);
                continue;
            }

            if (word == "--")
            {
                optionsEnded = true;
                continue;
            }

            // Without "=" this is the whole word, so both spellings give the same name.
            const auto name = word.upToFirstOccurrenceOf ("=", false, false);

            if (!knownOptions.contains (name))
                throw ToolError::usage ("unknown option '" + name + "'");

            if (options.count (name) != 0)
                throw ToolError::usage (name + " given twice");

            juce::String value;

            // Only the first "=" splits: "--to=a=b" has the value "a=b". Otherwise the next word
            // is taken whatever it looks like, even with a leading dash, and the increment keeps
            // it from being read again as an argument.
            if (word.containsChar ('='))
                value = word.fromFirstOccurrenceOf ("=", false, false);
            else if (i + 1 < words.size())
                value = words[++i];

            // Catches "--to=", a final "--to" and an empty next word.
            if (value.isEmpty())
                throw ToolError::usage (name + " needs a value");

            options[name] = value;
        }
    }

    bool ToolArguments::hasOption (const juce::String& name) const
    {
        return options.count (name) != 0;
    }

    juce::String ToolArguments::option (const juce::String& name) const
    {
        const auto found = options.find (name);
        return found != options.end() ? found->second : juce::String();
    }

    int ToolArguments::integerOption (const juce::String& name, int minimum, int maximum, int fallback) const
    {
        if (!hasOption (name))
            return fallback;

        const auto text = option (name);
        const auto rangeText = juce::String (minimum) + ".." + juce::String (maximum);

        // getIntValue() reads "12x" as 12 and "x" as 0: accept plain digits only.
        // The length cap keeps the number far from overflowing an int.
        if (!text.containsOnly ("0123456789") || text.length() > 6)
            throw ToolError::usage (name + " must be a number in " + rangeText + " (got '" + text + "')");

        const int value = text.getIntValue();

        // For 0..127, "128" passes the digit test and is refused here, while "-1" already failed
        // above on its minus sign.
        if (value < minimum || value > maximum)
            throw ToolError::usage (name + " must be in " + rangeText + " (got " + text + ")");

        return value;
    }
} // namespace korvane::tool
