#pragma once

#include <juce_core/juce_core.h>

namespace korvane
{
    /** Where the system keeps its own files, and (in FileManFunctions.cpp)
        the file dialogs that start from there. All of them live in one
        folder, "TonexaSettings", beside the user's application-data folder:
        in the home folder on Linux, where that folder is ~/.config. */
    class FileMan
    {
    public:
        //==============================================================================
        // The system's own files
        static juce::File SettingsFolder();
        /** MIDI ports, channel, thru switches, delays, editor size. */
        static juce::File SettingsFile();
        /** The contents of program banks A and B between runs. */
        static juce::File DataFile();
        /** The default program library. */
        static juce::File DefaultObjectLib();
        /** The folder every file dialog starts in. */
        static juce::File InitialFolder();
    };
} // namespace korvane
