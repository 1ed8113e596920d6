/*
 * Drives a StsCont control with scripted mouse input and checks two separate results: the
 * parameter edits the host hears and the value the control shows. An edit travels from the mouse
 * through the control and the processor's hub to EditRecorder, while the hub queues an update
 * code. The shown value follows when ControlRig::answer() drains those codes back into the
 * control, so the tests can look at the state between asking and answering. The layer test uses
 * the same rig, while the frame, geometry and paint tests build controls without a processor and
 * check numbers and pixels directly.
 */
#include "widgets/StsCont.h"

#include "data/ParDes.h"
#include "plugin/PluginProcessor.h"
#include "support/HubTestSupport.h"
#include "support/MessagePump.h"
#include "widgets/MenuDriver.h"
#include "widgets/MouseDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <vector>

using namespace korvane;
using namespace korvane::test;

namespace
{
    /** One CHANGE_PARAMETER as the host sees it. */
    struct Edit
    {
        int index;
        int value;
        // False when the edit is recorded. The gesture end callback turns it true afterwards, so
        // it tells whether the end came while this edit was still the newest.
        bool endGesture;

        // Lets EXPECT_EQ compare whole vectors of edits, so a missing, surplus or reordered edit
        // fails a test just as a wrong value does.
        bool operator== (const Edit& other) const
        {
            return index == other.index && value == other.value && endGesture == other.endGesture;
        }
    };

    // GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace
    // as Edit. Without it a failed comparison prints raw bytes instead of, for example, "(15, 63,
    // open)".
    std::ostream& operator<< (std::ostream& os, const Edit& e)
    {
        return os << "(" << e.index << ", " << e.value << (e.endGesture ? ", end)" : ", open)");
    }

    /** Every edit reaches the host as a value and, when it ends the gesture,
        an immediate gesture end. Other gestures end from the processor's
        200 ms timer, which only runs while messages are pumped: the cases
        that check endGesture pump nothing after an open edit. */
    struct EditRecorder final : public juce::AudioProcessorListener
    {
        explicit EditRecorder (MidiCntrState& h) : hub (h) {}

        // The processor stores the byte before it tells the host.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
        {
            // The float the host receives is ignored and the byte is read back from the hub, which
            // keeps the expected values exact integers with no rounding.
            edits.push_back ({index, hub.Program_Param_Get (index), false});
        }

        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
        {
            // Only the newest edit can be marked. An end that arrives before any edit, or for
            // another parameter, changes nothing in the list.
            if (!edits.empty() && edits.back().index == index)
                edits.back().endGesture = true;
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        MidiCntrState& hub;
        std::vector<Edit> edits;
    };

    /** Stands in for the editor: update codes are only kept while someone
        listens; answer() then does what the editor does with them. */
    struct EditorStandIn final : public MidiCntrStateListener
    {
        // With onUpdate unset the call does nothing and the codes wait for answer(). The check is
        // needed because calling an empty std::function throws.
        void handle_Update (MidiCntrState*) override
        {
            if (onUpdate)
                onUpdate();
        }

        std::function<void()> onUpdate;
    };

    /** The real processor on a virtual MIDI backend, a host component on the
        desktop and one control in it at (0, 0). Message thread only. */
    struct ControlRig
    {
        ControlRig()
        {
            processor.hub().midiOut->Activate_Port (1);
            processor.hub().addListener (&editor);
            processor.addListener (&recorder);
            host.setSize (400, 300);
            host.addAndMakeVisible (*control);
        }

        // Both listeners are members declared after the processor and so are destroyed before it.
        // Removing them here keeps the processor and its hub from holding pointers to dead objects
        // while they shut down.
        ~ControlRig()
        {
            processor.removeListener (&recorder);
            processor.hub().removeListener (&editor);
        }

        /** A control as a panel makes one: index 15 ("Frequency"), at the top left. */
        void setUp (int kind, int minimum, int maximum, int initial, float w, float h, int textKind = 222,
                    int index = 15)
        {
            // The y of 16 puts the control at the host's top edge, because InitializeStsC places a
            // control 16 design pixels above the y it is given. The steps can therefore use the
            // control's own coordinates as host coordinates.
            control->InitializeStsC (index, "Frequency", 0.0f, 16.0f, w, h, minimum, maximum, kind, textKind, 0);
            // Gives the control its starting value as an answer from the editor would, not as an
            // edit: the cases that expect an empty edit list rely on nothing being sent here.
            control->ValueChanged (initial, ParDes::SndParDes (textKind, initial));
        }

        /** The editor's part: drain the hub's codes and show every 0x10 code
            of the control's parameter on it. */
        void answer()
        {
            std::vector<uint32_t> codes;
            processor.hub().takeUpdates (codes);
            // Codes are applied in queue order, so the last one for the parameter decides what is
            // shown. Two wheel steps from 60 queue 61 and then 62, and the control ends at 62.
            for (auto code : codes)
            {
                // The top byte is the kind of code, and other kinds are skipped. The null test
                // covers the tests that delete the control while codes may still be queued.
                if ((code >> 24) != (UpdateCode::parameter >> 24) || control == nullptr)
                    continue;

                // The middle 16 bits are the parameter and the low byte is the value. For
                // 0x10000F3F the mask leaves 0x0F3F, which gives parameter 15 and value 63.
                const int parameter = (int) ((code & 0x00FFFFFF) >> 8);
                const int v = (int) (code & 0xFF);
                if (parameter == control->parameter())
                    control->ValueChanged (v, ParDes::SndParDes (control->textKind, v));
            }
        }

