/*
 * Assembles the main editing surface from the controls, envelope graphs and zone strip held by
 * parts, plus an LCD, two buttons and a layer label of its own. All positions come from the layout
 * table in design units and are multiplied by one shared scale, which hit testing and background
 * painting read as well. Graph and strip events arrive as change messages and either send values
 * on through parts or become an enlarge request. Such a request is stored and announced by a
 * change message, for the owner to read. Painting copies a cached picture that is redrawn only
 * when the size or a scale changes.
 */
#include "editor/EditorPanel.h"

#include "editor/EditorPanelLayout.h"
#include "plugin/PluginProcessor.h"

#include <cmath>

namespace korvane
{
    namespace
    {
        namespace Layout = EditorPanelLayout;

        const juce::Colour sectionFill (0xff232323);
        const juce::Colour sectionOutline (0xffe4e4e4);
        const juce::Colour layerLabelColour (0xffdcba45);

        constexpr int flashRequestBase = 100;
        // Used in place of a FindGroup result, so enlarging the strip is request 100 + 9 = 109.
        constexpr int zoneStripSection = 9;

        // Truncates toward zero rather than rounding: 33 units at scale 0.75 are 24.75 and give 24
        // pixels.
        int px (float designUnits, float s)
        {
            return (int) (designUnits * s);
        }
    } // namespace

    EditorPanel::EditorPanel (TonexaAudioProcessor* processorToEdit)
        : processor (processorToEdit), parts (processorToEdit, *this, *this)
    {
        // The background picture covers the full bounds, so nothing behind the panel needs
        // painting.
        setOpaque (true);
        setBufferedToImage (true);
        setWantsKeyboardFocus (false);
        setMouseClickGrabsKeyboardFocus (false);

        SetInitial();

        lcd = std::make_unique<LCD_Comp>();
        lcd->ScaleMe (Layout::lcdX, Layout::lcdY, 1.0f);
        addAndMakeVisible (*lcd);

        for (int i = 0; i < 3; ++i)
        {
            auto& graph = parts.getEnvelope (i);
            const auto& geometry = Layout::envelopeGraphs[(size_t) i];
            graph.setBounds (Layout::envelopeX, geometry.y, Layout::envelopeW, Layout::envelopeH);
            graph.setVisible (true);
        }

        sequencerButton = std::make_unique<StsBut> ("SEQUENCER", 98, StsBut::typeTextButton);
        sequencerButton->InitializeMe (Layout::sequencerButtonX, Layout::sequencerButtonY, Layout::sequencerButtonW,
                                       Layout::sequencerButtonH, true);
        addAndMakeVisible (*sequencerButton);

        auto& zoneStrip = parts.getZoneStrip();
        zoneStrip.ScaleMe (1.0f, Layout::zoneX, Layout::zoneY, Layout::zoneW, Layout::zoneH);
        zoneStrip.setVisible (true);

        layerLabel = std::make_unique<StsLabel>();
        layerLabel->InitializeMe ("Arial", "A", 30.0f, layerLabelColour, juce::Font::plain,
                                  juce::Justification::centred);
        layerLabel->setBounds (Layout::layerLabelX, Layout::layerLabelY, Layout::layerLabelW, Layout::layerLabelH);
        addAndMakeVisible (*layerLabel);

        layerButton = std::make_unique<StsBut> ("Layer B", 201, StsBut::typeTextButton);
        layerButton->InitializeMe (Layout::layerButtonX, Layout::layerButtonY, Layout::layerButtonW,
                                   Layout::layerButtonH, true);
        addAndMakeVisible (*layerButton);

        setSize (Layout::designWidth, Layout::designHeight);
    }

    EditorPanel::~EditorPanel()
    {
        // The controls hold a plain pointer to sectionClicks, so it is taken off each of them
        // before the members are destroyed, whatever order they go in.
        for (auto* control : parts.getControls())
            control->removeMouseListener (&sectionClicks);
    }

