/*
 * Opens the MIDI output and sends everything meant for the synthesizer. A message takes one of two
 * paths: straight to the device on the caller's thread, or with a due time into the sender's
 * queue, from which deliverQueued passes it to the device. Both paths read output only under
 * deviceLock. The active flag is just an early way out without that lock, so the pointer is tested
 * again once the lock is held. After sends that may upset the synthesizer's running NRPN number,
 * the owner is told through a callback.
 */
#include "MIDI_OUT_Control.h"

#include <algorithm>

namespace korvane
{
    namespace
    {
        bool isValidChannel (int channel)
        {
            return channel >= 1 && channel <= 16;
        }

        /** F0, data bytes only, F7: a status byte inside would end the message early on the wire. */
        bool isWholeSysex (const juce::MemoryBlock& message)
        {
            const auto* bytes = static_cast<const juce::uint8*> (message.getData());
            const auto size = message.getSize();
            // The size is tested first, so an empty block is never read. A bare F0 F7 passes,
            // since there is nothing between the two to fail the test.
            if (size < 2 || bytes[0] != 0xF0 || bytes[size - 1] != 0xF7)
                return false;

            return std::all_of (bytes + 1, bytes + size - 1, [] (juce::uint8 b) { return b < 0x80; });
        }
    } // namespace

    MIDI_OUT_Control::MIDI_OUT_Control (MidiPortBackend& portBackend)
        : backend (portBackend),
          sender ("Korvane MIDI out queue", portBackend, PortSender::Timing::forwardAtOnce,
                  [this] (const juce::MidiMessage& message, double timeMs) { deliverQueued (message, timeMs); })
    {
    }

    MIDI_OUT_Control::~MIDI_OUT_Control()
    {
        Deactivate_Port();
    }

    bool MIDI_OUT_Control::Activate_Port (int port)
    {
        // Closing first means that a failed opening, or a port below 1, leaves no device open
        // rather than the earlier one.
        Deactivate_Port();

        if (port < 1)
            return false;

        auto opened = backend.openOutput (port - 1);
        if (opened == nullptr)
            return false;

        // What the audio thread queued for an earlier device is not sent to this one.
        sender.discardQueued();
        {
            const juce::ScopedLock sl (deviceLock);
            output = std::move (opened);
            active = true;
        }
        // Started after output is set, because deliverQueued drops whatever it is given while
        // there is no device.
        sender.start();

        // A device that was closed, or another one, knows nothing of the last NRPN number.
        runningNrpnLost();
        return true;
    }

    void MIDI_OUT_Control::Deactivate_Port (int)
    {
        // The order matters: clearing active first turns away new pushes from the audio thread,
        // then the sender is stopped, and only then is the device taken away.
        active = false;
        sender.stop();

        std::unique_ptr<MidiOutputDevice> closing;
        {
            const juce::ScopedLock sl (deviceLock);
            closing = std::move (output);
        }
        // closing is deleted here, outside the lock, on the caller's (message) thread.
    }

    void MIDI_OUT_Control::runningNrpnLost()
    {
        if (onRunningNrpnLost)
            onRunningNrpnLost();
    }

    void MIDI_OUT_Control::sendOne (const juce::MidiMessage& message)
    {
        // The caller may have seen active as true just before the port was closed, so the device
        // is checked again under the lock.
        const juce::ScopedLock sl (deviceLock);
        if (output != nullptr)
            output->sendNow (message);
    }

    void MIDI_OUT_Control::deliverQueued (const juce::MidiMessage& message, double timeMs)
    {
        const juce::ScopedLock sl (deviceLock);
        // The message is handed over ahead of its time; waiting until timeMs is the device's task.
        if (output != nullptr)
            output->sendAt (message, timeMs);
    }

    void MIDI_OUT_Control::sendMessagesNow (const juce::MidiMessage* messages, int numMessages)
    {
        // Held across the whole loop, so no other thread's message can land inside a sequence such
        // as the controllers of one NRPN edit.
        const juce::ScopedLock sl (deviceLock);
        if (output != nullptr)
            for (int i = 0; i < numMessages; ++i)
                output->sendNow (messages[i]);
    }

    void MIDI_OUT_Control::sendMessagesAfter (const juce::MidiMessage* messages, int numMessages, int delayMs)
    {
        if (delayMs <= 0)
            return sendMessagesNow (messages, numMessages);

        // Read once, so all the messages share the same due time.
        const auto when = backend.nowMs() + delayMs;
        for (int i = 0; i < numMessages; ++i)
            sendFromAudioThread (messages[i], when);
    }

    bool MIDI_OUT_Control::sendFromAudioThread (const juce::MidiMessage& shortMessage, double sendTimeMs) noexcept
    {
        // With no port open nothing is queued, so old messages do not pile up for the next device.
        return active.load() && sender.push (shortMessage, sendTimeMs);
    }

    int MIDI_OUT_Control::flushQueued()
    {
        return sender.sendQueued();
    }

