// The MIDI setup window, the connection scan and the globals window through
// the real editor, with the synthesizer model behind one pair of virtual
// ports among others.

#include "CommandTestSupport.h"

#include "editor/Global_Container.h"
#include "files/FileMan.h"
#include "files/UserGuide.h"
#include "files/SettingsLayout.h"

#include <algorithm>
#include <functional>
#include <vector>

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

    /** Ends the session (the settings file is written as the hub goes),
        lets between() act on the files, and starts the next session on the
        same devices, its editor open. */
    void restart (CommandRig& rig, const std::function<void()>& between = {})
    {
        rig.closeEditor();
        rig.processor.reset();
        if (between)
            between();
        rig.processor = std::make_unique<TonexaAudioProcessor> (rig.backend);
        rig.hub().aboutShown = true;
        rig.processor->editorWidth = 1216;
        rig.processor->editorHeight = 692;
        rig.openEditor();
        rig.mouse.reset();
        rig.mouse = std::make_unique<MouseDriver> (*rig.editor, MouseDriver::Focus::take);
    }

    /** Restarts on a settings file of the defaults with these slots changed. */
    void restartWithSettings (CommandRig& rig, std::initializer_list<std::pair<int, const char*>> changed)
    {
        restart (rig,
                 [&changed]
                 {
                     auto slots = MidiCntrState::DefaultSettings();
                     for (const auto& [slot, value] : changed)
                         slots.set (slot, value);
                     ASSERT_TRUE (FileMan::SettingsFile().replaceWithText (MidiCntrState::ArrayToString (slots)));
                 });
    }

    /** The rows of the open menu that carry a tick. */
    std::vector<int> tickedRows()
    {
        std::vector<int> ticked;
        const auto rows = openMenuRows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].ticked)
                ticked.push_back ((int) i);
        return ticked;
    }

    /** Whether the open menu's window lies on the screen. */
    bool menuOnScreen()
    {
        auto* menu = openMenuWindow();
        const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);
        return menu != nullptr && screen.contains (menu->getScreenBounds());
    }

    /** Whether the strip of the setup window between a port box and the
        controls right of it shows nothing but the panel, i.e. the box's text
        stayed inside the box. */
    bool rightOfBoxIsBare (MIDI_Setup& setup, int command)
    {
        const auto box = setup.boxArea (command);
        const auto image = setup.createComponentSnapshot (setup.getLocalBounds(), true, 1.0f);
        const auto panel = image.getPixelAt (box.getRight() + 2, box.getY());
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getRight() + 2; x < box.getRight() + 18; ++x)
                if (image.getPixelAt (x, y) != panel)
                    return false;
        return true;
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

TEST (MidiSetup, DeviceNamesOfAnyScriptAndLengthAreListedAndStayInTheirBoxes)
{
    const auto accented = juce::String::fromUTF8 ("S\xc3\xa9quenceur \xc3\xbc \xf0\x9f\x8e\xb9");
    const auto longName = juce::String::repeatedString ("Long Interface ", 20);
    ASSERT_EQ (longName.length(), 300);

    CommandRig rig;
    for (auto& name : {accented, longName, juce::String ("Line\nBreak\x7f")})
    {
        rig.backend.addInput (name);
        rig.backend.addOutput (name);
    }
    auto& setup = openSetup (rig);

    // Letters of every script are kept; a control character is shown as '?'.
    EXPECT_EQ (openPortMenu (rig, setup, MIDI_Setup::midiInCommand),
               (juce::StringArray {"NONE", "Synth In", accented, longName, "Line?Break?"}));
    EXPECT_TRUE (menuOnScreen()) << "a 300-character row must not push the menu off the screen";
    ASSERT_TRUE (chooseMenuItem (accented));
    rig.settle();
    EXPECT_EQ (setup.boxText (MIDI_Setup::midiInCommand), accented);
    EXPECT_EQ (savedSetting (Slot::midiInPortName), accented) << "the name goes through the file unchanged";

    // The long name, as controller input and as output: the boxes cut it short.
    for (int command : {MIDI_Setup::kbcCommand, MIDI_Setup::midiOutCommand})
    {
        SCOPED_TRACE (command);
        ASSERT_FALSE (openPortMenu (rig, setup, command).isEmpty());
        EXPECT_TRUE (menuOnScreen());
        ASSERT_TRUE (chooseMenuItem (longName));
        rig.settle();
        EXPECT_TRUE (setup.isPortOpen (command));
        EXPECT_EQ (setup.boxText (command), longName);
        EXPECT_TRUE (rightOfBoxIsBare (setup, command));
    }
    EXPECT_TRUE (rightOfBoxIsBare (setup, MIDI_Setup::midiInCommand));
}

