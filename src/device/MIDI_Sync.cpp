/*
 * Turns a delay mode and a sample-rate index into milliseconds, and a host application's path into
 * a host type. Delays are asked for through offsetMs(), which reads the user values itself and
 * hands the remaining modes to builtInDelayMs(). currentHost() feeds the running host's path to
 * hostTypeOf(), which walks an ordered rule table. Nothing is stored except the remembered host.
 */
#include "MIDI_Sync.h"

namespace korvane
{
    namespace
    {
        // Milliseconds by sample-rate index 0..5, for modes 401, 402 and 403.
        constexpr int builtInDelays[3][MIDI_Sync::numRateIndices] = {
            {66, 62, 34, 32, 22, 20},   // SMALL
            {67, 64, 34, 31, 23, 20},   // MEDIUM
            {138, 128, 70, 64, 45, 40}, // LARGE
        };

        enum class Where
        {
            path,
            fileName
        };

        // One row of the recognition table: the text may stand anywhere in the whole path or only
        // in the file name, as where says, so a folder name can decide a path rule.
        struct HostRule
        {
            Where where;
            const char* text;
            bool exactCase;
            MIDI_Sync::HostType type;
        };

        using HT = MIDI_Sync::HostType;

        // In order: the first rule that matches decides.
        constexpr HostRule hostRules[] = {
            {Where::path, "Live 6.", false, HT::live6},
            {Where::path, "Live 7.", false, HT::live7},
            {Where::path, "Live 8.", false, HT::live8},
            {Where::fileName, "Live", false, HT::live},
            {Where::fileName, "Adobe Premiere", false, HT::premiere},
            {Where::fileName, "Logic", true, HT::logic},
            {Where::fileName, "Pro Tools", false, HT::proTools},
            {Where::fileName, "Cubase 4", false, HT::cubase},
            {Where::fileName, "Cubase 5", false, HT::cubase},
            {Where::fileName, "Cubase 6", false, HT::cubase},
            {Where::fileName, "Cubase 7", false, HT::cubase},
            {Where::fileName, "Cubase", false, HT::cubase},
            {Where::path, "Wavelab 7", false, HT::wavelab},
            {Where::fileName, "Wavelab", false, HT::wavelab},
            {Where::fileName, "WaveBurner", false, HT::waveBurner},
            {Where::fileName, "Digital Performer", true, HT::digitalPerformer},
            {Where::fileName, "reaper", false, HT::reaper},
            {Where::path, "Studio One", false, HT::studioOne},
        };
    } // namespace

    int MIDI_Sync::builtInDelayMs (int mode, int sampleRateIndex) noexcept
    {
        // Checking both values here keeps the row, mode - 401, and the column within the table:
        // mode 402 at index 3 reads row 1 and gives 31 ms.
        if (mode < smallMode || mode > largeMode || !juce::isPositiveAndBelow (sampleRateIndex, numRateIndices))
            return 0;

        return builtInDelays[mode - smallMode][sampleRateIndex];
    }

    int MIDI_Sync::offsetMs (int mode, const juce::Array<int>& userValues, int sampleRateIndex) noexcept
    {
        // A user list too short for the index gives 0, since getUnchecked would not catch a read
        // past its end.
        if (mode < 100)
            return juce::isPositiveAndBelow (sampleRateIndex, userValues.size())
                       ? userValues.getUnchecked (sampleRateIndex)
                       : 0;
        if (mode == userMode)
            return userValues.size() > userModeValueIndex ? userValues.getUnchecked (userModeValueIndex) : 0;

        // Modes 100 to 399 and those above 403 also arrive here and get 0.
        return builtInDelayMs (mode, sampleRateIndex);
    }

    MIDI_Sync::HostType MIDI_Sync::hostTypeOf (const juce::String& hostPath)
    {
        const auto fileName = juce::File::createFileWithoutCheckingPath (hostPath).getFileName();

        // The order matters because rules overlap: a path ending in "Live 8.2/Live.exe" fits both
        // the "Live 8." rule and the later file-name rule "Live", and must give live8.
        for (const auto& rule : hostRules)
        {
            const auto& subject = rule.where == Where::path ? hostPath : fileName;
            const auto found = rule.exactCase ? subject.contains (rule.text) : subject.containsIgnoreCase (rule.text);
            if (found)
                return rule.type;
        }

        return HostType::unknown;
    }

    MIDI_Sync::HostType MIDI_Sync::currentHost()
    {
        // A function-local static is initialised once, whichever thread asks first.
        static const HostType host =
            hostTypeOf (juce::File::getSpecialLocation (juce::File::hostApplicationPath).getFullPathName());
        return host;
    }
} // namespace korvane
