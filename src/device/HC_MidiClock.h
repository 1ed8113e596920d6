#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <atomic>

namespace korvane
{
    /** Turns the host's transport into MIDI timing for the synthesizer's
        sequencer: clock ticks at 24 per quarter note on the host's beat grid,
        song position pointer and stop when the position jumps or the transport
        stops, continue on the next sixteenth note after a start, and one stop
        just before the end of a host loop. It never sends start (FA).

        Everything but the tick switch belongs to the audio thread; the switch
        may be set from any thread. */
    class HC_MidiClock
    {
    public:
        HC_MidiClock();

        /** Appends one block's messages to out at their sample positions
            within the block. info must be the position of this block's first
            sample. Nothing happens when out is null. */
        void generateMidiclock (const juce::AudioPlayHead::CurrentPositionInfo& info, juce::MidiBuffer* out,
                                int numSamples, double sampleRate);

        /** Adds a song position pointer for ceil (ppq x 4) sixteenth notes. */
        void sendSongPositionPointerMessage (double ppq, int samplePos, juce::MidiBuffer& out) const;

        std::atomic<bool> sendTicks{true}; // any thread
        bool wasPlaying = false;
        /** Where this block should start if the transport ran on without a jump. */
        double lastPpq = -999.0;
        /** Seconds; a start further than this from the expected one is a jump. */
        double jumpTolerance = 0.001;
        double nextBeatPpq = 0.0;
        bool sendStartStop = true;
        /** stateContinuePending and stateLoopStopSent. */
        juce::uint8 state = 0;
        int offsetSamples = 0;

        static constexpr juce::uint8 stateLoopStopSent = 1;
        static constexpr juce::uint8 stateContinuePending = 2;
        static constexpr int ticksPerQuarterNote = 24;

    private:
        void addTicks (juce::MidiBuffer& out, double ppq, double ppqPerSample, int numSamples);
        void addLoopStop (const juce::AudioPlayHead::CurrentPositionInfo& info, juce::MidiBuffer& out, double ppq,
                          double ppqPerSample, int firstSample, int numSamples, double sampleRate);

        /** The next tick to send while the transport runs on without a jump:
            counting it, rather than finding it again from each block's
            position, sends every tick once whatever the rounding of positions. */
        juce::int64 nextTick = 0;

        // Built once; a song position pointer is made per use (three bytes, no allocation).
        const juce::MidiMessage clock, continueMessage, stop;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HC_MidiClock)
    };
} // namespace korvane
