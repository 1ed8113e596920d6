// Undo and redo through the real editor: gestures made with real mouse
// events, undone and redone through the EDIT menu and the keys, against the
// real processor and the synthesizer model on virtual ports.

#include "EditorTestSupport.h"
#include "KeyboardTestSupport.h"
#include "SequencerTestSupport.h"

#include "device/EditHistory.h"
#include "editor/EditorPanelLayout.h"
#include "keyboard/RangeStrip.h"

#include <cmath>
#include <set>

using namespace korvane;
using namespace korvane::test;

namespace
{
    /** What the host hears: values and gestures per parameter. */
    struct HostEar final : juce::AudioProcessorListener
    {
        // A value counts as inside when a gesture for the same index is open at that moment. A
        // gesture on another parameter doesn't help: with 15 open, a value for 16 goes to
        // outsideGesture.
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

        // Leaves open alone, so a gesture that is under way when the ear is cleared still counts
        // its later values as inside.
        void clear()
        {
            insideGesture.clear();
            outsideGesture.clear();
        }

        // As sets, they record that a parameter was heard and not how often, so count() gives 0 or
        // 1. One index can be in both verdict sets if values came inside and outside a gesture.
        std::set<int> open, insideGesture, outsideGesture;
    };

    // Settling afterwards lets the editor's answer come back, so on return the knob shows the new
    // value as well as the stored program holding it.
    void dragKnobUp (EditorRig& rig, int controlNumber, float pixels)
    {
        rig.dragKnobUp (controlNumber, pixels);
        rig.settle();
    }

    /** The first control of a kind shown on the program page, or -1. */
    int firstControlOfKind (EditorRig& rig, int kind)
    {
        for (int n = 0; n < rig.panel().getNumControls(); ++n)
            if (auto* c = rig.panel().getControl (n);
                c != nullptr && c->kind == kind && c->isLayered() && c->isShowing())
                return n;
        return -1;
    }

    // The result can be -1, which callers must rule out before they hand it to control().
    int firstSwitchControl (EditorRig& rig)
    {
        return firstControlOfKind (rig, StsCont::switchLed);
    }

    /** Makes the synthesizer's memory hold what the bank copy holds in a slot. */
    void agreeOnSlot (CommandRig& rig, int bank, int program)
    {
        // The bank copy is the source. Its bytes go into the model's memory, which makes the two
        // equal, and remember() then tells the hub what that memory holds. Without the second step
        // the hub would not have been told of the match.
        const auto slot = rig.hub().history().slotRecord (bank, program);
        for (int i = 0; i < model::KorvaneSynthModel::programBytes; ++i)
            rig.model.program (bank, program)[(size_t) i] = slot[i];
        rig.hub().synthMemory.remember (bank, program, slot);
    }

    /** Drags from one point through the others and lets go at the last. */
    void dragThrough (EditorRig& rig, const std::vector<juce::Point<float>>& points)
    {
        // Needs at least one point, since front() and back() of an empty vector are undefined. The
        // pointer is moved to the start before the button goes down there.
        rig.mouse->move (points.front().x, points.front().y);
        rig.mouse->press (points.front().x, points.front().y);
        // Starts at 1 because point 0 was the press. Messages are pumped after each drag, so the
        // editor handles the points one by one along the way.
        for (size_t i = 1; i < points.size(); ++i)
        {
            rig.mouse->drag (points[i].x, points[i].y);
            pumpMessages (5);
        }
        rig.mouse->release (points.back().x, points.back().y);
        rig.settle();
    }

    /** A point well inside a white key of the program page's split strip. */
    juce::Point<float> splitKey (EditorRig& rig, int note)
    {
        // noteX is taken at the strip's current scale, and half a white key's width is added to
        // get away from the key's edge. The note must be a white key, as 60, 64, 67 and 72 are.
        auto& strip = rig.panel().getZoneStrip();
        const float s = strip.getScale();
        return rig.pointIn (strip, RangeStrip::noteX (note, s) + RangeStrip::whiteKeyWidth * s * 0.5f, 15.0f * s);
    }

    /** Everything an entry can change, as the editor, the synthesizer and the host see it. */
    struct Snapshot
    {
        // The records are held by value, so the later gesture, undo and redo don't alter a
        // snapshot already taken. Take it after the rig has settled, or it catches a state halfway
        // through.
        Snapshot (CommandRig& rig, int bankToWatch, int slotToWatch)
            : bank (bankToWatch), slotNumber (slotToWatch), program (rig.hub().programBank->Patch_Get()),
              slot (rig.hub().history().slotRecord (bank, slotNumber)),
              modelSlot (rig.model.program (bank, slotNumber)), lcdName (rig.panel().getLcd().getName())
        {
        }