    void EditorPanel::SetInitial()
    {
        // The controls were built hidden, from the layout table, with the
        // panel (parts); here they join the section clicks and show.
        for (auto* control : parts.getControls())
        {
            // The false limits this to presses on the control itself, leaving out those on
            // components nested inside it.
            control->addMouseListener (&sectionClicks, false);
            // This flag is what paintBackground tests before it draws a control's static parts
            // into the shared picture.
            control->setStaticPartsCached (true);
            control->setVisible (true);
        }
    }

    int EditorPanel::groupOf (int number)
    {
        if (!juce::isPositiveAndBelow (number, Layout::numControls))
            return Layout::noSection;
        return Layout::controls()[(size_t) number].section;
    }

    //==============================================================================
    void EditorPanel::ScaleMe (float s)
    {
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // scales; isfinite then refuses infinity. A refused scale leaves the layout as it was.
        if (!(s > 0.0f) || !std::isfinite (s))
            return;

        // FindGroup and the painting code read this later, so it must match the scale the children
        // are given below. The panel's own size is not changed here.
        scale = s;
        for (auto* control : parts.getControls())
            control->ScaleMe (s);

        for (int i = 0; i < 3; ++i)
        {
            auto& graph = parts.getEnvelope (i);
            graph.ScaleMe (s);
            // Every rectangle is worked out from design units, not from the current bounds, so
            // truncation does not build up over repeated rescaling.
            graph.setBounds (px ((float) Layout::envelopeX, s), px ((float) Layout::envelopeGraphs[(size_t) i].y, s),
                             px ((float) Layout::envelopeW, s), px ((float) Layout::envelopeH, s));
        }

        parts.getZoneStrip().ScaleMe (s, Layout::zoneX, Layout::zoneY, Layout::zoneW, Layout::zoneH);

        sequencerButton->setBounds (px ((float) Layout::sequencerButtonX, s), px ((float) Layout::sequencerButtonY, s),
                                    px ((float) Layout::sequencerButtonW, s), px ((float) Layout::sequencerButtonH, s));
        layerButton->setBounds (px ((float) Layout::layerButtonX, s), px ((float) Layout::layerButtonY, s),
                                px ((float) Layout::layerButtonW, s), px ((float) Layout::layerButtonH, s));
        // Setting the font height means initialising the label again, so its present text is
        // passed back in to keep the layer shown.
        layerLabel->InitializeMe ("Arial", layerLabel->getText(), 30.0f * s, layerLabelColour, juce::Font::plain,
                                  juce::Justification::centred);
        layerLabel->setBounds (px ((float) Layout::layerLabelX, s), px ((float) Layout::layerLabelY, s),
                               px ((float) Layout::layerLabelW, s), px ((float) Layout::layerLabelH, s));
        lcd->ScaleMe (px ((float) Layout::lcdX, s), px ((float) Layout::lcdY, s), s);

        repaint();
    }

    //==============================================================================
    void EditorPanel::UpdateControl (StsCont* control, int value)
    {
        parts.show (control, value);
    }

    void EditorPanel::EDIT()
    {
        for (int n = 0; n < parts.getNumControls(); ++n)
            parts.reload (n);
    }

    void EditorPanel::EnableControls (bool on)
    {
        // Only passes the flag on to parts; no control is enabled or disabled by a call made here.
        parts.setRepaintNow (on);
    }

    int EditorPanel::FindGroup (int x, int y) const
    {
        const auto& sections = Layout::sections();
        for (int j = 0; j < Layout::numSections; ++j)
        {
            const auto& r = sections[(size_t) j];
            // The edges are excluded on all four sides: a section with x 10 and w 100 at scale 0.5
            // takes x from 6 to 54, not 5 or 55. Where sections overlap, the first in the table
            // wins.
            if ((float) x > (float) r.x * scale && (float) x < (float) (r.x + r.w) * scale &&
                (float) y > (float) r.y * scale && (float) y < (float) (r.y + r.h) * scale)
                return j;
        }
        return -1;
    }

