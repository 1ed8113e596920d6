/*
 * Holds the fixed table of dialog kinds and the helpers that turn its patterns into filter text
 * and default file extensions.
 */
#include "FileDialogKinds.h"

namespace korvane
{
    namespace
    {
        // An extension this short ("", ".", ".x") is taken as no extension at all.
        constexpr int longestMissingExtension = 2;
    } // namespace

    // Built at the first call and kept until the program ends, so the pointers that find returns
    // into it stay valid. The order of a save kind's patterns matters: withDefaultExtension takes
    // the first.
    const std::vector<FileDialogKinds::Entry>& FileDialogKinds::all()
    {
        static const std::vector<Entry> table{
            {loadProgram, "Load Single Korvane Program", {"*.k_p", "*.syx"}},
            {loadMainSettings, "Load Korvane Main Settings", {"*.k_m", "*.syx"}},
            {loadProgramBank, "Load Korvane Program Bank", {"*.k_b", "*.syx"}},
            {loadProgramLibrary, "Load Program Library", {"*.k_l", "*.k_b"}},
            {loadSequenceTemplates, "Load Sequence Templates", {"*.k_s"}},
            {loadAllData, "Load Korvane Data", {"*.k08"}},
            {loadSysex, "Load Sysex File", {"*.syx"}},
            {loadFxPresetBank, "Load FX Preset Bank", {"*.fxb"}},
            {loadFxPreset, "Load FX Preset", {"*.fxp"}},
            {saveProgram, "Save Korvane Program", {"*.k_p", "*.syx"}},
            {saveMainSettings, "Save Korvane Main Settings", {"*.k_m", "*.syx"}},
            {saveProgramBank, "Save Korvane Program Bank", {"*.k_b", "*.syx"}},
            {saveProgramLibrary, "Save Korvane Program Library", {"*.k_l"}},
            {saveSequenceTemplates, "Save Sequence Templates", {"*.k_s"}},
            {saveAllData, "Save Korvane Data", {"*.k08"}},
            {saveFxPresetBank, "Save FX Preset Bank", {"*.fxb"}},
            {saveFxPreset, "Save FX Preset", {"*.fxp"}},
        };

        return table;
    }

    const FileDialogKinds::Entry* FileDialogKinds::find (int kind)
    {
        for (const auto& entry : all())
            if (entry.kind == kind)
                return &entry;

        return nullptr;
    }

    juce::String FileDialogKinds::patternText (const juce::StringArray& patterns, bool forOpenDialog)
    {
        // Two patterns give "*.k_p;*.syx" for a save dialog and "*.k_p;*.syx;" for an open one.
        auto text = patterns.joinIntoString (";");

        if (forOpenDialog)
            text << ";";

        return text;
    }

    juce::File FileDialogKinds::withDefaultExtension (const juce::File& chosen, const juce::StringArray& patterns)
    {
        // The length includes the dot, so "Take 1.5" has an extension of two characters and
        // becomes "Take 1.5.k_p", while ".syx" with four is kept. Without patterns there is
        // nothing to append.
        if (patterns.isEmpty() || chosen.getFileExtension().length() > longestMissingExtension)
            return chosen;

        // "*.k_p" leaves ".k_p". It is added to the full name, so whatever followed the last dot
        // survives.
        const auto extension = patterns[0].fromFirstOccurrenceOf ("*", false, false);
        return chosen.getSiblingFile (chosen.getFileName() + extension);
    }
} // namespace korvane
