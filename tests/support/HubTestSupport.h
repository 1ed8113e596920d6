#pragma once

#include "device/MidiCntrState.h"
#include "device/VirtualMidiBackend.h"

#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace korvane::test
{
    using Bytes = std::vector<juce::uint8>;

    /** Flattens what a virtual port recorded into one byte stream. */
    inline Bytes wireBytes (const std::vector<VirtualMidiBackend::SentMessage>& sent)
    {
        Bytes all;
        for (auto& m : sent)
            all.insert (all.end(), m.bytes.begin(), m.bytes.end());
        return all;
    }

    /** A virtual backend with one output ("Synth Out") and one input. */
    struct VirtualRig
    {
        VirtualRig()
        {
            backend.addInput ("Synth In");
        }

        VirtualMidiBackend backend;
        VirtualMidiBackend::OutputPort& out = backend.addOutput ("Synth Out");
    };

    /** A hub on a virtual backend with its MIDI OUT port open. */
    struct HubWithPort
    {
        HubWithPort()
        {
            hub.midiOut->Activate_Port (1);
        }

        VirtualRig rig;
        MidiCntrState hub { rig.backend };
    };

    /** Counts handle_Update calls and remembers their order among listeners. */
    struct CountingListener final : public MidiCntrStateListener
    {
        void handle_Update (MidiCntrState*) override
        {
            ++calls;
            if (order != nullptr)
                order->push_back (id);
        }

        int calls = 0;
        int id = 0;
        std::vector<int>* order = nullptr;
    };

    /** The receiving side of NRPN with running status, as the synthesizer
        applies it: controller 38 completes a value from the bytes last seen. */
    struct NrpnReceiverModel
    {
        void feed (const Bytes& bytes)
        {
            for (size_t i = 0; i + 2 < bytes.size(); i += 3)
            {
                if ((bytes[i] & 0xF0) != 0xB0)
                    continue;
                const int cc = bytes[i + 1], v = bytes[i + 2];
                if (cc == 99) nrpnMsb = v;
                else if (cc == 98) nrpnLsb = v;
                else if (cc == 6) dataMsb = v;
                else if (cc == 38)
                    values[nrpnMsb * 128 + nrpnLsb] = dataMsb * 128 + v;
            }
        }

        int nrpnMsb = 0, nrpnLsb = 0, dataMsb = 0;
        std::map<int, int> values;
    };

    /** A hub code for a channel message, as the MIDI input handler encodes it. */
    inline uint32_t codeOf (int status, int channel, int data1, int data2)
    {
        return ((uint32_t) (status >> 4) << 24) + ((uint32_t) (channel & 15) << 20) + ((uint32_t) data1 << 7)
               + (uint32_t) data2;
    }
}
