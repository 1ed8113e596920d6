/*
 * Drives three button widgets with mouse gestures and checks the value they end with and what they
 * tell their listeners. The table tests build a fresh widget for each row, run the row's gesture
 * through MouseDriver, pump the message loop and then count the change messages. StBut also calls
 * its own listeners directly; ActionRecorder turns each call into one number in a log, so a single
 * comparison covers kind, count and order. A few tests paint the widget into an image and look at
 * its pixels instead.
 */
#include "WidgetTestSupport.h"
#include "widgets/Check_But.h"
#include "widgets/StBut.h"
#include "widgets/SwitchLED.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace korvane;
using korvane::test::ChangeCounter;
using korvane::test::Gesture;
using korvane::test::MouseDriver;
using korvane::test::pumpMessages;

namespace
{

    /** Records StBut events as code * 1000 + id, in call order. */
    struct ActionRecorder final : StButListener
    {
        explicit ActionRecorder (std::vector<int>& logTo, int tagToAdd = 0) : log (logTo), tag (tagToAdd) {}

        void StBut_Action (int code, int id) override
        {
            // Logged before onAction runs, so the entry is there even when onAction deletes the
            // button.
            log.push_back (code * 1000 + id + tag);
            if (onAction)
                onAction (code);
        }

        std::vector<int>& log;
        int tag;
        std::function<void (int)> onAction;
    };

    // The codes are 1215 and 1216, so with id 7 a press reads 1215007 and a release 1216007.
    constexpr int press = StBut::pressCode * 1000 + 7;
    constexpr int release = StBut::releaseCode * 1000 + 7;

    /** Bounding box of the pixels brighter than threshold (the caption's ink). */
    juce::Rectangle<int> inkBounds (const juce::Image& image, float threshold)
    {
        // Stays empty when no pixel passes the threshold. Callers assert that first, because an
        // empty rectangle says nothing about where the caption lies.
        juce::Rectangle<int> ink;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getBrightness() > threshold)
                    ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                        : ink.getUnion (juce::Rectangle<int> (x, y, 1, 1));
        return ink;
    }
} // namespace

