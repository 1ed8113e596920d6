// The flash panel through the real editor: opened by right click and
// control-click anywhere inside a section (on its controls too), mirrored
// with the program editor underneath, closed by a press outside its frame.

#include "SequencerTestSupport.h"

#include "editor/EditorPanelLayout.h"

using namespace korvane;
using namespace korvane::test;

namespace
{
    using Sent = std::vector<std::pair<int, int>>;

    /** The first control of a section (where a click lands on a control). */
    int firstControlOf (int section)
    {
        // Takes the lowest control number in the section, or -1 if the section has none; callers
        // must check before using it as an index.
        for (int n = 0; n < EditorPanelLayout::numControls; ++n)
            if (EditorPanel::groupOf (n) == section)
                return n;
        return -1;
    }

    /** A point inside a section's frame that no control covers, in the editor's pixels. */
    juce::Point<float> emptySpotOf (SequencerRig& rig, int section)
    {
        // The layout is in unscaled units, so the inset is taken first and the result is then
        // scaled. With a right edge at 300, a top at 50 and a scale of 1.2, the point is 352.8,
        // 67.2 in the panel.
        const auto& r = EditorPanelLayout::sections()[(size_t) section];
        const float s = rig.panel().getScale();
        // Just inside the top-right corner, right of the title.
        return rig.pointIn (rig.panel(), ((float) (r.x + r.w) - 6.0f) * s, ((float) r.y + 6.0f) * s);
    }

    bool flashShown (SequencerRig& rig)
    {
        return rig.main().getFlashPanel().isVisible();
    }

    void pressOutsideFrame (SequencerRig& rig)
    {
        auto& flash = rig.main().getFlashPanel();
        // The flash panel reaches beyond its drawn frame, so a point 3 pixels in from its corner
        // hits the panel but not the frame.
        const auto at = rig.pointIn (flash, 3.0f, 3.0f);
        rig.mouse->click (at.x, at.y);
        rig.settle();
    }
} // namespace

TEST (FlashPanel, EverySectionOpensFromARightClickOrControlClickAndAPressOutsideClosesIt)
{
    SequencerRig rig;
    for (int section = 0; section < EditorPanelLayout::numSections; ++section)
    {
        const int control = firstControlOf (section);
        ASSERT_GE (control, 0);
        struct Way
        {
            const char* name;
            juce::Point<float> at;
            juce::ModifierKeys::Flags button;
            int modifiers;
        };
        // Built anew for each section, since the points depend on its first control and its frame.
        const Way ways[] = {
            {"right click on a control", rig.centreOf (rig.control (control)), juce::ModifierKeys::rightButtonModifier,
             0},
            {"control-click on a control", rig.centreOf (rig.control (control)), juce::ModifierKeys::leftButtonModifier,
             juce::ModifierKeys::ctrlModifier},
            {"right click on an empty spot", emptySpotOf (rig, section), juce::ModifierKeys::rightButtonModifier, 0},
        };
        for (const auto& way : ways)
        {
            SCOPED_TRACE (juce::String (way.name) + " in section " + juce::String (section));
            // Clears what earlier rounds sent, so the empty list expected below speaks for this
            // click alone.
            rig.forgetSent();
            // Taken before the click, so it serves both checks: the flash control must copy this
            // value, and the editor's control must still have it.
            const int before = rig.control (control).value;
            rig.mouse->click (way.at.x, way.at.y, way.button, way.modifiers);
            rig.settle();
            ASSERT_TRUE (flashShown (rig));
            auto& flash = rig.main().getFlashPanel();
            EXPECT_EQ (flash.getShownSection(), section);
            EXPECT_TRUE (flash.getControl (control)->isVisible());
            EXPECT_EQ (flash.getControl (control)->value, before) << "the flash control shows the editor's value";
            EXPECT_EQ (rig.control (control).value, before) << "the click must not edit the control";
            EXPECT_TRUE (rig.nrpnsSent().empty());

            // The panel has to be gone before the next round, or the next click would meet it
            // instead of the section underneath.
            pressOutsideFrame (rig);
            EXPECT_FALSE (flashShown (rig));
        }
    }

    // A plain left click on an empty spot asks for nothing.
    const auto at = emptySpotOf (rig, 7);
    rig.mouse->click (at.x, at.y);
    rig.settle();
    EXPECT_FALSE (flashShown (rig));
}

