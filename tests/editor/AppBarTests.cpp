/*
 * Checks an application bar built on a MIDI hub with a virtual backend: where its children sit at
 * wide and narrow widths, which clicks reach which listener, and what it paints. One table of
 * expected buttons serves three tests: the wide layout is compared with it exactly, the narrow one
 * walks its visible entries, and the click test takes positions and ids from it. Its visible
 * entries must therefore stay in order from left to right.
 */
#include "EditorTestSupport.h"

#include "device/MidiCntrState.h"
#include "device/VirtualMidiBackend.h"
#include "editor/AppBar.h"
#include "widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace korvane;
using namespace korvane::test;

namespace
{
    // Keeps the ids in order of arrival, so a comparison also catches repeated, missing or swapped
    // presses.
    struct PressRecorder final : stsbutChangeListener
    {
        void StsBut_Change (StsBut* button) override { ids.push_back (button->getId()); }
        std::vector<int> ids;
    };

    struct Expected
    {
        int id;
        const char* caption;
        int x, type;
        bool visible;
    };
    // The first three share x 40, and only BANKS of them is visible. Neighbours in a group are 72
    // pixels apart, as 117 and 189; a new group starts after 77, as 40 and 117.
    const Expected buttons[] = {
        {211, "PROGRAM", 40, 135, false}, {213, "MULTI", 40, 135, false}, {99, "BANKS", 40, 130, true},
        {75, "FILE", 117, 130, true},     {73, "EDIT", 189, 130, true},   {77, "MIDI", 261, 130, true},
        {701, "Send", 338, 130, true},    {71, "Recv", 410, 130, true},   {969, "WRITE", 487, 130, true},
    };
} // namespace

TEST (AppBar, ChildrenKeepTheirPixelPlacesWhereverTheyFit)
{
    VirtualMidiBackend backend;
    MidiCntrState hub (backend);
    AppBar bar (hub);
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (0, 0, 1024, 23));
    EXPECT_EQ (bar.getNumButtons(), 9);
    // An unknown id gives a null pointer, so callers that take ids from elsewhere must check.
    EXPECT_EQ (bar.getButton (12345), nullptr);

    // The status label starts at 724 and takes what is left, up to 300: at 900 that is 900 - 724 =
    // 176, at 800 it is 76.
    struct Case
    {
        int width;
        int statusWidth;
    };
    // At 1216 the edit history's buttons at the right end take the last 6 pixels of the status's room.
    for (const auto& c : {Case{1024, 300}, Case{1216, 294}, Case{1459, 300}, Case{900, 176}, Case{800, 76}})
    {
        SCOPED_TRACE (c.width);
        // One bar goes through all widths, growing and shrinking, so a layout must not depend on
        // the one before it.
        bar.setSize (c.width, AppBar::barHeight);
        for (const auto& b : buttons)
        {
            SCOPED_TRACE (b.caption);
            auto* button = bar.getButton (b.id);
            ASSERT_NE (button, nullptr);
            EXPECT_EQ (button->getCaption(), b.caption);
            EXPECT_EQ (button->getType(), b.type);
            EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (b.x, 2, 70, 18));
            EXPECT_EQ (button->isVisible(), b.visible);
        }
        // The button is taller than the bar: it spans y -4 to 32, and the bar's 23 pixels cut it
        // off at both ends.
        EXPECT_EQ (bar.getLibraryButton().getBounds(), juce::Rectangle<int> (0, -4, 36, 36));
        EXPECT_EQ (bar.getChannelLabel().getBounds(), juce::Rectangle<int> (644, 2, 60, 17));
        EXPECT_TRUE (bar.getStatusLabel().isVisible());
        EXPECT_EQ (bar.getStatusLabel().getBounds(), juce::Rectangle<int> (724, 2, c.statusWidth, 15));
    }
}

TEST (AppBar, ANarrowWindowPacksTheButtonsBeforeBothLabels)
{
    VirtualMidiBackend backend;
    MidiCntrState hub (backend);
    AppBar bar (hub);

    // At 760 the fixed places would leave the status label 760 - 724 = 36 pixels; these widths
    // therefore use the packed layout.
    for (const int width : {452, 600, 703, 760})
    {
        SCOPED_TRACE (width);
        bar.setSize (width, AppBar::barHeight);
        int previousRight = 36; // after the library button
        for (const auto& b : buttons)
        {
            // Hidden buttons share the place of BANKS in the wide layout, so they take no part in
            // the overlap check.
            if (!b.visible)
                continue;
            const auto bounds = bar.getButton (b.id)->getBounds();
            EXPECT_GE (bounds.getX(), previousRight) << b.caption << " overlaps its left neighbour";
            // Room for the caption narrowed to three quarters, as the buttons fit it.
            EXPECT_GE (bounds.getWidth(), 38) << b.caption << " too narrow for its caption";
            EXPECT_LE (bounds.getWidth(), 70);
            previousRight = bounds.getRight();
        }
        const auto channel = bar.getChannelLabel().getBounds();
        const auto status = bar.getStatusLabel().getBounds();
        // Strictly greater: both labels keep a gap of at least one pixel to what stands before
        // them.
        EXPECT_GT (channel.getX(), previousRight);
        EXPECT_GT (status.getX(), channel.getRight());
        EXPECT_LE (status.getRight(), width);
        EXPECT_TRUE (bar.getStatusLabel().isVisible());
    }
}

