// The editor keeps what never changes in pictures (the panel's background with
// the controls' captions and bodies, the panel's image of itself, the art
// resampled per place): none of them may ever show a value that is gone.

#include "EditorRig.h"

#include "editor/EditorPanel.h"

using namespace korvane;
using namespace korvane::test;

namespace
{
    /** A value of the control's range other than the one it shows. */
    int anotherValue (const StsCont& control)
    {
        const int range = control.maximum - control.minimum + 1;
        return control.minimum + (control.value - control.minimum + range / 2) % range;
    }

    /** The largest difference of a colour channel between the two pictures inside area. */
    int worstDifference (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        int worst = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                worst = juce::jmax (worst, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                    std::abs (p.getBlue() - q.getBlue()));
            }
        return worst;
    }

    juce::Image snapshot (EditorRig& rig)
    {
        return rig.editor->createComponentSnapshot (rig.editor->getLocalBounds(), true);
    }
} // namespace

// Every control gets a new value through the hub (as host automation brings
// it) after the editor has painted once; what the caches then paint must be
// what an editor opened afresh paints when every control draws itself whole.
// At 1216 the art sits on whole pixels, at 973 and 1459 between them.
TEST (EditorPaintCache, EveryNewValueShowsAsAFreshPaintShowsIt)
{
    for (const int width : {1216, 973, 1459})
    {
        SCOPED_TRACE (width);
        EditorRig rig (false, width, width * 692 / 1216);
        snapshot (rig); // fills every cache

        auto& panel = rig.panel();
        for (int n = 0; n < panel.getNumControls(); ++n)
        {
            auto& control = *panel.getControl (n);
            if (control.maximum > control.minimum)
                rig.hub().HOST_PARAMETER_CHANGE (control.parameter(), anotherValue (control));
        }
        rig.settle();
        const auto cached = snapshot (rig);

        std::vector<int> shown;
        for (int n = 0; n < panel.getNumControls(); ++n)
            shown.push_back (panel.getControl (n)->value);

        // Opened off screen, so that nothing paints it before its controls
        // are told to draw themselves whole.
        rig.closeEditor();
        rig.editor.reset (static_cast<TonexaAudioProcessorEditor*> (rig.processor->createEditor()));
        auto& fresh = rig.panel();
        for (int n = 0; n < fresh.getNumControls(); ++n)
            fresh.getControl (n)->setStaticPartsCached (false);
        drainMessages();
        const auto whole = snapshot (rig);

        for (int n = 0; n < fresh.getNumControls(); ++n)
        {
            SCOPED_TRACE (n);
            auto& control = *fresh.getControl (n);
            const int stored = rig.hub().Program_Param_Get (control.parameter());
            ASSERT_EQ (shown[(size_t) n], juce::jlimit (control.minimum, control.maximum, stored));
            ASSERT_EQ (control.value, shown[(size_t) n]);

            const auto area = rig.editor->getLocalArea (&control, control.getLocalBounds())
                                  .getIntersection (rig.editor->getLocalBounds());
            EXPECT_LE (worstDifference (cached, whole, area), 8);
        }
    }
}