    //==============================================================================
    void EditorPanel::StsEnvAct (Envel* graph)
    {
        // Also gives the envelope number that picks both the points to send and the section to
        // enlarge; a graph parts does not know is ignored.
        const int which = parts.graphIndexOf (graph);
        if (which < 0)
            return;

        switch (graph->getAction())
        {
        case Envel::valuesDragged:
            parts.sendEnvelopePoints (which, *this);
            break;

        case Envel::enlargeRequested:
            requestFlash (flashRequestBase + Layout::envelopeGraphs[(size_t) which].section);
            break;

        default:
            break;
        }
    }

    void EditorPanel::changeListenerCallback (juce::ChangeBroadcaster* source)
    {
        // The strip is compared first, then the source is looked up among the envelope graphs;
        // anything else falls through without effect.
        if (source == &parts.getZoneStrip())
            zoneStripAction();
        else if (const int which = parts.graphIndexOf (source); which >= 0)
            StsEnvAct (&parts.getEnvelope (which));
    }

    void EditorPanel::zoneStripAction()
    {
        auto& zoneStrip = parts.getZoneStrip();
        switch (zoneStrip.getAction())
        {
        case ZoneKeyClass::clicked:
            parts.askSplitPoint (*this, true);
            break;

        case ZoneKeyClass::dragged:
            // A drag goes out through the split control, so strip and control share one path for
            // the split value.
            parts.getControl (Layout::splitControl)->SEND_CHANGE (zoneStrip.getValue(), false);
            break;

        case ZoneKeyClass::enlargeRequested:
            requestFlash (flashRequestBase + zoneStripSection);
            break;

        default:
            break;
        }
    }

    //==============================================================================
    void EditorPanel::mouseDown (const juce::MouseEvent& e)
    {
        // Handles presses on the panel's bare background; those on a control reach SectionClicks
        // instead. A Ctrl press counts as well as the pop-up button.
        if (e.mods.isPopupMenu() || e.mods.isCtrlDown())
            askToEnlarge (e.getPosition());
    }

    void EditorPanel::SectionClicks::mouseDown (const juce::MouseEvent& e)
    {
        // The event's position is relative to the control pressed, while FindGroup expects panel
        // coordinates, so it is converted first.
        if (e.mods.isPopupMenu() || e.mods.isCtrlDown())
            panel.askToEnlarge (e.getEventRelativeTo (&panel).getPosition());
    }

    void EditorPanel::askToEnlarge (juce::Point<int> at)
    {
        const int section = FindGroup (at.x, at.y);
        // Section 0 is valid, hence the test against zero; a press between sections asks for
        // nothing.
        if (section >= 0)
            requestFlash (flashRequestBase + section);
    }

    void EditorPanel::requestFlash (int request)
    {
        // Must be stored before the message is sent. Change messages are delivered later and
        // merged, so of two requests made before delivery the listener sees only the second.
        flashRequest = request;
        sendChangeMessage();
    }

    //==============================================================================
    void EditorPanel::paint (juce::Graphics& g)
    {
        const float physical = g.getInternalContext().getPhysicalPixelScaleFactor();
        const auto& picture = backgroundFor (physical);
        // At scale 1 the picture's pixels match the panel's and are copied directly. Otherwise the
        // larger or smaller picture is fitted to the logical bounds, which brings it back to about
        // one picture pixel per screen pixel.
        if (physical == 1.0f)
            g.drawImageAt (picture, 0, 0);
        else
            g.drawImage (picture, getLocalBounds().toFloat());
    }

