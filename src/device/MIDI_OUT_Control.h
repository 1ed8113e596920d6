#pragma once

#include "MidiPorts.h"

namespace korvane
{
    /** The direct MIDI output to the synthesizer. Sends come from the message
        thread, the host's automation and audio threads and the keyboard
        controller's input thread; the device is opened and closed on the
        message thread. A send never touches a device being replaced: senders
        hold deviceLock only for the send itself, and a replaced device is
        deleted after the lock is released. */
    class MIDI_OUT_Control
    {
    public:
        explicit MIDI_OUT_Control (MidiPortBackend& portBackend);
        ~MIDI_OUT_Control();

        /** Closes any open device; opens output number port (1-based) when port >= 1. */
        void Activate_Port (int port);
        void Deactivate_Port (int port = 0);
        bool isActive() const noexcept { return active.load(); }

        void Send_CC (int channel, int controller, int value);
        void Send_NoteOn (int channel, int note, int velocity);
        void Send_NoteOff (int channel, int note);
        void Send_PitchBend (int channel, int value14);
        void Send_AfterTouch (int channel, int note, int value);
        void Send_ChannelPressure (int channel, int value);
        void Send_PrCh (int channel, int program);

        /** Sends every message of the buffer, its position taken as milliseconds from now. */
        void SEND_MIDI (const juce::MidiBuffer& buffer);
        /** Sends a few messages at once, in order; no allocation. */
        void sendMessagesNow (const juce::MidiMessage* messages, int numMessages);
        /** Sends a few messages delayMs from now, in order. */
        void sendMessagesAfter (const juce::MidiMessage* messages, int numMessages, int delayMs);
        /** Sends the buffer's messages delayMs from now, positions in samples at sampleRate. */
        void Send_BUFFER_AFTER (const juce::MidiBuffer& buffer, int delayMs, double sampleRate);
        void Send_MESSAGE_AFTER (const juce::MidiMessage& message, int samplePos, int delayMs, double sampleRate);

        MidiPortBackend& backend;

    private:
        void sendOne (const juce::MidiMessage& message);

        juce::SpinLock deviceLock;
        std::unique_ptr<MidiOutputDevice> output; // replaced on the message thread under deviceLock
        std::atomic<bool> active { false };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDI_OUT_Control)
    };
}
