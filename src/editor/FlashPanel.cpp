/*
 * Keeps one full set of program controls and shows one section of them at a time, enlarged. The
 * constructor copies the section frames from the editor's layout, and InitializeFlash() turns the
 * controls' positions into places relative to their section. ShowFlash() then chooses a scale and
 * offset, hides the previous section and places the new one. Painting, the press test and the
 * child layout share that scale, offset and section number, so ShowFlash() sets them together.
 * Incoming values are filtered by the section shown; changes of the graphs and the strip go out
 * through ProgramControls.
 */
#include "editor/FlashPanel.h"

#include "editor/EditorPanel.h"
#include "editor/EditorPanelLayout.h"
#include "plugin/PluginProcessor.h"

#include <cmath>

namespace korvane
{
    namespace
    {
        namespace Layout = EditorPanelLayout;

        const juce::Colour backdrop (0x77000000);
        const juce::Colour sectionFill (0xff232323);
        const juce::Colour sectionOutline (0xffe4e4e4);

        // The flash panel's one difference from the editor's controls: the
        // arpeggiator switch is 53 units wide, not 60.
        constexpr float arpWidth = 53.0f;
        // The section that holds the split strip; it gets a larger frame and its own update rule.
        constexpr int zoneSection = 9;
        // Multiplies the section's scale: at 1.2 the strip is drawn at 1.2 * 1.7 = 2.04.
        constexpr float zoneEnlargement = 1.7f;
        // What a frame grows by, in design units, so that enlarged captions
        // stay inside; the split section also makes room for a bigger strip.
        constexpr int frameGrowth = 5, zoneFrameExtraW = 200, zoneFrameExtraH = 30;
        // The graphs' and the strip's places inside their sections.
        constexpr float graphX = 330.0f, graphY = 4.0f, zoneX = 18.0f, zoneY = 50.0f;
        // Room kept free around a section that has to shrink to fit.
        constexpr int fitMargin = 8;
    } // namespace

    FlashPanel::FlashPanel (TonexaAudioProcessor* processorToEdit)
        : processor (processorToEdit), parts (processorToEdit, *this, *this, arpWidth)
    {
        setWantsKeyboardFocus (false);
        setMouseClickGrabsKeyboardFocus (false);

        const auto& sections = Layout::sections();
        // Copies the frames because InitializeFlash() enlarges them, while the editor's layout
        // must keep its sizes.
        for (int j = 0; j < numSections; ++j)
        {
            sectionX[j] = sections[(size_t) j].x;
            sectionY[j] = sections[(size_t) j].y;
            sectionW[j] = sections[(size_t) j].w;
            sectionH[j] = sections[(size_t) j].h;
            sectionTitles.add (sections[(size_t) j].title);
        }

        InitializeFlash();
        // A placeholder: ShowFlash() works from the width and height it is passed, not from this
        // size.
        setSize (100, 100);
        EnableControls (false);
    }

    FlashPanel::~FlashPanel() = default;

    void FlashPanel::InitializeFlash()
    {
        // Meant to run once, after the frames are copied: it grows them in place, so a second call
        // would enlarge them again, and it moves the very controls whose positions it reads.
        scale = flashScale;
        shownSection = 0;
        shownControls.clearQuick();

        for (int j = 0; j < numSections; ++j)
        {
            sectionW[j] += frameGrowth;
            sectionH[j] += frameGrowth;
        }
        sectionW[zoneSection] += zoneFrameExtraW;
        sectionH[zoneSection] += zoneFrameExtraH;

        // Indexed by control number, so each control must add exactly one entry, in order.
        relative.clearQuick();
        for (int n = 0; n < parts.getNumControls(); ++n)
        {
            auto* control = parts.getControl (n);
            control->setVisible (false);
            const int g = EditorPanel::groupOf (n);
            // A control without a section still adds its entry to keep the numbering; ShowFlash()
            // never picks it.
            if (g < 0)
            {
                relative.add ({control->x, control->y});
                continue;
            }
            // For a control at (120, 60) in a section at (100, 40) this gives (22, 20). The 16
            // added to y when moving it must match the one in ShowFlash().
            const juce::Point<float> inSection (control->x - (float) sectionX[g] + 2.0f,
                                                control->y - (float) sectionY[g]);
            relative.add (inSection);
            control->MoveMe (inSection.x, inSection.y + 16.0f);
            control->ScaleMe (scale);
            if (g == 0)
                shownControls.add (n);
        }
    }

