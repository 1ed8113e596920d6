/*
 * Passes the UTF-8 words after the program name to the command table and returns its exit status.
 */
#include "ToolCommands.h"

#include <iostream>

int main (int argc, char* argv[])
{
    juce::StringArray words;

    for (int i = 1; i < argc; ++i)
        words.add (juce::String::fromUTF8 (argv[i]));

    return korvane::tool::ToolCommands().run (words, std::cout, std::cerr);
}
