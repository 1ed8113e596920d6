/*
 * Exercises two text labels through mouse events sent to a window and through rendered snapshots.
 * The mouse test replays a gesture on a fresh label, pumps the message loop and then counts change
 * messages. The painting tests skip the window: they render the label to an image and either read
 * single pixels or box in the text's ink. Both parts work from tables, with a trace naming the
 * failing row.
 */
#include "WidgetTestSupport.h"
#include "widgets/SimpleLabel.h"
#include "widgets/StsLabel.h"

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

    // The image has one pixel per component unit, so label coordinates can be used directly as
    // pixel coordinates.
    juce::Image snapshot (juce::Component& c)
    {
        return c.createComponentSnapshot (c.getLocalBounds());
    }

    /** Bounding box of the pixels close to colour (the text's ink). */
    juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Colour colour)
    {
        // Starts empty and stays so when no pixel matches, which callers test for before using the
        // box. Matches at (5, 3) and (9, 7) alone would give x 5, y 3, width 5, height 5.
        juce::Rectangle<int> ink;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                const int distance = std::abs (p.getRed() - colour.getRed()) +
                                     std::abs (p.getGreen() - colour.getGreen()) +
                                     std::abs (p.getBlue() - colour.getBlue());
                // The distance sums three channel differences, so it runs from 0 to 765.
                // Half-covered edge pixels of white text on black are about 384 away and do not
                // count, which can make the box slightly tighter than the glyphs. The alpha test
                // does the same job for text on a transparent background, where a faint edge pixel
                // can keep the full colour.
                if (p.getAlpha() > 200 && distance < 60)
                    ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                        : ink.getUnion (juce::Rectangle<int> (x, y, 1, 1));
            }
        return ink;
    }
} // namespace

//==============================================================================
TEST (StsLabel, APressInsideTheEdgeSendsAChangeMessage)
{
    struct Case
    {
        const char* name;
        Gesture gesture;
        int changes;
    };
    // The label is 60 by 14 and its column 0 and row 0 do not react, while (1, 1) does. The two
    // clicks of the double click run with no pumping between them and must arrive as a single
    // message; a JUCE ChangeBroadcaster merges sends that are still waiting for delivery.
    const Case cases[] = {
        {"click inside", [] (MouseDriver& m) { m.click (30, 7); }, 1},
        {"click at (1, 1)", [] (MouseDriver& m) { m.click (1, 1); }, 1},
        {"click in the left column", [] (MouseDriver& m) { m.click (0, 7); }, 0},
        {"click in the top row", [] (MouseDriver& m) { m.click (30, 0); }, 0},
        {"right click", [] (MouseDriver& m) { m.click (30, 7, juce::ModifierKeys::rightButtonModifier); }, 1},
        {"press, drag, release", [] (MouseDriver& m) { m.press (30, 7), m.drag (200, 40), m.release (200, 40); }, 1},
        {"press outside, release inside",
         [] (MouseDriver& m)
         {
             m.press (-30, 7);
             m.release (30, 7);
         },
         0},
        {"double click", [] (MouseDriver& m) { m.doubleClick (30, 7); }, 1},
        {"wheel", [] (MouseDriver& m) { m.wheel (30, 7, 1); }, 0},
        {"move only", [] (MouseDriver& m) { m.move (30, 7); }, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        StsLabel label;
        label.InitializeMe ("Arial", "USER", 12.0f, juce::Colours::white, juce::Font::plain,
                            juce::Justification::centred);
        label.setSize (60, 14);
        ChangeCounter changes;
        label.addChangeListener (&changes);

        // Declared after the label, so it is destroyed first and takes the label off the desktop
        // while the label still exists.
        MouseDriver mouse (label);
        c.gesture (mouse);
        // Change messages are delivered by the message loop; without this the counter would be
        // read too early.
        pumpMessages (30);

        EXPECT_EQ (changes.count, c.changes);
        // The counter is destroyed before the label, so it has to be unregistered while both are
        // alive.
        label.removeChangeListener (&changes);
    }
}

TEST (StsLabel, FrameStylesFillAndOutline)
{
    const juce::Colour fill (0xff18191d), outline (0xff9f9f9f);
    struct Case
    {
        int style;
        bool filled, outlined;
    };
    // Style 0 paints no frame, 1 only the fill, 2 the fill and the outline. The row with 7 pins
    // that a larger number behaves like 2.
    const Case cases[] = {{0, false, false}, {1, true, false}, {2, true, true}, {7, true, true}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.style);
        StsLabel label;
        label.InitializeMe ("Arial", "", 12.0f, juce::Colours::white, juce::Font::plain,
                            juce::Justification::centredLeft);
        label.SetStyle (c.style, fill, outline);
        label.setSize (60, 17);
        const auto image = snapshot (label);

        const auto corner = image.getPixelAt (0, 0);
        const auto inside = image.getPixelAt (30, 8);
        EXPECT_EQ (inside == fill, c.filled);
        // Separates "not filled" from "filled with some other colour": an unfilled label must
        // leave the pixel fully transparent.
        EXPECT_EQ (inside.getAlpha() == 0, !c.filled);
        EXPECT_EQ (corner == outline, c.outlined);
    }
}

