#include "editor/EditorPanel.h"

#include "editor/EditorPanelLayout.h"
#include "plugin/PluginProcessor.h"
#include "widgets/ParDesMenus.h"

#include <cmath>

namespace korvane
{
    namespace
    {
        namespace Layout = EditorPanelLayout;

        const juce::Colour sectionFill (0xff232323);
        const juce::Colour sectionOutline (0xffe4e4e4);
        const juce::Colour layerLabelColour (0xffdcba45);

        // Split points above this note are not used by the synthesizer.
        constexpr int highestSplitPoint = 120;

        constexpr int flashRequestBase = 100;
        constexpr int zoneStripSection = 9;

        int px (float designUnits, float s) { return (int) (designUnits * s); }
    } // namespace

    EditorPanel::EditorPanel (TonexaAudioProcessor* processorToEdit) : processor (processorToEdit)
    {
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
            auto* graph = envelopes.add (std::make_unique<Envel> (processor, i));
            const auto& geometry = Layout::envelopeGraphs[(size_t) i];
            graph->setBounds (Layout::envelopeX, geometry.y, Layout::envelopeW, Layout::envelopeH);
            graph->addChangeListener (this);
            addAndMakeVisible (graph);
        }

        sequencerButton = std::make_unique<StsBut> ("SEQUENCER", 98, StsBut::typeTextButton);
        sequencerButton->InitializeMe (Layout::sequencerButtonX, Layout::sequencerButtonY, Layout::sequencerButtonW,
                                       Layout::sequencerButtonH, true);
        addAndMakeVisible (*sequencerButton);

