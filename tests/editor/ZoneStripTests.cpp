/*
 * Checks a small keyboard strip on which a split note from 0 to 127 is chosen. The first tests
 * cover the arithmetic between notes and pixel positions, in both directions, and then hold the
 * painted picture against it. The later ones use the control itself: its limits, its shading on
 * either side of the split, and the messages it sends for mouse gestures. keyCentre links the
 * parts, since the same point serves for looking up a note, reading a pixel and placing the mouse.
 * StripOnScreen records the strip's action and value as each change message arrives.
 */
#include "EditorTestSupport.h"

#include "keyboard/RangeStrip.h"
#include "keyboard/ZoneKeyClass.h"
#include "widgets/EditorArt.h"
#include "widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace korvane;
using namespace korvane::test;

namespace
{
    // Gives the width at scale 1; keyCentre multiplies it by the scale.
    float keyWidth (int note)
    {
        return RangeStrip::isBlack (note) ? RangeStrip::blackKeyWidth : RangeStrip::whiteKeyWidth;
    }

    /** A point well inside note's key: black keys high up, white keys below them. */
    juce::Point<float> keyCentre (int note, float scale)
    {
        // The strip is 18 units high and the black keys do not reach y = 15. A point at that
        // height over a black key belongs to the white key beside it, so black keys must be aimed
        // at higher up.
        const float y = RangeStrip::isBlack (note) ? 5.0f : 15.0f;
        return {RangeStrip::noteX (note, scale) + keyWidth (note) * scale * 0.5f, y * scale};
    }

    /** A split strip in a window, with (action, value) of each change message. */
    struct StripOnScreen
    {
        // The size and value are set before the listener is added, so the setup does not add a
        // report of its own.
        explicit StripOnScreen (int value, float scale = 1.0f)
        {
            strip.ScaleMe (scale, 0, 0, 269, 18);
            strip.PutValue (value);
            // Action and value are read while the message is being delivered. Reading them after
            // the gesture would show only the last state.
            counter.onChange = [this] { reports.emplace_back (strip.getAction(), strip.getValue()); };
            strip.addChangeListener (&counter);
            mouse = std::make_unique<MouseDriver> (strip);
        }

        // Members are destroyed in reverse order, so counter would go before strip. Removing it
        // here keeps the strip from holding a listener that no longer exists. The mouse driver
        // goes first because it works on the strip.
        ~StripOnScreen()
        {
            mouse.reset();
            strip.removeChangeListener (&counter);
        }

        ZoneKeyClass strip;
        ChangeCounter counter;
        std::vector<std::pair<int, int>> reports;
        std::unique_ptr<MouseDriver> mouse;
    };

    using Reports = std::vector<std::pair<int, int>>;
} // namespace

TEST (RangeStrip, NotesSitAtTheirOffsetsAndOctavesAreTwentyFivePixels)
{
    struct Case
    {
        int note;
        float scale, x;
    };
    // An octave is 25 units and white keys are 3.573 apart. Note 62 is the second white key of the
    // octave at 125, so it starts at 128.573, and black key 61 starts 1.15 before that. Note 127
    // is the fifth white key of the octave at 250. Notes 200 and -5 are held to 127 and 0.
    const Case cases[] = {
        {0, 1.0f, 0.0f},
        {12, 1.0f, 25.0f},
        {60, 1.0f, 125.0f},
        {62, 1.0f, 125.0f + 3.573f},
        {61, 1.0f, 125.0f + 3.573f - 1.15f},
        {127, 1.0f, 250.0f + 4 * 3.573f},
        {60, 0.5f, 62.5f},
        {200, 1.0f, 250.0f + 4 * 3.573f},
        {-5, 1.0f, 0.0f},
        {24, 0.37f, 18.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.note);
        EXPECT_NEAR (RangeStrip::noteX (c.note, c.scale), c.x, 0.001f);
    }

    // The last key ends inside the 269-pixel strip.
    EXPECT_LE (RangeStrip::noteX (127, 1.0f) + RangeStrip::whiteKeyWidth, (float) RangeStrip::designWidth);
}

