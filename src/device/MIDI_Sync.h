#pragma once

#include <juce_core/juce_core.h>

namespace korvane
{
    /** What lines the synthesizer up with the audio the host plays later: the
        delay modes and their built-in per-rate tables, and the recognition of
        the host application (only one host changes which delay applies).
        Plain functions of their inputs; the hub keeps the chosen mode and
        values. */
    class MIDI_Sync
    {
    public:
        enum class HostType
        {
            unknown,
            live6,
            live7,
            live8,
            live,
            premiere,
            logic,
            proTools,
            cubase,
            wavelab,
            waveBurner,
            digitalPerformer,
            reaper,
            studioOne
        };

        /** Delay modes: below 100 the user value of each sample-rate index,
            userMode the single user value, then the three built-in tables. */
        static constexpr int userMode = 400;
        static constexpr int smallMode = 401;
        static constexpr int mediumMode = 402;
        static constexpr int largeMode = 403;

        /** Sample-rate indices 0..5 (44.1, 48, 88.2, 96, 176.4, 192 kHz). */
        static constexpr int numRateIndices = 6;
        /** Position of the single user value (mode 400) among the values. */
        static constexpr int userModeValueIndex = 6;

        /** The delay in milliseconds of a mode at a sample-rate index, given
            the user values (per-rate values 0..5, then the single one). */
        static int offsetMs (int mode, const juce::Array<int>& userValues, int sampleRateIndex) noexcept;

        /** The table of a built-in mode (401..403) at an index; 0 elsewhere. */
        static int builtInDelayMs (int mode, int sampleRateIndex) noexcept;

        /** Recognises a host from its application's path; the first match of
            the table decides. */
        static HostType hostTypeOf (const juce::String& hostPath);

        /** The host this process runs in, found once and then remembered. */
        static HostType currentHost();
    };
} // namespace korvane
