// Undo and redo through the real editor: gestures made with real mouse
// events, undone and redone through the EDIT menu and the keys, against the
// real processor and the synthesizer model on virtual ports.

#include "CommandTestSupport.h"
#include "EditorTestSupport.h"
#include "KeyboardTestSupport.h"

#include "device/EditHistory.h"

#include <cmath>
#include <set>

using namespace korvane;
using namespace korvane::test;

namespace
{
    /** What the host hears: values and gestures per parameter. */
    struct HostEar final : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
        {
            if (open.count (index) != 0)
                insideGesture.insert (index);
            else
                outsideGesture.insert (index);
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
        {
            open.insert (index);
        }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { open.erase (index); }

        void clear()
        {
            insideGesture.clear();
            outsideGesture.clear();
        }

        std::set<int> open, insideGesture, outsideGesture;
    };

    void dragKnobUp (EditorRig& rig, int controlNumber, float pixels)
    {
        rig.dragKnobUp (controlNumber, pixels);
        rig.settle();
    }

    int firstSwitchControl (EditorRig& rig)
    {
        for (int n = 0; n < rig.panel().getNumControls(); ++n)
            if (auto* c = rig.panel().getControl (n);
                c != nullptr && c->kind == StsCont::switchLed && c->isLayered() && c->isShowing())
                return n;
        return -1;
    }

    /** Everything an entry can change, as the editor, the synthesizer and the host see it. */
    struct Snapshot
    {
        explicit Snapshot (CommandRig& rig)
            : program (rig.hub().programBank->Patch_Get()), slot (rig.hub().history().slotRecord (0, 11)),
              modelSlot (rig.model.program (0, 11)), lcdName (rig.panel().getLcd().getName())
        {
        }

        void expectMatches (CommandRig& rig) const
        {
            EXPECT_EQ (rig.hub().programBank->Patch_Get(), program);
            EXPECT_TRUE (CommandRig::modelHolds (rig.model.editBuffer, program)) << "the synthesizer's edit buffer";
            EXPECT_EQ (rig.hub().history().slotRecord (0, 11), slot) << "the bank copy";
            EXPECT_EQ (rig.model.program (0, 11), modelSlot) << "the synthesizer's memory";
            EXPECT_EQ (rig.panel().getLcd().getName(), lcdName);
            // Every control of the layer shown shows the program's value.
            for (int n = 0; n < rig.panel().getNumControls(); ++n)
                if (auto* c = rig.panel().getControl (n); c != nullptr && c->isShowing() && c->parameter() < recordSize)
                    if (const int v = program[c->parameter()]; v >= c->minimum && v <= c->maximum)
                        EXPECT_EQ (c->value, v) << "control " << n;
        }

        ByteArray program, slot;
        model::KorvaneSynthModel::Program modelSlot;
        juce::String lcdName;
    };

    bool chooseEditItem (CommandRig& rig, const juce::String& text)
    {
        if (!rig.openMenuWith (rig.barButton (MainComp::editButtonId)))
            return false;
        const bool chosen = chooseMenuItem (text);
        if (!chosen)
            dismissMenus();
        rig.settle();
        return chosen;
    }
} // namespace