TEST (RangeStrip, TheNoteUnderEveryKeyIsThatKeysNote)
{
    for (const float s : {0.37f, 1.0f, 1.2f, 3.0f})
        for (int note = 0; note <= 127; ++note)
        {
            // The point stays in fractions of a pixel. At scale 0.37 white keys are only about 1.3
            // pixels apart, so rounding could land on a neighbour.
            const auto at = keyCentre (note, s);
            EXPECT_EQ (RangeStrip::noteAt (at.x, at.y, s), note) << "scale " << s;
        }

    // Below the black keys only white keys count; outside the strip the ends.
    EXPECT_EQ (RangeStrip::noteAt (RangeStrip::noteX (61, 1.0f) + 1.0f, 15.0f, 1.0f), 60);
    EXPECT_EQ (RangeStrip::noteAt (-10.0f, 5.0f, 1.0f), 0);
    EXPECT_EQ (RangeStrip::noteAt (268.5f, 15.0f, 1.0f), 127);
    EXPECT_EQ (RangeStrip::noteAt (1e9f, 5.0f, 1.0f), 127);
    EXPECT_EQ (RangeStrip::noteAt (100.0f, -50.0f, 1.0f), RangeStrip::noteAt (100.0f, 0.0f, 1.0f));
    // A scale of 0 leaves no width to divide by, and the answer must still be a valid note.
    EXPECT_EQ (RangeStrip::noteAt (100.0f, 5.0f, 0.0f), 0);
    // Comparisons with NaN are false, so it can pass through a plain range check, and converting
    // it to a whole number is undefined. It has to end as note 0.
    EXPECT_EQ (RangeStrip::noteAt (std::numeric_limits<float>::quiet_NaN(), 5.0f, 1.0f), 0);
}

// The picture agrees with the table: every key is light or dark where the
// table puts it.
TEST (RangeStrip, ThePictureHasItsKeysWhereTheTableSaysAtEveryScale)
{
    juce::SharedResourcePointer<EditorArt> art;
    for (const float s : {1.0f, 1.2f, 3.0f})
    {
        SCOPED_TRACE (s);
        // Sizes are cut to whole pixels: at scale 1.2 the picture is 322 by 21, not 322.8 by 21.6.
        const int w = (int) (269 * s), h = (int) (18 * s);
        const auto image = paintedBy (w, h,
                                      [&] (juce::Graphics& g) {
                                          art->drawRangeStrip (g, {0.0f, 0.0f, (float) w, (float) h}, RangeStrip::paintImage);
                                      });
        for (int note = 0; note <= 127; ++note)
        {
            const auto at = keyCentre (note, s);
            // The limits 0.3 and 0.6 leave a gap, so a blurred grey pixel fails for either kind of
            // key.
            const float brightness = image.getPixelAt ((int) at.x, (int) at.y).getBrightness();
            if (RangeStrip::isBlack (note))
                EXPECT_LT (brightness, 0.3f) << "black key " << note;
            else
                EXPECT_GT (brightness, 0.6f) << "white key " << note;
        }
    }
}

TEST (ZoneStrip, ValueModeAndScaleAreLimited)
{
    ZoneKeyClass strip;
    EXPECT_EQ (strip.getBounds(), juce::Rectangle<int> (0, 0, 269, 18));

    const std::pair<int, int> notes[] = {{0, 0}, {64, 64}, {127, 127}, {128, 127}, {-1, 0}, {1000, 127}};
    for (const auto& [given, kept] : notes)
    {
        strip.PutValue (given);
        EXPECT_EQ (strip.getValue(), kept) << given;
    }

    const std::pair<int, int> modes[] = {{1, 1}, {0, 0}, {5, 1}, {-3, 0}};
    for (const auto& [given, kept] : modes)
    {
        strip.ChangeMode (given);
        EXPECT_EQ (strip.getMode(), kept) << given;
    }

    // Position and size are scaled and then cut, not rounded: 891 * 0.37 = 329.67 gives 329, and
    // 18 * 0.37 = 6.66 gives 6.
    strip.ScaleMe (0.37f, 891, 137, 269, 18);
    EXPECT_EQ (strip.getBounds(), juce::Rectangle<int> (329, 50, 99, 6));
    // A scale of zero or less is ignored, so the bounds and scale of the last good call remain.
    strip.ScaleMe (0.0f, 891, 137, 269, 18);
    strip.ScaleMe (-1.0f, 891, 137, 269, 18);
    EXPECT_EQ (strip.getBounds(), juce::Rectangle<int> (329, 50, 99, 6));
    EXPECT_FLOAT_EQ (strip.getScale(), 0.37f);
}

