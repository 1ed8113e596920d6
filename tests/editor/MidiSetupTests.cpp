// The MIDI setup window, the connection scan and the globals window through
// the real editor, with the synthesizer model behind one pair of virtual
// ports among others.

#include "CommandTestSupport.h"

#include "editor/Global_Container.h"
#include "files/FileMan.h"
#include "files/SettingsLayout.h"

using namespace korvane;
using namespace korvane::test;

namespace
{
    namespace Slot = SettingsLayout::Slot;

    MIDI_Setup& openSetup (CommandRig& rig)
    {
        rig.click (rig.barButton (MainComp::midiButtonId));
        rig.settle();
        auto* setup = rig.main().getMidiSetup();
        if (setup == nullptr)
            throw std::runtime_error ("MIDI opened no window");
        return *setup;
    }

    /** Opens a port box's menu with a click; its rows. */
    juce::StringArray openPortMenu (CommandRig& rig, MIDI_Setup& setup, int command)
    {
        const auto box = rig.editor->getLocalArea (&setup, setup.boxArea (command)).toFloat();
        rig.mouse->click (box.getCentreX(), box.getCentreY());
        if (waitForMenu (2000) == nullptr)
            return {};
        return openMenuTexts();
    }

    /** What the settings file on disk holds for a slot. */
    juce::String savedSetting (int slot)
    {
        const auto text = FileMan::SettingsFile().loadFileAsString();
        return MidiCntrState::StringToArray (text)[slot];
    }

    /** Runs the clock of the wire and the message loop until done() or limitMs (real time). */
    template <typename Condition>
    bool runUntil (CommandRig& rig, Condition done, int limitMs = 8000)
    {
        return pumpUntilTrue (
            [&]
            {
                rig.backend.advance (10.0);
                return done();
            },
            limitMs);
    }
} // namespace

//==============================================================================
TEST (MidiSetup, PortMenusListTheDevicesAndEveryChoiceIsSavedAtOnce)
{
    CommandRig rig;
    rig.backend.addInput ("Keys In");
    rig.backend.addOutput ("Other Out");
    auto& setup = openSetup (rig);
    EXPECT_EQ (setup.boxText (MIDI_Setup::midiInCommand), "Synth In");
    EXPECT_TRUE (setup.isPortOpen (MIDI_Setup::midiOutCommand));

    // The menus are built from the lists as they are when they open.
    EXPECT_EQ (openPortMenu (rig, setup, MIDI_Setup::midiOutCommand),
               (juce::StringArray {"NONE", "Synth Out", "Other Out"}));
    const int requestsBefore = rig.model.requestsReceived;
    ASSERT_TRUE (chooseMenuItem ("Other Out"));
    rig.settle();
    EXPECT_EQ (rig.hub().settings[Slot::midiOutPort], "2");
    EXPECT_EQ (savedSetting (Slot::midiOutPort), "2");
    EXPECT_EQ (savedSetting (Slot::midiOutPortName), "Other Out");
    EXPECT_EQ (setup.boxText (MIDI_Setup::midiOutCommand), "Other Out");
    EXPECT_EQ (rig.main().getAppBar().getStatusLabel().getText(), MainComp::offLineText);

    // Back to the synthesizer: the poll is answered and both status texts say so.
    ASSERT_FALSE (openPortMenu (rig, setup, MIDI_Setup::midiOutCommand).isEmpty());
    ASSERT_TRUE (chooseMenuItem ("Synth Out"));
    rig.settle();
    EXPECT_GT (rig.model.requestsReceived, requestsBefore);
    EXPECT_EQ (setup.getStatusLabel().getText(), MainComp::onLineText);

    // A switch is kept at once too.
    rig.click (setup.getClockBox());
    EXPECT_TRUE (rig.hub().clockOn);
    EXPECT_EQ (savedSetting (Slot::clock), "1");
    rig.click (setup.getThruInHost());
    EXPECT_TRUE (rig.hub().thruInToHost);
    EXPECT_EQ (savedSetting (Slot::thruInToHost), "1");
}

TEST (MidiSetup, TheTwoInputsNeverShareADevice)
{
    CommandRig rig;
    rig.backend.addInput ("Keys In");
    auto& setup = openSetup (rig);

    // The controller takes "Keys In"; then MIDI IN takes it: the controller closes.
    ASSERT_FALSE (openPortMenu (rig, setup, MIDI_Setup::kbcCommand).isEmpty());
    ASSERT_TRUE (chooseMenuItem ("Keys In"));
    EXPECT_EQ (setup.boxText (MIDI_Setup::kbcCommand), "Keys In");
    ASSERT_FALSE (openPortMenu (rig, setup, MIDI_Setup::midiInCommand).isEmpty());
    ASSERT_TRUE (chooseMenuItem ("Keys In"));
    EXPECT_EQ (setup.boxText (MIDI_Setup::midiInCommand), "Keys In");
    EXPECT_EQ (setup.boxText (MIDI_Setup::kbcCommand), "NONE");
    EXPECT_EQ (savedSetting (Slot::kbcInPort), "0");

    // The controller cannot take the MIDI IN device either.
    ASSERT_FALSE (openPortMenu (rig, setup, MIDI_Setup::kbcCommand).isEmpty());
    ASSERT_TRUE (chooseMenuItem ("Keys In"));
    EXPECT_EQ (setup.boxText (MIDI_Setup::kbcCommand), "NONE");
    EXPECT_FALSE (setup.isPortOpen (MIDI_Setup::kbcCommand));
}