    //==============================================================================
    void FlashPanel::ShowFlash (int g, int width, int height, float smallestScale)
    {
        if (!juce::isPositiveAndBelow (g, numSections))
            return;

        // Hides the panel while its parts move. Nothing below shows it again, so the caller has
        // to.
        setVisible (false);
        shownSection = g;

        scale = flashScale;
        yOffset = topOffset;
        if (height > 0)
        {
            // At small window sizes the enlarged frame would run out of the
            // work area: take the largest scale that fits, never below the
            // editor's own while that fits, and move the frame up only as far
            // as needed.
            const float fitW = (float) (width - 2 * fitMargin) / (float) sectionW[g];
            const float fitH = (float) (height - 2 * fitMargin) / (float) sectionH[g];
            // A 400 x 200 frame in an 800 x 216 panel has fits of 784 / 400 = 1.96 and 200 / 200 =
            // 1.0, so the scale is 1.0 instead of 1.2.
            scale = juce::jmin (flashScale, fitW, fitH);
            // Raises the scale only if the lower limit itself fits. With fits of 1.96 and 1.6, a
            // limit of 1.5 lifts 1.2 to 1.5; a limit of 1.8 is ignored.
            if (smallestScale <= juce::jmin (fitW, fitH))
                scale = juce::jmax (scale, smallestScale);
            // Height left over. From 108 up, the top stays at 100; below that, the frame is
            // centred, so 16 left over gives an offset of 8. A negative rest gives 0.
            const int room = height - (int) ((float) sectionH[g] * scale);
            if (room < topOffset + fitMargin)
                yOffset = juce::jmax (0, room / 2);
        }
        // Centres the frame across the width, so it needs the final scale.
        xOffset = (int) (((float) width - (float) sectionW[g] * scale) / 2.0f);

        // Uses the list of the previous section, so it must run before the list is cleared.
        for (int n : shownControls)
            parts.getControl (n)->setVisible (false);
        for (auto* graph : parts.getEnvelopes())
            graph->setVisible (false);
        auto& zoneStrip = parts.getZoneStrip();
        zoneStrip.setVisible (false);
        shownControls.clearQuick();

        for (int n = 0; n < parts.getNumControls(); ++n)
        {
            if (EditorPanel::groupOf (n) != g)
                continue;
            auto* control = parts.getControl (n);
            shownControls.add (n);
            const auto at = relative[n];
            // The offset is in pixels but the stored place in design units, so the offset is
            // divided by the scale first: 240 / 1.2 = 200, plus 22 gives 222.
            control->MoveMe ((float) xOffset / scale + at.x, (float) yOffset / scale + at.y + 16.0f);
            control->ScaleMe (scale);
            control->setVisible (true);
        }

        // Sections 1 to 3 hold envelopes 0 to 2. Their bounds are set directly in pixels, so here
        // the offset isn't divided.
        if (g >= 1 && g <= 3)
        {
            auto& graph = parts.getEnvelope (g - 1);
            graph.ScaleMe (scale);
            graph.setBounds ((int) ((float) xOffset + graphX * scale), (int) ((float) yOffset + graphY * scale),
                             (int) ((float) Envel::designWidth * scale), (int) ((float) Envel::designHeight * scale));
            graph.setVisible (true);
        }
        else if (g == zoneSection)
        {
            // The extra enlargement applies to the strip's size; its position follows the
            // section's scale.
            const float zs = scale * zoneEnlargement;
            zoneStrip.ChangeMode (processor->hub().layerOffset != 0 ? 1 : 0);
            zoneStrip.ScaleMe (zs, 0, 0, ZoneKeyClass::designWidth, ZoneKeyClass::designHeight);
            zoneStrip.setTopLeftPosition ((int) ((float) xOffset + zoneX * scale),
                                          (int) ((float) yOffset + zoneY * scale));
            zoneStrip.setVisible (true);
        }
        repaint();
    }

