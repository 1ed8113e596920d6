// The queue of messages for the host: filled on the message thread, drained
// into each audio block by the routing. Stamped in milliseconds since the hub
// was made, so the stamps stay positive however long the machine has run.

#include "MidiCntrState.h"

namespace korvane
{
    namespace
    {
        constexpr int staleAfterMs = 500;
    }

    int MidiCntrState::hostQueueNowMs() const noexcept
    {
        return (int) (juce::Time::getMillisecondCounter() - startMs);
    }

    void MidiCntrState::queueForHost (const juce::MidiMessage* messages, int numMessages)
    {
        const auto now = hostQueueNowMs();
        const juce::ScopedLock sl (lock);

        for (int i = 0; i < numMessages; ++i)
            hostOutQueue.addEvent (messages[i], now);

        // Nobody took them in time (the host stopped calling the audio
        // callback): drop them rather than let the queue grow.
        if (now > staleAfterMs)
            hostOutQueue.clear (0, now - staleAfterMs);
    }

    void MidiCntrState::SendH_ContCntr (int channel, int controller, int value)
    {
        if (channel < 1 || channel > 16 || controller < 0 || controller >= 128)
            return;
        const auto message = juce::MidiMessage::controllerEvent (channel, controller, value & 127);
        queueForHost (&message, 1);
    }

    void MidiCntrState::SendH_NoteOn (int channel, int note, int velocity)
    {
        if (channel < 1 || channel > 16)
            return;
        const auto message = juce::MidiMessage::noteOn (channel, note & 127, (juce::uint8) juce::jlimit (0, 127, velocity));
        queueForHost (&message, 1);
    }

    void MidiCntrState::SendH_NoteOff (int channel, int note)
    {
        const auto message = juce::MidiMessage::noteOff (juce::jlimit (1, 16, channel), note & 127, (juce::uint8) 0);
        queueForHost (&message, 1);
    }

    void MidiCntrState::SendH_NRPN (int channel, int nrpnMsb, int nrpnLsb, int dataMsb, int dataLsb)
    {
        if (channel < 1 || channel > 16)
            return;
        const juce::MidiMessage messages[] = {
            juce::MidiMessage::controllerEvent (channel, 99, nrpnMsb & 127),
            juce::MidiMessage::controllerEvent (channel, 98, nrpnLsb & 127),
            juce::MidiMessage::controllerEvent (channel, 6, dataMsb & 127),
            juce::MidiMessage::controllerEvent (channel, 38, dataLsb & 127),
        };
        queueForHost (messages, 4);
    }

    void MidiCntrState::SendH_ProgChng (int channel, int program)
    {
        if (channel < 1 || channel > 16 || program < 0 || program > 127)
            return;
        const auto message = juce::MidiMessage::programChange (channel, program);
        queueForHost (&message, 1);
    }

    void MidiCntrState::SendH_PitchBend (int channel, int value)
    {
        const auto message = juce::MidiMessage::pitchWheel (juce::jlimit (1, 16, channel), value & 0x3fff);
        queueForHost (&message, 1);
    }

    void MidiCntrState::SendH_ChannelPressure (int channel, int value)
    {
        const auto message = juce::MidiMessage::channelPressureChange (juce::jlimit (1, 16, channel), value & 127);
        queueForHost (&message, 1);
    }

    void MidiCntrState::SendH_AfterTouch (int channel, int note, int value)
    {
        const auto message = juce::MidiMessage::aftertouchChange (juce::jlimit (1, 16, channel), note & 127, value & 127);
        queueForHost (&message, 1);
    }
}
