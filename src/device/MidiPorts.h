#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_devices/juce_audio_devices.h>
#include <memory>

namespace korvane
{
    /** An open MIDI output device. Its user (MIDI_OUT_Control) makes one
        call at a time, from whichever thread, and never from the audio thread. */
    class MidiOutputDevice
    {
    public:
        virtual ~MidiOutputDevice() = default;

        /** Sends one message as soon as possible: a whole system-exclusive
            message, or a raw piece of one where MIDI_OUT_Control splits them
            for the platform. */
        virtual void sendNow (const juce::MidiMessage& message) = 0;
        /** Sends one short message when the backend's clock reaches timeMs;
            messages of one time leave in call order. */
        virtual void sendAt (const juce::MidiMessage& message, double timeMs) = 0;
    };

    /** An open MIDI input device; it delivers to the callback it was opened
        with, on a thread of its own, between start and stop. */
    class MidiInputDevice
    {
    public:
        virtual ~MidiInputDevice() = default;
        virtual void start() = 0;
        virtual void stop() = 0;
    };

    /** The MIDI ports of the system (or of a test): lists the devices, opens
        them by position, and tells the time that scheduled sends refer to.
        The lists may change between calls (devices come and go). */
    class MidiPortBackend
    {
    public:
        virtual ~MidiPortBackend() = default;

        virtual juce::StringArray getOutputNames() = 0;
        virtual juce::StringArray getInputNames() = 0;
        /** Opens output number index (0-based); null when it cannot be opened. */
        virtual std::unique_ptr<MidiOutputDevice> openOutput (int index) = 0;
        /** Opens input number index (0-based); null when it cannot be opened. */
        virtual std::unique_ptr<MidiInputDevice> openInput (int index, juce::MidiInputCallback& callback) = 0;
        /** Milliseconds on the clock that sendAt uses. */
        virtual double nowMs() = 0;
    };

    /** The name of the built-in software synthesizer's port pair, listed
        after the system's devices in the editor (see BuiltInSynthBackend). */
    inline const char* const builtInPortName = "Korvane model (built-in)";

    /** The system's own ports through juce::MidiInput / juce::MidiOutput. */
    MidiPortBackend& systemMidiBackend();
} // namespace korvane