TEST (MidiSetup, ASavedDeviceThatIsGoneIsShownByItsNameAsMissing)
{
    CommandRig rig;
    rig.hub().settings.set (Slot::midiOutPort, "7");
    rig.hub().settings.set (Slot::midiOutPortName, "USB Interface");
    auto& setup = openSetup (rig);
    EXPECT_EQ (setup.boxText (MIDI_Setup::midiOutCommand), "USB Interface (missing)");
}

TEST (MidiSetup, OkSavesAndClosesAndTheWindowFitsSmallEditors)
{
    CommandRig rig (452, 300);
    auto& setup = openSetup (rig);
    EXPECT_TRUE (rig.editor->getLocalBounds().contains (rig.editor->getLocalArea (&setup, setup.getLocalBounds())));
    // Too narrow for the design's two columns: one column, at full size, whose
    // every control lies within the width (the rest scrolls down).
    EXPECT_TRUE (setup.isNarrow());
    EXPECT_EQ (setup.getLayoutScale(), 1.0f);
    for (juce::Component* c : std::initializer_list<juce::Component*> {&setup.getOkButton(), &setup.getScanButton(),
                                                                        &setup.getGlobalsButton(), &setup.getThruKbcHost(),
                                                                        &setup.getLatencyPanel()})
    {
        const auto area = setup.getLocalArea (c, c->getLocalBounds());
        EXPECT_GE (area.getX(), 0);
        EXPECT_LE (area.getRight(), setup.getWidth());
    }

    // OK closes the window and keeps the settings.
    setup.getOkButton().Action_But();
    pumpMessages (20);
    EXPECT_EQ (rig.main().getMidiSetup(), nullptr);
    EXPECT_TRUE (FileMan::SettingsFile().existsAsFile());
}

TEST (MidiSetup, TheLatencyValueOfTheHostsRateReachesTheHubAndTheSettings)
{
    CommandRig rig;
    rig.hub().hostIsLogic = 0;
    rig.hub().sampleRateIndex = 3; // 96000 Hz
    auto& setup = openSetup (rig);
    auto& latency = setup.getLatencyPanel();
    EXPECT_EQ (latency.getRateLabel().getText(), "96000 Hz");
    EXPECT_FALSE (latency.getModeLabel().isVisible());

    latency.getSlider().ValueChanging (40);
    pumpMessages (20);
    EXPECT_EQ (rig.hub().syncValues[3], 40);
    EXPECT_EQ (rig.hub().settings[Slot::firstUserDelay + 3], "40");
    EXPECT_EQ (savedSetting (Slot::firstUserDelay + 3), "40");
}

TEST (MidiSetup, InLogicTheBufferRangeChoosesABuiltInTableOrTheUserValue)
{
    CommandRig rig;
    rig.hub().hostIsLogic = 1;
    rig.hub().sampleRateIndex = 0;
    auto& setup = openSetup (rig);
    auto& latency = setup.getLatencyPanel();
    ASSERT_TRUE (latency.getModeLabel().isVisible());

    latency.chooseMode (MIDI_Sync::smallMode);
    EXPECT_FALSE (latency.getSlider().isVisible());
    EXPECT_EQ (rig.hub().syncMode, MIDI_Sync::smallMode);
    EXPECT_EQ (MIDI_Sync::offsetMs (rig.hub().syncMode, rig.hub().syncValues, 0), 66);

    latency.chooseMode (MIDI_Sync::userMode);
    EXPECT_TRUE (latency.getSlider().isVisible());
    EXPECT_EQ (rig.hub().syncValues[MIDI_SyncPanel::logicValueIndex], 0);
    latency.getSlider().ValueChanging (25);
    pumpMessages (20);
    EXPECT_EQ (rig.hub().syncMode, MIDI_Sync::userMode);
    EXPECT_EQ (rig.hub().settings[Slot::fixedDelay], "25");
}

//==============================================================================
TEST (ConnectionScan, FindsTheModelBehindTheThirdInputAndSecondOutputAndKeepsThem)
{
    CommandRig rig;
    rig.backend.addOutput ("Other Out");
    rig.backend.addInput ("Keys A");
    rig.backend.addInput ("Keys B");
    rig.model.detach();
    rig.model.attach (rig.backend, 1, 2);
    auto& setup = openSetup (rig);

    rig.click (setup.getScanButton());
    ASSERT_NE (rig.main().getScanWindow(), nullptr);
    EXPECT_TRUE (rig.hub().scanActive);
    ASSERT_TRUE (runUntil (rig, [&] { return rig.hub().globalsAnswered; }));

    // The model's globals are right: the window closes by itself.
    ASSERT_TRUE (runUntil (rig, [&] { return rig.main().getScanWindow() == nullptr; }, 3000));
    EXPECT_EQ (savedSetting (Slot::midiInPort), "3");
    EXPECT_EQ (savedSetting (Slot::midiOutPort), "2");
    EXPECT_FALSE (rig.hub().scanActive);
    EXPECT_EQ (setup.boxText (MIDI_Setup::midiInCommand), "Keys B");
    EXPECT_EQ (setup.getStatusLabel().getText(), MainComp::onLineText);
}

