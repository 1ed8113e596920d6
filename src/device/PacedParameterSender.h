#pragma once

#include <juce_events/juce_events.h>

#include <vector>

namespace korvane
{
    class MidiCntrState;

    /** Sends parameters of the current program to the synthesizer as fast as
        the slowest link carries them and no faster: a parameter marked many
        times before its turn goes once, with the value the program holds
        when it goes, so a fast stream of changes (a morph slider swept to and
        fro) never builds a queue that plays on after the changes stop. A
        parameter whose value is the one it last sent is skipped. Runs from a
        timer on the message thread, or from tick() where a test drives the
        clock. */
    class PacedParameterSender final : private juce::Timer
    {
    public:
        /** A parameter in full NRPN form, the most one send can take on the wire. */
        static constexpr int bytesPerParameter = 12;

        explicit PacedParameterSender (MidiCntrState& hub, bool driveByTimer = true);
        ~PacedParameterSender() override;

        /** The parameter changed in the current program: send it when the wire is free. */
        void mark (int index);
        /** What the synthesizer holds now (the program it was last sent
            whole): parameters are sent only where they differ from it. */
        void startFrom (const juce::Array<unsigned char>& record);
        /** Drops what waits (nothing more of it will be sent). */
        void clear();
        bool isIdle() const noexcept { return waiting.empty(); }
        int numWaiting() const noexcept { return (int) waiting.size(); }

        /** At nowMs on the port clock: sends what the wire has room for. The bytes sent. */
        int tick (double nowMs);
        /** The earliest port-clock time the next parameter may go. */
        double nextSendMs() const noexcept { return wireFreeAtMs; }

    private:
        void timerCallback() override;
        void schedule();

        MidiCntrState& hub;
        const bool timerDriven;
        std::vector<int> waiting;    // in the order first marked, each once
        std::vector<bool> isWaiting; // by record index
        std::vector<int> lastSent;   // by record index; -1 before the first send
        double wireFreeAtMs = 0.0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PacedParameterSender)
    };
} // namespace korvane
