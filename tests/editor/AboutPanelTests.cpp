/*
 * Drives an about panel with mouse clicks and timers and checks when it reports a change, how it
 * covers its parent, where plate and picture go, what it paints and what its guide link does. The
 * tests that click use a Host, which lays the panel over a button in one main component and counts
 * both the button's clicks and the panel's change messages. Messages need the message loop, so the
 * tests pump it before they read the counters. The layout and painting tests need no host: they
 * call layoutFor directly or take a snapshot of a panel alone.
 */
#include "EditorTestSupport.h"

#include "editor/AboutPanel.h"
#include "files/UserGuide.h"
#include "widgets/KorvaneLookAndFeel.h"
#include "widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace
{
    /** A main component stand-in with a button under the panel. */
    struct Host
    {
        // The panel starts at 1216 x 692 whatever size the main component gets, so a test with
        // another size also shows that the panel adopts its parent's bounds. The button is added
        // first and so lies beneath the panel.
        Host (int w, int h, int timeMs) : panel (1216, 692, timeMs)
        {
            main.setSize (w, h);
            under.setBounds (10, 10, 100, 30);
            under.onClick = [this] { ++underClicks; };
            main.addAndMakeVisible (under);
            main.addAndMakeVisible (panel);
            panel.addChangeListener (&changes);
            mouse = std::make_unique<MouseDriver> (main);
        }

        // The mouse driver works on main, so it goes first. The listener must come off here:
        // changes is declared after panel and is destroyed before it, which would leave the panel
        // with a dangling pointer.
        ~Host()
        {
            mouse.reset();
            panel.removeChangeListener (&changes);
        }

        juce::Component main;
        juce::TextButton under{"under"};
        int underClicks = 0;
        AboutPanel panel;
        ChangeCounter changes;
        std::unique_ptr<MouseDriver> mouse;
    };
} // namespace

TEST (AboutPanel, ClosesOnceByTimerOrClickNeverTwice)
{
    // closing and changes are separate because they can differ: CloseMe marks the panel as closing
    // but sends no message.
    struct Case
    {
        const char* name;
        int timeMs;
        std::function<void (Host&)> act;
        bool closing;
        int changes;
    };
    // A time of 0 means no timer: with it and no click the panel is still open after 150 ms. The
    // other waits are well beyond their timer, such as 250 ms for 60.
    const Case cases[] = {
        {"the timer", 60, [] (Host&) { pumpMessages (250); }, true, 1},
        {"a click", 0, [] (Host& h) { h.mouse->click (500, 300); }, true, 1},
        {"two clicks", 0, [] (Host& h) { h.mouse->click (500, 300), h.mouse->click (20, 20); }, true, 1},
        {"a click, then the timer", 80,
         [] (Host& h)
         {
             h.mouse->click (500, 300);
             pumpMessages (250);
         },
         true, 1},
        {"the timer, then a click", 40,
         [] (Host& h)
         {
             pumpMessages (200);
             h.mouse->click (500, 300);
         },
         true, 1},
        {"a right click", 0, [] (Host& h) { h.mouse->click (5, 5, juce::ModifierKeys::rightButtonModifier); }, true, 1},
        {"no time and no click", 0, [] (Host&) { pumpMessages (150); }, false, 0},
        {"CloseMe before the timer", 60,
         [] (Host& h)
         {
             h.panel.CloseMe();
             pumpMessages (250);
         },
         true, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Host host (1216, 692, c.timeMs);
        c.act (host);
        // Some actions click without pumping, so pending messages are delivered here before the
        // count is read.
        pumpMessages (40);
        EXPECT_EQ (host.changes.count, c.changes);
        EXPECT_EQ (host.panel.isClosing(), c.closing);
    }
}

TEST (AboutPanel, CoversItsParentAndSwallowsItsClicksWithoutBeingModal)
{
    Host host (900, 560, 0);
    EXPECT_EQ (host.panel.getBounds(), host.main.getLocalBounds());
    EXPECT_TRUE (host.panel.isAlwaysOnTop());
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);

    host.main.setSize (700, 400);
    EXPECT_EQ (host.panel.getBounds(), host.main.getLocalBounds());

    host.mouse->click (50, 20); // on the button under the panel
    pumpMessages (40);
    EXPECT_EQ (host.underClicks, 0);
    EXPECT_EQ (host.changes.count, 1);

    // Closed and hidden, the panel lets clicks through again.
    host.panel.CloseMe();
    // The count is still 1 at the end, so hiding the panel with CloseMe adds no second message to
    // the one from the click.
    EXPECT_FALSE (host.panel.isVisible());
    host.mouse->click (50, 20);
    pumpMessages (40);
    EXPECT_EQ (host.underClicks, 1);
    EXPECT_EQ (host.changes.count, 1);
}