TEST (ConnectionScan, WrongGlobalsGiveTheWarningLines)
{
    CommandRig rig;
    rig.model.globals[8] = 1; // parameters sent as CC, not NRPN
    auto& setup = openSetup (rig);
    rig.click (setup.getScanButton());
    ASSERT_TRUE (runUntil (rig, [&] { return rig.hub().globalsAnswered; }));
    ASSERT_TRUE (runUntil (rig, [&] { return !rig.main().getScanWindow()->getScan().advice.isEmpty(); }, 3000));

    auto* window = rig.main().getScanWindow();
    EXPECT_EQ (window->getScan().advice, juce::StringArray ("- Parameter send = NRPN"));
    // One line of advice: the window follows the scan to 70 pixels.
    EXPECT_TRUE (pumpUntilTrue ([window] { return window->getHeight() == 70; }, 2000));
    rig.click (*window);
    EXPECT_EQ (rig.main().getScanWindow(), nullptr);
}

TEST (ConnectionScan, NothingAnsweringGivesUpAndTheSavedPortsComeBack)
{
    CommandRig rig;
    rig.backend.addOutput ("Other Out");
    rig.model.faults.silent = true;
    auto& setup = openSetup (rig);
    rig.click (setup.getScanButton());

    ASSERT_TRUE (runUntil (rig, [&] { return rig.main().getScanWindow()->getScan().gaveUp; }));
    auto* window = rig.main().getScanWindow();
    // The window follows the scan's face on its next repaint (every 100 ms).
    ASSERT_TRUE (pumpUntilTrue ([window] { return window->getHostSettingsLink().isVisible(); }, 2000));
    rig.click (window->getHostSettingsLink());
    EXPECT_TRUE (window->isHelpShown());

    // The scan left the last pair it tried open; closing it brings back port 1 / 1.
    rig.click (*window);
    EXPECT_EQ (rig.main().getScanWindow(), nullptr);
    EXPECT_FALSE (rig.hub().scanActive);
    EXPECT_EQ (setup.boxText (MIDI_Setup::midiOutCommand), "Synth Out");
    const int before = rig.model.requestsReceived;
    rig.hub().getPOLL();
    rig.settle();
    EXPECT_EQ (rig.model.requestsReceived, before + 1); // through Synth Out again
}

TEST (ConnectionScan, AFirstStartWithoutSettingsScansAndTheAboutPanelLeavesItRunning)
{
    CommandRig rig;
    rig.closeEditor();
    rig.model.faults.silent = true;
    rig.hub().settingsDefaulted = true;
    rig.hub().globalsAnswered = false;
    rig.hub().aboutShown = false;
    rig.openEditor();

    ASSERT_NE (rig.main().getAboutPanel(), nullptr);
    ASSERT_NE (rig.main().getScanWindow(), nullptr);
    EXPECT_TRUE (rig.hub().scanActive);
    rig.main().Show_Window (MainComp::aboutWindowId, false, 0);
    EXPECT_NE (rig.main().getScanWindow(), nullptr);

    // Nothing has answered yet: the next opening scans again.
    rig.closeEditor();
    EXPECT_FALSE (rig.hub().scanActive); // closing the editor ended the scan
    rig.openEditor();
    EXPECT_NE (rig.main().getScanWindow(), nullptr);
}

//==============================================================================
TEST (GlobalsWindow, ShowsTheModelsGlobalsAndSendsEachEditAsNrpn)
{
    CommandRig rig;
    rig.model.globals[5] = 0; // local control off
    auto& setup = openSetup (rig);
    rig.click (setup.getGlobalsButton());
    rig.settle();
    auto* panel = dynamic_cast<Global_Container*> (setup.getGlobalsPanel());
    ASSERT_NE (panel, nullptr);
    EXPECT_FALSE (setup.getAdviceLabel().isVisible());
    EXPECT_FALSE (panel->isAlwaysOnTop());
    EXPECT_EQ (panel->getControl (5).getValue().value(), 0);

    // Local control on: NRPN 384 + 5 reaches the model.
    rig.click (panel->getControl (5));
    rig.settle();
    EXPECT_EQ (rig.model.globals[5], 1);

    // GLOBALS again closes it and the advice comes back.
    rig.click (setup.getGlobalsButton());
    EXPECT_EQ (setup.getGlobalsPanel(), nullptr);
    EXPECT_TRUE (setup.getAdviceLabel().isVisible());
}
