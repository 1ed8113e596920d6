#pragma once

#include "MidiPorts.h"
#include "PortSender.h"

#include <functional>

namespace korvane
{
    /** The direct MIDI output to the synthesizer.

        Threads: the device is opened and closed on the message thread; sends
        come from the message thread, the keyboard controller's input thread
        and the sending thread of the PortSender; the audio thread only ever
        pushes into the PortSender (sendFromAudioThread and the *_AFTER
        sends), which never locks or allocates. Every call into the device is
        made under deviceLock, so no send touches a device being replaced (the
        old one is deleted after the lock is released) and no two sends meet
        in the device at once. */
    class MIDI_OUT_Control
    {
    public:
        explicit MIDI_OUT_Control (MidiPortBackend& portBackend);
        ~MIDI_OUT_Control();

        /** Closes any open device; opens output number port (1-based) when
            port >= 1. True when a device is open afterwards. */
        bool Activate_Port (int port);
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
        /** Sends a few messages at once, in order, back to back. */
        void sendMessagesNow (const juce::MidiMessage* messages, int numMessages);
        /** Queues a few short messages to leave delayMs from now, in order (at once when delayMs <= 0). */
        void sendMessagesAfter (const juce::MidiMessage* messages, int numMessages, int delayMs);

        /** Any thread, the audio thread included: queues a message of up to
            three bytes to leave at sendTimeMs on the backend's clock. Never
            allocates or waits; false when no port is open, the message is
            longer, or the queue is full. */
        bool sendFromAudioThread (const juce::MidiMessage& shortMessage, double sendTimeMs) noexcept;
        /** Audio thread: the buffer's short messages leave delayMs from now,
            positions in samples at sampleRate. */
        void Send_BUFFER_AFTER (const juce::MidiBuffer& buffer, int delayMs, double sampleRate) noexcept;
        /** Audio thread: the message leaves delayMs plus samplePos / sampleRate from now. */
        void Send_MESSAGE_AFTER (const juce::MidiMessage& message, int samplePos, int delayMs,
                                 double sampleRate) noexcept;

        /** A message from the keyboard controller: controllers 6, 38, 98 and
            99 are dropped (they would disturb the editor's NRPN messages),
            everything else leaves at once. */
        void Send_THRU (const juce::MidiMessage& message);

        /** A whole F0..F7 message, sent at once without clearing anything
            that waits to be sent; anything else is dropped. In one piece,
            or in pieces of sysexPieceBytes where the platform needs them. */
        void Send_SYSEX (const juce::MemoryBlock& message);
        void sendSysex (const juce::MemoryBlock& message) { Send_SYSEX (message); }

        /** CoreMIDI takes long system-exclusive messages as raw pieces. ALSA
            must get each whole: its encoder makes no event of a piece that
            lacks the opening F0 or the closing F7. 0 = whole. */
#if JUCE_MAC
        static constexpr int platformSysexPieceBytes = 256;
#else
        static constexpr int platformSysexPieceBytes = 0;
#endif
        /** The piece size in use (tests set it to check the pieces on any platform). */
        int sysexPieceBytes = platformSysexPieceBytes;

        /** Hands everything queued by the audio thread to the device now, on
            the calling thread; the sending thread does this within about a
            millisecond. Tests on a virtual clock call it before advancing. */
        int flushQueued();

        /** Called, outside every lock of this object, whenever the
            synthesizer may have lost the running NRPN state: a port was
            opened, a system-exclusive message or a keyboard controller's
            RPN/NRPN/data-step controller (96..101) was sent. Set once before
            the port is opened. */
        std::function<void()> onRunningNrpnLost;

        MidiPortBackend& backend;

    private:
        void sendOne (const juce::MidiMessage& message);
        void deliverQueued (const juce::MidiMessage& message, double timeMs);
        void runningNrpnLost();

        juce::CriticalSection deviceLock;
        std::unique_ptr<MidiOutputDevice> output; // replaced on the message thread under deviceLock
        std::atomic<bool> active{false};
        PortSender sender;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDI_OUT_Control)
    };
} // namespace korvane