        // The order of these members matters. The processor is built on the backend in ports, the
        // recorder on the processor's hub, and the control on the processor. Destruction runs
        // backwards, so the control goes first, while its host and processor still exist.
        VirtualRig ports;
        TonexaAudioProcessor processor{ports.backend};
        EditorStandIn editor;
        EditRecorder recorder{processor.hub()};
        juce::Component host;
        // Held by pointer so that a test can destroy the control in the middle of an edit. Code
        // that runs after such a reset has to expect null.
        std::unique_ptr<StsCont> control = std::make_unique<StsCont> (&processor);
    };

    //==============================================================================
    struct Step
    {
        enum Type
        {
            press,
            drag,
            release,
            wheel,
            rightPress,
            ctrlPress,
            answer
        };

        Type type;
        // The defaults let a step name only what it uses: an answer step has no position, and
        // notches count for wheel steps alone.
        float x = 0.0f, y = 0.0f;
        int notches = 0;
    };

    // Positions are in screen pixels of the control after scaling, not design pixels. At scale 2 a
    // y of 30 is design pixel 15.
    Step P (float x, float y)
    {
        return {Step::press, x, y};
    }
    Step D (float x, float y)
    {
        return {Step::drag, x, y};
    }
    Step R (float x, float y)
    {
        return {Step::release, x, y};
    }
    Step W (int notches)
    {
        // The fixed position (10, 10) lies inside each control size in the table of cases, so a
        // wheel step needs no coordinates of its own.
        return {Step::wheel, 10.0f, 10.0f, notches};
    }
    Step RightP (float x, float y)
    {
        return {Step::rightPress, x, y};
    }
    Step CtrlP (float x, float y)
    {
        return {Step::ctrlPress, x, y};
    }
    // Answers are explicit steps, so a case decides how many edits go out before the control hears
    // back. Leaving an answer out tests that the control counts on from the value it asked for,
    // not from the one it shows.
    const Step A{Step::answer};

    // Plays the steps strictly in order and adds no answer of its own. A list that ends without an
    // answer step leaves the control showing an older value than the one last sent.
    void run (ControlRig& rig, MouseDriver& mouse, const std::vector<Step>& steps)
    {
        for (const auto& s : steps)
        {
            switch (s.type)
            {
            case Step::press:
                mouse.press (s.x, s.y);
                break;
            case Step::drag:
                mouse.drag (s.x, s.y);
                break;
            case Step::release:
                mouse.release (s.x, s.y);
                break;
            case Step::wheel:
                mouse.wheel (s.x, s.y, s.notches);
                break;
            case Step::rightPress:
                mouse.press (s.x, s.y, juce::ModifierKeys::rightButtonModifier);
                break;
            case Step::ctrlPress:
                // This is still a left press, but with Ctrl held. The table expects the control to
                // ignore it just as it ignores a right press.
                mouse.press (s.x, s.y, juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::ctrlModifier);
                break;
            case Step::answer:
                rig.answer();
                break;
            }
        }
    }

    struct MouseCase
    {
        const char* name;
        int kind;
        // Edits stay within these limits, and a repeated limit is not sent again. From 120 in
        // 0..127 a drag of 10 px asks for 130 and sends 127; dragging further right sends nothing
        // more.
        int minimum, maximum, initial;
        // The size is in design pixels. A slider of 0..122 at scale 2 dragged to y 50 is at design
        // y 25, so the value is 122 - (25 - 15) x 2 = 102.
        float w, h, scale;
        // A knob drag counts from the press, not from the previous position. With a range of 0..3
        // and a press at x 40, x 54 is 14 px and sends nothing, x 55 sends 1, x 70 sends 2, and x
        // 100 would be 4 steps but stops at 3.
        std::vector<Step> steps;
        // The full list in order. A press on a knob or slider adds nothing to it, whereas a press
        // on a switch is an edit in itself.
        std::vector<Edit> expected; // the control edits parameter 15
        int shownAfter;             // after a final answer
    };

    constexpr int knob = StsCont::knob, lcd = StsCont::valueLcd, led = StsCont::switchLed, sw = StsCont::plainSwitch,
                  vled = StsCont::verticalSwitchLed, slider = StsCont::verticalSlider, field = StsCont::dragField;

