#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace korvane
{
    /** The table of file dialog kinds: every open and save dialog the editor
        shows is one of these, with its title and file patterns. Open kinds are
        1..11, save kinds 101..111. */
    class FileDialogKinds
    {
    public:
        /** The dialog modes ShowMeOpen understands. */
        enum Mode
        {
            openMode = 98,
            saveMode = 99
        };

        enum Kind
        {
            loadProgram = 1,
            loadMainSettings = 2,
            loadProgramBank = 3,
            loadProgramLibrary = 4,
            loadSequenceTemplates = 5,
            loadAllData = 6,
            loadSysex = 7,
            loadFxPresetBank = 10,
            loadFxPreset = 11,
            saveProgram = 101,
            saveMainSettings = 102,
            saveProgramBank = 103,
            saveProgramLibrary = 104,
            saveSequenceTemplates = 105,
            saveAllData = 106,
            saveFxPresetBank = 110,
            saveFxPreset = 111
        };

        struct Entry
        {
            int kind;
            const char* title;
            juce::StringArray patterns;
        };

        /** Every kind, in table order. */
        static const std::vector<Entry>& all();

        /** The entry of a kind, or nullptr for a number that is not in the table. */
        static const Entry* find (int kind);

        static bool isSaveKind (int kind) noexcept { return kind > 100; }

        /** The patterns joined with ";"; an open dialog's list also ends with ";". */
        static juce::String patternText (const juce::StringArray& patterns, bool forOpenDialog);

        /** A chosen save file whose extension (dot included) has two characters
            or fewer gets the first pattern's extension appended: "Lead" becomes
            "Lead.k_p" for kind 101, "Lead.syx" is kept. */
        static juce::File withDefaultExtension (const juce::File& chosen, const juce::StringArray& patterns);

    private:
        FileDialogKinds() = delete;
    };
} // namespace korvane
