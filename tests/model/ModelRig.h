#pragma once

#include "device/VirtualMidiBackend.h"
#include "model/KorvaneSynthModel.h"

#include <gtest/gtest.h>
#include <vector>

namespace korvane::test
{
    /** Collects what arrives on an opened virtual input, with the clock's time of arrival. */
    struct ArrivalLog final : public juce::MidiInputCallback
    {
        struct Arrival
        {
            std::vector<juce::uint8> bytes;
            double timeMs;
        };

        explicit ArrivalLog (VirtualMidiBackend& b) : backend (b) {}

        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& m) override
        {
            arrivals.push_back ({{m.getRawData(), m.getRawData() + m.getRawDataSize()}, backend.nowMs()});
        }

        VirtualMidiBackend& backend;
        std::vector<Arrival> arrivals;
    };

    /** A model behind output outIndex and input inIndex of a backend with
        numOutputs outputs and numInputs inputs; the test holds the editor's
        ends: an open output device for each output and a log on the model's input. */
    struct ModelRig
    {
        explicit ModelRig (int numOutputs = 1, int numInputs = 1, int outIndex = 0, int inIndex = 0)
        {
            for (int i = 0; i < numOutputs; ++i)
                backend.addOutput ("Out " + juce::String (i + 1));
            for (int i = 0; i < numInputs; ++i)
                backend.addInput ("In " + juce::String (i + 1));
            for (int i = 0; i < numOutputs; ++i)
                outputs.push_back (backend.openOutput (i));

            input = backend.openInput (inIndex, log);
            input->start();
            model.attach (backend, outIndex, inIndex);
        }

        /** The editor sends bytes on output number index, now. */
        void send (const std::vector<juce::uint8>& bytes, int index = 0)
        {
            outputs[(size_t) index]->sendNow (juce::MidiMessage (bytes.data(), (int) bytes.size()));
        }

        void send (const juce::MidiMessage& message, int index = 0) { outputs[(size_t) index]->sendNow (message); }

        VirtualMidiBackend backend;
        model::KorvaneSynthModel model;
        std::vector<std::unique_ptr<MidiOutputDevice>> outputs;
        ArrivalLog log{backend};
        std::unique_ptr<MidiInputDevice> input;
    };
} // namespace korvane::test
