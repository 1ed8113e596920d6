#include "HC_MidiClock.h"

#include <cmath>

namespace korvane
{
    namespace
    {
        // Positions from the host carry rounding errors far below a sample;
        // an event this close after a sample boundary belongs to that sample.
        constexpr double sampleEpsilon = 1.0e-4;
        // The same for sixteenth-note counts, so that a host position of
        // 1.0000000001 is the sixteenth at 1.0 and not the next one.
        constexpr double sixteenthEpsilon = 1.0e-7;
        constexpr int maxSongPosition = 16383;

        double sixteenthAtOrAfter (double ppq)
        {
            // A count-in runs at negative positions: the song starts at 0.
            return juce::jmax (0.0, std::ceil (ppq * 4.0 - sixteenthEpsilon) / 4.0);
        }

        /** The first sample of the block whose beat reaches target, or
            numSamples when none does. */
        int firstSampleReaching (double target, double ppq, double ppqPerSample, int numSamples)
        {
            if (ppq >= target)
                return 0;
            if (ppqPerSample <= 0.0)
                return numSamples;

            const auto samples = std::ceil ((target - ppq) / ppqPerSample - sampleEpsilon);
            return samples >= (double) numSamples ? numSamples : juce::jmax (0, (int) samples);
        }
    } // namespace

    HC_MidiClock::HC_MidiClock()
        : clock (juce::MidiMessage::midiClock()), continueMessage (juce::MidiMessage::midiContinue()),
          stop (juce::MidiMessage::midiStop())
    {
    }

    void HC_MidiClock::sendSongPositionPointerMessage (double ppq, int samplePos, juce::MidiBuffer& out) const
    {
        const auto sixteenths = std::ceil (ppq * 4.0 - sixteenthEpsilon);
        const auto position = (int) juce::jlimit (0.0, (double) maxSongPosition, sixteenths);
        out.addEvent (juce::MidiMessage::songPositionPointer (position), samplePos);
    }

    void HC_MidiClock::generateMidiclock (const juce::AudioPlayHead::CurrentPositionInfo& info, juce::MidiBuffer* out,
                                          int numSamples, double sampleRate)
    {
        if (out == nullptr || numSamples <= 0 || sampleRate <= 0.0)
            return;

        // A host never reports a tempo of 0 while playing; if one does, the
        // position stands still and no tick is due.
        const double ppqPerSample = juce::jmax (0.0, info.bpm) / 60.0 / sampleRate;
        const double ppq = offsetSamples * ppqPerSample + info.ppqPosition;
        const double tolerance = jumpTolerance * sampleRate * ppqPerSample;
        const bool jumped = ppq < lastPpq - tolerance || ppq > lastPpq + tolerance;

        if (!info.isPlaying && !info.isRecording)
        {
            if (wasPlaying || jumped)
            {
                out->addEvent (stop, 0);
                sendSongPositionPointerMessage (ppq, 0, *out);
            }

            lastPpq = ppq;
            state = stateContinuePending;
            wasPlaying = false;
            return;
        }

        if (wasPlaying)
        {
            if (jumped)
            {
                nextBeatPpq = sixteenthAtOrAfter (ppq);
                if (state == 0)
                {
                    out->addEvent (stop, 0);
                    sendSongPositionPointerMessage (ppq, 0, *out);
                    state = stateContinuePending;
                }
                else if (sendStartStop)
                {
                    sendSongPositionPointerMessage (ppq, 0, *out);
                    state = stateContinuePending;
                }
                else
                {
                    state = 0;
                }
            }
        }
        else
        {
            nextBeatPpq = sixteenthAtOrAfter (ppq);
            if (jumped)
                sendSongPositionPointerMessage (nextBeatPpq, 0, *out);

            // Also when the transport already runs at the first block this
            // clock sees: the synthesizer waits for a continue either way.
            state = stateContinuePending;
        }

        if (jumped || !wasPlaying)
            nextTick = (juce::int64) std::ceil (ppq * ticksPerQuarterNote -
                                                sampleEpsilon * ppqPerSample * ticksPerQuarterNote);

        // At equal sample positions the buffer keeps the order of adding:
        // continue, then the loop's stop, then the tick.
        const int beatReached = firstSampleReaching (nextBeatPpq, ppq, ppqPerSample, numSamples);
        if (beatReached < numSamples)
        {
            if ((state & stateContinuePending) != 0)
            {
                out->addEvent (continueMessage, beatReached);
                state &= (juce::uint8) ~stateContinuePending;
            }

            if (info.isLooping && info.ppqLoopStart != info.ppqLoopEnd && (state & stateLoopStopSent) == 0)
                addLoopStop (info, *out, ppq, ppqPerSample, beatReached, numSamples, sampleRate);
        }

        addTicks (*out, ppq, ppqPerSample, numSamples);

        lastPpq = ppq + numSamples * ppqPerSample;
        wasPlaying = true;
    }

    void HC_MidiClock::addTicks (juce::MidiBuffer& out, double ppq, double ppqPerSample, int numSamples)
    {
        if (ppqPerSample <= 0.0)
            return;

        const bool ticksOn = sendTicks.load (std::memory_order_relaxed);

        for (;;)
        {
            const double tickPpq = (double) nextTick / ticksPerQuarterNote;
            const int sample = firstSampleReaching (tickPpq, ppq, ppqPerSample, numSamples);
            if (sample >= numSamples)
                return;

            // Counted even while ticks are off, so that switching them on
            // resumes on the grid.
            if (ticksOn)
                out.addEvent (clock, sample);
            ++nextTick;
        }
    }

    void HC_MidiClock::addLoopStop (const juce::AudioPlayHead::CurrentPositionInfo& info, juce::MidiBuffer& out,
                                    double ppq, double ppqPerSample, int firstSample, int numSamples, double sampleRate)
    {
        if (ppqPerSample <= 0.0)
            return;

        // The stop goes out at the first sample whose distance to the loop's
        // end, in whole samples rounded half up, is at most one tick.
        const double samplesPerBeat = 60.0 / info.bpm * sampleRate;
        const double samplesPerTick = std::round (samplesPerBeat / ticksPerQuarterNote);
        const double window = (samplesPerTick + 0.5) / samplesPerBeat;
        const double loopEnd = info.ppqLoopEnd;

        int sample = firstSample;
        if (ppq + sample * ppqPerSample <= loopEnd - window)
            sample = (int) juce::jmin ((double) numSamples, std::floor ((loopEnd - window - ppq) / ppqPerSample) + 1.0);

        if (sample >= numSamples || ppq + sample * ppqPerSample >= loopEnd + window)
            return;

        if (sendStartStop)
            out.addEvent (stop, sample);
        state |= stateLoopStopSent;
    }
} // namespace korvane