//==============================================================================
TEST (EditorHistory, EveryGestureUndoesAndRedoesThroughTheEditMenu)
{
    struct Case
    {
        const char* name;
        int layer;
        std::function<void (CommandRig&)> setUp, action;
        std::function<juce::String (CommandRig&)> entryName;
        int parameter; // the host must see it inside a gesture; -1 for none
    };

    const auto nothing = [] (CommandRig&) {};
    const Case cases[] = {
        {"knob drag on A", 0, nothing, [] (CommandRig& r) { dragKnobUp (r, 15, 40.0f); },
         [] (CommandRig&) { return EditHistory::parameterEntryName (15); }, 15},
        {"knob drag on B", 1, nothing, [] (CommandRig& r) { dragKnobUp (r, 15, 30.0f); },
         [] (CommandRig&) { return EditHistory::parameterEntryName (215); }, 215},
        {"switch on B", 1, nothing,
         [] (CommandRig& r)
         {
             const int n = firstSwitchControl (r);
             ASSERT_GE (n, 0);
             r.click (r.control (n));
             r.settle();
         },
         [] (CommandRig& r)
         { return EditHistory::parameterEntryName (r.control (firstSwitchControl (r)).parameter()); },
         -1},
        {"program from the LCD menu", 0,
         [] (CommandRig& r)
         {
             // The bank copy is known to hold what the synthesizer holds, so
             // selecting a slot shows the copy without asking for the edit buffer.
             for (int p = 0; p < programsPerBank; ++p)
             {
                 const auto slot = r.hub().history().slotRecord (0, p);
                 for (int i = 0; i < model::KorvaneSynthModel::programBytes; ++i)
                     r.model.program (0, p)[(size_t) i] = slot[i];
                 r.hub().synthMemory.remember (0, p, slot);
             }
         },
         [] (CommandRig& r)
         {
             ASSERT_TRUE (r.clickLcdField (r.panel().getLcd(), LCD_Comp::numberClicked));
             ASSERT_NE (waitForMenu(), nullptr);
             ASSERT_TRUE (chooseMenuItem (openMenuRows()[3 + 6].text));
             r.settle();
         },
         [] (CommandRig& r) { return "Select '" + r.hub().bankA->get_ProgramName (6).trim() + "'"; }, -1},
        {"paste", 0,
         [] (CommandRig& r)
         {
             r.hub().programBank->Patch_Set (CommandRig::recordNamed ("Copied Lead", 3));
             r.main().CopyProgram (false, 0, 0);
             r.hub().programBank->Patch_Set (CommandRig::recordNamed ("Other", 9));
         },
         [] (CommandRig& r)
         { ASSERT_TRUE (chooseEditItem (r, "Paste " + juce::String ("Copied Lead").paddedRight (' ', 16))); },
         [] (CommandRig&) { return juce::String ("Paste 'Copied Lead'"); }, 0},
        {"write", 0,
         [] (CommandRig& r)
         {
             // The synthesizer's memory and the bank copy agree on the slot to begin with.
             const auto slot = r.hub().history().slotRecord (0, 11);
             for (int i = 0; i < model::KorvaneSynthModel::programBytes; ++i)
                 r.model.program (0, 11)[(size_t) i] = slot[i];
         },
         [] (CommandRig& r)
         {
             r.main().WriteProgram ("Written", 4, 0, 11, true);
             r.settle();
         },
         [] (CommandRig&) { return juce::String ("Write A:012"); }, -1},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CommandRig rig;
        if (c.layer == 1)
            rig.main().SwitchLayers (1);
        c.setUp (rig);
        // The synthesizer starts from the program shown.
        rig.main().TransmitBuffer();
        rig.settle();
        HostEar ear;
        rig.processor->addListener (&ear);

        const Snapshot before (rig);
        c.action (rig);
        ASSERT_EQ (rig.hub().history().numEntries(), 1) << "one gesture, one entry";
        const auto name = c.entryName (rig);
        const Snapshot after (rig);

        ear.clear();
        ASSERT_TRUE (chooseEditItem (rig, "Undo " + name));
        before.expectMatches (rig);
        if (c.parameter >= 0)
        {
            EXPECT_EQ (ear.insideGesture.count (c.parameter), 1u) << "the host saw the undo inside a gesture";
            EXPECT_TRUE (ear.outsideGesture.empty());
        }

        ASSERT_TRUE (chooseEditItem (rig, "Redo " + name));
        after.expectMatches (rig);
        rig.processor->removeListener (&ear);
    }
}

TEST (EditorHistory, TheEditMenuGreysItsItemsWhenThereIsNothingToUndoOrRedo)
{
    CommandRig rig;
    auto enabledOf = [&rig] (int row)
    {
        juce::PopupMenu::MenuItemIterator items (rig.main().editMenu());
        for (int i = 0; i <= row && items.next();)
            if (++i > row)
                return items.getItem().isEnabled;
        return false;
    };
    EXPECT_FALSE (enabledOf (0));
    EXPECT_FALSE (enabledOf (1));

    dragKnobUp (rig, 15, 20.0f);
    EXPECT_TRUE (enabledOf (0));
    EXPECT_FALSE (enabledOf (1));
    rig.main().undoEdit();
    EXPECT_FALSE (enabledOf (0));
    EXPECT_TRUE (enabledOf (1));
}

