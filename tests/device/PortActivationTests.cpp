// Opening the direct MIDI ports from the settings: missing and failing
// devices, lists that changed since the settings were written, and the
// keyboard controller on the MIDI IN device.

#include "files/SettingsLayout.h"
#include "support/HubTestSupport.h"
#include "support/ScopedTemporaryHome.h"

using namespace korvane;
using namespace korvane::test;
namespace Slot = SettingsLayout::Slot;

namespace
{
    /** Inputs and outputs named as given, and a hub made with the default settings. */
    struct PortsRig
    {
        // Devices are added before the hub is made, since its constructor already opens ports from
        // the settings. The defaults give two inputs and two outputs, numbered 1 and 2 in the
        // settings.
        explicit PortsRig (juce::StringArray inputs = {"Synth In", "Keys"},
                           juce::StringArray outputs = {"Synth Out", "Other Out"})
        {
            for (auto& name : inputs)
                backend->addInput (name);
            for (auto& name : outputs)
                backend->addOutput (name);
            hub = std::make_unique<MidiCntrState> (*backend);
        }

        // The hub goes first: it uses the backend, and its destruction writes the settings, so the
        // temporary home must still exist.
        ~PortsRig() { hub.reset(); }

        /** Re-runs the start-up opening with these settings (number, name). */
        void activate (std::initializer_list<std::pair<int, const char*>> slots)
        {
            // Slots not listed keep what earlier calls left in them, port names included.
            for (auto& [slot, value] : slots)
                hub->settings.set (slot, value);
            hub->ActivatePorts();
        }

        // The index counts from 0 here, whereas the port settings count from 1: setting "1" is
        // output 0.
        bool outputOpen (int index) const { return backend->outputPort (index)->isOpen(); }
        bool inputStarted (int index) const { return backend->inputPort (index)->isStarted(); }
        juce::String setting (int slot) const { return hub->settings[slot]; }

        ScopedTemporaryHome home;
        std::unique_ptr<VirtualMidiBackend> backend = std::make_unique<VirtualMidiBackend>();
        std::unique_ptr<MidiCntrState> hub;
    };
} // namespace

TEST (PortActivation, DefaultAndEmptySettingsOpenNothing)
{
    PortsRig r;
    EXPECT_FALSE (r.hub->midiIn->isActive());
    EXPECT_FALSE (r.hub->midiKbc->isActive()) << "the default 100 is beyond any list here";
    EXPECT_FALSE (r.hub->midiOut->isActive());
    EXPECT_EQ (r.setting (Slot::kbcInPort), juce::String ("100")) << "the number is kept";

    // Both 0 and -1 stand for no port; neither may be taken as the first device.
    r.activate ({{Slot::midiInPort, "0"}, {Slot::midiOutPort, "-1"}, {Slot::kbcInPort, "0"}});
    EXPECT_FALSE (r.hub->midiIn->isActive());
    EXPECT_FALSE (r.hub->midiOut->isActive());
    EXPECT_FALSE (r.outputOpen (0));
}

TEST (PortActivation, NumbersBeyondTheListOrFailingDevicesLeaveTheHandlerInactive)
{
    PortsRig r;
    // There are two devices per list, so 7 and 9 match nothing. The stored numbers stay as they
    // were instead of being reset.
    r.activate ({{Slot::midiInPort, "7"}, {Slot::midiOutPort, "9"}});
    EXPECT_FALSE (r.hub->midiIn->isActive());
    EXPECT_FALSE (r.hub->midiOut->isActive());
    EXPECT_EQ (r.setting (Slot::midiInPort), juce::String ("7"));
    EXPECT_EQ (r.setting (Slot::midiOutPort), juce::String ("9"));

    // Device 0 is port number 1, so here the number is valid and the opening itself fails; the
    // setting is kept in that case too.
    r.backend->setOutputFails (0, true);
    r.activate ({{Slot::midiOutPort, "1"}});
    EXPECT_FALSE (r.hub->midiOut->isActive());
    EXPECT_EQ (r.setting (Slot::midiOutPort), juce::String ("1"));

    // Sends on a port that did not open are dropped without a word.
    r.hub->midiOut->Send_CC (1, 7, 100);
    r.hub->midiOut->sendSysex (juce::MemoryBlock ("\xF0\x01\xF7", 3));
    r.hub->Dump_Request (14, 0, 0);
    EXPECT_TRUE (r.backend->outputPort (0)->sent().empty());
}