        // The layer matters for the sequencer lanes alone; the controls name their own parameter.
        // The checks are EXPECTs, so one mismatch doesn't hide the others.
        void expectMatches (SequencerRig& rig, int layer) const
        {
            EXPECT_EQ (rig.hub().programBank->Patch_Get(), program);
            EXPECT_TRUE (CommandRig::modelHolds (rig.model.editBuffer, program)) << "the synthesizer's edit buffer";
            EXPECT_EQ (rig.hub().history().slotRecord (bank, slotNumber), slot) << "the bank copy";
            EXPECT_EQ (rig.model.program (bank, slotNumber), modelSlot) << "the synthesizer's memory";
            EXPECT_EQ (rig.panel().getLcd().getName(), lcdName);
            // Every control shown, on the program page and the flash panel,
            // shows the program's value; the sequencer lanes show their steps.
            auto& flash = rig.main().getFlashPanel();
            for (int n = 0; n < rig.panel().getNumControls(); ++n)
            {
                // A hidden flash panel contributes a null pointer here, which the test below
                // skips. Both panels are asked with the same control number.
                for (auto* c : {rig.panel().getControl (n), flash.isVisible() ? flash.getControl (n) : nullptr})
                {
                    // The null test has to come first. A parameter at or past recordSize has no
                    // byte in the program, and reading it would run off the record.
                    if (c == nullptr || !c->isShowing() || c->parameter() >= recordSize)
                        continue;
                    // Bytes outside the control's range are left out because a control shows them
                    // limited to its range: a two-state button given 200 shows 1, which would not
                    // equal the byte.
                    if (const int v = program[c->parameter()]; v >= c->minimum && v <= c->maximum)
                    {
                        EXPECT_EQ (c->value, v) << "control " << n;
                    }
                }
            }
            if (!rig.page().isShowing())
                return;
            // Step bytes start at 120, sixteen to a lane, with layer B 200 higher. Lane 0, step 15
            // on B is 120 + 0 + 15 + 200 = 335.
            for (int t = 0; t < SeqPanel::numLanes; ++t)
                for (int j = 0; j < 16; ++j)
                    EXPECT_EQ (rig.lane (t).getValue (j), (int) program[120 + 16 * t + j + 200 * layer])
                        << "lane " << t << " step " << j;
        }

        // Members are initialised in this order, whatever the constructor's list says. bank and
        // slotNumber must stay ahead of slot and modelSlot, which are read with them.
        int bank, slotNumber;
        ByteArray program, slot;
        model::KorvaneSynthModel::Program modelSlot;
        juce::String lcdName;
    };

    // The text must be the item's full wording, so a true result also proves that the menu named
    // the entry as expected. False means that the menu didn't open or had no such item.
    bool chooseEditItem (CommandRig& rig, const juce::String& text)
    {
        if (!rig.openMenuWith (rig.barButton (MainComp::editButtonId)))
            return false;
        const bool chosen = chooseMenuItem (text);
        // An unmatched menu would stay open and get in the way of the next click, so it is closed
        // before returning.
        if (!chosen)
            dismissMenus();
        rig.settle();
        return chosen;
    }
} // namespace

