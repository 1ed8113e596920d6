/*
 * Tests a button whose type number decides how it looks and when it reports. Drawn types report on
 * the press, type 1 reports a press on its LED and toggles on release, and some types hand the
 * work to a TextButton child that reports on a completed click. ChangeLog records the calls, and
 * Rig joins one button to one log. Reports are direct calls, so most tests read the log right
 * after a mouse event without pumping messages. The remaining tests cover colours, listener order,
 * deletion from a listener, keyboard focus and caption fit.
 */
#include "MouseDriver.h"
#include "widgets/StsBut.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace korvane;
using korvane::test::MouseDriver;
using korvane::test::pumpMessages;

namespace
{
    /** Logs every StsBut_Change as (tag, id, value seen at the call) and can
        run something inside the call. */
    struct ChangeLog final : stsbutChangeListener
    {
        // Holds copies taken during the call, so an entry stays readable after the button has
        // toggled or been deleted.
        struct Call
        {
            int tag, id;
            bool value;
        };

        // Several logs may share one vector; the tag then shows which listener was called and in
        // what order.
        ChangeLog (std::vector<Call>& logTo, int tagToUse) : log (logTo), tag (tagToUse) {}

        void StsBut_Change (StsBut* button) override
        {
            // Recorded before the callback runs, because the callback may delete the button and
            // the pointer must not be used after that.
            log.push_back ({tag, button->getId(), button->getValue()});
            if (onChange)
                onChange (button);
        }

        std::vector<Call>& log;
        int tag;
        std::function<void (StsBut*)> onChange;
    };

    /** A button with one listener, on the desktop. */
    struct Rig
    {
        explicit Rig (int type, int width = 120, int height = 18) : button ("Caption", 7, type)
        {
            button.InitializeMe (0, 0, width, height, true);
            button.addListener (&listener);
        }

        // The vector comes first because the listener keeps a reference to it. The button comes
        // last, so it is destroyed while its listener is still alive.
        std::vector<ChangeLog::Call> calls;
        ChangeLog listener{calls, 1};
        StsBut button;
    };
} // namespace

