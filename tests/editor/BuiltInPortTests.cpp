// The built-in synthesizer's port pair chosen in the MIDI setup window, as on
// a first start: with no system device and with system devices before it,
// with the first-start scan given up or still running, and the next start on
// the same home folder.

#include "MenuReading.h"

#include "files/FileMan.h"
#include "files/SettingsLayout.h"
#include "model/BuiltInSynthBackend.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"
#include "support/MessagePump.h"
#include "support/ScopedTemporaryHome.h"
#include "widgets/MouseDriver.h"

#include <gtest/gtest.h>

#include <memory>

using namespace korvane;
using namespace korvane::test;

namespace
{
    namespace Slot = SettingsLayout::Slot;

    /** The real processor on the built-in pair behind systemDevices virtual
        system devices each way (none answers), in a home with no settings
        yet: the editor's first opening starts the connection scan. */
    struct BuiltInPortRig
    {
        explicit BuiltInPortRig (int systemDevices)
        {
            useDevices (systemDevices);
            start();
        }

        ~BuiltInPortRig() { stop(); }

        /** Between sessions: the system lists this many devices each way. */
        void useDevices (int systemDevices)
        {
            builtIn.reset();
            system = std::make_unique<VirtualMidiBackend>();
            for (int i = 0; i < systemDevices; ++i)
            {
                system->addInput ("System In " + juce::String (i + 1));
                system->addOutput ("System Out " + juce::String (i + 1));
            }
            builtIn = std::make_unique<BuiltInSynthBackend> (*system);
        }

        /** A processor on the home folder as it is, and its editor. */
        void start()
        {
            processor = std::make_unique<TonexaAudioProcessor> (*builtIn);
            processor->hub().aboutShown = true;
            processor->editorWidth = 1216;
            processor->editorHeight = 692;
            editor.reset (static_cast<TonexaAudioProcessorEditor*> (processor->createEditor()));
            // JUCE closes a menu whose process has lost the keyboard focus.
            mouse = std::make_unique<MouseDriver> (*editor, MouseDriver::Focus::take);
            pumpMessages (20);
        }

        void stop()
        {
            mouse.reset();
            if (editor != nullptr)
                processor->editorBeingDeleted (editor.get());
            editor.reset();
            processor.reset(); // the settings are written here
        }

        MainComp& main() { return editor->getMainComp(); }
        MidiCntrState& hub() { return processor->hub(); }

        void click (juce::Component& c)
        {
            const auto at = editor->getLocalPoint (&c, c.getLocalBounds().getCentre()).toFloat();
            mouse->click (at.x, at.y);
            pumpMessages (10);
        }

        MIDI_Setup& openSetup()
        {
            if (main().getMidiSetup() == nullptr)
                click (*main().getAppBar().getButton (MainComp::midiButtonId));
            auto* setup = main().getMidiSetup();
            if (setup == nullptr)
                throw std::runtime_error ("MIDI opened no window");
            return *setup;
        }

        /** Chooses the built-in pair in a port box's menu with the mouse. */
        bool chooseBuiltIn (int command)
        {
            auto& setup = openSetup();
            const auto box = editor->getLocalArea (&setup, setup.boxArea (command)).toFloat();
            mouse->click (box.getCentreX(), box.getCentreY());
            return waitForMenu (3000) != nullptr && chooseMenuItem (builtInPortName);
        }

        bool onLine() { return main().getAppBar().getStatusLabel().getText() == MainComp::onLineText; }

        static juce::String saved (int slot)
        {
            return MidiCntrState::StringToArray (FileMan::SettingsFile().loadFileAsString())[slot];
        }

        ScopedTemporaryHome home;
        std::unique_ptr<VirtualMidiBackend> system;
        std::unique_ptr<BuiltInSynthBackend> builtIn;
        std::unique_ptr<TonexaAudioProcessor> processor;
        std::unique_ptr<TonexaAudioProcessorEditor> editor;
        std::unique_ptr<MouseDriver> mouse;
    };

    /** Both boxes, the settings in memory and on disk name the built-in pair
        as entry position of the lists (on disk: as of the last save). */
    void expectBuiltInChosen (BuiltInPortRig& rig, int position, int savedPosition = -1)
    {
        if (savedPosition < 0)
            savedPosition = position;

        auto& setup = rig.openSetup();
        EXPECT_EQ (setup.boxText (MIDI_Setup::midiInCommand), builtInPortName);
        EXPECT_EQ (setup.boxText (MIDI_Setup::midiOutCommand), builtInPortName);
        EXPECT_TRUE (setup.isPortOpen (MIDI_Setup::midiInCommand));
        EXPECT_TRUE (setup.isPortOpen (MIDI_Setup::midiOutCommand));
        for (int slot : {Slot::midiInPort, Slot::midiOutPort})
        {
            EXPECT_EQ (rig.hub().settings[slot], juce::String (position)) << slot;
            EXPECT_EQ (BuiltInPortRig::saved (slot), juce::String (savedPosition)) << slot;
        }
        for (int slot : {Slot::midiInPortName, Slot::midiOutPortName})
            EXPECT_EQ (BuiltInPortRig::saved (slot), builtInPortName) << slot;
    }
} // namespace