TEST (ZoneStrip, ShadesRightOfTheSplitInModeZeroAndLeftInModeOne)
{
    for (const float s : {0.37f, 1.0f, 1.2f})
    {
        SCOPED_TRACE (s);
        ZoneKeyClass strip;
        strip.ScaleMe (s, 0, 0, 269, 18);
        strip.PutValue (60);

        const auto below = keyCentre (48, s), above = keyCentre (72, s);
        // Taken before ChangeMode is called, so it relies on a new strip starting in mode 0.
        const auto right = snapshot (strip);
        strip.ChangeMode (1);
        const auto left = snapshot (strip);

        auto brightness = [] (const juce::Image& i, juce::Point<float> p)
        { return i.getPixelAt ((int) p.x, (int) p.y).getBrightness(); };
        // The same pixel is compared in both modes, so the key's own colour cancels out and only
        // the shading counts. Notes 48 and 72 lie an octave either side of the split at 60.
        EXPECT_LT (brightness (right, above), brightness (left, above) - 0.2f);
        EXPECT_LT (brightness (left, below), brightness (right, below) - 0.2f);
    }
}

TEST (ZoneStrip, MouseGesturesReportTheirActions)
{
    struct Case
    {
        const char* name;
        float scale;
        Gesture gesture;
        Reports expected; // (action, value) per change message
    };
    const auto at = [] (int note, float s) { return keyCentre (note, s); };
    // Each case starts with the split at 60. A click does not move it, so clicking key 40 still
    // reports 60; only a drag changes the value.
    const Case cases[] = {
        {"click", 1.0f, [&] (MouseDriver& m) { m.click (at (40, 1).x, 9); }, {{ZoneKeyClass::clicked, 60}}},
        {"click with a small wobble",
         1.0f,
         [&] (MouseDriver& m)
         {
             // One pixel of movement each way is still a click, so no drag is reported.
             m.press (100, 9);
             m.drag (101, 10);
             m.release (101, 10);
         },
         {{ZoneKeyClass::clicked, 60}}},
        {"right click",
         1.0f,
         [&] (MouseDriver& m) { m.click (100, 9, juce::ModifierKeys::rightButtonModifier); },
         {{ZoneKeyClass::enlargeRequested, 60}}},
        {"control-click",
         1.0f,
         [&] (MouseDriver& m)
         { m.click (100, 9, juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::ctrlModifier); },
         {{ZoneKeyClass::enlargeRequested, 60}}},
        {"drag to C5",
         1.0f,
         [&] (MouseDriver& m)
         {
             m.press (at (60, 1).x, 15);
             // Change messages are delivered later, and several waiting ones become one. Pumping
             // between the moves lets 67 and 72 arrive as separate reports.
             pumpMessages (10);
             m.drag (at (67, 1).x, 15);
             pumpMessages (10);
             m.drag (at (72, 1).x, 15);
             pumpMessages (10);
             m.drag (at (72, 1).x + 0.5f, 16); // same key: nothing more
             pumpMessages (10);
             m.release (at (72, 1).x, 16);
         },
         {{ZoneKeyClass::dragged, 67}, {ZoneKeyClass::dragged, 72}}},
        {"drag far right and release there",
         1.2f,
         [&] (MouseDriver& m)
         {
             m.press (100, 9);
             pumpMessages (10);
             // Far beyond the strip, which is 322 pixels wide at this scale. The value stops at
             // 127, and the release there adds no second report.
             m.drag (2000, 9);
             pumpMessages (10);
             m.release (2000, 9);
         },
         {{ZoneKeyClass::dragged, 127}}},
        {"drag far left",
         0.37f,
         [&] (MouseDriver& m)
         {
             m.press (40, 3);
             pumpMessages (10);
             m.drag (-300, 3);
             pumpMessages (10);
             m.release (-300, 3);
         },
         {{ZoneKeyClass::dragged, 0}}},
        {"drag back to where it started",
         1.0f,
         [&] (MouseDriver& m)
         {
             m.press (at (60, 1).x, 15);
             // 20 pixels is more than five white keys, so this is a true drag although it ends
             // where it began. Nothing is pumped in between, so the moves give one report with the
             // final value.
             m.drag (at (60, 1).x + 20, 15);
             m.drag (at (60, 1).x, 15);
             m.release (at (60, 1).x, 15);
         },
         {{ZoneKeyClass::dragged, 60}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        StripOnScreen screen (60, c.scale);
        c.gesture (*screen.mouse);
        pumpMessages (30);
        EXPECT_EQ (screen.reports, c.expected);
    }
}