TEST (FlashPanel, ItsControlsEditTheSameParametersAndBothPanelsShowEveryChange)
{
    struct Case
    {
        const char* name;
        int layer, control, parameter;
    };
    // The second case shows the layer offset: control 15 on layer B is parameter 215, 200 above
    // its number, while on layer A control 39 is parameter 39.
    for (const auto& c : {Case{"LFO 1 amount on A", 0, 39, 39}, Case{"filter frequency on B", 1, 15, 215}})
    {
        SCOPED_TRACE (c.name);
        SequencerRig rig;
        if (c.layer == 1)
            rig.main().SwitchLayers (1);
        // A known start of 40 lets the drag be seen as a rise. The value is set in the hub first
        // and then displayed, so the flash panel opens on it.
        rig.hub().Program_Param_Set (c.parameter, 40);
        rig.main().Display_Program();
        // A flash code is 100 plus the section number.
        rig.main().show_Flash (100 + EditorPanel::groupOf (c.control));
        rig.settle();
        auto& flash = rig.main().getFlashPanel();
        auto& knob = *flash.getControl (c.control);
        ASSERT_EQ (knob.value, 40);
        rig.forgetSent();

        const auto at = rig.centreOf (knob);
        rig.mouse->move (at.x, at.y);
        rig.mouse->press (at.x, at.y);
        // Ten drags of 2 pixels each, 20 in all. Screen y grows downwards, so subtracting dy moves
        // the mouse up and raises the value.
        for (float dy = 2.0f; dy <= 20.0f; dy += 2.0f)
            rig.mouse->drag (at.x, at.y - dy);
        rig.mouse->release (at.x, at.y - 20.0f);
        rig.settle();

        const auto sent = rig.nrpnsSent();
        ASSERT_FALSE (sent.empty());
        EXPECT_EQ (sent.back().first, c.parameter);
        // The value reached is taken from the last message instead of being fixed, so the test
        // does not depend on how far a knob turns per pixel.
        const int reached = sent.back().second;
        EXPECT_GT (reached, 40);
        EXPECT_EQ (knob.value, reached);
        EXPECT_EQ (rig.control (c.control).value, reached) << "the editor underneath moves too";

        // Now the change comes from the other side. 7 lies below the start of 40 and the drag only
        // went higher, so it cannot be left over from the steps before.
        rig.model.turnKnob (c.parameter, 7);
        rig.settle();
        EXPECT_EQ (knob.value, 7) << "a value from the synthesizer reaches the flash panel";
        EXPECT_EQ (rig.control (c.control).value, 7);
    }
}

TEST (FlashPanel, EnvelopeGraphsAndTheSplitStripComeWithTheirSections)
{
    SequencerRig rig;
    auto& flash = rig.main().getFlashPanel();

    // A right click on the amplifier's graph enlarges its section with its graph.
    const auto graph = rig.centreOf (rig.panel().getEnvelope (1));
    rig.mouse->click (graph.x, graph.y, juce::ModifierKeys::rightButtonModifier);
    rig.settle();
    ASSERT_TRUE (flash.isVisible());
    EXPECT_EQ (flash.getShownSection(), 2);
    EXPECT_TRUE (flash.getEnvelope (1).isVisible());
    // Only the graph that belongs to the section may appear, so the other envelope has to stay
    // hidden.
    EXPECT_FALSE (flash.getEnvelope (0).isVisible());
    EXPECT_FLOAT_EQ (flash.getEnvelope (1).getScale(), 1.2f);
    pressOutsideFrame (rig);

    for (const int layer : {0, 1})
    {
        SCOPED_TRACE (layer);
        rig.main().SwitchLayers (layer);
        // Code 109 asks for section 9, the one with the split strip.
        rig.main().show_Flash (109);
        rig.settle();
        EXPECT_TRUE (flash.getZoneStrip().isVisible());
        // The strip's mode follows the layer being edited: 0 for the first and 1 for the second.
        EXPECT_EQ (flash.getZoneStrip().getMode(), layer);
        EXPECT_NEAR (flash.getZoneStrip().getScale(), 2.04f, 0.001f);
        EXPECT_TRUE (flash.getControl (102)->isVisible());
        EXPECT_TRUE (flash.getControl (103)->isVisible());
        // Both rectangles are in the flash panel's coordinates, so they can be compared directly.
        EXPECT_TRUE (flash.frameBounds().contains (flash.getZoneStrip().getBounds().toFloat()));
        pressOutsideFrame (rig);
    }

    // Split point from the synthesizer: shown in the flash strip of section 9.
    rig.main().show_Flash (109);
    // The loop above leaves the second layer selected, yet parameter 118, without the layer
    // offset, must still reach control 102 and the strip.
    rig.model.turnKnob (118, 72);
    rig.settle();
    EXPECT_EQ (flash.getControl (102)->value, 72);
    EXPECT_EQ (flash.getZoneStrip().getValue(), 72);
}

