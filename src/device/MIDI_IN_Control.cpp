/*
 * Opens one MIDI input and carries what it receives from the MIDI thread to the message thread. An
 * arriving message is first tried as a channel message and packed into a code; failing that, it is
 * kept if it is a whole system-exclusive message, and otherwise ignored. Accepted entries go into
 * one bounded queue under queueLock, followed by a change message, and takeReceived empties that
 * queue in one step.
 */
#include "MIDI_IN_Control.h"

namespace korvane
{
    MIDI_IN_Control::MIDI_IN_Control (MidiPortBackend& portBackend) : backend (portBackend) {}

    MIDI_IN_Control::~MIDI_IN_Control()
    {
        Deactivate_MIDI_IN();
    }

    bool MIDI_IN_Control::Activate_MIDI_IN (int port)
    {
        Deactivate_MIDI_IN();

        if (port < 1)
            return false;

        input = backend.openInput (port - 1, *this);
        if (input == nullptr)
            return false;

        input->start();
        active = true;
        return true;
    }

    void MIDI_IN_Control::Deactivate_MIDI_IN (int)
    {
        // Safe to call with nothing open, which Activate_MIDI_IN and the destructor rely on.
        active = false;
        if (input != nullptr)
        {
            input->stop();
            input.reset();
        }
    }

    std::vector<MIDI_IN_Control::Received> MIDI_IN_Control::takeReceived()
    {
        std::vector<Received> taken;
        const juce::ScopedLock sl (queueLock);
        // Swapping holds the lock only for a moment, so the MIDI thread is hardly delayed however
        // long the queue is.
        taken.swap (queue);
        queuedSysexBytes = 0;
        return taken;
    }

    bool MIDI_IN_Control::queueCode (uint32_t code)
    {
        const juce::ScopedLock sl (queueLock);
        if (queue.size() >= maxQueuedEntries)
        {
            ++dropped;
            return false;
        }

        queue.push_back ({code, {}});
        return true;
    }

    bool MIDI_IN_Control::queueSysex (const juce::uint8* data, int size)
    {
        // The bytes are copied before the lock is taken, which keeps this allocation out of the
        // locked section.
        juce::MemoryBlock block (data, (size_t) size);
        const juce::ScopedLock sl (queueLock);
        // Either limit is enough to drop the message. With 1048000 bytes queued, 576 more just fit
        // and 577 do not.
        if (queue.size() >= maxQueuedEntries || queuedSysexBytes + (size_t) size > maxQueuedSysexBytes)
        {
            ++dropped;
            return false;
        }

        queuedSysexBytes += (size_t) size;
        queue.push_back ({0, std::move (block)});
        return true;
    }

    uint32_t MIDI_IN_Control::codeOf (const juce::MidiMessage& message) noexcept
    {
        const auto* data = message.getRawData();
        const auto size = message.getRawDataSize();
        if (data == nullptr || size < 1)
            return 0;

        const auto status = data[0];
        if (status < 0x80 || status >= 0xF0 || size != juce::MidiMessage::getMessageLengthFromFirstByte (status))
            return 0;

        for (int i = 1; i < size; ++i)
            if (data[i] >= 0x80)
                return 0;

        // Channel 16 is stored as 0 and read back as 16.
        const auto channelField = ((uint32_t) (status & 0x0F) + 1u) & 15u;
        const uint32_t kind = status >> 4;
        const uint32_t data1 = size > 1 ? data[1] : 0u;
        const uint32_t data2 = size > 2 ? data[2] : 0u;
        const auto head = [channelField] (uint32_t k) { return k << 24 | channelField << 20; };

        switch (kind)
        {
        case 0x8:
            return head (0x8) | data1;
        case 0x9:
            // On channel 1, 90 3C 40 gives 0x09101E40: kind 9, channel field 1, then 0x3C << 7 |
            // 0x40. With velocity 0 it becomes the note-off code 0x0810003C.
            return data2 == 0 ? head (0x8) | data1 : head (0x9) | data1 << 7 | data2;
        case 0xA:
        case 0xB:
            return head (kind) | data1 << 7 | data2;
        case 0xC:
        case 0xD:
            return head (kind) | data1;
        case 0xE:
            // The second data byte is the high one: E0 00 40 gives 0x40 << 7 = 8192, the centre
            // position.
            return head (0xE) | data2 << 7 | data1;
        default:
            return 0;
        }
    }

    bool MIDI_IN_Control::isWholeSysex (const juce::uint8* data, int size) noexcept
    {
        if (data == nullptr || size < 2 || data[0] != 0xF0 || data[size - 1] != 0xF7)
            return false;

        for (int i = 1; i < size - 1; ++i)
            if (data[i] >= 0x80)
                return false;

        return true;
    }

    void MIDI_IN_Control::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
    {
        // A real code is never 0, because its kind is at least 8, so 0 can mean "not a channel
        // message".
        if (const auto code = codeOf (message); code != 0)
        {
            if (queueCode (code))
                sendChangeMessage();
            return;
        }

        if (isWholeSysex (message.getRawData(), message.getRawDataSize()))
            if (queueSysex (message.getRawData(), message.getRawDataSize()))
                sendChangeMessage();
    }

    void MIDI_IN_Control::handlePartialSysexMessage (juce::MidiInput*, const juce::uint8*, int, double)
    {
        // A partial message is not stored; the whole one arrives later through
        // handleIncomingMidiMessage (or never, when it is broken off).
        sendChangeMessage();
    }
} // namespace korvane
