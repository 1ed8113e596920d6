#pragma once

#include "device/MidiCntrState.h"
#include "device/VirtualMidiBackend.h"
#include "model/KorvaneSynthModel.h"
#include "support/HubTestSupport.h"
#include "support/MessagePump.h"
#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace korvane::test
{
    /** Runs every message already posted (the input handler's change
        messages): the hub reacts at the virtual time of each delivery. */
    inline void drainMessages()
    {
        for (int i = 0; i < 100000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
        {
        }
    }

    /** A hub and the model on a virtual backend of numOutputs outputs and
        numInputs inputs; the model sits behind output modelOut and input
        modelIn (0-based), and the hub has those two ports open. */
    struct HubAndModel
    {
        explicit HubAndModel (int numOutputs = 1, int numInputs = 1, int modelOut = 0, int modelIn = 0,
                              bool openModelPorts = true)
        {
            for (int i = 0; i < numOutputs; ++i)
                backend.addOutput ("Out " + juce::String (i + 1));
            for (int i = 0; i < numInputs; ++i)
                backend.addInput ("In " + juce::String (i + 1));
            model.attach (backend, modelOut, modelIn);

            hub = std::make_unique<MidiCntrState> (backend);
            hub->addListener (&listener);
            if (openModelPorts)
            {
                hub->chooseMidiOutPort (modelOut + 1);
                hub->chooseMidiInPort (modelIn + 1);
            }
            backend.setOnDelivered ([] { drainMessages(); });
        }

        ~HubAndModel()
        {
            backend.setOnDelivered ({});
            hub->removeListener (&listener);
        }

        /** Lets everything in flight arrive and be answered. */
        void settle (double limitMs = 120000.0)
        {
            drainMessages();
            hub->midiOut->flushQueued();
            backend.advanceUntilIdle (limitMs);
            drainMessages();
        }

        std::vector<uint32_t> codes()
        {
            std::vector<uint32_t> out;
            hub->takeUpdates (out);
            return out;
        }

        bool hubProgramMatches (const ByteArray& record, const model::KorvaneSynthModel::Program& program)
        {
            for (int i = 0; i < model::KorvaneSynthModel::programBytes; ++i)
                if ((int) record[i] != (int) program[(size_t) i])
                {
                    ADD_FAILURE() << "first difference at byte " << i;
                    return false;
                }
            return true;
        }

        ScopedTemporaryHome home;
        VirtualMidiBackend backend;
        model::KorvaneSynthModel model{3};
        CountingListener listener;
        std::unique_ptr<MidiCntrState> hub;
    };

} // namespace korvane::test