// At the reference size and above, the plate is at (378, 150) unscaled and
// the picture 280 below its top; where that does not fit, both shrink and
// centre, and in the smallest windows the plate stands alone.
TEST (AboutPanel, PlateAndPictureFitEveryWindow)
{
    struct Case
    {
        int w, h;
        bool fixed, picture;
    };
    // The width limit is 378 + 460 = 838: at 838 the plate keeps its fixed place, at 837 it
    // shrinks although the height of 700 is ample. 973 x 554 is wide enough but too low.
    const Case cases[] = {
        {1216, 692, true, true}, {1459, 830, true, true},  {838, 592, true, true},   {973, 554, false, true},
        {837, 700, false, true}, {450, 256, false, false}, {452, 150, false, false}, {600, 460, false, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        const auto l = AboutPanel::layoutFor (c.w, c.h);
        const juce::Rectangle<float> window (0.0f, 0.0f, (float) c.w, (float) c.h);

        EXPECT_TRUE (window.contains (l.plate));
        EXPECT_GT (l.factor, 0.45f) << "the plate's text stays readable";
        EXPECT_LE (l.factor, 1.0f);
        EXPECT_NEAR (l.plate.getWidth() / l.plate.getHeight(), 460.0f / 260.0f, 0.01f);
        EXPECT_EQ (!l.picture.isEmpty(), c.picture);
        if (c.picture)
        {
            EXPECT_TRUE (window.contains (l.picture));
            EXPECT_FALSE (l.picture.intersects (l.plate));
            // Offsets scale with the plate: at a factor of 0.5 the picture starts 17 pixels right
            // of the plate's left edge and 140 below its top.
            EXPECT_NEAR (l.picture.getX() - l.plate.getX(), 34.0f * l.factor, 0.01f);
            EXPECT_NEAR (l.picture.getY() - l.plate.getY(), 280.0f * l.factor, 0.01f);
            EXPECT_NEAR (l.picture.getWidth(), 389.0f * l.factor, 0.01f);
        }
        if (c.fixed)
            EXPECT_EQ (l.plate, juce::Rectangle<float> (378.0f, 150.0f, 460.0f, 260.0f));
        else
            EXPECT_NEAR (l.plate.getCentreX(), (float) c.w * 0.5f, 0.5f);
    }

    // A window without area, or with a negative side, gives an empty plate.
    EXPECT_TRUE (AboutPanel::layoutFor (0, 0).plate.isEmpty());
    EXPECT_TRUE (AboutPanel::layoutFor (-5, 10).plate.isEmpty());
}

TEST (AboutPanel, PaintsTheWashThePlateAndTheTexts)
{
    AboutPanel panel (1216, 692, 0);
    const auto image = snapshot (panel);

    // Both points lie outside the plate, which spans x 378 to 838 and y 150 to 410, so only the
    // wash is there: black with alpha 0x66, or 40 percent.
    EXPECT_EQ (image.getPixelAt (10, 10), juce::Colour (0x66000000));
    EXPECT_EQ (image.getPixelAt (1200, 680), juce::Colour (0x66000000));
    EXPECT_TRUE (image.getPixelAt (378 + 230, 150 + 130).isOpaque());

    // The version line and the date in light grey where they belong, on the plate.
    const auto light = [] (juce::Colour c) { return c.getBrightness() > 0.7f && c.getSaturation() < 0.15f; };
    // The two search strips do not touch, y 250 to 272 and 273 to 293, so neither can pick up the
    // other line's pixels.
    const auto version = pixelBounds (image, {378 + 36, 150 + 100, 200, 22}, light);
    const auto date = pixelBounds (image, {378 + 36, 150 + 123, 200, 20}, light);
    ASSERT_FALSE (version.isEmpty());
    ASSERT_FALSE (date.isEmpty());
    EXPECT_GT (version.getWidth(), date.getWidth() - 20) << "\"Version 2.0.0\" in 14, the date in 12";
    EXPECT_LT (version.getBottom(), date.getBottom());
}

// Where the guide is not installed (a build tree, the test's empty home), the
// links say where it is instead of opening nothing; the About panel stays.
TEST (AboutPanel, TheGuideLinkSaysWhereTheGuideIsWhenItIsNotInstalled)
{
    // The result depends on the machine: with a guide installed the link would not show the
    // message tested below.
    if (UserGuide::find().existsAsFile())
        GTEST_SKIP() << "a guide is installed here: " << UserGuide::find().getFullPathName();

    Host host (1216, 692, 0);
    auto& link = host.panel.getGuideLink();
    ASSERT_TRUE (link.isVisible());
    EXPECT_EQ (link.getButtonText(), AboutPanel::guideLinkText);
    EXPECT_TRUE (host.panel.layout().plate.contains (link.getBounds().toFloat()));

    // The mouse driver takes positions in main, so the link's centre is converted from the link's
    // own coordinates.
    const auto centre = host.main.getLocalPoint (&link, link.getLocalBounds().getCentre());
    host.mouse->click (centre.x, centre.y);
    pumpMessages (40);
    EXPECT_EQ (link.getButtonText(), UserGuide::notInstalledMessage);
    // A click elsewhere on the panel closes it; one on the link must not count as such a click.
    EXPECT_FALSE (host.panel.isClosing());
    EXPECT_EQ (host.changes.count, 0);
    // The message fits where the link was.
    EXPECT_LE (KorvaneLookAndFeel::arial (13.0f).getStringWidthFloat (link.getButtonText()), (float) link.getWidth());
}