    const juce::Image& EditorPanel::backgroundFor (float physical)
    {
        // The picture is made in physical pixels to stay sharp: a panel 1000 wide on a 1.5 display
        // gets 1500. The minimum of 1 keeps an empty panel from asking for an image without size.
        const int width = juce::jmax (1, juce::roundToInt ((float) getWidth() * physical));
        const int height = juce::jmax (1, juce::roundToInt ((float) getHeight() * physical));
        // Comparing the scales exactly is sound because the stored values are plain copies of
        // those used for the last drawing.
        if (background.isValid() && background.getWidth() == width && background.getHeight() == height &&
            backgroundScale == scale && backgroundPhysicalScale == physical)
            return background;

        background = juce::Image (juce::Image::RGB, width, height, true);
        backgroundScale = scale;
        backgroundPhysicalScale = physical;
        juce::Graphics g (background);
        // Lets paintBackground work in the panel's logical coordinates whatever the display's
        // pixel scale.
        g.addTransform (juce::AffineTransform::scale (physical));
        paintBackground (g);
        return background;
    }

    void EditorPanel::paintBackground (juce::Graphics& g)
    {
        const float s = scale;
        // The tile is laid unscaled, from the top-left corner.
        for (int ty = 0; ty < getHeight(); ty += EditorArt::tileHeight)
            for (int tx = 0; tx < getWidth(); tx += EditorArt::tileWidth)
                art->drawPanelTile (
                    g, {(float) tx, (float) ty, (float) EditorArt::tileWidth, (float) EditorArt::tileHeight});

        const auto& sections = Layout::sections();
        for (const auto& r : sections)
        {
            const juce::Rectangle<float> frame ((float) r.x * s, (float) r.y * s, (float) r.w * s, (float) r.h * s);
            g.setColour (sectionFill);
            g.fillRoundedRectangle (frame, 10.0f * s);
            g.setColour (sectionOutline);
            g.drawRoundedRectangle (frame, 10.0f * s, 2.0f * s);
        }

        // Titles get a second pass after all frames are filled, so no neighbouring frame can cover
        // one.
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font ("Arial", 14.0f * s, juce::Font::bold));
        for (const auto& r : sections)
        {
            // The title runs along the frame's top, inside it.
            const float titleX = (float) (r.x + 9) * s;
            // The offset is scaled with the section: r.y 20 at scale 1.5 gives 37 * 1.5 = 55.5,
            // drawn at 55.
            const float baseline = (float) (r.y + 17) * s;
            g.drawSingleLineText (r.title, (int) titleX, (int) baseline);
        }

        art->drawLogo (g, {(float) Layout::logoX * s, (float) Layout::logoY * s, (float) Layout::logoW * s,
                           (float) Layout::logoH * s});
        art->drawSecondLogo (g, {(float) Layout::secondLogoX * s, (float) Layout::secondLogoY * s,
                                 (float) Layout::secondLogoW * s, (float) Layout::secondLogoH * s});
        paintSides (g);

        // The controls' static parts, in their order, as they would paint them.
        for (auto* control : parts.getControls())
        {
            // Hidden controls must leave no trace in the picture, and a control without the cached
            // flag is not drawn here.
            if (!control->isVisible() || !control->areStaticPartsCached())
                continue;
            // Restores origin and clip after each control; without it the offsets would add up
            // from one control to the next.
            const juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (control->getPosition());
            // Comes after setOrigin because local bounds start at 0, 0; it stops a control from
            // drawing over its neighbours.
            g.reduceClipRegion (control->getLocalBounds());
            control->paintStaticParts (g);
        }
    }

    void EditorPanel::paintSides (juce::Graphics& g)
    {
        const float s = scale;
        // Below half size the side strips are left out altogether; at exactly 0.5 they are still
        // drawn.
        if (s < 0.5f)
            return;

        const float stripW = (float) Layout::sideStripW * s;
        const float stripH = (float) Layout::designHeight * s;
        art->drawLeftSide (g, {0.0f, 0.0f, stripW, stripH});
        // Placed from the panel's actual width, so the strip meets the right edge even if that
        // width is not exactly the scaled design width.
        art->drawRightSide (g, {(float) getWidth() - stripW, 0.0f, stripW, stripH});
    }
} // namespace korvane
