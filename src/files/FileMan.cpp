/*
 * Derives the paths of the editor's own files from one settings folder; it only builds paths and
 * does not create the folder or the files.
 */
#include "FileMan.h"

namespace korvane
{
    namespace
    {
        // Changing one of these names makes the editor look past the files that users already
        // have.
        constexpr const char* settingsFolderName = "TonexaSettings";
        constexpr const char* settingsFileName = "kvplugsts.dat";
        constexpr const char* dataFileName = "K08_data.dat";
        constexpr const char* defaultLibraryFileName = "k08Lib.k_l";
    } // namespace

    juce::File FileMan::SettingsFolder()
    {
        // Resolved on every call: HOME may change (tests give each run its own).
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
            .getParentDirectory()
            .getChildFile (settingsFolderName);
    }

    juce::File FileMan::SettingsFile()
    {
        return SettingsFolder().getChildFile (settingsFileName);
    }

    juce::File FileMan::DataFile()
    {
        return SettingsFolder().getChildFile (dataFileName);
    }

    juce::File FileMan::DefaultObjectLib()
    {
        return SettingsFolder().getChildFile (defaultLibraryFileName);
    }

    // Dialogs start among the editor's own files; the save dialogs add a suggested name to this
    // folder.
    juce::File FileMan::InitialFolder()
    {
        return SettingsFolder();
    }
} // namespace korvane