TEST (BuiltInPorts, ChosenOnAFirstStartTheyAreShownKeptAndReopenedAndTheAdviceCloses)
{
    struct Case
    {
        const char* name;
        int systemDevices;
    };
    for (const auto& c : {Case{"no system device", 0}, Case{"two system devices", 2}})
    {
        SCOPED_TRACE (c.name);
        BuiltInPortRig rig (c.systemDevices);
        ASSERT_TRUE (rig.hub().settingsDefaulted);
        auto* scan = rig.main().getScanWindow();
        ASSERT_NE (scan, nullptr) << "a first start looks for the synthesizer";
        ASSERT_TRUE (pumpUntilTrue ([scan] { return scan->getScan().gaveUp; }, 8000)) << "the model is never tried";

        ASSERT_TRUE (rig.chooseBuiltIn (MIDI_Setup::midiInCommand));
        ASSERT_TRUE (rig.chooseBuiltIn (MIDI_Setup::midiOutCommand));
        ASSERT_TRUE (pumpUntilTrue ([&rig] { return rig.onLine(); }, 8000));

        // The synthesizer answered: "NOT CONNECTED!" goes by itself.
        EXPECT_TRUE (pumpUntilTrue ([&rig] { return rig.main().getScanWindow() == nullptr; }, 3000));
        expectBuiltInChosen (rig, c.systemDevices + 1);

        // The next start on the same home reopens the pair and asks no scan.
        rig.stop();
        rig.start();
        EXPECT_FALSE (rig.hub().settingsDefaulted);
        EXPECT_EQ (rig.main().getScanWindow(), nullptr);
        EXPECT_TRUE (pumpUntilTrue ([&rig] { return rig.onLine(); }, 8000));
        expectBuiltInChosen (rig, c.systemDevices + 1);
    }
}

TEST (BuiltInPorts, AChoiceWhileTheScanIsStillTryingPairsEndsItsSearchAndIsKept)
{
    // Five silent devices each way: 30 ticks of 100 ms to try them all.
    BuiltInPortRig rig (5);
    auto* scan = rig.main().getScanWindow();
    ASSERT_NE (scan, nullptr);
    rig.openSetup();
    ASSERT_TRUE (scan->getScan().scanning) << "the choice must be made while the scan runs";

    // No pair the scan would try next replaces the ports chosen by hand.
    ASSERT_TRUE (rig.chooseBuiltIn (MIDI_Setup::midiInCommand));
    ASSERT_TRUE (rig.chooseBuiltIn (MIDI_Setup::midiOutCommand));
    ASSERT_TRUE (pumpUntilTrue ([&rig] { return rig.onLine(); }, 8000));
    EXPECT_TRUE (pumpUntilTrue ([&rig] { return rig.main().getScanWindow() == nullptr; }, 3000));
    expectBuiltInChosen (rig, 6);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_FALSE (rig.system->inputPort (i)->isStarted()) << i;
        EXPECT_FALSE (rig.system->outputPort (i)->isOpen()) << i;
    }

    rig.stop();
    rig.start();
    EXPECT_TRUE (pumpUntilTrue ([&rig] { return rig.onLine(); }, 8000));
    expectBuiltInChosen (rig, 6);
}

TEST (BuiltInPorts, ANextStartFindsThePairByNameWhenTheSystemsDevicesAreGone)
{
    BuiltInPortRig rig (2);
    ASSERT_TRUE (rig.chooseBuiltIn (MIDI_Setup::midiInCommand));
    ASSERT_TRUE (rig.chooseBuiltIn (MIDI_Setup::midiOutCommand));
    ASSERT_TRUE (pumpUntilTrue ([&rig] { return rig.onLine(); }, 8000));

    rig.stop();
    rig.useDevices (0);
    rig.start();
    EXPECT_TRUE (pumpUntilTrue ([&rig] { return rig.onLine(); }, 8000));
    // Found under its name, first in the lists now; the file learns it with the next save.
    expectBuiltInChosen (rig, 1, 3);
    rig.stop();
    EXPECT_EQ (BuiltInPortRig::saved (Slot::midiOutPort), "1");
}