TEST (MidiSetup, OfTwoDevicesWithOneNameTheChosenOneStaysChosenAndIsNumbered)
{
    CommandRig rig;
    for (int i = 0; i < 2; ++i)
    {
        rig.backend.addInput ("Dual In");
        rig.backend.addOutput ("Dual Out");
    }
    auto& setup = openSetup (rig);

    EXPECT_EQ (openPortMenu (rig, setup, MIDI_Setup::midiOutCommand),
               (juce::StringArray {"NONE", "Synth Out", "Dual Out", "Dual Out #2"}));
    ASSERT_TRUE (chooseMenuRow (3));
    rig.settle();
    EXPECT_TRUE (rig.backend.outputPort (2)->isOpen());
    EXPECT_FALSE (rig.backend.outputPort (1)->isOpen());
    EXPECT_EQ (setup.boxText (MIDI_Setup::midiOutCommand), "Dual Out #2");
    EXPECT_EQ (savedSetting (Slot::midiOutPort), "3");
    EXPECT_EQ (savedSetting (Slot::midiOutPortName), "Dual Out");

    // The second device of the name for MIDI IN, the first for the controller:
    // two devices, so both open.
    ASSERT_FALSE (openPortMenu (rig, setup, MIDI_Setup::midiInCommand).isEmpty());
    ASSERT_TRUE (chooseMenuRow (3));
    ASSERT_FALSE (openPortMenu (rig, setup, MIDI_Setup::kbcCommand).isEmpty());
    ASSERT_TRUE (chooseMenuRow (2));
    rig.settle();
    EXPECT_EQ (setup.boxText (MIDI_Setup::midiInCommand), "Dual In #2");
    EXPECT_EQ (setup.boxText (MIDI_Setup::kbcCommand), "Dual In");
    EXPECT_TRUE (setup.isPortOpen (MIDI_Setup::kbcCommand));

    // The next session opens the same devices, though the first of the name
    // comes first in the lists, and the menus tick them.
    restart (rig);
    auto& next = openSetup (rig);
    EXPECT_TRUE (rig.backend.outputPort (2)->isOpen());
    EXPECT_FALSE (rig.backend.outputPort (1)->isOpen());
    EXPECT_TRUE (rig.backend.inputPort (2)->isStarted());
    EXPECT_TRUE (rig.backend.inputPort (1)->isStarted()) << "the controller keeps the other device";
    EXPECT_EQ (next.boxText (MIDI_Setup::midiOutCommand), "Dual Out #2");
    EXPECT_EQ (next.boxText (MIDI_Setup::midiInCommand), "Dual In #2");
    EXPECT_EQ (next.boxText (MIDI_Setup::kbcCommand), "Dual In");
    ASSERT_FALSE (openPortMenu (rig, next, MIDI_Setup::midiOutCommand).isEmpty());
    EXPECT_EQ (tickedRows(), (std::vector<int> {3}));
    dismissMenus();
}