TEST (EditorHistory, AHardwareKnobTurnedBetweenAnEditAndItsUndoStays)
{
    CommandRig rig;
    const int before = rig.hub().Program_Param_Get (15);
    dragKnobUp (rig, 15, 30.0f);
    ASSERT_NE (rig.hub().Program_Param_Get (15), before);

    rig.model.turnKnob (16, 99);
    rig.settle();
    ASSERT_EQ (rig.hub().Program_Param_Get (16), 99);
    EXPECT_EQ (rig.hub().history().numEntries(), 1) << "a value from the synthesizer is no entry";

    rig.main().undoEdit();
    rig.settle();
    EXPECT_EQ (rig.hub().Program_Param_Get (15), before);
    EXPECT_EQ ((int) rig.model.editBuffer[15], before);
    EXPECT_EQ (rig.hub().Program_Param_Get (16), 99);
    EXPECT_EQ (rig.control (16).value, 99);
    EXPECT_EQ (rig.control (15).value, before);
}

TEST (EditorHistory, TheHistoryOutlivesTheEditorWindow)
{
    CommandRig rig;
    const int before = rig.hub().Program_Param_Get (15);
    dragKnobUp (rig, 15, 30.0f);
    const int after = rig.hub().Program_Param_Get (15);

    rig.closeEditor();
    rig.openEditor();
    // The new window takes the focus, as the rig's first one did (a menu needs it).
    rig.mouse.reset();
    rig.mouse = std::make_unique<MouseDriver> (*rig.editor, MouseDriver::Focus::take);

    ASSERT_TRUE (chooseEditItem (rig, "Undo " + EditHistory::parameterEntryName (15)));
    EXPECT_EQ (rig.hub().Program_Param_Get (15), before);
    EXPECT_EQ (rig.control (15).value, before);
    ASSERT_TRUE (chooseEditItem (rig, "Redo " + EditHistory::parameterEntryName (15)));
    EXPECT_EQ (rig.control (15).value, after);
}