//==============================================================================
TEST (EditorHistory, EveryGestureUndoesAndRedoesThroughTheEditMenu)
{
    // One row of the table. setUp brings the editor to a starting state, action makes the single
    // gesture under test, and entryName is asked after the action because some names depend on the
    // program then shown.
    struct Case
    {
        const char* name;
        int layer;
        std::function<void (SequencerRig&)> setUp, action;
        std::function<juce::String (SequencerRig&)> entryName;
        int parameter;           // the host must see it inside a gesture; -1 for none
        int bank = 0, slot = 11; // the slot whose bank copy and memory are watched
    };

    // Lambdas taking CommandRig& fit these functions, which are called with a SequencerRig&,
    // because that reference converts.
    const auto nothing = [] (CommandRig&) {};
    // On layer B a control edits the parameter 200 above its own number, so knob 15 makes an entry
    // for 215. Rows that end without a bank and slot watch slot 11 of bank 0.
    const Case cases[] = {
        {"knob drag on A", 0, nothing, [] (CommandRig& r) { dragKnobUp (r, 15, 40.0f); },
         [] (CommandRig&) { return EditHistory::parameterEntryName (15); }, 15},
        {"knob drag on B", 1, nothing, [] (CommandRig& r) { dragKnobUp (r, 15, 30.0f); },
         [] (CommandRig&) { return EditHistory::parameterEntryName (215); }, 215},
        {"switch on B", 1, nothing,
         [] (CommandRig& r)
         {
             const int n = firstSwitchControl (r);
             // A failed ASSERT in one of these lambdas leaves the lambda alone. The loop at the
             // end still goes on to its own count of entries.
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
                 agreeOnSlot (r, 0, p);
         },
         [] (CommandRig& r)
         {
             // Three rows come ahead of the programs in this menu, so index 3 + 6 = 9 is program
             // 6, the one whose name the entry must carry.
             ASSERT_TRUE (r.clickLcdField (r.panel().getLcd(), LCD_Comp::numberClicked));
             ASSERT_NE (waitForMenu(), nullptr);
             ASSERT_TRUE (chooseMenuItem (openMenuRows()[3 + 6].text));
             r.settle();
         },
         [] (CommandRig& r) { return "Select '" + r.hub().bankA->get_ProgramName (6).trim() + "'"; }, -1},
        {"paste", 0,
         [] (CommandRig& r)
         {
             // The program is copied while it is the current one, then another takes its place.
             // Without the second Patch_Set the paste would put back what was already there. The
             // menu pads the name to 16 characters, while the entry's name has it trimmed.
             r.hub().programBank->Patch_Set (CommandRig::recordNamed ("Copied Lead", 3));
             r.main().CopyProgram (false, 0, 0);
             r.hub().programBank->Patch_Set (CommandRig::recordNamed ("Other", 9));
         },
         [] (CommandRig& r)
         { ASSERT_TRUE (chooseEditItem (r, "Paste " + juce::String ("Copied Lead").paddedRight (' ', 16))); },
         [] (CommandRig&) { return juce::String ("Paste 'Copied Lead'"); }, 0},
        {"write", 0,
         // The synthesizer's memory and the bank copy agree on the slot to begin with.
         [] (CommandRig& r) { agreeOnSlot (r, 0, 11); },
         [] (CommandRig& r)
         {
             // Bank 0, slot 11 is the pair the snapshots watch by default. The entry's name counts
             // slots from one, hence A:012.
             r.main().WriteProgram ("Written", 4, 0, 11, true);
             r.settle();
         },
         [] (CommandRig&) { return juce::String ("Write A:012"); }, -1},
        {"envelope handle on B: decay and sustain together", 1,
         [] (CommandRig& r)
         {
             // Layer B's filter envelope, 23 to 26 plus 200: attack, decay, sustain and release.
             // Decay 30 and sustain 60 are the values the action must move away from.
             for (const auto& [index, value] : {std::pair{223, 30}, {224, 30}, {225, 60}, {226, 30}})
                 r.hub().Program_Param_Set (index, value);
             // The action finds the handle from the drawn polygon, so the graph has to show these
             // values first.
             r.main().Display_Program();
             r.settle();
         },
         [] (CommandRig& r)
         {
             // The sustain segment's left end: sideways is decay, up is sustain.
             auto& graph = r.panel().getEnvelope (0);
             // Polygon points are in the graph's own pixels. The press lands 3 pixels right of the
             // corner, on the segment and off the corner itself.
             const auto corner = graph.getPolygon()[2];
             const auto at = r.pointIn (graph, corner.x + 3.0f, corner.y);
             dragThrough (r, {at, at + juce::Point<float> (6.0f, 0.0f), at + juce::Point<float> (12.0f, -6.0f),
                              at + juce::Point<float> (15.0f, -15.0f)});
             // Both values have to move, or the case would not show that two parameters changed by
             // one drag share one entry. That entry is named after decay, while the host check
             // looks at sustain.
             ASSERT_NE (r.hub().Program_Param_Get (224), 30);
             ASSERT_NE (r.hub().Program_Param_Get (225), 60);
         },
         [] (CommandRig&) { return EditHistory::parameterEntryName (224); }, 225},
        {"split strip drag", 0,
         [] (CommandRig& r)
         {
             // The split starts at 48, away from the keys the drag passes over, so undo has a
             // different value to return to.
             r.hub().Program_Param_Set (EditorPanelLayout::splitParameter, 48);
             r.main().Display_Program();
         },
         [] (CommandRig& r)
         {
             // The drag crosses four keys and must still make one entry. Undo goes back to 48, not
             // to a key passed on the way.
             dragThrough (r, {splitKey (r, 60), splitKey (r, 64), splitKey (r, 67), splitKey (r, 72)});
             ASSERT_EQ (r.hub().Program_Param_Get (EditorPanelLayout::splitParameter), 72);
         },
         [] (CommandRig&) { return EditHistory::parameterEntryName (EditorPanelLayout::splitParameter); },
         EditorPanelLayout::splitParameter},
        {"sequencer lane stroke on B", 1,
         [] (SequencerRig& r)
         {
             r.openPage();
             ASSERT_TRUE (r.chooseDrawMode ("Pen"));
         },
         [] (SequencerRig& r)
         {
             // The stroke rises from 10 at step 0 to 100 at step 15, since 10 + 6 * 15 = 100, with
             // points at every third step.
             std::vector<juce::Point<float>> points;
             for (int j = 0; j < 16; j += 3)
                 points.push_back (r.stepPoint (0, j, 10 + 6 * j));
             points.push_back (r.stepPoint (0, 15, 100));
             r.stroke (points);
             // Step 15 of lane 0 on B is parameter 335. The entry takes its name from 320, the
             // step where the stroke began, and the host check uses 335, where it ended.
             ASSERT_EQ (r.hub().Program_Param_Get (335), r.lane (0).getValue (15));
         },
         [] (CommandRig&) { return EditHistory::parameterEntryName (320); }, 335},
        {"step button cycle", 0,
         [] (SequencerRig& r)
         {
             // Lane 0, step 2 is 120 + 2 = 122. Starting it at 50 fixes where the cycle begins:
             // one click on the step's button takes it to 126.
             r.setStep (122, 50);
             r.main().Display_Program();
             r.openPage();
         },
         [] (SequencerRig& r)
         {
             const auto button = r.buttonPoint (0, 2);
             r.mouse->click (button.x, button.y);
             r.settle();
             ASSERT_EQ (r.hub().Program_Param_Get (122), 126);
         },
         [] (CommandRig&) { return EditHistory::parameterEntryName (122); }, 122},
        {"value menu", 0, nothing,
         [] (CommandRig& r)
         {
             const int n = firstControlOfKind (r, StsCont::valueLcd);
             ASSERT_GE (n, 0);
             auto& box = r.control (n);
             const auto at = r.pointIn (box, (float) box.getWidth() * 0.5f, 2.0f);
             r.mouse->click (at.x, at.y);
             ASSERT_NE (waitForMenu(), nullptr);
             // Takes the first row that is neither ticked nor a separator. Choosing the ticked row
             // could leave the value unchanged, and then there would be no entry to undo.
             juce::String other;
             for (const auto& row : openMenuRows())
                 if (!row.ticked && row.text != "---" && other.isEmpty())
                     other = row.text;
             ASSERT_TRUE (chooseMenuItem (other));
             r.settle();
         },
         [] (CommandRig& r) {
             return EditHistory::parameterEntryName (r.control (firstControlOfKind (r, StsCont::valueLcd)).parameter());
         },
         -1},
        {"flash panel knob on B", 1,
         [] (CommandRig& r)
         {
             // The flash panel is opened during set-up, so both snapshots are taken with it
             // showing and its controls are compared too.
             r.main().show_Flash (100 + EditorPanel::groupOf (15));
             r.settle();
         },
         [] (CommandRig& r)
         {
             auto& knob = *r.main().getFlashPanel().getControl (15);
             const auto at = r.centreOf (knob);
             dragThrough (r, {at, at - juce::Point<float> (0.0f, 8.0f), at - juce::Point<float> (0.0f, 20.0f)});
         },
         [] (CommandRig&) { return EditHistory::parameterEntryName (215); }, 215},
        {"bank-browser select of a copy not known to match", 0,
         [] (CommandRig& r)
         {
             // Gives the model's banks contents of their own. The file loaded next into bank B
             // then makes the bank copy differ from what the synthesizer holds.
             r.model.fillBanks (31);
             auto& browser = showBanks (r);
             r.click (browser.getBankBButton());
             r.settle();
             r.chooser.willChoose (bankFile (r, "in.k_b", "Loaded "));
             ASSERT_TRUE (r.openMenuWith (browser.getFileButton()));
             ASSERT_TRUE (chooseMenuItem ("Load Program Bank To Bank B"));
             r.settle();
             // Loading a bank is itself an entry, as the last case shows. It is dropped here so
             // that the select is the one entry counted.
             r.hub().history().clear();
         },
         [] (CommandRig& r)
         {
             // Slot 2 of bank B, which the browser has shown since the set-up; the trailing 1, 2
             // of this case has the snapshots watch the same slot.
             clickCell (r, 2, 1);
             r.settle();
             // What is shown after the select is what the synthesizer plays,
             // not the bank copy; redo must bring that back.
             ASSERT_TRUE (CommandRig::modelHolds (r.model.program (1, 2), r.hub().programBank->Patch_Get()));
             ASSERT_NE (r.hub().programBank->Patch_Get(), r.hub().history().slotRecord (1, 2));
         },
         [] (CommandRig& r) { return EditHistory::programEntryName ("Select", r.hub().programBank->Patch_Get()); }, -1,
         1, 2},
        {"program file load", 0,
         [] (CommandRig& r)
         {
             // Writes a real dump to disk, then tells the chooser its answer in advance, so the
             // action can go through the FILE menu without a dialog waiting for a person.
             const auto file = r.folder.getChildFile ("lead.k_p");
             const auto dump = Qor_Program::buildDump (CommandRig::recordNamed ("File Lead", 21), false, 0, 0);
             file.replaceWithData (dump.begin(), (size_t) dump.size());
             r.chooser.willChoose (file);
         },
         [] (CommandRig& r)
         {
             ASSERT_TRUE (r.openMenuWith (r.barButton (MainComp::fileButtonId)));
             ASSERT_TRUE (chooseMenuItem ("Load Single Program"));
             r.settle();
         },
         [] (CommandRig&) { return juce::String ("Load 'File Lead'"); }, 0},
        {"paste into a bank cell", 0,
         [] (CommandRig& r)
         {
             // Source and target are different slots: 4 is copied and 11 receives it. The target
             // starts with the bank copy and the synthesizer's memory equal, and undo has to bring
             // both back.
             r.hub().bankA->SetData (4, CommandRig::recordNamed ("Cell Source", 11));
             agreeOnSlot (r, 0, 11);
             showBanks (r);
             r.main().CopyProgram (true, 0, 4);
         },
         [] (CommandRig& r)
         {
             clickCell (r, 11, 1, juce::ModifierKeys::rightButtonModifier);
             ASSERT_NE (waitForMenu(), nullptr);
             ASSERT_TRUE (chooseMenuItem ("Paste Cell Source     "));
             r.settle();
             // The paste must have reached the synthesizer's memory as well as the bank copy, so
             // that undo has something to reverse in both.
             ASSERT_TRUE (CommandRig::modelHolds (r.model.program (0, 11), r.hub().bankA->GetData (4)));
         },
         [] (CommandRig&) { return juce::String ("Paste into A:012"); }, -1},
        {"bank file load", 0,
         [] (CommandRig& r)
         {
             showBanks (r);
             r.chooser.willChoose (bankFile (r, "in.k_b", "Loaded "));
         },
         [] (CommandRig& r)
         {
             ASSERT_TRUE (r.openMenuWith (r.main().getBankBrowser().getFileButton()));
             ASSERT_TRUE (chooseMenuItem ("Load Program Bank To Bank B"));
             r.settle();
             ASSERT_EQ (r.hub().bankB->get_ProgramName (11).trim(), "Loaded 11");
         },
         [] (CommandRig&) { return juce::String ("Load Bank B"); }, -1, 1, 11},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new rig for each case starts with an empty history, which the count of exactly one
        // entry relies on.
        SequencerRig rig;
        // The layer is switched before setUp, so pages and panels opened there already belong to
        // the layer under test.
        if (c.layer == 1)
            rig.main().SwitchLayers (1);
        c.setUp (rig);
        // The synthesizer starts from the program shown.
        rig.main().TransmitBuffer();
        rig.settle();
        HostEar ear;
        rig.processor->addListener (&ear);

        const Snapshot before (rig, c.bank, c.slot);
        c.action (rig);
        // An ASSERT in the test body ends the whole test, so the cases after a failing one don't
        // run.
        ASSERT_EQ (rig.hub().history().numEntries(), 1) << "one gesture, one entry";
        // The name is read before the undo. Rows such as the select build it from the program now
        // shown, which the undo is about to replace.
        const auto name = c.entryName (rig);
        const Snapshot after (rig, c.bank, c.slot);

        // Forgets what the gesture itself sent, so the sets below hold the undo's values alone.
        ear.clear();
        ASSERT_TRUE (chooseEditItem (rig, "Undo " + name));
        before.expectMatches (rig, c.layer);
        // For these rows the undo must report the named parameter inside a gesture and send no
        // value for a parameter outside one.
        if (c.parameter >= 0)
        {
            EXPECT_EQ (ear.insideGesture.count (c.parameter), 1u) << "the host saw the undo inside a gesture";
            EXPECT_TRUE (ear.outsideGesture.empty());
        }

        ASSERT_TRUE (chooseEditItem (rig, "Redo " + name));
        after.expectMatches (rig, c.layer);
        // The ear is declared after the rig and so is destroyed first. Removing it keeps the
        // processor from holding a pointer to a dead listener.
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
    // Called directly and not through the menu. The history's one entry passes from the undo side
    // to the redo side, which swaps what is on offer.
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

    // The model stands in for a hand on the instrument. Parameter 16 is chosen because the edit
    // touched 15, so the two changes can be told apart afterwards.
    rig.model.turnKnob (16, 99);
    rig.settle();
    ASSERT_EQ (rig.hub().Program_Param_Get (16), 99);
    EXPECT_EQ (rig.hub().history().numEntries(), 1) << "a value from the synthesizer is no entry";

    // Undo has to put back the parameter that was edited and not a picture of the whole program,
    // which would take 16 back from 99 as well.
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
    // This control belongs to the window opened after the edit, so the undo also has to reach an
    // editor that never saw the gesture.
    EXPECT_EQ (rig.control (15).value, before);
    ASSERT_TRUE (chooseEditItem (rig, "Redo " + EditHistory::parameterEntryName (15)));
    EXPECT_EQ (rig.control (15).value, after);
}

TEST (EditorHistory, TheKeysUndoAndRedoOnlyOnceTheEditorHoldsTheFocus)
{
    EditorRig rig (false, 1216, 880);
    FakeKeys keys;
    ASSERT_TRUE (keys.ok()) << "no XTEST on the test's display";
    // The native handle is a pointer in JUCE and a window number in X, hence the cast through an
    // integer of pointer size.
    if (auto* peer = rig.editor->getPeer())
        keys.setTargetWindow ((unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle());

    // X key symbols for the left Control and Shift keys; plain letters use their character codes.
    constexpr unsigned long control = 0xffe3, shift = 0xffe1, z = 'z', y = 'y';
    // Modifiers go down before the key and come up after it, or the editor would see a bare
    // letter. The final pump gives the events time to arrive.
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
    // The two values must differ, since the checks below tell undone from redone by them alone.
    ASSERT_NE (before, after);

    // A plug-in editor takes no keys of its own accord: nothing holds the focus yet.
    chord ({control}, z);
    EXPECT_EQ (rig.hub().Program_Param_Get (15), after);

    auto& strip = rig.main().getKeyboard().getKeyPlay();
    const auto at = rig.centreOf (strip);
    rig.mouse->click (at.x, at.y);
    // The focus arrives through the window system some time after the click, so it is waited for.
    // The false asks about the strip itself and not its children.
    ASSERT_TRUE (pumpUntil ([&] { return strip.hasKeyboardFocus (false); }));

    chord ({control}, z);
    EXPECT_TRUE (pumpUntil ([&] { return rig.hub().Program_Param_Get (15) == before; }));
    chord ({control, shift}, z);
    EXPECT_TRUE (pumpUntil ([&] { return rig.hub().Program_Param_Get (15) == after; }));
    // This second undo gives Ctrl+Y something to redo; the Ctrl+Shift+Z before it had used up the
    // redo.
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
        // The height keeps the proportions of 1216 by 692. Multiplying before the integer division
        // matters: 452 gives 257 and 1459 gives 830.
        CommandRig rig (width, (int) (width * 692 / 1216));
        auto& hub = rig.hub();
        const auto stored = hub.history().slotRecord (0, 0);
        dragKnobUp (rig, 15, 30.0f);
        const auto edited = hub.programBank->Patch_Get();
        // If the drag had left the program equal to the stored one, neither the compare nor the
        // way back could be seen.
        ASSERT_NE (edited, stored);

        ASSERT_TRUE (chooseEditItem (rig, "Compare with A:001"));
        EXPECT_EQ (hub.programBank->Patch_Get(), stored);
        EXPECT_TRUE (CommandRig::modelHolds (rig.model.editBuffer, stored));
        auto& lcd = rig.panel().getLcd();
        EXPECT_TRUE (lcd.hasCompareMark());
        // Checks that the picture could be written and compares it with nothing; it is there for a
        // person to look at.
        EXPECT_TRUE (writePng (lcd.createComponentSnapshot (lcd.getLocalBounds()),
                               "lcd-compare-" + juce::String (width) + ".png"));

        // The same item, under the same wording, ends the comparison and brings the unsaved edit
        // back to the screen and the synthesizer.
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
        // The right end of the text itself, not of its label, which may be wider. Rounding up
        // keeps a fraction of a pixel from letting a button touch the last letter.
        const auto statusText = bar.getStatusLabel().getBounds().getX() +
                                (int) std::ceil (bar.getStatusLabel().textWidth (bar.getStatusLabel().getText()));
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

// Several instances of the plug-in in one process share JUCE's desktop: a
// press in one editor (or in a menu another editor opened) is no gesture of
// the others.
TEST (EditorHistory, APressInAnotherInstancesEditorOrMenuIsNoGestureOfThisOne)
{
    // Side by side: each press lands in the window the test means.
    EditorRig a (false, 608, 346), b (false, 608, 346);
    // The windows are 608 wide, so B starting at 640 leaves a gap of 32 pixels and neither covers
    // the other.
    a.editor->setTopLeftPosition (0, 0);
    b.editor->setTopLeftPosition (640, 0);
    pumpMessages (50);
    auto& historyA = a.hub().history();
    auto& historyB = b.hub().history();

    // B's knob held down: B's gesture only.
    const auto knob = b.centreOf (b.control (15));
    b.mouse->move (knob.x, knob.y);
    b.mouse->press (knob.x, knob.y);
    pumpMessages (10);
    EXPECT_TRUE (historyB.isGestureOpen());
    EXPECT_FALSE (historyA.isGestureOpen());

    // Edits A makes meanwhile without its mouse (the wheel, a menu's answer)
    // stay entries of their own.
    for (const int n : {15, 16})
        a.control (n).SEND_CHANGE ((a.control (n).value + 9) % 100, false);
    EXPECT_EQ (historyA.numEntries(), 2);
    b.mouse->release (knob.x, knob.y);
    a.settle();
    EXPECT_FALSE (historyB.isGestureOpen());
    // B's knob was pressed and released without moving, so its gesture ends without leaving an
    // entry.
    EXPECT_EQ (historyB.numEntries(), 0);

    // A press in a value menu A opened is A's gesture, not B's.
    bringWindowToFront (*a.editor);
    const int n = firstControlOfKind (a, StsCont::valueLcd);
    ASSERT_GE (n, 0);
    auto& box = a.control (n);
    const auto at = a.pointIn (box, (float) box.getWidth() * 0.5f, 2.0f);
    a.mouse->click (at.x, at.y);
    auto* menu = waitForMenu();
    ASSERT_NE (menu, nullptr);
    // The click that opened the menu was a gesture too. It has to be over first, or the check
    // after the next press could pass on the old one.
    ASSERT_TRUE (pumpUntil ([&historyA] { return !historyA.isGestureOpen(); }));
    // The menu is a window of its own, so the events go to its peer and not through the driver of
    // A's editor.
    auto* peer = menu->getPeer();
    ASSERT_NE (peer, nullptr);
    const auto inMenu = menu->getLocalBounds().getCentre().toFloat();
    // JUCE tells a press from a release by the buttons held: sending the left button is the press,
    // sending no modifiers is the release.
    const auto send = [peer, inMenu] (juce::ModifierKeys mods)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inMenu, mods,
                                juce::MouseInputSource::defaultPressure, 0.0f, juce::Time::currentTimeMillis());
        pumpMessages (10);
    };
    send (juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE (historyA.isGestureOpen()) << "a press in the menu A opened";
    EXPECT_FALSE (historyB.isGestureOpen());
    send ({});
    EXPECT_FALSE (historyA.isGestureOpen());
    dismissMenus();
    a.settle();
    EXPECT_EQ (historyB.numEntries(), 0);
}