TEST (PortActivation, KeyboardControllerOnTheMidiInDeviceIsNotOpened)
{
    PortsRig r;
    // Number 2 is "Keys" for both handlers. MIDI IN gets it, and the controller's setting is
    // rewritten to 0, unlike a number beyond the list, which is kept.
    r.activate ({{Slot::midiInPort, "2"}, {Slot::kbcInPort, "2"}});
    EXPECT_TRUE (r.hub->midiIn->isActive());
    EXPECT_FALSE (r.hub->midiKbc->isActive());
    EXPECT_EQ (r.setting (Slot::kbcInPort), juce::String ("0"));

    // A name stored by an earlier activation would outrank the number. Setting both names to "0",
    // meaning none, makes the numbers 1 and 2 count.
    r.activate (
        {{Slot::midiInPort, "1"}, {Slot::midiInPortName, "0"}, {Slot::kbcInPort, "2"}, {Slot::kbcInPortName, "0"}});
    EXPECT_TRUE (r.hub->midiKbc->isActive());
    EXPECT_TRUE (r.inputStarted (1));

    // The refusal also closes port 2, which was open until now.
    EXPECT_FALSE (r.hub->chooseKbcPort (1)) << "chosen later, the same rule holds";
    EXPECT_FALSE (r.hub->midiKbc->isActive());
    EXPECT_EQ (r.setting (Slot::kbcInPort), juce::String ("0"));
}

TEST (PortActivation, PortsAreFoundByNameWhenTheListChanged)
{
    struct Case
    {
        const char* name;
        const char* storedNumber;
        const char* storedName;
        int opened; // 0-based output that ends up open, -1 none
        const char* numberAfter;
        const char* nameAfter;
    };
    // The list now is: "System Through", "Synth Out", "Other Out".
    const Case cases[] = {
        {"moved: found by name", "1", "Synth Out", 1, "2", "Synth Out"},
        {"name gone: nothing opened in its place, name kept", "3", "Gone Device", -1, "3", "Gone Device"},
        {"no name yet: by number, name learnt", "3", "0", 2, "3", "Other Out"},
        {"name gone and number beyond the list", "5", "Gone Device", -1, "5", "Gone Device"},
        {"no port chosen", "-1", "Synth Out", -1, "-1", "Synth Out"},
    };
    for (auto& c : cases)
    {
        PortsRig r ({"Synth In"}, {"System Through", "Synth Out", "Other Out"});
        r.activate ({{Slot::midiOutPort, c.storedNumber}, {Slot::midiOutPortName, c.storedName}});

        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (r.outputOpen (i), i == c.opened) << c.name << ", output " << i;
        EXPECT_EQ (r.setting (Slot::midiOutPort), juce::String (c.numberAfter)) << c.name;
        EXPECT_EQ (r.setting (Slot::midiOutPortName), juce::String (c.nameAfter)) << c.name;
    }
}

TEST (PortActivation, InputsAreFoundByNameAndTheConflictIsJudgedOnTheDevice)
{
    // Both stored numbers differ, but both names now sit at position 2.
    PortsRig r ({"Midi Through", "Synth In"});
    // Names are resolved before the two inputs are compared. The numbers 1 and 3 differ, and 3 is
    // beyond the list of two, yet both handlers resolve to position 2. MIDI IN keeps it, its
    // number becoming 2, and the controller is reset to 0.
    r.activate ({{Slot::midiInPort, "1"},
                 {Slot::midiInPortName, "Synth In"},
                 {Slot::kbcInPort, "3"},
                 {Slot::kbcInPortName, "Synth In"}});

    EXPECT_TRUE (r.inputStarted (1));
    EXPECT_FALSE (r.inputStarted (0));
    EXPECT_FALSE (r.hub->midiKbc->isActive());
    EXPECT_EQ (r.setting (Slot::midiInPort), juce::String ("2"));
    EXPECT_EQ (r.setting (Slot::kbcInPort), juce::String ("0"));
}