    juce::Rectangle<float> FlashPanel::frameBounds() const
    {
        // Both paint() and mouseDown() use this, so the area that takes presses is the one drawn.
        return {(float) xOffset, (float) yOffset, (float) sectionW[shownSection] * scale,
                (float) sectionH[shownSection] * scale};
    }

    //==============================================================================
    void FlashPanel::UpdateControl_Flash (StsCont* control, int value)
    {
        if (control == nullptr)
            return;
        // The split section lets through just the split and stack parameters.
        if (shownSection == zoneSection)
        {
            if (control->index == Layout::splitParameter || control->index == Layout::stackParameter)
                UpdateControl (control, value);
            return;
        }
        // Relies on a control's index being its number in parts. Values for other sections are
        // dropped.
        if (shownControls.contains (control->index))
            UpdateControl (control, value);
    }

    void FlashPanel::UpdateControl (StsCont* control, int value)
    {
        parts.show (control, value);
    }

    void FlashPanel::EDIT()
    {
        // ShowFlash() loads no values, and those for hidden sections were dropped, so this has to
        // follow a change of section.
        for (int n : shownControls)
            parts.reload (n);
    }

    void FlashPanel::EnableControls (bool on)
    {
        parts.setRepaintNow (on);
    }

    //==============================================================================
    void FlashPanel::StsEnvAct (Envel* graph)
    {
        // Other actions of a graph send nothing.
        if (graph->getAction() == Envel::valuesDragged)
            parts.sendEnvelopePoints (parts.graphIndexOf (graph), *this);
    }

    void FlashPanel::changeListenerCallback (juce::ChangeBroadcaster* source)
    {
        if (source == &parts.getZoneStrip())
            zoneStripAction();
        else if (const int which = parts.graphIndexOf (source); which >= 0)
            StsEnvAct (&parts.getEnvelope (which));
    }

    void FlashPanel::zoneStripAction()
    {
        auto& zoneStrip = parts.getZoneStrip();
        switch (zoneStrip.getAction())
        {
        case ZoneKeyClass::dragged:
            // A drag is sent through the split control, not by the strip itself.
            parts.getControl (Layout::splitControl)->SEND_CHANGE (zoneStrip.getValue(), true);
            break;

        case ZoneKeyClass::clicked:
            parts.askSplitPoint (*this, false);
            break;

        default:
            break;
        }
    }

    //==============================================================================
    void FlashPanel::mouseDown (const juce::MouseEvent& e)
    {
        const auto frame = frameBounds();
        const auto p = e.position;
        // All four edges count as inside, unlike Rectangle::contains(), which leaves out the right
        // and bottom ones.
        if (p.x >= frame.getX() && p.x <= frame.getRight() && p.y >= frame.getY() && p.y <= frame.getBottom())
            return;
        // The panel doesn't hide itself; JUCE delivers this message later, and closing is left to
        // the listener.
        sendChangeMessage();
    }

    void FlashPanel::paint (juce::Graphics& g)
    {
        g.fillAll (backdrop);
        const auto frame = frameBounds();
        g.setColour (sectionFill);
        g.fillRoundedRectangle (frame, 10.0f * scale);
        g.setColour (sectionOutline);
        g.drawRoundedRectangle (frame, 10.0f * scale, 2.0f * scale);
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font ("Arial", 14.0f * scale, juce::Font::bold));
        // The y value is the text's baseline: at scale 1.2 it lies 21.6 pixels below the frame's
        // top.
        g.drawSingleLineText (sectionTitles[shownSection], (int) ((float) xOffset + 9.0f * scale),
                              (int) ((float) yOffset + 18.0f * scale));
    }
} // namespace korvane