TEST (StsLabel, TextIsDrawnInItsColourWithoutClipping)
{
    struct Case
    {
        const char* text;
        float height;
        int w, h;
        juce::Justification justification;
        int style;
    };
    // Sizes of the application bar and the latency window.
    const Case cases[] = {
        {"Chan: 16", 12.0f, 60, 17, juce::Justification::centredLeft, 2},
        {"192000 Hz", 12.0f, 60, 14, juce::Justification::centred, 0},
        {"MEDIUM", 12.0f, 60, 14, juce::Justification::centred, 1},
        {"Connected: Korvane on MIDI port 1 / 2", 13.0f, 300, 15, juce::Justification::centredLeft, 1},
    };
    // Must stay more than 60 away from the frame colours, or the frame would count as ink. It is
    // 475 from the black fill and 61 + 27 + 90 = 178 from the grey outline.
    const juce::Colour textColour (0xffdcba45);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        StsLabel label;
        label.InitializeMe ("Arial", "", c.height, textColour, juce::Font::plain, c.justification);
        label.SetStyle (c.style, juce::Colours::black, juce::Colour (0xff9f9f9f));
        label.setSize (c.w, c.h);
        label.setText (c.text);
        EXPECT_EQ (label.getText(), c.text);

        const auto ink = inkBounds (snapshot (label), textColour);
        ASSERT_FALSE (ink.isEmpty()) << "the text shows in its colour";
        // Ink in the outermost ring of pixels suggests that text was cut off. For a 60 by 17 label
        // it must stay within columns 1 to 58 and rows 1 to 15.
        EXPECT_TRUE (label.getLocalBounds().reduced (1).contains (ink)) << ink.toString();
    }
}

//==============================================================================
TEST (SimpleLabel, CountsShowAsNumbersAndNothingBelowOne)
{
    struct Case
    {
        int n;
        const char* shown;
    };
    const Case cases[] = {{INT_MIN, ""}, {-1, ""}, {0, ""}, {1, "1"}, {42, "42"}, {INT_MAX, "2147483647"}};

    // One label serves all rows, so the first row must also clear the earlier text, and each
    // number has to replace what the row before it left.
    SimpleLabel label (juce::Colour (0xff373535));
    label.setText ("stale");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.n);
        label.set_CaptionCN (c.n);
        EXPECT_EQ (label.getText(), c.shown);
    }
}

TEST (SimpleLabel, PaintsItsBackgroundAndItsTextOnlyWhenThereIsSome)
{
    const juce::Colour panel (0xff373535), grey (0xffaaaaaa);
    SimpleLabel label (panel);
    label.setTextColour (grey);
    label.setSize (100, 18);
    // An opaque component promises JUCE to cover its whole area, since nothing behind it gets
    // painted. The pixel loop below holds the label to that promise.
    ASSERT_TRUE (label.isOpaque());

    label.set_CaptionCN (0);
    const auto empty = snapshot (label);
    for (int y = 0; y < empty.getHeight(); ++y)
        for (int x = 0; x < empty.getWidth(); ++x)
            ASSERT_EQ (empty.getPixelAt (x, y), panel) << x << ", " << y;

    label.setText ("Size: 2147483647");
    label.setFont (13.0f, juce::Font::bold);
    const auto ink = inkBounds (snapshot (label), grey);
    ASSERT_FALSE (ink.isEmpty());
    EXPECT_TRUE (label.getLocalBounds().reduced (1).contains (ink)) << ink.toString();
    // Glyphs are rarely symmetrical, so the middle of the ink may lie anywhere from 47 to 53 in
    // the 100-pixel label.
    EXPECT_NEAR (ink.getCentreX(), 50, 3) << "centred";
}