// Each section is opened at six editor widths, to show that the enlargement gives way when there
// is little room but never falls below the editor's own scale.
TEST (FlashPanel, TheEnlargedSectionFitsTheWorkAreaAtEverySize)
{
    SequencerRig rig;
    auto& flash = rig.main().getFlashPanel();
    for (const int width : {452, 560, 680, 900, 1216, 1459})
    {
        // The height follows the width and is cut to a whole number: 452 gives 271 and 1459 gives
        // 875.
        rig.editor->setSize (width, (int) (width * 0.6));
        rig.settle();
        for (int section = 0; section < EditorPanelLayout::numSections; ++section)
        {
            SCOPED_TRACE ("width " + juce::String (width) + ", section " + juce::String (section));
            rig.main().show_Flash (100 + section);
            rig.settle();
            ASSERT_TRUE (flash.isVisible());
            const auto frame = flash.frameBounds();
            // The frame has fractional edges, so half a pixel of overhang is allowed.
            EXPECT_TRUE (flash.getLocalBounds().toFloat().expanded (0.5f).contains (frame));
            for (int n : flash.getShownControls())
                EXPECT_TRUE (flash.getLocalBounds().contains (flash.getControl (n)->getBounds())) << "control " << n;
            // The small margin absorbs floating-point rounding when both scales are the same.
            EXPECT_GE (flash.getScale(), rig.panel().getScale() - 0.0001f);
            // Exact figures are checked at the largest width alone; at the others only the limits
            // above must hold.
            if (width == 1459)
            {
                EXPECT_FLOAT_EQ (flash.getScale(), 1.2f) << "as large as the editor's own";
                EXPECT_EQ ((int) frame.getY(), FlashPanel::topOffset);
            }
            pressOutsideFrame (rig);
        }
    }
}

TEST (FlashPanel, AClickInsideTheFrameKeepsItOpenAndBadRequestsOpenNothing)
{
    SequencerRig rig;
    auto& flash = rig.main().getFlashPanel();
    rig.main().show_Flash (107);
    rig.settle();
    const auto frame = flash.frameBounds();
    // Four pixels in from the top-right corner is close to the edge, so a frame test that is
    // slightly too small would close the panel here.
    const auto inside = rig.pointIn (flash, frame.getRight() - 4.0f, frame.getY() + 4.0f);
    rig.mouse->click (inside.x, inside.y);
    rig.settle();
    EXPECT_TRUE (flash.isVisible());
    pressOutsideFrame (rig);

    rig.forgetSent();
    // 99 and 110 lie just outside the codes for sections 0 to 9, which run from 100 to 109. The
    // panel was closed above, so if it is visible in this loop, one of these codes opened it.
    for (const int code : {-1, 0, 99, 110, 1000})
    {
        rig.main().show_Flash (code);
        rig.settle();
        EXPECT_FALSE (flash.isVisible()) << code;
    }
    EXPECT_TRUE (rig.nrpnsSent().empty());
}
