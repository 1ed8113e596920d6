/*
 * Checks a slider holding 0 to 1000 that has an arrow at each end of its bar. Mouse input goes
 * through a window, and the value and the number of change messages are read after pumping the
 * message loop. Dragging the bar, holding an arrow and ValueChanging notify listeners, while
 * SetValue does not, so the tests use it to set up and reset. The last two tests look at the
 * painted bar and at a slider deleted by its own listener.
 */
#include "WidgetTestSupport.h"
#include "widgets/RateSlider.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

using namespace korvane;
using korvane::test::ChangeCounter;
using korvane::test::Gesture;
using korvane::test::MouseDriver;
using korvane::test::pumpMessages;

namespace
{

    /** A slider on the desktop at a start value, with a counter attached. */
    struct SliderOnScreen
    {
        // The members already exist when this body runs, so the window is open before the start
        // value is set. The counter is attached last and begins at the start value with nothing
        // counted.
        explicit SliderOnScreen (int startValue)
        {
            slider.SetValue (startValue);
            slider.addChangeListener (&changes);
        }

        ~SliderOnScreen() { slider.removeChangeListener (&changes); }

        // The order of these members matters: the driver needs a finished slider, and it is
        // destroyed first, letting go of a held button and closing the window while the slider is
        // still there.
        RateSlider slider;
        ChangeCounter changes;
        MouseDriver mouse{slider};
    };
} // namespace