        zoneStrip = std::make_unique<ZoneKeyClass>();
        zoneStrip->ScaleMe (1.0f, Layout::zoneX, Layout::zoneY, Layout::zoneW, Layout::zoneH);
        zoneStrip->addChangeListener (this);
        addAndMakeVisible (*zoneStrip);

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
        for (auto* control : controls)
            control->removeMouseListener (&sectionClicks);
    }

    void EditorPanel::SetInitial()
    {
        const auto& table = Layout::controls();
        for (int n = 0; n < Layout::numControls; ++n)
        {
            auto* control = controls.add (std::make_unique<StsCont> (processor));
            addChildComponent (control);
        }

        for (int n = 0; n < Layout::numControls; ++n)
        {
            const auto& c = table[(size_t) n];
            auto* control = controls[n];
            control->InitializeStsC (Layout::parameterOfControl (n), c.caption, c.x, c.y, c.w, c.h, c.minimum,
                                     c.maximum, c.kind, c.textKind, 0);
            if (n != Layout::stackControl)
                control->SetBackColor (sectionFill);
            control->addMouseListener (&sectionClicks, false);
        }

        for (auto* control : controls)
            control->setVisible (true);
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
        if (!(s > 0.0f) || !std::isfinite (s))
            return;

        scale = s;
        for (auto* control : controls)
            control->ScaleMe (s);

        for (int i = 0; i < envelopes.size(); ++i)
        {
            auto* graph = envelopes[i];
            graph->ScaleMe (s);
            graph->setBounds (px ((float) Layout::envelopeX, s), px ((float) Layout::envelopeGraphs[(size_t) i].y, s),
                              px ((float) Layout::envelopeW, s), px ((float) Layout::envelopeH, s));
        }

        zoneStrip->ScaleMe (s, Layout::zoneX, Layout::zoneY, Layout::zoneW, Layout::zoneH);

        sequencerButton->setBounds (px ((float) Layout::sequencerButtonX, s), px ((float) Layout::sequencerButtonY, s),
                                    px ((float) Layout::sequencerButtonW, s), px ((float) Layout::sequencerButtonH, s));
        layerButton->setBounds (px ((float) Layout::layerButtonX, s), px ((float) Layout::layerButtonY, s),
                                px ((float) Layout::layerButtonW, s), px ((float) Layout::layerButtonH, s));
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
        if (control == nullptr)
            return;

        // A dump may carry a byte above the control's range: the knob and its
        // text both show the nearest value the control has.
        value = juce::jlimit (control->minimum, control->maximum, value);
        control->ValueChanged (value, ParDes::SndParDes (control->textKind, value));

        const int parameter = control->index;
        for (int i = 0; i < (int) Layout::envelopeGraphs.size(); ++i)
        {
            const int first = Layout::envelopeGraphs[(size_t) i].firstParameter;
            if (parameter >= first && parameter < first + 4)
                envelopes[i]->SetValue (parameter - first, value);
        }

        if (parameter == Layout::splitParameter)
            zoneStrip->PutValue (value);
    }

    void EditorPanel::EDIT()
    {
        auto& hub = processor->hub();
        const int offset = hub.layerOffset;

        for (int n = 0; n < Layout::numControls; ++n)
        {
            auto* control = controls[n];
            const int parameter = Layout::parameterOfControl (n);
            const bool programWide = n == Layout::splitControl || n == Layout::stackControl;

            // Forget what is shown, so that every control draws itself anew.
            control->value = -1;
            UpdateControl (control, hub.Program_Param_Get (programWide ? parameter : parameter + offset));
        }
    }

    void EditorPanel::EnableControls (bool on)
    {
        for (auto* control : controls)
            control->setRepaintNow (on);
        for (auto* graph : envelopes)
            graph->setRepaintNow (on);
    }

    int EditorPanel::FindGroup (int x, int y) const
    {
        const auto& sections = Layout::sections();
        for (int j = 0; j < Layout::numSections; ++j)
        {
            const auto& r = sections[(size_t) j];
            if ((float) x > (float) r.x * scale && (float) x < (float) (r.x + r.w) * scale
                && (float) y > (float) r.y * scale && (float) y < (float) (r.y + r.h) * scale)
                return j;
        }
        return -1;
    }

    //==============================================================================
    void EditorPanel::StsEnvAct (Envel* graph)
    {
        const int which = envelopes.indexOf (graph);
        if (which < 0)
            return;

        const auto& geometry = Layout::envelopeGraphs[(size_t) which];
        switch (graph->getAction())
        {
        case Envel::valuesDragged:
        {
            const auto values = graph->getValues();
            const int points[] = {(int) values.attack, (int) values.decay, (int) values.sustain, (int) values.release};
            juce::Component::SafePointer<EditorPanel> self (this);
            for (int point = 0; point < 4 && self != nullptr; ++point)
                controls[geometry.firstParameter + point]->SEND_CHANGE (points[point], false);
            break;
        }

        case Envel::enlargeRequested:
            requestFlash (flashRequestBase + geometry.section);
            break;

        default:
            break;
        }
    }

    void EditorPanel::changeListenerCallback (juce::ChangeBroadcaster* source)
    {
        if (source == zoneStrip.get())
        {
            zoneStripAction();
            return;
        }

        for (auto* graph : envelopes)
            if (source == graph)
                StsEnvAct (graph);
    }

    void EditorPanel::zoneStripAction()
    {
        auto* split = controls[Layout::splitControl];
        switch (zoneStrip->getAction())
        {
        case ZoneKeyClass::clicked:
        {
            juce::Component::SafePointer<StsCont> target (split);
            ParDesMenus::SplitPointMenu (this,
                                         [target] (int note)
                                         {
                                             if (target != nullptr && note >= 0)
                                                 target->SEND_CHANGE (juce::jmin (note, highestSplitPoint), true);
                                         });
            break;
        }

        case ZoneKeyClass::dragged:
            split->SEND_CHANGE (zoneStrip->getValue(), false);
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
        if (e.mods.isPopupMenu() || e.mods.isCtrlDown())
            askToEnlarge (e.getPosition());
    }

    void EditorPanel::SectionClicks::mouseDown (const juce::MouseEvent& e)
    {
        if (e.mods.isPopupMenu() || e.mods.isCtrlDown())
            panel.askToEnlarge (e.getEventRelativeTo (&panel).getPosition());
    }

    void EditorPanel::askToEnlarge (juce::Point<int> at)
    {
        const int section = FindGroup (at.x, at.y);
        if (section >= 0)
            requestFlash (flashRequestBase + section);
    }

    void EditorPanel::requestFlash (int request)
    {
        flashRequest = request;
        sendChangeMessage();
    }

    //==============================================================================
    void EditorPanel::paint (juce::Graphics& g)
    {
        const float s = scale;
        // The tile is laid unscaled, from the top-left corner.
        const auto clip = g.getClipBounds();
        for (int ty = 0; ty < getHeight(); ty += EditorArt::tileHeight)
            for (int tx = 0; tx < getWidth(); tx += EditorArt::tileWidth)
                if (clip.intersects (juce::Rectangle<int> (tx, ty, EditorArt::tileWidth, EditorArt::tileHeight)))
                    art->drawPanelTile (g, {(float) tx, (float) ty, (float) EditorArt::tileWidth,
                                            (float) EditorArt::tileHeight});

        const auto& sections = Layout::sections();
        for (const auto& r : sections)
        {
            const juce::Rectangle<float> frame ((float) r.x * s, (float) r.y * s, (float) r.w * s, (float) r.h * s);
            g.setColour (sectionFill);
            g.fillRoundedRectangle (frame, 10.0f * s);
            g.setColour (sectionOutline);
            g.drawRoundedRectangle (frame, 10.0f * s, 2.0f * s);
        }

        g.setColour (juce::Colours::white);
        g.setFont (juce::Font ("Arial", 14.0f * s, juce::Font::bold));
        for (const auto& r : sections)
        {
            // The title runs along the frame's top, inside it.
            const float titleX = (float) (r.x + 9) * s;
            const float baseline = (float) (r.y + 17) * s;
            g.drawSingleLineText (r.title, (int) titleX, (int) baseline);
        }

        art->drawLogo (g, {(float) Layout::logoX * s, (float) Layout::logoY * s, (float) Layout::logoW * s,
                           (float) Layout::logoH * s});
        art->drawSecondLogo (g, {(float) Layout::secondLogoX * s, (float) Layout::secondLogoY * s,
                                 (float) Layout::secondLogoW * s, (float) Layout::secondLogoH * s});
        paintSides (g);
    }

    void EditorPanel::paintSides (juce::Graphics& g)
    {
        const float s = scale;
        if (s < 0.5f)
            return;

        const float stripW = (float) Layout::sideStripW * s;
        const float stripH = (float) Layout::designHeight * s;
        art->drawLeftSide (g, {0.0f, 0.0f, stripW, stripH});
        art->drawRightSide (g, {(float) getWidth() - stripW, 0.0f, stripW, stripH});
    }
} // namespace korvane