//==============================================================================
TEST (StBut, MouseGesturesReportPressAndReleaseInsideOnly)
{
    struct Case
    {
        const char* name;
        Gesture gesture;
        std::vector<int> events;
        int changes;
    };
    // The button is 100 by 18, so (99, 17) is its last pixel, while (150, 9) and (50, 40) lie
    // outside. The press is reported at once; the release and the change message depend on where
    // the pointer is let go, not on where it went in between.
    const Case cases[] = {
        {"click", [] (MouseDriver& m) { m.click (50, 9); }, {press, release}, 1},
        {"right click",
         [] (MouseDriver& m) { m.click (50, 9, juce::ModifierKeys::rightButtonModifier); },
         {press, release},
         1},
        {"release outside",
         [] (MouseDriver& m)
         {
             m.press (50, 9);
             m.drag (150, 9);
             m.release (150, 9);
         },
         {press},
         0},
        {"out and back in",
         [] (MouseDriver& m)
         {
             m.press (50, 9);
             m.drag (50, 40);
             m.drag (60, 9);
             m.release (60, 9);
         },
         {press, release},
         1},
        {"release on the last pixel",
         [] (MouseDriver& m)
         {
             m.press (2, 2);
             m.release (99, 17);
         },
         {press, release},
         1},
        // Change messages are coalesced until the message loop runs.
        {"double click", [] (MouseDriver& m) { m.doubleClick (50, 9); }, {press, release, press, release}, 1},
        {"wheel", [] (MouseDriver& m) { m.wheel (50, 9, 1); }, {}, 0},
        {"move only", [] (MouseDriver& m) { m.move (50, 9); }, {}, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        StBut button ("LIST ALL", 7, StBut::picture);
        button.InitializeMe (0, 0, 100, 18, true);
        std::vector<int> log;
        ActionRecorder recorder (log);
        button.addListener (&recorder);
        ChangeCounter changes;
        button.addChangeListener (&changes);

        MouseDriver mouse (button);
        c.gesture (mouse);
        // Change messages are posted, not called directly, so the count means something only after
        // the loop has run.
        pumpMessages (30);

        EXPECT_EQ (log, c.events);
        EXPECT_EQ (changes.count, c.changes);
        EXPECT_FALSE (button.isPressed());
        button.removeChangeListener (&changes);
    }
}

TEST (StBut, PressShowsPressedAndHoverFollowsThePointer)
{
    StBut button ("KEYS", 1, StBut::coloured);
    button.InitializeMe (0, 0, 100, 18, true);
    MouseDriver mouse (button);

    mouse.move (20, 9);
    EXPECT_TRUE (button.isHover());
    mouse.press (20, 9);
    EXPECT_TRUE (button.isPressed());
    mouse.release (20, 9);
    EXPECT_FALSE (button.isPressed());
    // The pointer is still over the button after the release, so hover ends here and not before.
    mouse.leave();
    EXPECT_FALSE (button.isHover());
}

TEST (StBut, ListenersHearTheNewestFirstWithTheButtonsId)
{
    StBut button ("BASS", 42);
    button.InitializeMe (0, 0, 100, 18, true);
    std::vector<int> log;
    ActionRecorder first (log, 1), second (log, 2);
    button.addListener (&first);
    button.addListener (&second);

    MouseDriver mouse (button);
    mouse.click (10, 9);

    // 1215042 is code 1215 times 1000 plus id 42, and the number added to it is the recorder's
    // tag. The second recorder, added last, hears each event first, and both hear the press before
    // either hears the release.
    EXPECT_EQ (log, (std::vector<int>{1215042 + 2, 1215042 + 1, 1216042 + 2, 1216042 + 1}));
}

TEST (StBut, ValueAndColoursAreKeptOnlyByTheStylesThatShowThem)
{
    StBut picture ("A", 1, StBut::picture), coloured ("B", 2, StBut::coloured), rectangle ("C", 3, StBut::rectangle);
    for (auto* b : {&picture, &coloured, &rectangle})
    {
        b->SetValue (true);
        b->SetValueCol (true, juce::Colours::red, juce::Colours::blue);
    }
    EXPECT_FALSE (picture.getValue());
    EXPECT_TRUE (coloured.getValue());
    EXPECT_TRUE (rectangle.getValue());

    // SetValue (true) above left the rectangle set. If SetValueCol worked on this style, false
    // would clear it.
    rectangle.SetValueCol (false, juce::Colours::red, juce::Colours::blue);
    EXPECT_TRUE (rectangle.getValue()) << "SetValueCol is for the coloured style only";

    // The coloured face takes the "on" colour for a set value and "off" otherwise.
    StBut swatch ("", 4, StBut::coloured);
    swatch.InitializeMe (0, 0, 100, 18, true);
    // Each call paints the button anew and reads the pixel in the middle of its 100 by 18 face.
    auto centre = [&swatch] { return swatch.createComponentSnapshot (swatch.getLocalBounds()).getPixelAt (50, 9); };
    swatch.SetValueCol (true, juce::Colours::red, juce::Colours::blue);
    const auto on = centre();
    swatch.SetValueCol (false, juce::Colours::red, juce::Colours::blue);
    const auto off = centre();
    EXPECT_GT (on.getRed(), on.getBlue());
    EXPECT_GT (off.getBlue(), off.getRed());
}

TEST (StBut, PlacementKeepsTheInitialSize)
{
    StBut button ("X", 1);
    // With false the size is stored but no bounds are set. MoveMe then supplies the position, so
    // 10 and 20 do not show in the result.
    button.InitializeMe (10, 20, 100, 18, false);
    EXPECT_TRUE (button.getBounds().isEmpty()) << "not placed yet";
    button.MoveMe (30, 40);
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (30, 40, 100, 18));
}

