#pragma once

#include "device/MidiPorts.h"
#include "device/VirtualMidiBackend.h"
#include "model/KorvaneSynthModel.h"

#include <juce_core/juce_core.h>

namespace korvane
{
    /** The system's MIDI ports with one more pair after them: the software
        model of the synthesizer, in this process, named builtInPortName in
        both lists. Choosing it for MIDI IN and MIDI OUT gives an editor to
        try without the instrument: the model answers polls, dumps, bank
        requests and writes, echoes edits and reports its globals, and keeps
        its memory for the life of the process (every plug-in instance shares
        it). The real devices keep their numbers, since the model comes last;
        the connection scan leaves it out, so a real instrument always wins.

        The model lives on a thread of its own that runs its clock with the
        system's, so its answers arrive like a device's. */
    class BuiltInSynthBackend final : public MidiPortBackend, private juce::Thread, private juce::DeletedAtShutdown
    {
    public:
        /** Over the system's ports (the process-wide one, getInstance()). */
        BuiltInSynthBackend();
        /** Over other ports (tests). */
        explicit BuiltInSynthBackend (MidiPortBackend& system);
        ~BuiltInSynthBackend() override;

        /** The environment variable naming the model's faults for the try-it
            mode (KorvaneSynthModel::Faults::fromText), e.g. "drop=100,delay=200". */
        static constexpr const char* faultsVariable = "KORVANE_MODEL_FAULTS";

        /** The model behind the pair (read it only while its clock stands, as tests do). */
        model::KorvaneSynthModel& getModel() noexcept { return synth; }

        // Deleted with JUCE's shutdown, after the last plug-in instance.
        JUCE_DECLARE_SINGLETON (BuiltInSynthBackend, false)

        juce::StringArray getOutputNames() override;
        juce::StringArray getInputNames() override;
        std::unique_ptr<MidiOutputDevice> openOutput (int index) override;
        std::unique_ptr<MidiInputDevice> openInput (int index, juce::MidiInputCallback& callback) override;
        double nowMs() override { return system.nowMs(); }

    private:
        void run() override;

        MidiPortBackend& system;
        VirtualMidiBackend modelPorts;
        model::KorvaneSynthModel synth;

        JUCE_DECLARE_NON_COPYABLE (BuiltInSynthBackend)
    };

    /** The system's ports and the built-in model, one for the whole process. */
    MidiPortBackend& systemWithBuiltInSynth();
} // namespace korvane