    Edit E (int v)
    {
        // The gesture is expected to be still open, since mouse and wheel edits are recorded
        // before their gesture ends. The menu test spells its edit out because that one ends at
        // once.
        return {15, v, false};
    }
} // namespace

//==============================================================================
TEST (StsContMouse, TableOfCasesPerKind)
{
    // clang-format off
    const std::vector<MouseCase> cases = {
        // name, kind, minimum, maximum, initial, w, h, scale, steps, expected edits, value shown at the end

        // Knob: right and up increase; 15 px per step below a maximum of 15.
        { "knob 0..3: one step per 15 px", knob, 0, 3, 0, 80, 80, 1,
          { P (40, 40), D (54, 40), D (55, 40), A, D (69, 40), D (70, 40), A, D (100, 40), A, R (100, 40) },
          { E (1), E (2), E (3) }, 3 },
        { "knob 0..3: up and down by 15 px", knob, 0, 3, 2, 80, 80, 1,
          { P (40, 40), D (40, 26), D (40, 25), A, D (40, 55), R (40, 55), A },
          { E (3), E (1) }, 1 },
        { "knob 0..14: still 15 px per step", knob, 0, 14, 0, 80, 80, 1,
          { P (40, 40), D (54, 40), D (55, 40), R (55, 40), A },
          { E (1) }, 1 },
        { "knob 0..127: one step per pixel, right and up", knob, 0, 127, 60, 80, 80, 1,
          { P (40, 40), D (43, 40), A, D (43, 35), A, D (38, 45), A, R (38, 45) },
          { E (63), E (68), E (53) }, 53 },
        { "knob 0..15: one step per pixel", knob, 0, 15, 0, 80, 80, 1,
          { P (40, 40), D (41, 40), R (41, 40), A },
          { E (1) }, 1 },
        { "beyond the maximum: the limit once (answered each time)", knob, 0, 127, 120, 80, 80, 1,
          { P (40, 40), D (50, 40), A, D (60, 40), A, D (90, 40), A, D (300, 40), R (300, 40), A },
          { E (127) }, 127 },
        { "beyond the maximum: the limit once (answer late)", knob, 0, 127, 120, 80, 80, 1,
          { P (40, 40), D (45, 40), D (50, 40), D (60, 40), D (90, 40), R (90, 40), A },
          { E (125), E (127) }, 127 },
        { "beyond the maximum: the limit once (answers arrive mid-drag)", knob, 0, 127, 120, 80, 80, 1,
          { P (40, 40), D (45, 40), D (50, 40), A, D (60, 40), D (70, 40), R (70, 40), A },
          { E (125), E (127) }, 127 },
        { "below the minimum: the limit once", knob, 0, 127, 3, 80, 80, 1,
          { P (40, 40), D (40, 60), D (40, 90), A, D (40, 100), R (40, 100), A },
          { E (0) }, 0 },
        { "a range from 30: clamps to 30", knob, 30, 250, 32, 80, 80, 1,
          { P (40, 40), D (30, 40), D (0, 40), R (0, 40), A },
          { E (30) }, 30 },
        { "wheel: up +1, down -1", knob, 0, 127, 60, 80, 80, 1,
          { W (1), A, W (-1), A },
          { E (61), E (60) }, 60 },
        { "wheel at the maximum sends nothing", knob, 0, 127, 127, 80, 80, 1,
          { W (1), W (1), W (-1), A },
          { E (126) }, 126 },
        { "two wheel steps before the answer: two steps", knob, 0, 127, 60, 80, 80, 1,
          { W (1), W (1), A },
          { E (61), E (62) }, 62 },
        { "right press ignored", knob, 0, 127, 60, 80, 80, 1,
          { RightP (40, 40), D (60, 40), R (60, 40), A },
          {}, 60 },
        { "ctrl press ignored", knob, 0, 127, 60, 80, 80, 1,
          { CtrlP (40, 40), D (60, 40), R (60, 40), A },
          {}, 60 },
        { "right press cancels a drag", knob, 0, 127, 60, 80, 80, 1,
          { P (40, 40), D (45, 40), RightP (45, 40), D (70, 40), R (70, 40), A },
          { E (65) }, 65 },

        // Switches: a press toggles, from the value last asked for.
        { "switch LED: press toggles", led, 0, 1, 0, 100, 20, 1,
          { P (8, 10), R (8, 10), A, P (8, 10), R (8, 10), A },
          { E (1), E (0) }, 0 },
        { "switch: two presses before the answer", sw, 0, 1, 0, 100, 20, 1,
          { P (50, 10), R (50, 10), P (50, 10), R (50, 10), A },
          { E (1), E (0) }, 0 },
        { "vertical switch LED: press toggles", vled, 0, 1, 1, 65, 45, 1,
          { P (30, 30), R (30, 30), A },
          { E (0) }, 0 },
        { "switch: right press ignored", led, 0, 1, 0, 100, 20, 1,
          { RightP (8, 10), R (8, 10), A },
          {}, 0 },
        { "switch: wheel +1, then nothing at the maximum", led, 0, 1, 0, 100, 20, 1,
          { W (1), A, W (1), A },
          { E (1) }, 1 },

        // Vertical slider: maximum - (y - 15) x step, step = range / 61.
        { "vertical slider 0..122 (step 2)", slider, 0, 122, 0, 30, 100, 1,
          { P (15, 50), D (15, 15), A, D (15, 25), A, D (15, 300), A, D (15, 400), R (15, 400), A },
          { E (122), E (102), E (0) }, 0 },
        { "vertical slider 0..10 (step mended to 1)", slider, 0, 10, 0, 30, 100, 1,
          { P (15, 50), D (15, 20), R (15, 20), A },
          { E (5) }, 5 },
        { "vertical slider at scale 2 counts design pixels", slider, 0, 122, 0, 30, 100, 2,
          { P (30, 100), D (30, 30), A, D (30, 50), R (30, 50), A },
          { E (122), E (102) }, 102 },
        { "vertical slider: wheel", slider, 0, 122, 50, 30, 100, 1,
          { W (1), A },
          { E (51) }, 51 },

        // Drag field and value LCD: the wheel only.
        { "drag field: drags send nothing, wheel +1", field, 0, 127, 5, 60, 40, 1,
          { P (10, 10), D (50, 0), D (0, 40), R (0, 40), W (1), A },
          { E (6) }, 6 },
        { "value LCD: wheel -1, nothing below 0", lcd, 0, 3, 1, 200, 36, 1,
          { W (-1), A, W (-1), A },
          { E (0) }, 0 },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new rig for each case, so that recorded edits, a pending value or an open gesture
        // cannot leak into the next one.
        ControlRig rig;
        rig.setUp (c.kind, c.minimum, c.maximum, c.initial, c.w, c.h);
        // Scaling comes after set-up and before the first mouse step, because the step positions
        // already count in scaled pixels.
        rig.control->ScaleMe (c.scale);
        // Read after set-up as the baseline for cases that expect no edit. The control's starting
        // value is no substitute, since the hub's byte need not match it.
        const int byteBefore = rig.processor.hub().Program_Param_Get (15);
        MouseDriver mouse (rig.host);

        run (rig, mouse, c.steps);

        EXPECT_EQ (rig.recorder.edits, c.expected);
        // The shown value is checked apart from the hub's byte: the first proves that the answer
        // reached the control, the second that the last edit was stored.
        EXPECT_EQ (rig.control->value, c.shownAfter);
        EXPECT_EQ (rig.processor.hub().Program_Param_Get (15),
                   c.expected.empty() ? byteBefore : c.expected.back().value);
    }
}

// Separates the three places a value lives: the edit sent to the host, the pendingValue the
// control has asked for, and the value it shows.
TEST (StsContMouse, ShownValueMovesOnlyWithTheEditorsAnswer)
{
    ControlRig rig;
    rig.setUp (knob, 0, 164, 0, 80, 80);
    EXPECT_EQ (rig.control->valueText, juce::String ("0"));
    MouseDriver mouse (rig.host);

    mouse.press (40, 40);
    mouse.drag (122, 40); // +82
    // A range of 0..164 moves one step per pixel, so 122 - 40 = 82 px to the right asks for 82.
    // The checks that follow show the control still drawing 0 until the answer comes.
    ASSERT_EQ (rig.recorder.edits, (std::vector<Edit>{E (82)}));
    EXPECT_EQ (rig.control->value, 0);
    EXPECT_EQ (rig.control->knobFrame, 0);
    EXPECT_EQ (rig.control->pendingValue, 82);

    rig.answer();
    EXPECT_EQ (rig.control->value, 82);
    // Half the range is half the travel: 82 / 164 x 54.2 = 27.1, which rounds to frame 27.
    EXPECT_EQ (rig.control->knobFrame, 27);
    EXPECT_EQ (rig.control->valueText, juce::String ("82"));
    mouse.release (122, 40);

    // A value from elsewhere (a new program) replaces what was asked for: the
    // maximum asked for before must go out again.
    mouse.wheel (40, 40, 1);
    mouse.press (40, 40);
    mouse.drag (400, 40); // the limit, before any answer
    // Called directly, in the middle of the drag, to act as a value that does not come from this
    // control's own edit. It has to clear the memory that 164 was already asked for.
    rig.control->ValueChanged (50, "50");
    // One pixel further, but still measured from the press at 40, so the request is again far past
    // the maximum. The second 164 in the list below proves that it was sent again; counting from
    // the last position would have given 51.
    mouse.drag (401, 40);
    mouse.release (401, 40);
    EXPECT_EQ (rig.recorder.edits, (std::vector<Edit>{E (82), E (83), E (164), E (164)}));
}

TEST (StsContMouse, ValueLcdMenuSendsTheChoiceAndEndsTheGesture)
{
    ControlRig rig;
    rig.setUp (lcd, 0, 3, 3, 200, 36, 11); // glide modes
    MouseDriver mouse (rig.host, MouseDriver::Focus::take);

    // The window holds the X focus (Focus::take): JUCE keeps a menu open
    // only while the application is in front.
    mouse.click (100, 25); // below the LCD strip
    // Only a left click on the LCD strip opens the menu. This click hits the control below the
    // strip, and the next one hits the strip with the wrong button.
    EXPECT_EQ (openMenuWindow(), nullptr);
    mouse.click (100, 8, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (openMenuWindow(), nullptr);

    mouse.click (100, 8);
    // Fatal on purpose: without an open menu there is no row to choose and the checks below would
    // mean nothing.
    ASSERT_NE (openMenuWindow(), nullptr);
    ASSERT_TRUE (chooseMenuRow (1)); // glide mode 1

    // The minimum is 0, so row 1 stands for value 1. A menu choice is a complete edit with no drag
    // to follow, and its gesture end arrives together with it.
    EXPECT_EQ (rig.recorder.edits, (std::vector<Edit>{{15, 1, true}}));
    EXPECT_FALSE (rig.processor.isGestureOpen (15));
    rig.answer();
    EXPECT_EQ (rig.control->value, 1);
    EXPECT_EQ (rig.control->valueText, ParDes::SndParDes (11, 1));
}

// Checks that a control survives being destroyed by its owner while it is still handling the input
// that caused the edit. After notifying the hub, the control's code must not touch its own
// members.
TEST (StsContMouse, OwnerMayDeleteTheControlInsideItsEdit)
{
    struct DeleteCase
    {
        const char* name;
        int kind;
        std::vector<Step> steps;
    };

    const std::vector<DeleteCase> cases = {
        {"switch press", led, {P (8, 10), R (8, 10), P (8, 10), R (8, 10)}},
        {"knob drag", knob, {P (40, 40), D (50, 40), D (60, 40), R (60, 40)}},
        {"slider drag", slider, {P (15, 50), D (15, 20), D (15, 30), R (15, 30)}},
        {"wheel", knob, {W (1), W (1)}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ControlRig rig;
        // A switch gets the range 0..1 and the other kinds 0..127, so that each list contains at
        // least two steps that would send an edit if the control lived on.
        rig.setUp (c.kind, 0, 1 + (c.kind == led ? 0 : 126), 0, 80, 80);
        // A SafePointer turns null when its component is deleted, so it shows that the control
        // really went away and was not just hidden.
        juce::Component::SafePointer<StsCont> watched (rig.control.get());
        // The owner's reaction: the hub's update callback destroys the control that set it off.
        rig.editor.onUpdate = [&rig] { rig.control.reset(); };
        MouseDriver mouse (rig.host, MouseDriver::Focus::take);

        run (rig, mouse, c.steps);
        pumpMessages (20);

        EXPECT_EQ (watched, nullptr);
        // Exactly one edit. For the knob, the drag to x 50 sends one and removes the control, so
        // the drag to x 60 finds nothing to move.
        EXPECT_EQ (rig.recorder.edits.size(), 1u);
        EXPECT_TRUE (mouse.alive());
    }

    // The menu's choice, and a choice that arrives after the control is gone.
    for (const bool deleteBeforeChoice : {false, true})
    {
        SCOPED_TRACE (deleteBeforeChoice ? "menu outlived" : "menu choice");
        ControlRig rig;
        rig.setUp (lcd, 0, 3, 3, 200, 36, 11);
        rig.editor.onUpdate = [&rig] { rig.control.reset(); };
        MouseDriver mouse (rig.host, MouseDriver::Focus::take);
        mouse.click (100, 8);
        ASSERT_NE (openMenuWindow(), nullptr);

        // Here the control goes while its menu is still open. A choice made afterwards must not
        // reach the dead control, hence no edits at all below.
        if (deleteBeforeChoice)
            rig.control.reset();
        chooseMenuRow (0); // the menu may have closed with its control already
        // Closes whatever menu is left, so that the next pass does not mistake it for its own.
        dismissMenus();

        EXPECT_EQ (rig.control, nullptr);
        EXPECT_EQ (rig.recorder.edits.size(), deleteBeforeChoice ? 0u : 1u);
    }
}

TEST (StsContMouse, AClickLeavesTheKeyboardFocusWhereItWas)
{
    ControlRig rig;
    rig.setUp (led, 0, 1, 0, 100, 20);
    juce::TextEditor other;
    // Placed from y 100 down, well below the 20 px high switch, so the click at (8, 10) cannot
    // land on the text field.
    other.setBounds (0, 100, 200, 24);
    rig.host.addAndMakeVisible (other);
    MouseDriver mouse (rig.host);

    other.grabKeyboardFocus();
    // Gives the window system time to deliver the focus change before it is read.
    pumpMessages (50);
    auto* focusedBefore = juce::Component::getCurrentlyFocusedComponent();
    // The test needs the text field to hold the focus first. Otherwise the final comparison could
    // pass without proving anything.
    ASSERT_EQ (focusedBefore, &other) << "the display gave the field no keyboard focus";

    mouse.click (8, 10);
    pumpMessages (50);

    EXPECT_EQ (rig.recorder.edits.size(), 1u); // the click reached the control
    // The argument true includes child components, so focus taken by something inside the control
    // would fail here too.
    EXPECT_FALSE (rig.control->hasKeyboardFocus (true));
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), focusedBefore);
}

//==============================================================================
TEST (StsContLayers, LayeredControlsFollowTheLayerOffsetButNot118And119)
{
    struct LayerCase
    {
        int index;
        bool layered;
        int expectedParameter;
    };

    for (const auto& c :
         {LayerCase{15, true, 215}, LayerCase{15, false, 15}, LayerCase{118, true, 118}, LayerCase{119, true, 119}})
    {
        SCOPED_TRACE (c.index);
        ControlRig rig;
        // The offset moves a layered control's edits to another parameter: 15 + 200 = 215.
        // Parameters 118 and 119 keep their own number even when the control is layered.
        rig.processor.hub().layerOffset = 200;
        // Set before set-up, so the case also requires InitializeStsC to leave the flag alone.
        rig.control->setLayered (c.layered);
        rig.setUp (knob, 0, 2, 0, 80, 80, 222, c.index);
        // The parameter that must stay untouched. If 215 is expected it is 15; if 15 is expected
        // it is 215; for 118 it is 318.
        const int otherParameter = c.expectedParameter == c.index ? c.index + 200 : c.index;
        const int otherBefore = rig.processor.hub().Program_Param_Get (otherParameter);
        MouseDriver mouse (rig.host);

        mouse.wheel (40, 40, 1);

        EXPECT_EQ (rig.control->parameter(), c.expectedParameter);
        EXPECT_EQ (rig.recorder.edits, (std::vector<Edit>{{c.expectedParameter, 1, false}}));
        EXPECT_EQ (rig.processor.hub().Program_Param_Get (c.expectedParameter), 1);
        EXPECT_EQ (rig.processor.hub().Program_Param_Get (otherParameter), otherBefore);

        rig.answer(); // the 0x10 code names the edited parameter
        // answer() compares the code's parameter with control->parameter(), so this passes only if
        // both carry the offset. For 215 the code's middle bits hold 0xD7.
        EXPECT_EQ (rig.control->value, 1);
    }
}

//==============================================================================
TEST (StsContKnobFrame, MinimumIsFrameZeroMaximumIsFrame54)
{
    struct FrameCase
    {
        int minimum, maximum, v, frame;
    };

    // 290 / 5.35 = 54.2 frames over the range, rounded.
    const FrameCase cases[] = {
        {0, 3, 0, 0},      {0, 3, 1, 18},    {0, 3, 2, 36},      {0, 3, 3, 54},     {0, 127, 0, 0}, {0, 127, 64, 27},
        {0, 127, 127, 54}, {0, 164, 0, 0},   {0, 164, 82, 27},   {0, 164, 164, 54}, {0, 254, 0, 0}, {0, 254, 127, 27},
        {0, 254, 254, 54}, {30, 250, 30, 0}, {30, 250, 250, 54}, {0, 127, 200, 54}, // clamped
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.minimum) + ".." + juce::String (c.maximum) + " at " + juce::String (c.v));
        // No processor is needed, because these checks only set values and never send an edit.
        StsCont control (nullptr);
        control.InitializeStsC (15, "Frequency", 0, 16, 80, 80, c.minimum, c.maximum, knob, 222, 0);
        // The value is limited before the frame is worked out. In the last row 200 counts as 127
        // and gives frame 54, not the 85 that plain proportion would give.
        control.ValueChanged (c.v, juce::String (c.v));
        EXPECT_EQ (control.knobFrame, c.frame);
    }

    EXPECT_EQ (StsCont::knobFrameFor (5, 5, 0), 0); // an empty range does not divide by zero
    EXPECT_EQ (StsCont::knobFrameFor (-500, 0, 127), 0);
    // The static function does not limit the value but the frame: 500 / 127 x 54.2 is about 213
    // and comes back as 56, beyond the 54 that belongs to the maximum.
    EXPECT_EQ (StsCont::knobFrameFor (500, 0, 127), 56);
}