TEST (EditorHistory, TheKeysUndoAndRedoOnlyOnceTheEditorHoldsTheFocus)
{
    EditorRig rig (false, 1216, 880);
    FakeKeys keys;
    ASSERT_TRUE (keys.ok()) << "no XTEST on the test's display";
    if (auto* peer = rig.editor->getPeer())
        keys.setTargetWindow ((unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle());

    constexpr unsigned long control = 0xffe3, shift = 0xffe1, z = 'z', y = 'y';
    auto chord = [&keys] (std::initializer_list<unsigned long> mods, unsigned long key)
    {
        for (auto m : mods)
            keys.press (m);
        keys.tap (key);
        for (auto m : mods)
            keys.release (m);
        pumpMessages (50);
    };

    const int before = rig.hub().Program_Param_Get (15);
    dragKnobUp (rig, 15, 30.0f);
    const int after = rig.hub().Program_Param_Get (15);
    ASSERT_NE (before, after);

    // A plug-in editor takes no keys of its own accord: nothing holds the focus yet.
    chord ({control}, z);
    EXPECT_EQ (rig.hub().Program_Param_Get (15), after);

    auto& strip = rig.main().getKeyboard().getKeyPlay();
    const auto at = rig.centreOf (strip);
    rig.mouse->click (at.x, at.y);
    ASSERT_TRUE (pumpUntil ([&] { return strip.hasKeyboardFocus (false); }));

    chord ({control}, z);
    EXPECT_TRUE (pumpUntil ([&] { return rig.hub().Program_Param_Get (15) == before; }));
    chord ({control, shift}, z);
    EXPECT_TRUE (pumpUntil ([&] { return rig.hub().Program_Param_Get (15) == after; }));
    chord ({control}, z);
    EXPECT_TRUE (pumpUntil ([&] { return rig.hub().Program_Param_Get (15) == before; }));
    chord ({control}, y);
    EXPECT_TRUE (pumpUntil ([&] { return rig.hub().Program_Param_Get (15) == after; }));
}

TEST (EditorHistory, CompareThroughTheEditMenuShowsTheStoredProgramAndTheLcdSaysSo)
{
    for (const int width : {452, 1459})
    {
        SCOPED_TRACE (width);
        CommandRig rig (width, (int) (width * 692 / 1216));
        auto& hub = rig.hub();
        const auto stored = hub.history().slotRecord (0, 0);
        dragKnobUp (rig, 15, 30.0f);
        const auto edited = hub.programBank->Patch_Get();
        ASSERT_NE (edited, stored);

        ASSERT_TRUE (chooseEditItem (rig, "Compare with A:001"));
        EXPECT_EQ (hub.programBank->Patch_Get(), stored);
        EXPECT_TRUE (CommandRig::modelHolds (rig.model.editBuffer, stored));
        auto& lcd = rig.panel().getLcd();
        EXPECT_TRUE (lcd.hasCompareMark());
        EXPECT_TRUE (writePng (lcd.createComponentSnapshot (lcd.getLocalBounds()),
                               "lcd-compare-" + juce::String (width) + ".png"));

        ASSERT_TRUE (chooseEditItem (rig, "Compare with A:001"));
        EXPECT_EQ (hub.programBank->Patch_Get(), edited);
        EXPECT_TRUE (CommandRig::modelHolds (rig.model.editBuffer, edited));
        EXPECT_FALSE (lcd.hasCompareMark());
        EXPECT_EQ (hub.history().slotRecord (0, 0), stored) << "comparing stores nothing";
    }
}

// Where the bar has room right of the status text it shows Undo, Redo and
// Compare; they do what the EDIT menu's items do. Narrower, the menu alone.
TEST (EditorHistory, TheBarsHistoryButtonsShowWhereTheyFitAndActAsTheMenuDoes)
{
    for (const int width : {452, 800, 1024})
    {
        SCOPED_TRACE (width);
        CommandRig narrow (width, 692);
        EXPECT_FALSE (narrow.main().getAppBar().getHistoryButton (AppBar::undoId)->isVisible());
    }

    for (const int width : {1216, 1459})
    {
        SCOPED_TRACE (width);
        CommandRig rig (width, 692);
        auto& bar = rig.main().getAppBar();
        const auto statusText = bar.getStatusLabel().getBounds().getX()
                                + (int) std::ceil (bar.getStatusLabel().textWidth (bar.getStatusLabel().getText()));
        for (const int id : {AppBar::undoId, AppBar::redoId, AppBar::compareId})
        {
            auto* button = bar.getHistoryButton (id);
            ASSERT_NE (button, nullptr);
            EXPECT_TRUE (button->isVisible());
            EXPECT_TRUE (bar.getLocalBounds().contains (button->getBounds()));
            EXPECT_GT (button->getX(), statusText) << "clear of the status text";
        }

        const int before = rig.hub().Program_Param_Get (15);
        dragKnobUp (rig, 15, 30.0f);
        const int after = rig.hub().Program_Param_Get (15);
        ASSERT_NE (after, before);

        rig.click (*bar.getHistoryButton (AppBar::undoId));
        rig.settle();
        EXPECT_EQ (rig.hub().Program_Param_Get (15), before);
        EXPECT_EQ ((int) rig.model.editBuffer[15], before);
        rig.click (*bar.getHistoryButton (AppBar::redoId));
        rig.settle();
        EXPECT_EQ (rig.hub().Program_Param_Get (15), after);
        EXPECT_EQ (rig.control (15).value, after);

        // Compare shows the stored program and marks the LCD; again, back to the edit.
        const auto stored = rig.hub().history().slotRecord (rig.hub().currentBank, rig.hub().currentProgram);
        rig.click (*bar.getHistoryButton (AppBar::compareId));
        rig.settle();
        EXPECT_TRUE (rig.hub().history().isComparing());
        EXPECT_EQ (rig.hub().Program_Param_Get (15), (int) stored[15]);
        EXPECT_TRUE (rig.panel().getLcd().hasCompareMark());
        rig.click (*bar.getHistoryButton (AppBar::compareId));
        rig.settle();
        EXPECT_FALSE (rig.hub().history().isComparing());
        EXPECT_EQ (rig.hub().Program_Param_Get (15), after);
    }
}
