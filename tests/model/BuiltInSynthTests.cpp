// The built-in synthesizer: the model listed as a port pair after the
// system's devices, answering in real time on its own thread, and left out
// of the connection scan.

#include "device/MIDI_scan.h"
#include "device/MidiCntrState.h"
#include "files/SettingsLayout.h"
#include "model/BuiltInSynthBackend.h"
#include "support/MessagePump.h"
#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace
{
    /** Two real devices each way behind the built-in pair. */
    struct BuiltInRig
    {
        BuiltInRig()
        {
            system.addOutput ("Real Out A");
            system.addOutput ("Real Out B");
            system.addInput ("Real In");
        }

        // What one hub saves (the built-in pair, by name) must not reach the next.
        ScopedTemporaryHome home;
        VirtualMidiBackend system;
        BuiltInSynthBackend ports { system };
    };
} // namespace

TEST (BuiltInSynth, ComesAfterTheSystemsDevicesWhichKeepTheirNumbers)
{
    BuiltInRig rig;
    EXPECT_EQ (rig.ports.getOutputNames(), (juce::StringArray {"Real Out A", "Real Out B", builtInPortName}));
    EXPECT_EQ (rig.ports.getInputNames(), (juce::StringArray {"Real In", builtInPortName}));

    // A real device opens as itself; past the model there is nothing.
    auto real = rig.ports.openOutput (1);
    ASSERT_NE (real, nullptr);
    real->sendNow (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
    EXPECT_EQ (rig.system.outputPort (1)->sent().size(), 1u);
    EXPECT_EQ (rig.ports.openOutput (3), nullptr);
}

TEST (BuiltInSynth, AHubOnTheBuiltInPairGetsItsAnswersInRealTime)
{
    BuiltInRig rig;
    MidiCntrState hub (rig.ports);
    hub.ActivatePorts();
    ASSERT_TRUE (hub.chooseMidiOutPort (3));
    ASSERT_TRUE (hub.chooseMidiInPort (2));
    EXPECT_EQ (hub.settings[SettingsLayout::Slot::midiOutPortName], builtInPortName);

    hub.getPOLL();
    ASSERT_TRUE (pumpUntilTrue ([&] { return hub.globalsAnswered; }, 5000));

    // A program written into its memory is there to fetch back.
    hub.bankB->set_ProgramName (9, "Kept Here");
    hub.Transmit_Program (1, 9);
    hub.bankB->set_ProgramName (9, "Changed");
    hub.Dump_Request (5, 1, 9);
    ASSERT_TRUE (pumpUntilTrue ([&] { return hub.bankB->get_ProgramName (9).trim() == "Kept Here"; }, 5000));
}

TEST (BuiltInSynth, TheConnectionScanNeverTriesIt)
{
    BuiltInRig rig;
    MidiCntrState hub (rig.ports);
    hub.ActivatePorts();
    MIDI_scan scan (hub, false);
    scan.startScan();

    EXPECT_EQ (scan.inputCount, 1);
    EXPECT_EQ (scan.outputCount, 2);
    EXPECT_FALSE (scan.inputNames.contains (builtInPortName));
    for (int tick = 0; tick < 10 && !scan.gaveUp; ++tick)
        scan.tick();
    EXPECT_TRUE (scan.gaveUp);
    EXPECT_EQ (rig.ports.getModel().requestsReceived, 0);
}