//==============================================================================
TEST (RateSlider, MouseGesturesOnTheBar)
{
    struct Case
    {
        const char* name;
        Gesture gesture;
        int value;
        bool told;
    };
    // The bar maps x to (x - 18) * 1000 / 164, cut to a whole number and held within 0 to 1000. So
    // 59 gives 41000 / 164 = 250, and 19 gives 6.09, kept as 6. A press alone sets nothing: the
    // click at 60 would otherwise leave 256. The drag to the middle ends on the starting 500 and
    // must still notify.
    const Case cases[] = {
        {"press and release on the bar leaves the value", [] (MouseDriver& m) { m.click (100, 9); }, 500, false},
        {"drag to the bar's middle", [] (MouseDriver& m) { m.press (60, 9), m.drag (100, 9), m.release (100, 9); }, 500,
         true},
        {"drag to the bar's start", [] (MouseDriver& m) { m.press (60, 9), m.drag (18, 9), m.release (18, 9); }, 0,
         true},
        {"drag to the bar's end", [] (MouseDriver& m) { m.press (60, 9), m.drag (182, 9), m.release (182, 9); }, 1000,
         true},
        {"x = 59 is a quarter", [] (MouseDriver& m) { m.press (100, 9), m.drag (59, 9), m.release (59, 9); }, 250,
         true},
        {"x = 19 is one pixel step, truncated",
         [] (MouseDriver& m) { m.press (100, 9), m.drag (19, 9), m.release (19, 9); }, 6, true},
        {"dragged over the left arrow and beyond",
         [] (MouseDriver& m) { m.press (100, 9), m.drag (5, 9), m.drag (-80, 30), m.release (-80, 30); }, 0, true},
        {"dragged far to the right", [] (MouseDriver& m) { m.press (100, 9), m.drag (600, -40), m.release (600, -40); },
         1000, true},
        {"the last position of a drag counts",
         [] (MouseDriver& m) { m.press (100, 9), m.drag (182, 9), m.drag (141, 9), m.release (141, 9); }, 750, true},
        {"a drag begun on an arrow does not move the bar",
         [] (MouseDriver& m) { m.press (5, 9), m.drag (150, 9), m.release (150, 9); }, 500, false},
        {"a drag after the release does nothing", [] (MouseDriver& m) { m.click (60, 9), m.move (150, 9); }, 500,
         false},
        {"right-button drag",
         [] (MouseDriver& m)
         {
             m.press (60, 9, juce::ModifierKeys::rightButtonModifier);
             m.drag (100, 9);
             m.release (100, 9);
         },
         500, true},
        {"double click on the bar", [] (MouseDriver& m) { m.doubleClick (150, 9); }, 500, false},
        {"double click on an arrow", [] (MouseDriver& m) { m.doubleClick (190, 9); }, 500, false},
        {"wheel up", [] (MouseDriver& m) { m.wheel (100, 9, 1); }, 500, false},
        {"wheel down on an arrow", [] (MouseDriver& m) { m.wheel (5, 9, -1); }, 500, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SliderOnScreen s (500);
        c.gesture (s.mouse);
        pumpMessages (30);

        EXPECT_EQ (s.slider.getValue(), c.value);
        // Only whether a message came is compared, because several moves in one drag can be merged
        // into one message.
        EXPECT_EQ (s.changes.count > 0, c.told);
    }
}

// The two arrows repeat every 100 ms while held; pumping about a second of
// messages is enough ticks to reach either end from a few steps away.
TEST (RateSlider, HeldArrowsStepUntilTheEndAndStopOnRelease)
{
    struct Case
    {
        const char* name;
        float x;
        int start, end;
    };
    // Pixels 17 and 183 are the arrows' inner edges, right beside the bar's range of 18 to 182.
    const Case cases[] = {
        {"right arrow from 995", 190.0f, 995, 1000},
        {"right arrow's first pixel", 183.0f, 996, 1000},
        {"left arrow from 3", 8.0f, 3, 0},
        {"left arrow's last pixel", 17.0f, 4, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SliderOnScreen s (c.start);

        s.mouse.press (c.x, 9);
        // Read before any pumping, so no repeat tick can have run yet.
        EXPECT_EQ (s.slider.getValue(), c.start) << "the press itself does not step";
        pumpMessages (1100);
        EXPECT_EQ (s.slider.getValue(), c.end);
        EXPECT_GT (s.changes.count, 0);

        s.mouse.release (c.x, 9);
        // Moves the value off the end first. At 1000 a right arrow that kept repeating would be
        // held at the maximum and look stopped; from 500 a step in either direction shows, and 300
        // ms leaves room for about three ticks.
        s.slider.SetValue (500);
        pumpMessages (300);
        EXPECT_EQ (s.slider.getValue(), 500) << "the repeat stops with the release";
    }
}

TEST (RateSlider, ValuesAreKeptWithinZeroToTheMaximum)
{
    struct Case
    {
        int in, kept;
    };
    const Case cases[] = {{INT_MIN, 0}, {-1, 0},      {0, 0},       {1, 1},
                          {999, 999},   {1000, 1000}, {1001, 1000}, {INT_MAX, 1000}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.in);
        // 77 is not an expected result in any row, so a call that did nothing would be noticed.
        SliderOnScreen s (77);

        s.slider.SetValue (c.in);
        pumpMessages (20);
        EXPECT_EQ (s.slider.getValue(), c.kept);
        EXPECT_EQ (s.changes.count, 0) << "SetValue is silent";

        // Puts the value back so that ValueChanging has something to change. As this call is
        // silent, the single message counted below belongs to ValueChanging.
        s.slider.SetValue (77);
        s.slider.ValueChanging (c.in);
        pumpMessages (20);
        EXPECT_EQ (s.slider.getValue(), c.kept);
        EXPECT_EQ (s.changes.count, 1) << "ValueChanging tells";
    }
}

TEST (RateSlider, TheBarIsBlackBeyondTheValue)
{
    // Row 3 lies inside the bar and above the value text.
    struct Case
    {
        int value;
        int lastBarColumn; // the first black column is the next one
    };
    // Value 500 lies 82 pixels into the bar, so columns 18 to 99 are coloured and black starts at
    // 100. At 0 black starts at 18; at 1000 there is none.
    const Case cases[] = {{0, 17}, {500, 99}, {1000, 182}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        RateSlider slider;
        slider.SetValue (c.value);
        const auto image = slider.createComponentSnapshot (slider.getLocalBounds());
        // Brightness is the largest channel on a scale of 0 to 1, so black here means no channel
        // above 12.
        auto isBlack = [&image] (int x) { return image.getPixelAt (x, 3).getBrightness() < 0.05f; };

        for (int x = 19; x <= 180; ++x)
            ASSERT_EQ (isBlack (x), x > c.lastBarColumn) << "x = " << x;
        EXPECT_FALSE (isBlack (5)) << "the arrows stay visible";
        EXPECT_FALSE (isBlack (195));
    }
}

TEST (RateSlider, DeletedFromItsChangeMessageWhileAnArrowRepeats)
{
    // The latency window outlives its slider here and gets the release.
    juce::Component window;
    window.setSize (300, 40);
    auto slider = std::make_unique<RateSlider>();
    slider->SetValue (500);
    window.addAndMakeVisible (*slider);
    ChangeCounter changes;
    // Destroys the slider inside its own notification, with the arrow still held down.
    changes.onChange = [&] { slider.reset(); };
    slider->addChangeListener (&changes);

    // The driver is given the window, not the slider, so its peer is still there to receive the
    // release.
    MouseDriver mouse (window);
    mouse.press (190, 9);
    pumpMessages (400);
    mouse.release (190, 9);

    // 400 ms spans several repeat periods, so an exact count of one shows that the repeat ended
    // with the slider.
    EXPECT_EQ (changes.count, 1);
    EXPECT_EQ (slider, nullptr);
}
