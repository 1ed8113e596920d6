#include "model/BuiltInSynthBackend.h"

namespace korvane
{
    namespace
    {
        // How often the model's clock catches up with the system's.
        constexpr int stepMs = 2;
    } // namespace

    JUCE_IMPLEMENT_SINGLETON (BuiltInSynthBackend)

    BuiltInSynthBackend::BuiltInSynthBackend() : BuiltInSynthBackend (systemMidiBackend()) {}

    BuiltInSynthBackend::BuiltInSynthBackend (MidiPortBackend& systemPorts)
        : juce::Thread ("Korvane built-in synthesizer"), system (systemPorts)
    {
        modelPorts.addOutput (builtInPortName);
        modelPorts.addInput (builtInPortName);
        modelPorts.setNowMs (system.nowMs());
        // The try-it mode can misbehave as real links do; off unless asked for.
        synth.faults =
            model::KorvaneSynthModel::Faults::fromText (juce::SystemStats::getEnvironmentVariable (faultsVariable, {}));
        synth.attach (modelPorts, 0, 0);
        startThread();
    }

    BuiltInSynthBackend::~BuiltInSynthBackend()
    {
        stopThread (1000);
        synth.detach();
        clearSingletonInstance();
    }

    juce::StringArray BuiltInSynthBackend::getOutputNames()
    {
        auto names = system.getOutputNames();
        names.add (builtInPortName);
        return names;
    }

    juce::StringArray BuiltInSynthBackend::getInputNames()
    {
        auto names = system.getInputNames();
        names.add (builtInPortName);
        return names;
    }

    std::unique_ptr<MidiOutputDevice> BuiltInSynthBackend::openOutput (int index)
    {
        const int systemCount = system.getOutputNames().size();
        if (index < systemCount)
            return system.openOutput (index);
        return index == systemCount ? modelPorts.openOutput (0) : nullptr;
    }

    std::unique_ptr<MidiInputDevice> BuiltInSynthBackend::openInput (int index, juce::MidiInputCallback& callback)
    {
        const int systemCount = system.getInputNames().size();
        if (index < systemCount)
            return system.openInput (index, callback);
        return index == systemCount ? modelPorts.openInput (0, callback) : nullptr;
    }

    void BuiltInSynthBackend::run()
    {
        while (!threadShouldExit())
        {
            // Everything the model does happens here, as its clock moves on.
            modelPorts.advance (juce::jmax (0.0, system.nowMs() - modelPorts.nowMs()));
            // What the editor sent is kept by the port for tests; here it would only pile up.
            modelPorts.outputPort (0)->takeSent();
            wait (stepMs);
        }
    }

    MidiPortBackend& systemWithBuiltInSynth()
    {
        return *BuiltInSynthBackend::getInstance();
    }
} // namespace korvane