TEST (StBut, CaptionsOfTheCategoryGridFitTheirButtons)
{
    for (const auto* caption : {"ARPEGGIATOR", "LIST ALL", "-----", "SOUND EFFECTS"})
    {
        SCOPED_TRACE (caption);
        StBut button (caption, 0, StBut::picture);
        button.InitializeMe (0, 0, 100, 18, true);
        // The threshold of 0.8 has to lie above the face's brightness and below the caption's, or
        // the ink would not be the caption. It must keep one pixel clear of the edges: x 1 to 98,
        // y 1 to 16.
        const auto ink = inkBounds (button.createComponentSnapshot (button.getLocalBounds()), 0.8f);
        ASSERT_FALSE (ink.isEmpty());
        EXPECT_TRUE (button.getLocalBounds().reduced (1).contains (ink)) << ink.toString();
    }
}

TEST (StBut, DeletedByItsOwnListenerStopsQuietly)
{
    for (const int deleteOn : {StBut::pressCode, StBut::releaseCode})
    {
        SCOPED_TRACE (deleteOn);
        // The owner's window outlives the button, as a dialog's does when it
        // drops one of its buttons.
        juce::Component window;
        window.setSize (200, 40);
        auto button = std::make_unique<StBut> ("OK", 7);
        button->InitializeMe (0, 0, 100, 18, true);
        window.addAndMakeVisible (*button);

        std::vector<int> log;
        ActionRecorder older (log, 1), deleter (log, 2);
        deleter.onAction = [&] (int code)
        {
            // This runs inside the button's own call to its listeners, so the button must not
            // touch its members or the rest of its list afterwards.
            if (code == deleteOn)
                button.reset();
        };
        // The deleter is added last and so hears first: older is still waiting when the button
        // goes. Deleting on the press leaves 1215009 alone in the log; deleting on the release
        // leaves 1215009, 1215008, 1216009.
        button->addListener (&older);
        button->addListener (&deleter);
        ChangeCounter changes;
        button->addChangeListener (&changes);

        // The driver works on the window, because the button is gone before the click is over.
        MouseDriver mouse (window);
        mouse.click (50, 9);
        pumpMessages (30);

        EXPECT_EQ (button, nullptr);
        // The listener added earlier is told nothing once the button is gone.
        ASSERT_FALSE (log.empty());
        EXPECT_EQ (log.back(), deleteOn * 1000 + 7 + 2);
        EXPECT_EQ (changes.count, 0) << "a pending change message dies with its button";
    }
}

