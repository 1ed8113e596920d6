/*
 * Filters a keyboard's messages by the kind in their code, then forwards and queues the rest.
 */
#include "MIDI_KBC_Control.h"

namespace korvane
{
    MIDI_KBC_Control::MIDI_KBC_Control (MidiPortBackend& portBackend, MIDI_OUT_Control& thruOutput)
        : MIDI_IN_Control (portBackend), thruOut (thruOutput)
    {
    }

    void MIDI_KBC_Control::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
    {
        const auto code = codeOf (message);
        const auto kind = code >> 24;
        if (kind != 0x8 && kind != 0x9 && kind != 0xB && kind != 0xE)
            return;

        // Forwarded before queueing, so a full queue does not keep a note from the synthesizer.
        thruOut.Send_THRU (message);
        if (queueCode (code))
            sendChangeMessage();
    }
} // namespace korvane
