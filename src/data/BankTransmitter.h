#pragma once

#include "BankReceiver.h"

#include <juce_events/juce_events.h>

#include <vector>

namespace korvane
{
    class MidiCntrState;

    /** Sends whole banks to the synthesizer as program dumps, one program at
        a time, never faster than the slowest link can carry them: each dump
        waits until the wire has had time for every byte of the one before
        (3125 bytes a second on a 5-pin DIN cable). Runs on the message
        thread, from a timer, or from tick() where a test drives the clock.
        The hub's bulkMode, bulkBank, bulkProgram and bankTransmitRunning
        tell where it is; progress and the end reach the interface as the
        0x17 and 0x16 update codes. */
    class BankTransmitter final : private juce::Timer
    {
    public:
        explicit BankTransmitter (MidiCntrState& hub);
        ~BankTransmitter() override;

        /** Mode 100 sends bank `bank`; mode 107 sends every bank from `bank`
            on. With driveByTimer false only tick() advances it. */
        void start (int mode, int bank, bool driveByTimer = true);
        /** Sends just these slots, in order (a resend, a restore). */
        void startSlots (std::vector<BankReceiver::Slot> slotsToSend, bool driveByTimer = true);
        /** The slots of the run under way, or of the last one. */
        const std::vector<BankReceiver::Slot>& slotsSent() const noexcept { return slots; }
        bool isTimerDriven() const noexcept { return timerDriven; }
        /** Stops without the end code (the user's cancel). */
        void stop();
        bool isRunning() const noexcept { return running; }

        /** At time nowMs on the port clock: sends the next program when the
            wire is free, or ends the transfer once it has carried the last
            one. True when a program was sent. */
        bool tick (double nowMs);
        /** The earliest port-clock time of the next send. */
        double nextSendMs() const noexcept { return wireFreeAtMs; }

    private:
        void timerCallback() override;
        void finish();

        MidiCntrState& hub;
        bool running = false, timerDriven = false, allSent = false;
        std::vector<BankReceiver::Slot> slots;
        size_t position = 0;
        double wireFreeAtMs = 0.0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BankTransmitter)
    };
} // namespace korvane