TEST (PortActivation, ChosenPortsAreKeptByNumberAndNameAcrossSessions)
{
    // One home spans both hubs, so the second reads what the first wrote. PortsRig would not do,
    // as each instance brings its own home.
    ScopedTemporaryHome home;
    {
        VirtualMidiBackend first;
        first.addInput ("Synth In");
        first.addOutput ("Synth Out");
        MidiCntrState hub (first);
        EXPECT_TRUE (hub.chooseMidiInPort (1));
        EXPECT_TRUE (hub.chooseMidiOutPort (1));
        // The failed choice also clears the stored name, so port 1 has to be chosen again below
        // before the hub is destroyed and saves.
        EXPECT_FALSE (hub.chooseMidiOutPort (4));
        EXPECT_EQ (hub.settings[Slot::midiOutPortName], juce::String ("0")) << "nothing opened, no name";
        EXPECT_TRUE (hub.chooseMidiOutPort (1));
    } // the settings are written here

    VirtualMidiBackend second; // another device has appeared in front
    second.addInput ("USB Keys");
    second.addInput ("Synth In");
    auto& other = second.addOutput ("USB Keys Out");
    auto& synth = second.addOutput ("Synth Out");
    MidiCntrState hub (second);

    EXPECT_TRUE (synth.isOpen());
    EXPECT_FALSE (other.isOpen());
    EXPECT_TRUE (second.inputPort (1)->isStarted());
    // Saved as 1 with its name, the port is now found at position 2 and the number follows.
    EXPECT_EQ (hub.settings[Slot::midiOutPort], juce::String ("2"));
}

TEST (PortActivation, SwitchesComeFromTheSettingsAndBadValuesFromTheirDefaults)
{
    // Slots 8 (host -> out), 43 (clock), 44 (monitoring), 45 (controller ->
    // host), 46 (in -> host), and whether the file kept 8 and 44 as chosen.
    struct Case
    {
        const char* name;
        const char *kept, *hostOut, *clock, *monitor, *kbcHost, *inHost;
        bool hostOutOn, clockOn, monitorOn, kbcHostOn, inHostOn;
        const char *hostOutAfter, *monitorAfter, *clockAfter;
    };
    // In the third row the kept flag is 0, so slots 8 and 44 are ignored and take their defaults,
    // host to out on and monitoring off. In the last row the flag is 1, but a value other than 0
    // or 1 falls back per switch: "7" turns host to out on, while "-1", "on", "" and "2" leave the
    // others off.
    const Case cases[] = {
        {"as left", "1", "0", "1", "1", "0", "1", false, true, true, false, true, "0", "1", "1"},
        {"all on", "1", "1", "1", "1", "1", "1", true, true, true, true, true, "1", "1", "1"},
        // Before slots 8 and 44 were kept, slot 8 said "0" while the switch was on.
        {"a file from before", "0", "0", "0", "1", "0", "0", true, false, false, false, false, "1", "0", "0"},
        {"values that are neither 0 nor 1", "1", "7", "-1", "on", "", "2", true, false, false, false, false, "1", "0",
         "0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PortsRig r;
        r.activate ({{Slot::thruSwitchesKept, c.kept},
                     {Slot::thruHostToOut, c.hostOut},
                     {Slot::clock, c.clock},
                     {Slot::thruHostMonitor, c.monitor},
                     {Slot::thruKbcToHost, c.kbcHost},
                     {Slot::thruInToHost, c.inHost}});
        EXPECT_EQ (r.hub->thruHostToOut.load(), c.hostOutOn);
        EXPECT_EQ (r.hub->clockOn.load(), c.clockOn);
        EXPECT_EQ (r.hub->thruHostMonitor.load(), c.monitorOn);
        EXPECT_EQ (r.hub->thruKbcToHost.load(), c.kbcHostOn);
        EXPECT_EQ (r.hub->thruInToHost.load(), c.inHostOn);

        // What is in effect is what the next save writes.
        EXPECT_EQ (r.setting (Slot::thruHostToOut), juce::String (c.hostOutAfter));
        EXPECT_EQ (r.setting (Slot::thruHostMonitor), juce::String (c.monitorAfter));
        EXPECT_EQ (r.setting (Slot::clock), juce::String (c.clockAfter));
        // The flag becomes 1 even where it was 0, so the next start takes slots 8 and 44 as
        // stored.
        EXPECT_EQ (r.setting (Slot::thruSwitchesKept), juce::String ("1"));
    }
}
