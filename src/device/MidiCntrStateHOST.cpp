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
        const auto message =
            juce::MidiMessage::noteOn (channel, note & 127, (juce::uint8) juce::jlimit (0, 127, velocity));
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
        const auto message =
            juce::MidiMessage::aftertouchChange (juce::jlimit (1, 16, channel), note & 127, value & 127);
        queueForHost (&message, 1);
    }
} // namespace korvane

// The block's routing on the audio thread, the delays that line the port's
// output up with the audio the host plays later, and the clock's way out.

#include "files/SettingsLayout.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace korvane
{
    namespace
    {
        constexpr int ccDataIncrement = 96, ccNrpnSelectLast = 101;
        // Messages the sender thread carries for the audio thread.
        constexpr int longestShortMessage = 3;
        constexpr double delayedSendMarginMs = 10.0;

        /** A message of at most three bytes as a MidiMessage: kept inline, no allocation. */
        juce::MidiMessage shortMessage (const juce::uint8* data, int numBytes)
        {
            return juce::MidiMessage (data, numBytes);
        }

        bool isController (const juce::uint8* data, int numBytes) noexcept
        {
            return numBytes >= 3 && (data[0] & 0xF0) == 0xB0;
        }

        /** Adds a message to buffer as addEvent does, but for one that comes
            at or after everything in it (lastTime: the latest time there) it
            appends in place: addEvent first walks the whole buffer for the
            place, which for a block's worth of events costs more than the
            rest of the routing. */
        void addInOrder (juce::MidiBuffer& buffer, const juce::uint8* data, int numBytes, int time, int& lastTime)
        {
            // The stored form of MidiBuffer: the time, the length, the bytes.
            constexpr int header = (int) (sizeof (juce::int32) + sizeof (juce::uint16));
            const bool plainShort = numBytes >= 1 && numBytes <= longestShortMessage && data[0] >= 0x80 &&
                                    data[0] != 0xF0 &&
                                    numBytes == juce::MidiMessage::getMessageLengthFromFirstByte (data[0]);
            if (!plainShort || time < lastTime)
            {
                buffer.addEvent (data, numBytes, time);
                lastTime = juce::jmax (lastTime, time);
                return;
            }

            juce::uint8 item[header + longestShortMessage];
            const auto stamp = (juce::int32) time;
            const auto length = (juce::uint16) numBytes;
            std::memcpy (item, &stamp, sizeof (stamp));
            std::memcpy (item + sizeof (stamp), &length, sizeof (length));
            std::memcpy (item + header, data, (size_t) numBytes);
            buffer.data.addArray (static_cast<const juce::uint8*> (item), header + numBytes);
            lastTime = time;
        }
    } // namespace

    bool MidiCntrState::Filter_MM_From_Host (const juce::uint8* data, int numBytes) noexcept
    {
        if (numBytes < 1)
            return false;

        switch (data[0] & 0xF0)
        {
        case 0xB0:
        {
            if (numBytes < 3)
                return false;
            const int controller = data[1];
            return controller != 0 && controller != 6 && controller != 32 && controller != 38 && controller != 98 &&
                   controller != 99;
        }
        case 0xC0:
            return false;
        default:
            return true;
        }
    }

    bool MidiCntrState::Filter_MM_From_Host (const juce::MidiMessage& message) noexcept
    {
        return Filter_MM_From_Host (message.getRawData(), message.getRawDataSize());
    }

    void MidiCntrState::processNextMidiEvent (const juce::MidiMessage& message)
    {
        const int channel = message.getChannel();

        if (message.isController())
            Internal_ControlChange (channel, message.getControllerNumber(), message.getControllerValue());
        else if (message.isNoteOn())
            Internal_NoteOn (channel, message.getNoteNumber(), message.getVelocity());
        else if (message.isNoteOff())
            Internal_NoteOff (channel, message.getNoteNumber());
        else if (message.isPitchWheel())
            Internal_Pitch (channel, message.getPitchWheelValue());
        else if (message.isProgramChange())
            Internal_ProgramChange (channel, message.getProgramChangeNumber());
    }

    void MidiCntrState::NewProcessNextMidiBuffer (juce::MidiBuffer& hostBuffer, int startSample, int numSamples,
                                                  int rate)
    {
        const juce::ScopedLock sl (lock);

        const bool toPort = thruHostToOut.load() && rate > 0 && midiOut != nullptr && midiOut->isActive();
        const bool monitor = thruHostMonitor.load();
        const double portStartMs = toPort ? midiOut->backend.nowMs() + GetOffSet (sampleRateIndex) : 0.0;
        const int stamp = monitor ? hostQueueNowMs() : 0;
        int lastQueued = hostOutQueue.isEmpty() ? std::numeric_limits<int>::min() : hostOutQueue.getLastEventTime();

        // Read in place: a long message converted to a MidiMessage would allocate.
        for (const auto metadata : hostBuffer)
        {
            const auto* data = metadata.data;
            const int size = metadata.numBytes;

            if (Filter_MM_From_Host (data, size))
            {
                // The port carries channel and real-time messages from here; a
                // host's sysex would break into the synthesizer's own exchange.
                if (toPort && size <= longestShortMessage)
                {
                    midiOut->sendFromAudioThread (shortMessage (data, size),
                                                  portStartMs + 1000.0 * metadata.samplePosition / rate);

                    // Data increment / decrement and parameter selection move the
                    // synthesizer off the parameter our running NRPN form assumes.
                    if (isController (data, size) && data[1] >= ccDataIncrement && data[1] <= ccNrpnSelectLast)
                        noteDelayedNrpnTraffic (portStartMs + 1000.0 * metadata.samplePosition / rate);
                }

                if (monitor)
                    addInOrder (hostOutQueue, data, size, stamp, lastQueued);
            }

            if (size <= longestShortMessage)
                processNextMidiEvent (shortMessage (data, size));
        }

        hostBuffer.clear();

        // A block without samples has no place for them: they wait for the next.
        if (numSamples <= 0 || hostOutQueue.isEmpty())
            return;

        const int first = hostOutQueue.getFirstEventTime();
        const int last = hostOutQueue.getLastEventTime();
        const double scale = (double) numSamples / (double) (last - first + 1);

        int lastAdded = std::numeric_limits<int>::min();
        for (const auto metadata : hostOutQueue)
        {
            // nearbyint rounds ties to even under the default rounding mode.
            const auto position = (int) std::nearbyint ((metadata.samplePosition - first) * scale);
            addInOrder (hostBuffer, metadata.data, metadata.numBytes,
                        juce::jlimit (0, numSamples - 1, position) + startSample, lastAdded);
        }

        hostOutQueue.clear();
    }

    void MidiCntrState::SEND_CLOCK (const juce::MidiBuffer& buffer, int, double rate)
    {
        if (!clockOn.load() || rate <= 0.0)
            return;

        const juce::ScopedLock sl (lock);
        if (midiOut == nullptr || !midiOut->isActive())
            return;

        const double startMs = midiOut->backend.nowMs() + GetOffSet (sampleRateIndex);
        for (const auto metadata : buffer)
            if (metadata.numBytes <= longestShortMessage)
                midiOut->sendFromAudioThread (shortMessage (metadata.data, metadata.numBytes),
                                              startMs + 1000.0 * metadata.samplePosition / rate);
    }

    void MidiCntrState::noteDelayedNrpnTraffic (double sendTimeMs)
    {
        const juce::ScopedLock sl (lock);
        lastTxNrpn = -1;
        // The output's own thread hands a due message on within a millisecond
        // or two; a send at once inside that margin could still overtake it.
        runningNrpnUnsafeUntilMs = juce::jmax (runningNrpnUnsafeUntilMs, sendTimeMs + delayedSendMarginMs);
    }

    bool MidiCntrState::isMidiOutOpen()
    {
        const juce::ScopedLock sl (lock);
        return midiOut != nullptr && midiOut->isActive();
    }

    //==============================================================================
    int MidiCntrState::GetOffSet (int rateIndex)
    {
        const juce::ScopedLock sl (lock);
        return MIDI_Sync::offsetMs (syncMode, syncValues, rateIndex);
    }

    void MidiCntrState::GetSyncModes (MIDI_Sync::HostType host)
    {
        using namespace SettingsLayout;

        CheckDelayBlock();

        juce::Array<int> values;
        for (int slot = Slot::firstUserDelay; slot <= Slot::lastUserDelay; ++slot)
            values.add (settings[slot].getIntValue());
        values.add (settings[Slot::fixedDelay].getIntValue());

        const juce::ScopedLock sl (lock);
        hostIsLogic = host == MIDI_Sync::HostType::logic ? 1 : 0;
        syncMode = hostIsLogic != 0 ? settings[Slot::delayMode].getIntValue() : 0;
        syncValues.swapWith (values);
    }

    void MidiCntrState::SetSyncModes (int mode, const juce::Array<int>& values)
    {
        using namespace SettingsLayout;

        {
            juce::Array<int> copy (values);
            const juce::ScopedLock sl (lock);
            syncMode = mode;
            syncValues.swapWith (copy);
        }

        while (settings.size() <= Slot::fixedDelay)
            settings.add ("0");

        settings.set (Slot::delayBlockMark, juce::String (delayBlockValid));
        for (int i = 0; i < MIDI_Sync::numRateIndices; ++i)
            settings.set (Slot::firstUserDelay + i, juce::String (values[i]));
        settings.set (Slot::delayMode, juce::String (mode));
        settings.set (Slot::fixedDelay, juce::String (values[MIDI_Sync::userModeValueIndex]));
    }
} // namespace korvane
