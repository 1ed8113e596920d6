#include "MIDI_OUT_Control.h"

namespace korvane
{
    MIDI_OUT_Control::MIDI_OUT_Control (MidiPortBackend& portBackend) : backend (portBackend) {}

    MIDI_OUT_Control::~MIDI_OUT_Control() { Deactivate_Port(); }

    void MIDI_OUT_Control::Activate_Port (int port)
    {
        Deactivate_Port();

        if (port < 1)
            return;

        if (auto opened = backend.openOutput (port - 1))
        {
            const juce::SpinLock::ScopedLockType sl (deviceLock);
            output = std::move (opened);
            active = true;
        }
    }

    void MIDI_OUT_Control::Deactivate_Port (int)
    {
        std::unique_ptr<MidiOutputDevice> closing;
        {
            const juce::SpinLock::ScopedLockType sl (deviceLock);
            active = false;
            closing = std::move (output);
        }
        // closing is deleted here, outside the lock, on the caller's (message) thread.
    }

    void MIDI_OUT_Control::sendOne (const juce::MidiMessage& message)
    {
        const juce::SpinLock::ScopedLockType sl (deviceLock);
        if (output != nullptr)
            output->sendNow (message);
    }

    void MIDI_OUT_Control::sendMessagesNow (const juce::MidiMessage* messages, int numMessages)
    {
        const juce::SpinLock::ScopedLockType sl (deviceLock);
        if (output != nullptr)
            for (int i = 0; i < numMessages; ++i)
                output->sendNow (messages[i]);
    }

    void MIDI_OUT_Control::sendMessagesAfter (const juce::MidiMessage* messages, int numMessages, int delayMs)
    {
        if (delayMs <= 0)
            return sendMessagesNow (messages, numMessages);

        const auto when = backend.nowMs() + delayMs;
        const juce::SpinLock::ScopedLockType sl (deviceLock);
        if (output != nullptr)
            for (int i = 0; i < numMessages; ++i)
                output->sendAt (messages[i], when);
    }

    void MIDI_OUT_Control::Send_CC (int channel, int controller, int value)
    {
        if (active && channel >= 1 && channel <= 16)
            sendOne (juce::MidiMessage::controllerEvent (channel, controller & 127, value & 127));
    }

    void MIDI_OUT_Control::Send_NoteOn (int channel, int note, int velocity)
    {
        if (active && channel >= 1 && channel <= 16)
            sendOne (juce::MidiMessage::noteOn (channel, note & 127, (juce::uint8) juce::jlimit (0, 127, velocity)));
    }

    void MIDI_OUT_Control::Send_NoteOff (int channel, int note)
    {
        if (active && channel >= 1 && channel <= 16)
            sendOne (juce::MidiMessage::noteOff (channel, note & 127, (juce::uint8) 0));
    }

    void MIDI_OUT_Control::Send_PitchBend (int channel, int value14)
    {
        if (active && channel >= 1 && channel <= 16)
            sendOne (juce::MidiMessage::pitchWheel (channel, value14 & 0x3fff));
    }

    void MIDI_OUT_Control::Send_AfterTouch (int channel, int note, int value)
    {
        if (active && channel >= 1 && channel <= 16)
            sendOne (juce::MidiMessage::aftertouchChange (channel, note & 127, value & 127));
    }

    void MIDI_OUT_Control::Send_ChannelPressure (int channel, int value)
    {
        if (active && channel >= 1 && channel <= 16)
            sendOne (juce::MidiMessage::channelPressureChange (channel, value & 127));
    }

    void MIDI_OUT_Control::Send_PrCh (int channel, int program)
    {
        if (active && program >= 0 && program <= 127 && channel >= 1 && channel <= 16)
            sendOne (juce::MidiMessage::programChange (channel, program));
    }

    void MIDI_OUT_Control::SEND_MIDI (const juce::MidiBuffer& buffer)
    {
        const auto now = backend.nowMs();
        const juce::SpinLock::ScopedLockType sl (deviceLock);
        if (output == nullptr)
            return;

        for (const auto metadata : buffer)
        {
            if (metadata.samplePosition <= 0)
                output->sendNow (metadata.getMessage());
            else
                output->sendAt (metadata.getMessage(), now + metadata.samplePosition);
        }
    }

    void MIDI_OUT_Control::Send_BUFFER_AFTER (const juce::MidiBuffer& buffer, int delayMs, double sampleRate)
    {
        if (! active || sampleRate <= 0.0)
            return;

        const auto start = backend.nowMs() + delayMs;
        const juce::SpinLock::ScopedLockType sl (deviceLock);
        if (output == nullptr)
            return;

        for (const auto metadata : buffer)
            output->sendAt (metadata.getMessage(), start + 1000.0 * metadata.samplePosition / sampleRate);
    }

    void MIDI_OUT_Control::Send_MESSAGE_AFTER (const juce::MidiMessage& message, int samplePos, int delayMs,
                                               double sampleRate)
    {
        if (! active || sampleRate <= 0.0)
            return;

        const auto when = backend.nowMs() + juce::jmax (0, delayMs) + 1000.0 * samplePos / sampleRate;
        const juce::SpinLock::ScopedLockType sl (deviceLock);
        if (output != nullptr)
            output->sendAt (message, when);
    }
}