    void MIDI_OUT_Control::Send_CC (int channel, int controller, int value)
    {
        // Masking wraps a value that is too large: 130 is sent as 2.
        if (active && isValidChannel (channel))
            sendOne (juce::MidiMessage::controllerEvent (channel, controller & 127, value & 127));
    }

    void MIDI_OUT_Control::Send_NoteOn (int channel, int note, int velocity)
    {
        // Unlike the note number, the velocity is clamped: 130 is sent as 127, not 2.
        if (active && isValidChannel (channel))
            sendOne (juce::MidiMessage::noteOn (channel, note & 127, (juce::uint8) juce::jlimit (0, 127, velocity)));
    }

    void MIDI_OUT_Control::Send_NoteOff (int channel, int note)
    {
        if (active && isValidChannel (channel))
            sendOne (juce::MidiMessage::noteOff (channel, note & 127, (juce::uint8) 0));
    }

    void MIDI_OUT_Control::Send_PitchBend (int channel, int value14)
    {
        if (active && isValidChannel (channel))
            sendOne (juce::MidiMessage::pitchWheel (channel, value14 & 0x3fff));
    }

    void MIDI_OUT_Control::Send_AfterTouch (int channel, int note, int value)
    {
        if (active && isValidChannel (channel))
            sendOne (juce::MidiMessage::aftertouchChange (channel, note & 127, value & 127));
    }

    void MIDI_OUT_Control::Send_ChannelPressure (int channel, int value)
    {
        if (active && isValidChannel (channel))
            sendOne (juce::MidiMessage::channelPressureChange (channel, value & 127));
    }

    void MIDI_OUT_Control::Send_PrCh (int channel, int program)
    {
        // A program out of range is dropped, not wrapped, as wrapping would select some other
        // program.
        if (active && program >= 0 && program <= 127 && isValidChannel (channel))
            sendOne (juce::MidiMessage::programChange (channel, program));
    }

    void MIDI_OUT_Control::SEND_MIDI (const juce::MidiBuffer& buffer)
    {
        if (!active)
            return;

        const auto now = backend.nowMs();
        for (const auto metadata : buffer)
        {
            const auto message = metadata.getMessage();
            // System-exclusive messages go at once whatever their position, since the queue takes
            // only short messages.
            if (message.isSysEx())
                Send_SYSEX (juce::MemoryBlock (message.getRawData(), (size_t) message.getRawDataSize()));
            else if (metadata.samplePosition <= 0)
                sendOne (message);
            else
                sendFromAudioThread (message, now + metadata.samplePosition);
        }
    }

    void MIDI_OUT_Control::Send_BUFFER_AFTER (const juce::MidiBuffer& buffer, int delayMs, double sampleRate) noexcept
    {
        if (!active || sampleRate <= 0.0)
            return;

        // One start time serves the whole buffer and keeps its spacing. With a delay of 10 ms at
        // 44100 Hz, a message at sample 441 is due 20 ms from now.
        const auto start = backend.nowMs() + juce::jmax (0, delayMs);
        for (const auto metadata : buffer)
            sender.push (metadata.data, metadata.numBytes, start + 1000.0 * metadata.samplePosition / sampleRate);
    }

    void MIDI_OUT_Control::Send_MESSAGE_AFTER (const juce::MidiMessage& message, int samplePos, int delayMs,
                                               double sampleRate) noexcept
    {
        if (!active || sampleRate <= 0.0)
            return;

        sendFromAudioThread (message, backend.nowMs() + juce::jmax (0, delayMs) + 1000.0 * samplePos / sampleRate);
    }

    void MIDI_OUT_Control::Send_THRU (const juce::MidiMessage& message)
    {
        if (!active)
            return;

        if (message.isController())
        {
            const auto number = message.getControllerNumber();
            // Returning here also skips the NRPN notice below, which is right because nothing was
            // sent.
            if (number == 6 || number == 38 || number == 98 || number == 99)
                return;

            sendOne (message);
            // With 98 and 99 already gone, this matches 96, 97, 100 and 101.
            if (number >= 96 && number <= 101)
                runningNrpnLost();
            return;
        }

        sendOne (message);
    }

    void MIDI_OUT_Control::Send_SYSEX (const juce::MemoryBlock& message)
    {
        if (!active || !isWholeSysex (message))
            return;

        const auto* bytes = static_cast<const juce::uint8*> (message.getData());
        const auto size = (int) message.getSize();
        {
            // Holding the lock keeps every other send out of the middle of the pieces.
            const juce::ScopedLock sl (deviceLock);
            if (output == nullptr)
                return;

            if (sysexPieceBytes <= 0 || size <= sysexPieceBytes)
            {
                output->sendNow (juce::MidiMessage (bytes, size));
            }
            else
            {
                // The last piece takes what is left: 600 bytes in pieces of 256 leave as 256, 256
                // and 88.
                for (int start = 0; start < size; start += sysexPieceBytes)
                    output->sendNow (juce::MidiMessage (bytes + start, juce::jmin (sysexPieceBytes, size - start)));
            }
        }

        // Placed after the inner block so that deviceLock is released before the callback runs; it
        // is reached only if the message went to a device.
        runningNrpnLost();
    }
} // namespace korvane