TEST (MidiSetup, ASettingsFileWithPortNumbersBeyondTheListOpensNothingAndNamesTheMissingPorts)
{
    CommandRig rig;
    restartWithSettings (rig, {{Slot::midiInPort, "9"},
                               {Slot::midiInPortName, "Old Interface In"},
                               {Slot::midiOutPort, "2147483647"},
                               {Slot::midiOutPortName, "Old Interface Out"},
                               {Slot::kbcInPort, "100"}, // the default: no controller
                               {Slot::kbcInPortName, "0"}});
    ASSERT_FALSE (rig.hub().settingsDefaulted);
    auto& setup = openSetup (rig);

    EXPECT_EQ (setup.boxText (MIDI_Setup::midiInCommand), "Old Interface In (missing)");
    EXPECT_EQ (setup.boxText (MIDI_Setup::midiOutCommand), "Old Interface Out (missing)");
    EXPECT_EQ (setup.boxText (MIDI_Setup::kbcCommand), "NONE") << "no name behind the number: nothing was chosen";
    for (int command : {MIDI_Setup::midiInCommand, MIDI_Setup::midiOutCommand, MIDI_Setup::kbcCommand})
        EXPECT_FALSE (setup.isPortOpen (command)) << command;
    EXPECT_FALSE (rig.backend.outputPort (0)->isOpen());
    EXPECT_EQ (setup.getStatusLabel().getText(), MainComp::offLineText);

    // The menus list what is there and tick nothing; a choice mends the setting.
    EXPECT_EQ (openPortMenu (rig, setup, MIDI_Setup::midiOutCommand), (juce::StringArray {"NONE", "Synth Out"}));
    EXPECT_TRUE (tickedRows().empty());
    ASSERT_TRUE (chooseMenuItem ("Synth Out"));
    rig.settle();
    EXPECT_EQ (savedSetting (Slot::midiOutPort), "1");
    EXPECT_EQ (setup.boxText (MIDI_Setup::midiOutCommand), "Synth Out");
}

TEST (MidiSetup, EverySwitchReadsBackAfterARestartAsItWasLeft)
{
    CommandRig rig;
    using Getter = Check_But& (MIDI_Setup::*) ();
    struct Switch
    {
        const char* name;
        Getter box;
        std::atomic<bool> MidiCntrState::*flag;
        int slot;
    };
    const Switch switches[] = {
        {"host -> out", &MIDI_Setup::getThruHostOut, &MidiCntrState::thruHostToOut, Slot::thruHostToOut},
        {"clock", &MIDI_Setup::getClockBox, &MidiCntrState::clockOn, Slot::clock},
        {"monitoring", &MIDI_Setup::getThruMonitor, &MidiCntrState::thruHostMonitor, Slot::thruHostMonitor},
        {"controller -> host", &MIDI_Setup::getThruKbcHost, &MidiCntrState::thruKbcToHost, Slot::thruKbcToHost},
        {"in -> host", &MIDI_Setup::getThruInHost, &MidiCntrState::thruInToHost, Slot::thruInToHost},
    };

    // Every switch turned over, twice: each state comes back after a restart.
    for (const bool hostOutOn : {false, true})
    {
        auto& setup = openSetup (rig);
        ASSERT_EQ ((setup.*switches[0].box)().getValue(), !hostOutOn);
        for (const auto& s : switches)
            rig.click ((setup.*s.box)());
        rig.click (setup.getOkButton());
        restart (rig);

        auto& next = openSetup (rig);
        for (const auto& s : switches)
        {
            SCOPED_TRACE (s.name);
            const bool expected = s.slot == Slot::thruHostToOut ? hostOutOn : !hostOutOn;
            EXPECT_EQ ((next.*s.box)().getValue(), expected);
            EXPECT_EQ ((rig.hub().*s.flag).load(), expected);
            EXPECT_EQ (savedSetting (s.slot), expected ? "1" : "0");
        }
        rig.click (next.getOkButton());
    }
}

