#pragma once

#include "MIDI_IN_Control.h"
#include "MIDI_OUT_Control.h"

namespace korvane
{
    /** The direct MIDI input from a keyboard controller. Notes, controllers
        and pitch bend are passed straight on to the synthesizer (Send_THRU of
        the hub's output, from the MIDI thread, whatever the thru switches
        say) and queued as codes for the hub; everything else, system-exclusive
        messages included, is ignored. */
    class MIDI_KBC_Control final : public MIDI_IN_Control
    {
    public:
        MIDI_KBC_Control (MidiPortBackend& portBackend, MIDI_OUT_Control& thruOutput);

        void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
        void handlePartialSysexMessage (juce::MidiInput*, const juce::uint8*, int, double) override {}

        MIDI_OUT_Control& thruOut; // not owned; the hub deletes it after this handler

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDI_KBC_Control)
    };
} // namespace korvane
