#pragma once

#include "MidiPorts.h"

#include <juce_events/juce_events.h>
#include <vector>

namespace korvane
{
    /** The direct MIDI input from the synthesizer. Its callback runs on the
        MIDI system's thread: it encodes what arrives, queues it and asks the
        hub, by a change message, to take the queue on the message thread.

        One queue keeps arrival order: each channel message as its code, each
        complete F0..F7 message as an entry of its own. Real-time bytes (clock,
        active sensing) arrive as messages of their own and are ignored; they
        are never appended to a system-exclusive message, which would spoil a
        dump. Partial, broken and unterminated system-exclusive data is not
        stored. */
    class MIDI_IN_Control : public juce::MidiInputCallback, public juce::ChangeBroadcaster
    {
    public:
        explicit MIDI_IN_Control (MidiPortBackend& portBackend);
        ~MIDI_IN_Control() override;

        /** Closes any open device; opens input number port (1-based) when
            port >= 1 and starts it. True when a device is open afterwards. */
        bool Activate_MIDI_IN (int port);
        void Deactivate_MIDI_IN (int port = 0);
        bool isActive() const noexcept { return active.load(); }

        /** One received message: a whole system-exclusive message when sysex
            is not empty, otherwise the code of a channel message. */
        struct Received
        {
            uint32_t code = 0;
            juce::MemoryBlock sysex;

            bool isSysex() const noexcept { return sysex.getSize() > 0; }
        };

        /** Takes everything received so far, in arrival order (message thread). */
        std::vector<Received> takeReceived();

        void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
        void handlePartialSysexMessage (juce::MidiInput* source, const juce::uint8* data, int numBytesSoFar,
                                        double timestamp) override;

        /** The code of a channel message (the update-code layout, with the input
            exceptions: a note-off, or a note-on of velocity 0, carries its
            note in bits 0..6; a pitch bend its 14-bit value in bits 0..13;
            program change and channel pressure their byte in bits 0..6), or 0
            for anything else, a message of the wrong length included. */
        static uint32_t codeOf (const juce::MidiMessage& message) noexcept;
        /** True for a message that starts with F0, ends with F7 and has no other status byte. */
        static bool isWholeSysex (const juce::uint8* data, int size) noexcept;

        /** What one input may hold before the hub takes it: more is dropped
            (the message thread has stalled) rather than grown without end. */
        static constexpr size_t maxQueuedEntries = 16384;
        static constexpr size_t maxQueuedSysexBytes = 1 << 20;
        /** Entries dropped because the queue was full (any thread). */
        int droppedCount() const noexcept { return dropped.load(); }

    protected:
        /** MIDI thread: queue under queueLock; false when the queue is full. */
        bool queueCode (uint32_t code);
        bool queueSysex (const juce::uint8* data, int size);

    private:
        MidiPortBackend& backend;
        std::unique_ptr<MidiInputDevice> input; // message thread
        std::atomic<bool> active{false};

        juce::CriticalSection queueLock;
        std::vector<Received> queue; // MIDI thread appends, message thread takes, under queueLock
        size_t queuedSysexBytes = 0; // under queueLock
        std::atomic<int> dropped{0};

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDI_IN_Control)
    };
} // namespace korvane