TEST (MidiSetup, BadSwitchValuesAndAGoneDeviceAreShownAsWhatTheyAreAndMendedOnTheNextSave)
{
    CommandRig rig;
    // Number 1 now lists "Synth Out", which is not the device chosen.
    restartWithSettings (rig, {{Slot::thruSwitchesKept, "1"},
                               {Slot::thruHostToOut, "7"},
                               {Slot::thruHostMonitor, "yes"},
                               {Slot::clock, "-1"},
                               {Slot::midiOutPort, "1"},
                               {Slot::midiOutPortName, "Gone Out"}});
    auto& setup = openSetup (rig);

    EXPECT_EQ (setup.boxText (MIDI_Setup::midiOutCommand), "Gone Out (missing)");
    EXPECT_FALSE (setup.isPortOpen (MIDI_Setup::midiOutCommand));
    EXPECT_FALSE (rig.backend.outputPort (0)->isOpen()) << "another device under the gone one's number";
    EXPECT_TRUE (setup.getThruHostOut().getValue()) << "its default";
    EXPECT_FALSE (setup.getThruMonitor().getValue());
    EXPECT_FALSE (setup.getClockBox().getValue());

    rig.click (setup.getThruInHost());
    EXPECT_EQ (savedSetting (Slot::thruHostToOut), "1");
    EXPECT_EQ (savedSetting (Slot::thruHostMonitor), "0");
    EXPECT_EQ (savedSetting (Slot::clock), "0");
    EXPECT_EQ (savedSetting (Slot::midiOutPortName), "Gone Out") << "kept, so the device opens when it is back";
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
    // Below the advice, the guide's link; not installed here, it says where the guide is.
    auto& guide = window->getGuideLink();
    ASSERT_TRUE (guide.isVisible());
    EXPECT_TRUE (window->getLocalBounds().contains (guide.getBounds()));
    if (!UserGuide::find().existsAsFile())
    {
        rig.click (guide);
        EXPECT_EQ (guide.getButtonText(), UserGuide::notInstalledMessage);
        EXPECT_NE (rig.main().getScanWindow(), nullptr);
    }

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

TEST (GlobalsWindow, DumpsOfTheWrongLengthOrBeyondTheRangesAreShownAsStored)
{
    // Before each dump the hub holds the model's usual globals (Coarse 12,
    // shown "0"; channel 1; Poly Chain OFF). A dump's values are stored as
    // they come, at most 100 of them; a value beyond a row's texts is shown
    // as its number, a channel beyond 16 as nothing.
    struct Case
    {
        const char* name;
        int pairs, value;             // the model answers with pairs values, all value
        std::vector<juce::uint8> raw; // or, when given, this arrives instead
        const char *coarse, *channel, *polyChain;
    };
    const Case cases[] = {
        {"three values", 3, 2, {}, "-10", "CHANNEL 2", "OFF"},
        {"150 values", 150, 2, {}, "-10", "CHANNEL 2", "Out 8"},
        {"every value 255", 24, 255, {}, "243", "", "255"},
        // F7 is taken as the high nibble: 0x05 + 16 x 0xF7 = 117 (mod 256).
        {"cut inside a pair", 0, 0, {0xF0, 0x01, 0x23, 0x0F, 0x05, 0xF7}, "105", "CHANNEL 1", "OFF"},
        {"no value", 0, 0, {0xF0, 0x01, 0x23, 0x0F, 0xF7}, "0", "CHANNEL 1", "OFF"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CommandRig rig;
        if (c.raw.empty())
        {
            rig.model.faults.globalDumpValues = c.pairs;
            std::fill (rig.model.globals.begin(), rig.model.globals.end(), (juce::uint8) c.value);
        }
        else
        {
            rig.model.faults.silent = true;
        }
        auto& setup = openSetup (rig);
        rig.click (setup.getGlobalsButton());
        rig.settle();
        if (!c.raw.empty())
        {
            rig.backend.sendToInput (0, juce::MidiMessage (c.raw.data(), (int) c.raw.size()), rig.backend.nowMs());
            rig.settle();
        }

        auto* panel = dynamic_cast<Global_Container*> (setup.getGlobalsPanel());
        ASSERT_NE (panel, nullptr);
        EXPECT_TRUE (rig.hub().globalsAnswered);
        EXPECT_EQ (setup.getStatusLabel().getText(), MainComp::onLineText);
        EXPECT_EQ (rig.hub().globals.getSize(), (size_t) 100);
        EXPECT_EQ (panel->getControl (0).getValue().valueText(), c.coarse);
        EXPECT_EQ (panel->getControl (2).getValue().valueText(), c.channel);
        EXPECT_EQ (panel->getControl (3).getValue().valueText(), c.polyChain);
        panel->createComponentSnapshot (panel->getLocalBounds()); // every control painted with its value
    }
}

TEST (GlobalsWindow, AnEditFromAValueBeyondTheRangeLandsInsideIt)
{
    CommandRig rig;
    rig.model.globals[0] = 255; // Coarse: 0..24
    auto& setup = openSetup (rig);
    rig.click (setup.getGlobalsButton());
    rig.settle();
    auto* panel = dynamic_cast<Global_Container*> (setup.getGlobalsPanel());
    ASSERT_NE (panel, nullptr);

    // One wheel step up from 255 sends the top of the range.
    auto& coarse = panel->getControl (0);
    const auto at = rig.centreOf (coarse);
    rig.mouse->wheel (at.x, at.y, 1);
    rig.settle();
    EXPECT_EQ (rig.model.globals[0], 24);
    EXPECT_EQ (coarse.getValue().valueText(), "12");
}

TEST (MidiSetup, TheTransferRowSetsTheOutputDevicesPacingAndKeepsItByName)
{
    CommandRig rig;
    rig.backend.addOutput ("Other Out");
    auto& setup = openSetup (rig);
    EXPECT_EQ (setup.transferText (MIDI_Setup::transferPauseCommand), "Pause 0 ms");
    EXPECT_EQ (setup.transferText (MIDI_Setup::transferRateCommand), "3125 bytes/s");

    const auto openTransferMenu = [&] (int command)
    {
        const auto box = rig.editor->getLocalArea (&setup, setup.transferArea (command)).toFloat();
        rig.mouse->click (box.getCentreX(), box.getCentreY());
        return waitForMenu (2000) != nullptr;
    };
    ASSERT_TRUE (openTransferMenu (MIDI_Setup::transferPauseCommand));
    ASSERT_TRUE (chooseMenuItem ("Pause 50 ms"));
    ASSERT_TRUE (openTransferMenu (MIDI_Setup::transferRateCommand));
    ASSERT_TRUE (chooseMenuItem ("1000 bytes/s"));
    rig.settle();

    EXPECT_EQ (rig.hub().currentPacing(), (PortPacing{50, 1000}));
    EXPECT_EQ (setup.transferText (MIDI_Setup::transferPauseCommand), "Pause 50 ms");
    EXPECT_EQ (setup.transferText (MIDI_Setup::transferRateCommand), "1000 bytes/s");
    EXPECT_EQ (TransferSettings::fromValues (
                   MidiCntrState::StringToArray (FileMan::SettingsFile().loadFileAsString()))
                   .pacingFor ("Synth Out"),
               (PortPacing{50, 1000}));

    // In both layouts the row stands clear of the latency panel, the buttons and the switches.
    for (const int width : {MIDI_Setup::designWidth, MIDI_Setup::narrowWidth})
    {
        SCOPED_TRACE (width);
        setup.setSize (width, 700);
        const auto inSetup = [&setup] (juce::Component& c) { return setup.getLocalArea (&c, c.getLocalBounds()); };
        for (const int command : {MIDI_Setup::transferPauseCommand, MIDI_Setup::transferRateCommand})
        {
            const auto box = setup.transferArea (command);
            EXPECT_TRUE (setup.getLocalBounds().contains (box));
            for (juce::Component* other : {(juce::Component*) &setup.getLatencyPanel(), (juce::Component*) &setup.getOkButton(),
                                           (juce::Component*) &setup.getScanButton(), (juce::Component*) &setup.getClockBox(),
                                           (juce::Component*) &setup.getThruKbcHost()})
                EXPECT_FALSE (box.intersects (inSetup (*other))) << other->getName();
        }
        EXPECT_FALSE (setup.transferArea (MIDI_Setup::transferPauseCommand)
                          .intersects (setup.transferArea (MIDI_Setup::transferRateCommand)));
    }
    rig.main().ResizePanels();

    // Another device has its own pacing; the first one's comes back with it.
    ASSERT_FALSE (openPortMenu (rig, setup, MIDI_Setup::midiOutCommand).isEmpty());
    ASSERT_TRUE (chooseMenuItem ("Other Out"));
    rig.settle();
    EXPECT_EQ (setup.transferText (MIDI_Setup::transferPauseCommand), "Pause 0 ms");
    restart (rig);
    EXPECT_EQ (rig.hub().transfer.pacingFor ("Synth Out"), (PortPacing{50, 1000}));
}