TEST (StsButMouse, PressAndReleaseByType)
{
    struct Case
    {
        const char* name;
        int type;
        float x;
        int callsAtPress;
        bool pressedWhileDown;
        bool valueAfterRelease;
    };

    // For type 1 the LED zone ends at x = 24 and the caption begins at 25. A press on the caption
    // neither reports nor shows as pressed, yet its release toggles the value just as on the LED.
    // The other types here keep their value at false. Type 120 shows that a number above 100 does
    // not by itself bring a child button.
    const Case cases[] = {
        {"drawn button reports on press", 0, 60.0f, 1, true, false},
        {"type 1 on its LED", 1, 10.0f, 1, true, true},
        {"type 1 on the LED's last pixel", 1, 24.0f, 1, true, true},
        {"type 1 caption toggles without telling", 1, 25.0f, 0, false, true},
        {"type 1 far in the caption", 1, 100.0f, 0, false, true},
        {"up arrow", 2, 9.0f, 1, true, false},
        {"down arrow", 3, 9.0f, 1, true, false},
        {"type above 100 without child", 120, 60.0f, 1, true, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig (c.type);
        ASSERT_EQ (rig.button.getChildButton(), nullptr);
        MouseDriver mouse (rig.button);

        mouse.press (c.x, 9.0f);
        EXPECT_EQ ((int) rig.calls.size(), c.callsAtPress);
        EXPECT_EQ (rig.button.isPressed(), c.pressedWhileDown);
        if (!rig.calls.empty())
        {
            EXPECT_EQ (rig.calls[0].id, 7);
            // On the LED the press logs the value false, and only the release turns it to true. A
            // listener that reads the value during the call therefore sees the state before the
            // click.
            EXPECT_FALSE (rig.calls[0].value) << "a type-1 button toggles after it reports";
        }

        mouse.release (c.x, 9.0f);
        EXPECT_EQ ((int) rig.calls.size(), c.callsAtPress) << "a release never reports";
        EXPECT_FALSE (rig.button.isPressed());
        EXPECT_EQ (rig.button.getValue(), c.valueAfterRelease);
    }
}

TEST (StsButMouse, TypeOneTogglesOnEveryRelease)
{
    Rig rig (StsBut::typeLedCheckBox);
    MouseDriver mouse (rig.button);

    const bool expected[] = {true, false, true};
    for (auto value : expected)
    {
        // Driver events are 20 ms apart, so these clicks follow each other at 40 ms, fast enough
        // for JUCE to treat them as multiple clicks. Each release must toggle all the same. Column
        // 40 is in the caption, which is why the log stays empty.
        mouse.click (40.0f, 9.0f);
        EXPECT_EQ (rig.button.getValue(), value);
    }
    EXPECT_TRUE (rig.calls.empty());
}

TEST (StsButMouse, ChildButtonTypesReportOnClick)
{
    struct Case
    {
        int type;
        bool hasChild;
    };
    // 131 and 139 lie between types that have a child and have none themselves, so the types with
    // a child are not one continuous range.
    const Case cases[] = {{130, true}, {135, true}, {140, true}, {250, true}, {131, false}, {139, false}, {100, false}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        Rig rig (c.type, 70, 18);
        ASSERT_EQ (rig.button.getChildButton() != nullptr, c.hasChild);
        if (!c.hasChild)
            continue;

        auto& child = *rig.button.getChildButton();
        // The child covers the whole button, so JUCE sends a press anywhere on it to the child.
        EXPECT_EQ (child.getBounds(), rig.button.getLocalBounds());
        EXPECT_EQ (child.getButtonText(), "Caption");
        EXPECT_FALSE (child.getWantsKeyboardFocus());

        MouseDriver mouse (rig.button);
        mouse.press (35.0f, 9.0f);
        EXPECT_TRUE (rig.calls.empty()) << "a TextButton acts on release";
        mouse.release (35.0f, 9.0f);
        ASSERT_EQ (rig.calls.size(), 1u);
        EXPECT_EQ (rig.calls[0].id, 7);

        mouse.press (35.0f, 9.0f);
        // x = 200 is well outside the 70-pixel button. The count stays at the one call from the
        // completed click above.
        mouse.drag (200.0f, 9.0f);
        mouse.release (200.0f, 9.0f);
        EXPECT_EQ (rig.calls.size(), 1u) << "let go outside: no click";
    }
}

TEST (StsButValue, ColoursByType)
{
    // Usable only with types that have a child, as the pointer is not checked.
    const auto childColour = [] (StsBut& b)
    { return b.getChildButton()->findColour (juce::TextButton::buttonColourId); };
    const juce::Colour on (0xff112233), off (0xff445566);

    StsBut type135 ("PROGRAM", 211, 135);
    EXPECT_EQ (childColour (type135), juce::Colour (0xffacaaae));
    type135.SetValue (true);
    EXPECT_EQ (childColour (type135), juce::Colour (0xffdcb598));
    // For type 135 this changes neither the value nor the colour: it asks for false and the button
    // stays true. Type 130 below ignores the call in the same way.
    type135.SetValueCol (false, on, off);
    EXPECT_TRUE (type135.getValue()) << "SetValueCol leaves type 135 alone";
    EXPECT_EQ (childColour (type135), juce::Colour (0xffdcb598));

    StsBut type130 ("FILE", 75, 130);
    const auto before = childColour (type130);
    type130.SetValueCol (true, on, off);
    EXPECT_FALSE (type130.getValue());
    EXPECT_EQ (childColour (type130), before);

    StsBut type140 ("OK", 999, 140);
    type140.SetValueCol (true, on, off);
    EXPECT_TRUE (type140.getValue());
    EXPECT_EQ (childColour (type140), on);
    // SetValue is given no colours, so type 140 must have kept the pair passed to SetValueCol and
    // now picks the second one.
    type140.SetValue (false);
    EXPECT_EQ (childColour (type140), off);
}

TEST (StsButListeners, LastAddedHearsFirstAndRemovedHearsNothing)
{
    // Newest listeners are called first. After the additions the order is third, second, first;
    // adding second again changes nothing and removing third leaves second, first, hence tags 2
    // and 1.
    std::vector<ChangeLog::Call> calls;
    ChangeLog first (calls, 1), second (calls, 2), third (calls, 3);
    StsBut button ("B", 5, 0);
    button.addListener (&first);
    button.addListener (&second);
    button.addListener (&third);
    button.addListener (&second); // twice: still one call
    button.removeListener (&third);

    // Reports without a mouse event, so this test needs no window.
    button.Action_But();

    ASSERT_EQ (calls.size(), 2u);
    EXPECT_EQ (calls[0].tag, 2);
    EXPECT_EQ (calls[1].tag, 1);
}

TEST (StsButListeners, OwnerMayDeleteTheButtonFromItsListener)
{
    // Each path by which a button reports: a press on a drawn button, a press
    // on a type-1 LED, and the click of a TextButton child. The button sits in
    // a window that outlives it, as in an editor.
    struct Case
    {
        const char* name;
        int type;
        float x;
    };
    const Case cases[] = {{"drawn", 0, 30.0f}, {"LED", 1, 10.0f}, {"child button", 140, 30.0f}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<ChangeLog::Call> calls;
        ChangeLog earlier (calls, 1), owner (calls, 2);
        juce::Component window;
        window.setSize (100, 30);
        auto button = std::make_unique<StsBut> ("X", 9, c.type);
        button->InitializeMe (0, 0, 70, 18, true);
        window.addAndMakeVisible (*button);
        button->addListener (&earlier);
        // Added last so that it is called first. It deletes the button while the earlier listener
        // is still waiting its turn, and that listener must then not be called.
        button->addListener (&owner);
        owner.onChange = [&button] (StsBut*) { button.reset(); };

        MouseDriver mouse (window);
        // The drawn and LED buttons are deleted during the press, so the release arrives with the
        // button already gone. The child button is deleted during the release, from inside its own
        // click.
        mouse.click (c.x, 9.0f);
        pumpMessages (20);

        EXPECT_TRUE (button == nullptr);
        ASSERT_EQ (calls.size(), 1u) << "no listener is called after the button is gone";
        EXPECT_EQ (calls[0].tag, 2);
    }
}

TEST (StsButFocus, AClickLeavesTheKeyboardWhereItWas)
{
    // A text field in the same window takes the focus first; pressing any kind
    // of button must not take it away.
    for (int type : {0, 1, 2, 130, 135, 140})
    {
        SCOPED_TRACE (type);
        juce::Component window;
        window.setSize (300, 60);
        juce::TextEditor field;
        field.setBounds (0, 30, 200, 24);
        window.addAndMakeVisible (field);
        StsBut button ("Go", 1, type);
        button.InitializeMe (0, 0, 70, 18, true);
        window.addAndMakeVisible (button);

        MouseDriver mouse (window);
        mouse.click (50.0f, 40.0f);
        // Without this the later checks would prove nothing, since a field that never had the
        // focus cannot lose it.
        ASSERT_TRUE (field.hasKeyboardFocus (false)) << "the window could not take the focus at all";

        // x = 10 falls on the LED for type 1 and inside the button for the other types.
        mouse.click (10.0f, 9.0f);
        EXPECT_TRUE (field.hasKeyboardFocus (false));
        // Passing true also counts children, so a TextButton child that took the focus would be
        // caught.
        EXPECT_FALSE (button.hasKeyboardFocus (true));
    }
}

TEST (StsButPaint, ChildCaptionsFitTheirButtons)
{
    // The narrowest child buttons the dialogs and bars use, with their
    // longest captions: the text must be neither cut nor squashed.
    struct Case
    {
        const char* caption;
        int type, width, height;
    };
    const Case cases[] = {{"CANCEL", 140, 60, 24},
                          {"Cancel", 140, 56, 20},
                          {"GLOBALS", 140, 74, 18},
                          {"SEQUENCER", 130, 70, 18},
                          {"PROGRAM", 135, 70, 18}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.caption);
        StsBut button (c.caption, 1, c.type);
        button.InitializeMe (0, 0, c.width, c.height, true);
        auto* child = button.getChildButton();
        ASSERT_NE (child, nullptr);

        // Asks the look-and-feel the child really uses, so a font chosen to fit the caption is the
        // one measured.
        const auto font = child->getLookAndFeel().getTextButtonFont (*child, c.height);
        // Leaves 6 pixels of the width free, 3 on each side of a centred caption: "CANCEL" in 60
        // pixels may be at most 54 wide.
        EXPECT_LE (font.getStringWidthFloat (c.caption), (float) c.width - 6.0f);
        // Shrinking the font far enough would satisfy any width limit, so a minimum height is
        // needed as well.
        EXPECT_GE (font.getHeight(), 9.0f) << "fitted, not shrunk to nothing";
    }
}