//==============================================================================
TEST (Check_But, EveryPressTogglesAndTells)
{
    struct Case
    {
        const char* name;
        Gesture gesture;
        bool value;
        int changes;
    };
    // The value flips on the press, so dragging out before the release does not take it back. A
    // double click flips it twice, back to false, and its two messages merge into one.
    const Case cases[] = {
        {"click on the box", [] (MouseDriver& m) { m.click (8, 9); }, true, 1},
        {"click on the caption", [] (MouseDriver& m) { m.click (250, 9); }, true, 1},
        {"right click", [] (MouseDriver& m) { m.click (8, 9, juce::ModifierKeys::rightButtonModifier); }, true, 1},
        {"press, drag out, release",
         [] (MouseDriver& m)
         {
             m.press (8, 9);
             m.drag (400, 60);
             m.release (400, 60);
         },
         true, 1},
        {"double click", [] (MouseDriver& m) { m.doubleClick (8, 9); }, false, 1},
        {"two clicks apart",
         [] (MouseDriver& m)
         {
             m.click (8, 9);
             // Delivers the first message before the second click; without it the two would merge
             // and the count would be 1, as for the double click.
             pumpMessages (30);
             m.click (8, 9);
         },
         false, 2},
        {"wheel", [] (MouseDriver& m) { m.wheel (8, 9, -1); }, false, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Check_But box;
        box.InitializeMe ("THRU: Host -> MIDI Out Port", 0, 0, 300, 18, 13.0f, juce::Colours::white, false);
        ChangeCounter changes;
        box.addChangeListener (&changes);

        MouseDriver mouse (box);
        c.gesture (mouse);
        pumpMessages (30);

        EXPECT_EQ (box.getValue(), c.value);
        EXPECT_EQ (changes.count, c.changes);
        EXPECT_FALSE (box.isPressed());
        box.removeChangeListener (&changes);
    }
}

TEST (Check_But, PressedOnlyWhileHeldAndSetValueIsSilent)
{
    Check_But box;
    // The last argument is not the starting value: it is true here, yet one press turns the value
    // to true, so the box starts at false.
    box.InitializeMe ("Clock ON/OFF", 0, 0, 300, 18, 13.0f, juce::Colours::white, true);
    ChangeCounter changes;
    box.addChangeListener (&changes);
    MouseDriver mouse (box);

    mouse.press (8, 9);
    EXPECT_TRUE (box.isPressed());
    EXPECT_TRUE (box.getValue()) << "the value toggles on the press, not the release";
    mouse.release (8, 9);
    EXPECT_FALSE (box.isPressed());

    box.SetValue (false);
    pumpMessages (30);
    EXPECT_FALSE (box.getValue());
    EXPECT_EQ (changes.count, 1) << "only the press told";
    box.removeChangeListener (&changes);
}

TEST (Check_But, TheLongestCaptionOfTheSetupWindowFits)
{
    Check_But box;
    box.InitializeMe ("THRU: Host -> Host Tonexa Monitoring", 0, 0, 300, 18, 13.0f, juce::Colours::white, false);
    // The threshold of 0.9 has to leave out the box itself, or the ink would start within the
    // first 16 pixels and the check on getX() would fail.
    const auto ink = inkBounds (box.createComponentSnapshot (box.getLocalBounds()), 0.9f);
    ASSERT_FALSE (ink.isEmpty());
    EXPECT_GT (ink.getX(), 16) << "the caption starts beside the box";
    EXPECT_TRUE (box.getLocalBounds().reduced (1).contains (ink)) << ink.toString();
}

//==============================================================================
TEST (SwitchLED, OnlyAPressOnTheLedToggles)
{
    struct Case
    {
        const char* name;
        Gesture gesture;
        bool value;
        int changes;
    };
    // The LED takes x 0 to 19; 20 is the first column that does not react. What counts is where
    // the mouse button goes down, so a press on the caption that ends on the LED changes nothing.
    const Case cases[] = {
        {"click on the LED", [] (MouseDriver& m) { m.click (8, 9); }, true, 1},
        {"click at x = 0", [] (MouseDriver& m) { m.click (0, 9); }, true, 1},
        {"click at x = 19", [] (MouseDriver& m) { m.click (19, 9); }, true, 1},
        {"click at x = 20", [] (MouseDriver& m) { m.click (20, 9); }, false, 0},
        {"click at x = 25", [] (MouseDriver& m) { m.click (25, 9); }, false, 0},
        {"press on the caption, release on the LED",
         [] (MouseDriver& m)
         {
             m.press (60, 9);
             m.drag (8, 9);
             m.release (8, 9);
         },
         false, 0},
        {"right click on the LED", [] (MouseDriver& m) { m.click (8, 9, juce::ModifierKeys::rightButtonModifier); },
         true, 1},
        {"double click on the LED", [] (MouseDriver& m) { m.doubleClick (8, 9); }, false, 1},
        {"wheel on the LED", [] (MouseDriver& m) { m.wheel (8, 9, 1); }, false, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SwitchLED led ("Use Loaded Data", juce::Colours::white, 0, 0, 160, 18, 13.0f);
        ChangeCounter changes;
        led.addChangeListener (&changes);

        MouseDriver mouse (led);
        c.gesture (mouse);
        pumpMessages (30);

        EXPECT_EQ (led.getValue(), c.value);
        EXPECT_EQ (changes.count, c.changes);
        led.removeChangeListener (&changes);
    }
}