TEST (AppBar, ClicksReachTheOwnerByIdAndTheHiddenButtonsNever)
{
    VirtualMidiBackend backend;
    MidiCntrState hub (backend);
    AppBar bar (hub);
    bar.setSize (1216, AppBar::barHeight);
    PressRecorder recorder;
    bar.addButtonListener (&recorder);
    ChangeCounter library, channel;
    bar.getLibraryButton().addChangeListener (&library);
    bar.getChannelLabel().addChangeListener (&channel);

    {
        // The scope ends the mouse driver before the listeners are removed and the bar is
        // destroyed.
        MouseDriver mouse (bar);
        std::vector<int> expected;
        for (const auto& b : buttons)
        {
            // Half of the 70 pixel width and of the 18 pixel height below y 2: the button's
            // centre, x 75 for BANKS.
            mouse.click ((float) b.x + 35.0f, 11.0f);
            pumpMessages (20);
            if (b.visible)
                expected.push_back (b.id);
        }
        // PROGRAM and MULTI lie under BANKS: their clicks are BANKS presses.
        expected.insert (expected.begin(), {99, 99});
        // The table's first three entries all click at x 75, so the full list is 99, 99, 99, 75,
        // 73, 77, 701, 71, 969.
        EXPECT_EQ (recorder.ids, expected);

        // The command is 0 until the first click sets it, so the later check cannot pass on a
        // leftover value.
        EXPECT_EQ (bar.getLibraryButton().getCommand(), 0);
        mouse.click (18.0f, 10.0f);
        pumpMessages (20);
        EXPECT_EQ (library.count, 1);
        EXPECT_EQ (bar.getLibraryButton().getCommand(), AppSetBarBut::libraryCommand);

        mouse.click (670.0f, 10.0f);
        // x 600 is between WRITE, which ends at 557, and the channel label, which starts at 644.
        mouse.click (600.0f, 10.0f); // the bar itself
        pumpMessages (20);
        EXPECT_EQ (channel.count, 1);
        EXPECT_EQ (library.count, 1);
        EXPECT_EQ (recorder.ids.size(), expected.size());
    }

    bar.removeButtonListener (&recorder);
    bar.getLibraryButton().removeChangeListener (&library);
    bar.getChannelLabel().removeChangeListener (&channel);
}

TEST (AppBar, PaintsTheBarTheLibraryBarsAndTheLabels)
{
    VirtualMidiBackend backend;
    MidiCntrState hub (backend);
    AppBar bar (hub);
    bar.setSize (1216, AppBar::barHeight);
    bar.getChannelLabel().setText ("Chan: 16");
    bar.getStatusLabel().setText ("QOR:  KORVANE'08 ON-LINE");
    const auto image = snapshot (bar);

    EXPECT_EQ (image.getPixelAt (600, 12), juce::Colour (0xff18191d));
    EXPECT_EQ (image.getPixelAt (1100, 20), juce::Colour (0xff18191d));
    // The three bars of the library button, 4 pixels higher in the bar.
    for (const int y : {5, 11, 17})
        EXPECT_EQ (image.getPixelAt (18, y), juce::Colour (0xff999999)) << y;
    // Between the bars at y 5 and 11 the background must show through.
    EXPECT_EQ (image.getPixelAt (18, 8), juce::Colour (0xff18191d));
    EXPECT_EQ (image.getPixelAt (644, 2), juce::Colour (0xff9f9f9f)) << "the channel label's outline";

    // The outline and the library bars are greys of about 0.6 brightness, so this threshold leaves
    // only text.
    const auto white = [] (juce::Colour c) { return c.getBrightness() > 0.9f; };
    const auto status = pixelBounds (image, {724, 2, 300, 15}, white);
    const auto channel = pixelBounds (image, {645, 3, 58, 15}, white);
    ASSERT_FALSE (status.isEmpty());
    ASSERT_FALSE (channel.isEmpty());
    // At this width the label ends at 724 + 294 = 1018, so a text that ends before 1000 is not
    // cut.
    EXPECT_LT (status.getRight(), 1000) << "the status text fits its label";
}