//==============================================================================
TEST (StsContGeometry, PlacementScaleAndMove)
{
    StsCont control (nullptr);
    control.InitializeStsC (15, "Frequency", 100, 66, 65, 64, 0, 127, knob, 222, 0);
    // The x is taken as given, while the y loses 16: 66 - 16 = 50.
    EXPECT_EQ (control.getBounds(), juce::Rectangle<int> (100, 50, 65, 64));

    control.ScaleMe (1.5f);
    // Position and size scale together and fractions are cut off: 65 x 1.5 = 97.5 becomes 97.
    EXPECT_EQ (control.getBounds(), juce::Rectangle<int> (150, 75, 97, 96));

    control.MoveMe (10, 26);
    // MoveMe takes design coordinates with the same 16 px shift: 10 x 1.5 = 15 across and (26 -
    // 16) x 1.5 = 15 down. The size stays as it was.
    EXPECT_EQ (control.getBounds(), juce::Rectangle<int> (15, 15, 97, 96));

    // A refused scale must leave both the old scale and the bounds in place. NaN is listed
    // separately because every ordered comparison with it is false, so a plain "not above zero"
    // test would let it through.
    for (const float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
        control.ScaleMe (bad);
    EXPECT_EQ (control.scale, 1.5f);
    EXPECT_EQ (control.getBounds(), juce::Rectangle<int> (15, 15, 97, 96));
}

TEST (StsContGeometry, TextsFitAtThePanelsSizes)
{
    struct TextCase
    {
        int kind;
        float w, h;
        const char* caption;
        int textKind, maximum;
    };

    // The sizes and captions the program pages use; the value text is the
    // widest of the control's range.
    const TextCase cases[] = {
        {knob, 65, 64, "Env Amount", 555, 254},     {knob, 48, 62, "Amount", 555, 254},
        {knob, 55, 64, "Tempo", 444, 250},          {knob, 80, 80, "Osc 1 Freq", 778, 120},
        {lcd, 95, 32, "Arpeggiator Mode", 97, 14},  {lcd, 110, 32, "Mod Dest", 40, 43},
        {lcd, 50, 32, "Split", 778, 127},           {lcd, 96, 32, "Pitch Bend Range", 93, 12},
        {lcd, 200, 36, "Sequencer Trigger", 94, 4}, {led, 64, 16, "Sync", 333, 1},
        {led, 129, 20, "Gated Sequencer", 333, 1},  {led, 100, 20, "Sync Off / On", 333, 1},
        {vled, 55, 32, "Keyboard", 333, 1},         {vled, 69, 45, "Repeat Mode", 333, 1},
        {slider, 40, 110, "Level", 222, 127},
    };

    for (const auto& c : cases)
    {
        for (const float s : {0.375f, 1.0f, 1.2f, 2.0f})
        {
            SCOPED_TRACE (juce::String (c.caption) + " at scale " + juce::String (s));
            StsCont control (nullptr);
            control.InitializeStsC (15, c.caption, 0, 16, c.w, c.h, 0, c.maximum, c.kind, c.textKind, 0);
            control.ScaleMe (s);
            // Widened by a hundredth of a pixel, so that float rounding in the scaled areas does
            // not count as overflow.
            const auto bounds = control.getLocalBounds().toFloat().expanded (0.01f);

            const auto captionArea = control.captionArea();
            const auto captionFont = control.captionFont();
            ASSERT_FALSE (captionArea.isEmpty());
            EXPECT_TRUE (bounds.contains (captionArea));
            EXPECT_LE (captionFont.getHeight(), captionArea.getHeight() + 0.01f);
            EXPECT_LE (captionFont.getStringWidthFloat (c.caption), captionArea.getWidth());
            // At the panels' sizes captions keep their size; at most they are narrowed.
            EXPECT_NEAR (captionFont.getHeight(), 12.0f * s, 0.5f * s);

            // Only the knob and the value LCD have their value text measured; for the other kinds
            // the caption is the whole check.
            if (c.kind != knob && c.kind != lcd)
                continue;

            for (int v = 0; v <= c.maximum; ++v)
            {
                const auto text = ParDes::SndParDes (c.textKind, v);
                // The text has to be set before the area and font are asked for, because the font
                // is fitted to the current text. Going through each value finds the widest one
                // without naming it.
                control.ValueChanging (v, text);
                const auto area = control.valueTextArea();
                const auto font = control.valueTextFont();
                EXPECT_TRUE (bounds.contains (area));
                EXPECT_LE (font.getHeight(), area.getHeight() + 0.01f);
                EXPECT_LE (font.getStringWidthFloat (text), area.getWidth()) << text;
            }
        }
    }
}

TEST (StsContGeometry, FittedFontNarrowsThenShrinks)
{
    const auto nominal = KorvaneLookAndFeel::arial (12.0f);
    const juce::String shortText ("Fine"), longText ("Env All Releases and a good deal more");

    EXPECT_EQ (KorvaneLookAndFeel::fittedArial (shortText, 12.0f, 100.0f), nominal);
    EXPECT_EQ (KorvaneLookAndFeel::fittedArial ({}, 12.0f, 10.0f), nominal);

    // Three widths that force the text to give way further each time. The result must fit, stay at
    // or below the nominal height, and never be squeezed under 0.75 of its normal width; beyond
    // that the height has to shrink instead.
    for (const float room : {150.0f, 80.0f, 20.0f})
    {
        SCOPED_TRACE (room);
        const auto font = KorvaneLookAndFeel::fittedArial (longText, 12.0f, room);
        EXPECT_LE (font.getStringWidthFloat (longText), room);
        EXPECT_LE (font.getHeight(), 12.0f);
        EXPECT_GE (font.getHorizontalScale(), 0.75f);
    }
    // With 170 px of room narrowing alone is enough, so the height is still exactly the nominal
    // one.
    EXPECT_EQ (KorvaneLookAndFeel::fittedArial (longText, 12.0f, 170.0f).getHeight(), 12.0f); // narrowed only
}

//==============================================================================
namespace
{
    // Paints the component at scale 1, so image pixels match the component's own coordinates and a
    // pixel position in a test can be read as a position in the control.
    juce::Image snapshot (juce::Component& c)
    {
        return c.createComponentSnapshot (c.getLocalBounds(), false, 1.0f);
    }

    // True at the first pixel that differs. The loops run over the size of the first image, so
    // both images should have the same size, as they do in the calls here.
    bool differs (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return true;
        return false;
    }
} // namespace

TEST (StsContPaint, BackgroundsAndStatesShow)
{
    // Background colour: opaque, fills the corners.
    {
        StsCont control (nullptr);
        control.InitializeStsC (15, "Frequency", 0, 16, 80, 80, 0, 127, knob, 222, 0);
        control.SetBackColor (juce::Colour (0xff232323));
        EXPECT_TRUE (control.isOpaque());
        const auto img = snapshot (control);
        // Opposite corners, bottom left and top right, which the round knob does not cover, so the
        // background must show there unchanged.
        EXPECT_EQ (img.getPixelAt (0, 79).getARGB(), 0xff232323u);
        EXPECT_EQ (img.getPixelAt (79, 0).getARGB(), 0xff232323u);

        // The knob moves with the value.
        control.ValueChanged (127, "127");
        EXPECT_TRUE (differs (img, snapshot (control)));
    }

    // Background image: the parent's picture under the control, black past its end.
    {
        juce::Image parent (juce::Image::ARGB, 300, 200, true);
        {
            // The inner scope ends the Graphics object before the picture is handed to a control.
            juce::Graphics g (parent);
            g.fillAll (juce::Colours::blue);
            g.setColour (juce::Colours::red);
            g.fillRect (50, 30, 80, 40);
        }
        StsCont field (nullptr);
        // With the 16 px shift the field sits at (50, 30) and is 80 x 40, exactly over the red
        // rectangle. Any error in the offset would bring blue into one of the two corners checked
        // below.
        field.InitializeStsC (15, {}, 50, 46, 80, 40, 0, 127, StsCont::dragField, 222, 0);
        field.SetBackGround (parent);
        EXPECT_TRUE (field.isOpaque());
        auto img = snapshot (field);
        EXPECT_EQ (img.getPixelAt (0, 0), juce::Colours::red);
        EXPECT_EQ (img.getPixelAt (79, 39), juce::Colours::red);

        // Now at (280, 190) with a size of 40 x 20, so it reaches 20 px past the right edge of the
        // 300 x 200 picture. Its pixel (5, 5) is picture pixel (285, 195) and blue; (35, 5) would
        // be (315, 195), outside, and is black.
        field.InitializeStsC (15, {}, 280, 206, 40, 20, 0, 127, StsCont::dragField, 222, 0);
        field.SetBackGround (parent);
        img = snapshot (field);
        EXPECT_EQ (img.getPixelAt (5, 5), juce::Colours::blue);
        EXPECT_EQ (img.getPixelAt (35, 5), juce::Colours::black);

        field.SetBackColor (juce::Colours::green); // the last one set wins
        EXPECT_EQ (snapshot (field).getPixelAt (5, 5), juce::Colours::green);
    }

    // Switch LEDs light with the value.
    for (const int kind : {led, sw, vled})
    {
        SCOPED_TRACE (kind);
        StsCont control (nullptr);
        control.InitializeStsC (4, "Keyboard", 0, 16, 65, 32, 0, 1, kind, 333, 0);
        control.SetBackColor (juce::Colours::black);
        // Taken before any value is shown, as the reference for the lit state.
        const auto dark = snapshot (control);
        control.ValueChanged (1, "ON");
        EXPECT_TRUE (differs (dark, snapshot (control)));
    }
}

TEST (StsContPaint, SnapshotOfEveryKind)
{
    // A picture for people to look at (written next to the test binary),
    // and a check that each kind paints something over its background.
    struct Shown
    {
        int kind, minimum, maximum, v, textKind;
        float w, h;
        const char* caption;
    };
    const Shown shown[] = {
        {knob, 0, 164, 0, 222, 65, 64, "Frequency"},    {knob, 0, 164, 82, 222, 65, 64, "Frequency"},
        {knob, 0, 254, 254, 555, 80, 80, "Env Amount"}, {lcd, 0, 14, 7, 97, 95, 32, "Arpeggiator Mode"},
        {lcd, 0, 43, 27, 40, 200, 36, "Mod Dest"},      {led, 0, 1, 1, 333, 100, 20, "Sync Off / On"},
        {led, 0, 1, 0, 333, 100, 20, "Sync Off / On"},  {vled, 0, 1, 1, 333, 65, 45, "4 Pole"},
        {slider, 0, 122, 40, 222, 30, 110, "Level"},
    };

    for (const float s : {1.0f, 2.0f})
    {
        float sheetHeight = 4.0f;
        // Adds up the rows before the sheet is created, with a 4 px margin at the top and 6 px
        // after each control. It has to match the steps of top below, or the last rows would be
        // cut off.
        for (const auto& c : shown)
            sheetHeight += c.h + 6.0f;
        juce::Image sheet (juce::Image::RGB, (int) (230 * s), (int) (sheetHeight * s), true);
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xff232323));
        float top = 4.0f;

        for (const auto& c : shown)
        {
            SCOPED_TRACE (c.caption);
            StsCont control (nullptr);
            control.InitializeStsC (15, c.caption, 0, 16, c.w, c.h, c.minimum, c.maximum, c.kind, c.textKind, 0);
            control.ScaleMe (s);
            control.SetBackColor (juce::Colour (0xff232323));
            control.ValueChanged (c.v, ParDes::SndParDes (c.textKind, c.v));

            const auto img = snapshot (control);
            // The same size and fill as the control's own background, so any difference comes from
            // what the control painted over it.
            juce::Image blank (juce::Image::RGB, img.getWidth(), img.getHeight(), true);
            juce::Graphics (blank).fillAll (juce::Colour (0xff232323));
            EXPECT_TRUE (differs (img, blank));

            g.drawImageAt (img, (int) (4 * s), (int) (top * s));
            top += c.h + 6.0f;
        }

        const auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                              .getSiblingFile ("StsCont-scale" + juce::String (s, 0) + ".png");
        // Needed because juce::FileOutputStream appends to an existing file. Without it a second
        // run would write its picture behind the old one, and viewers would go on showing the old
        // one.
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (sheet, out));
    }
}
