/*
 * Lays out the sequencer page and carries values between it and the processor. EDIT and
 * UpdateControl bring stored values in; the other way, a lane queues notices and sends a change
 * message, and applyNotices drains that queue into parameter changes. The largeView flag and scale
 * steer the layout: ShowLG and CloseLG hand out positions in design units and finish with ScaleMe,
 * which passes the scale on and places the buttons in pixels, while paint chooses its frames by
 * the same flag. An Edit button does not open the large view directly: the wish comes back as a
 * lane notice and goes out as a request, and the listener decides.
 */
#include "sequencer/SeqPanel.h"

#include "plugin/PluginProcessor.h"
#include "widgets/EditorArt.h"
#include "widgets/ParDesMenus.h"

#include <cmath>

namespace korvane
{
    namespace
    {
        const juce::Colour boxFill (0xff232323);
        const juce::Colour boxOutline (0xffe4e4e4);
        const juce::Colour coveredThumbnail (0xff2e3236);

        constexpr int destinationIndexes[SeqPanel::numLanes] = {77, 78, 79, 80};
        // Rows of controlSpecs and, because SetInitial adds one control per row in order, also
        // places in controls. Rows 0 to 3 are the destinations of the lanes with the same number;
        // EDIT, UpdateControl and ShowLG count on that, so reordering the table breaks them.
        constexpr int tempoControl = 4, clockControl = 5, triggerControl = 6, onOffControl = 7;

        // One control in design units. The index is the program parameter without the layer
        // offset, which EDIT adds when it reads the value.
        struct ControlSpec
        {
            const char* caption;
            int index, minimum, maximum, textKind, kind;
            float x, y, w, h;
        };

        // The overview positions; the kinds are StsCont's (0 value box, 1 switch, 3 knob). The text
        // kinds are the program page's, tracks 2 and 4 naming their slew, so a value reads alike on both.
        constexpr ControlSpec controlSpecs[SeqPanel::numControls] = {
            {"Seq 1 Destination", 77, 0, 47, 40, 0, 50, 56, 102, 32},
            {"Seq 2 Destination", 78, 0, 47, 4078, 0, 50, 224, 102, 32},
            {"Seq 3 Destination", 79, 0, 47, 40, 0, 50, 390, 102, 32},
            {"Seq 4 Destination", 80, 0, 47, 4080, 0, 50, 550, 102, 32},
            {"Tempo", 91, 30, 250, 444, 3, 820, 33, 65, 64},
            {"Clock Divide", 92, 0, 12, 92, 0, 700, 132, 110, 32},
            {"Sequencer Trigger", 94, 0, 5, 94, 0, 700, 92, 110, 32},
            {"Sequencer", 101, 0, 1, 333, 1, 700, 68, 110, 16},
        };

        constexpr int laneX = 158, laneW = SeqClass::designWidth, laneH = SeqClass::designHeight;
        // Lanes follow one another by 165 units: 155 of height and a gap of 10. PaintSQ draws its
        // boxes and titles with the same 165, so the two must change together.
        constexpr int laneY[SeqPanel::numLanes] = {4, 169, 334, 499};
        constexpr int largeX = 118, largeY = 108, largeW = 976, largeH = 522;
        // Thumbnails stand 143 units apart (136 + 7), which puts lane 2 at 250 + 286 = 536.
        constexpr int thumbX = 250, thumbY = 28, thumbW = 136, thumbH = 60, thumbGap = 7;
        // Each button sits 87 units below the top of its lane, for example 256 for the lane at
        // 169.
        constexpr int editButtonY[SeqPanel::numLanes] = {91, 256, 421, 586};
        constexpr int sideStripW = 28, sideStripH = 692;

        // The cast cuts towards zero instead of rounding: 75 units at scale 0.5 give 37, not 38.
        int px (float units, float s)
        {
            return (int) (units * s);
        }
    } // namespace

    SeqPanel::SeqPanel (TonexaAudioProcessor* processorToEdit) : processor (processorToEdit)
    {
        // An opaque component promises JUCE that paint fills its whole area; paintBackground keeps
        // that promise by tiling the full page first.
        setOpaque (true);
        setWantsKeyboardFocus (false);
        setMouseClickGrabsKeyboardFocus (false);
        // The lanes do not exist before this call, so the listener loop has to come after it.
        SetInitial();
        for (auto* lane : lanes)
            lane->addChangeListener (this);
        setSize (designWidth, designHeight);
    }

    SeqPanel::~SeqPanel()
    {
        // The lanes are members and still alive in this body, so the listeners come off while both
        // ends exist.
        for (auto* lane : lanes)
            lane->removeChangeListener (this);
    }

    void SeqPanel::SetInitial()
    {
        // This button gets no listener here, unlike the others; its press is for the owner, which
        // reaches it through getProgramButton.
        programButton = std::make_unique<StsBut> ("PROGRAM", programButtonId, StsBut::typeTextButton);
        programButton->InitializeMe (979, 20, 96, 24, false);
        addAndMakeVisible (*programButton);

        okButton = std::make_unique<StsBut> ("OK", okButtonId, StsBut::typeTextButton);
        okButton->InitializeMe (1025, 58, 60, 24, false);
        okButton->addListener (this);
        // Added hidden, since the page starts in the overview and OK belongs to the large view.
        addChildComponent (*okButton);

        drawModeButton = std::make_unique<StsBut> ("Draw Mode", drawModeButtonId, StsBut::typeTextButton);
        drawModeButton->InitializeMe (820, 117, 60, 18, false);
        drawModeButton->addListener (this);
        addAndMakeVisible (*drawModeButton);

        for (int t = 0; t < numLanes; ++t)
        {
            // The id carries the lane: StsBut_Change subtracts firstEditButtonId again, so 513
            // means lane 2.
            auto* edit =
                editButtons.add (std::make_unique<StsBut> ("Edit", firstEditButtonId + t, StsBut::typeTextButton));
            edit->InitializeMe (75, editButtonY[t], 60, 18, false);
            edit->addListener (this);
            addAndMakeVisible (edit);
        }

        for (const auto& row : controlSpecs)
        {
            auto* control = controls.add (std::make_unique<StsCont> (processor));
            control->InitializeStsC (row.index, row.caption, row.x, row.y, row.w, row.h, row.minimum,
                                     row.maximum, row.kind, row.textKind, 0);
            control->SetBackColor (boxFill);
            addAndMakeVisible (control);
        }

        for (int t = 0; t < numLanes; ++t)
        {
            auto* lane = lanes.add (std::make_unique<SeqClass> (processor, t));
            lane->MoveMe (laneX, laneY[t], laneW, laneH);
            addAndMakeVisible (lane);
        }
    }

    // Searches by the plain table index, without the layer offset. The result is null for a
    // parameter that has no control on this page, so callers must check it.
    StsCont* SeqPanel::controlOfParameter (int index) const
    {
        for (auto* control : controls)
            if (control->index == index)
                return control;
        return nullptr;
    }

    //==============================================================================
    void SeqPanel::EDIT()
    {
        auto& hub = processor->hub();
        const int offset = hub.layerOffset;

        for (int n = 0; n < numControls; ++n)
        {
            auto* control = controls[n];
            // The lowest minimum in the table is 0, so after this the old value cannot equal a
            // stored value that is in range.
            control->value = -1;
            const int value = hub.Program_Param_Get (control->index + offset);
            control->showStored (value);
            if (n < numLanes)
                lanes[n]->SetCaptionMode (value);
        }

        // Steps lie 16 to a track from parameter 120: step 3 of track 2 is 120 + 32 + 3 = 155,
        // plus the layer offset.
        for (int t = 0; t < numLanes; ++t)
        {
            juce::Array<unsigned char> steps;
            // The limit comes before the cast because a byte would wrap: 256 would arrive as 0
            // instead of 255.
            for (int j = 0; j < SeqClass::numSteps; ++j)
                steps.add ((unsigned char) juce::jlimit (
                    0, 255,
                    hub.Program_Param_Get (SeqClass::firstStepParameter + SeqClass::numSteps * t + j + offset)));
            lanes[t]->SetValueS (steps);
        }
    }

    void SeqPanel::UpdateControl (StsCont* editorControl, int value)
    {
        if (editorControl == nullptr)
            return;
        // The caller's control is a different object from the one here, so the two are matched by
        // parameter index.
        auto* control = controlOfParameter (editorControl->index);
        if (control == nullptr)
            return;

        control->showStored (value);
        // The place in controls is the table row, so a result below 4 is a destination and names
        // its lane too.
        const int track = controls.indexOf (control);
        if (track < numLanes)
            lanes[track]->SetCaptionMode (value);
    }

    //==============================================================================
    void SeqPanel::changeListenerCallback (juce::ChangeBroadcaster* source)
    {
        // JUCE delivers change messages later and merges several into one, so a single call may
        // stand for many edits; applyNotices therefore takes the whole queue.
        for (int t = 0; t < numLanes; ++t)
            if (source == lanes[t])
            {
                applyNotices (t);
                return;
            }
    }

    void SeqPanel::applyNotices (int lane)
    {
        // A parameter change or a request can run code that deletes this panel. The pointer is
        // tested before each notice, and the list itself belongs to the loop, so it outlives the
        // lane it came from.
        juce::Component::SafePointer<SeqPanel> self (this);
        for (const auto& notice : lanes[lane]->takeNotices())
        {
            if (self == nullptr)
                return;
            if (notice.code == SeqClass::setValue)
            {
                // The notice holds 120 + step without the track. Index 125 from lane 1 gives step
                // 5 and parameter 120 + 16 + 5 = 141, plus the layer offset; a step outside 0..15
                // is skipped, as it would reach into another parameter.
                const int step = notice.index - SeqClass::firstStepParameter;
                if (!juce::isPositiveAndBelow (step, SeqClass::numSteps))
                    continue;
                const int parameter =
                    SeqClass::firstStepParameter + SeqClass::numSteps * lane + step + processor->hub().layerOffset;
                processor->CHANGE_PARAMETER (parameter, notice.value, false, true, true);
            }
            else if (notice.code == SeqClass::laneChosen)
            {
                // Code and lane are set before the message goes out, because the listener reads
                // them through the getters. Delivery is later, so of two requests in quick
                // succession the listener sees the last.
                requestCode = showLargeRequest;
                requestedLane = lane;
                requests.sendChangeMessage();
            }
        }
    }

    void SeqPanel::StsBut_Change (StsBut* button)
    {
        const int id = button->getId();
        if (id >= firstEditButtonId && id < firstEditButtonId + numLanes)
            lanes[id - firstEditButtonId]->SwitchMe();
        else if (id == okButtonId)
        {
            // The page is back in the overview before the request is sent, so the listener finds
            // isLargeView already false.
            CloseLG();
            requestCode = largeClosedRequest;
            requests.sendChangeMessage();
        }
        else if (id == drawModeButtonId)
            PopUpDrawMode();
    }

    juce::PopupMenu SeqPanel::drawModeMenu() const
    {
        // Lane 0 speaks for the four, since applyDrawModeItem gives them the same mode and
        // quantize setting.
        const int current = lanes[0]->getDrawMode();
        juce::PopupMenu menu;
        menu.addItem (slidersItem, "Sliders", true, current == SeqClass::sliders);
        menu.addItem (penItem, "Pen", true, current == SeqClass::pen);
        menu.addSeparator();
        menu.addItem (quantizeItem, "Quantize", true, lanes[0]->isQuantized());
        return menu;
    }

    void SeqPanel::PopUpDrawMode()
    {
        auto menu = drawModeMenu();
        menu.setLookAndFeel (&ParDesMenus::setLAF());
        juce::Component::SafePointer<SeqPanel> self (this);
        // The menu answers after this method has returned, when the panel may be gone, hence the
        // safe pointer. Item 0 means it was dismissed without a choice.
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (drawModeButton.get()),
                            [self] (int item)
                            {
                                if (self != nullptr && item != 0)
                                    self->applyDrawModeItem (item);
                            });
    }

    void SeqPanel::applyDrawModeItem (int item)
    {
        if (item == slidersItem || item == penItem)
        {
            for (auto* lane : lanes)
                lane->ChangeDrawMode (item == penItem ? SeqClass::pen : SeqClass::sliders);
        }
        else if (item == quantizeItem)
        {
            // The new state comes from lane 0 alone and is then set on the four lanes, so they end
            // alike even if they differed before.
            const bool on = !lanes[0]->isQuantized();
            for (auto* lane : lanes)
                lane->setQuantize (on);
        }
    }

    //==============================================================================
    void SeqPanel::ShowLG (int lane)
    {
        lane = juce::jlimit (0, numLanes - 1, lane);
        largeView = true;
        largeLane = lane;
        programButton->setVisible (false);
        for (auto* edit : editButtons)
            edit->setVisible (false);
        okButton->setVisible (true);
        // The caption is dropped for the large view; CloseLG restores it from the table, as
        // placeOverview handles positions and visibility but no captions.
        controls[onOffControl]->caption = {};

        controls[tempoControl]->MoveMe (956, 41);
        controls[clockControl]->MoveMe (836, 33);
        controls[triggerControl]->MoveMe (836, 70);
        controls[onOffControl]->MoveMe (121, 48);

        // First the four lanes become thumbnails, then the chosen one is moved over its own
        // thumbnail settings below. The destinations of the other lanes go to x -1500, off the
        // page, and need no visibility change.
        for (int i = 0; i < numLanes; ++i)
        {
            lanes[i]->setView (SeqClass::thumbnailView);
            lanes[i]->MoveMe (thumbX + (thumbW + thumbGap) * i, thumbY, thumbW, thumbH);
            controls[i]->MoveMe (i == lane ? 121.0f : -1500.0f, 70.0f);
        }
        lanes[lane]->setView (SeqClass::largeView);
        lanes[lane]->MoveMe (largeX, largeY, largeW, largeH);

        ScaleMe (scale);
    }

    void SeqPanel::CloseLG()
    {
        // Cleared before ScaleMe, which picks ScaleSQ or ScaleLG by this flag.
        largeView = false;
        controls[onOffControl]->caption = controlSpecs[onOffControl].caption;
        placeOverview();
        ScaleMe (scale);
    }

    void SeqPanel::placeOverview()
    {
        programButton->setVisible (true);
        okButton->setVisible (false);
        for (auto* edit : editButtons)
            edit->setVisible (true);
        // The table holds the overview positions, so this also brings back the destinations that
        // ShowLG moved off the page.
        for (int n = 0; n < numControls; ++n)
            controls[n]->MoveMe (controlSpecs[n].x, controlSpecs[n].y);
        for (int t = 0; t < numLanes; ++t)
        {
            lanes[t]->setView (SeqClass::normalView);
            lanes[t]->MoveMe (laneX, laneY[t], laneW, laneH);
        }
    }

    //==============================================================================
    void SeqPanel::placeButton (StsBut& button, juce::Rectangle<int> d)
    {
        const float s = scale;
        // At least one pixel of width and height is kept, since a small scale would otherwise cut
        // a size to 0.
        button.setBounds (px ((float) d.getX(), s), px ((float) d.getY(), s),
                          juce::jmax (1, px ((float) d.getWidth(), s)), juce::jmax (1, px ((float) d.getHeight(), s)));
    }

    void SeqPanel::ScaleMe (float s)
    {
        // Written as a negated test so that NaN is refused along with zero and negative scales;
        // infinity falls to the second test. The last good scale stays in force.
        if (!(s > 0.0f) || !std::isfinite (s))
            return;
        scale = s;
        for (auto* control : controls)
            control->ScaleMe (s);
        for (auto* lane : lanes)
            lane->ScaleMe (s);
        if (largeView)
            ScaleLG();
        else
            ScaleSQ();
        repaint();
    }

    void SeqPanel::ScaleSQ()
    {
        placeButton (*programButton, {979, 20, 96, 24});
        placeButton (*drawModeButton, {820, 117, 60, 18});
        for (int t = 0; t < numLanes; ++t)
            placeButton (*editButtons[t], {75, editButtonY[t], 60, 18});
    }

    void SeqPanel::ScaleLG()
    {
        placeButton (*okButton, {1025, 58, 60, 24});
        // This button is shown in both layouts, so each of the two scale methods has its own place
        // for it: here beside OK, 24 high instead of 18.
        placeButton (*drawModeButton, {1025, 24, 60, 24});
    }

    //==============================================================================
    void SeqPanel::paint (juce::Graphics& g)
    {
        paintBackground (g);
        if (largeView)
            PaintLG (g);
        else
            PaintSQ (g);
        paintSides (g);
    }

    void SeqPanel::paintBackground (juce::Graphics& g)
    {
        juce::SharedResourcePointer<EditorArt> art;
        // Tiles outside the area being repainted are skipped, so a small change does not redraw
        // the whole background.
        const auto clip = g.getClipBounds();
        // The tile keeps its size at any page scale; a larger page takes more tiles, and those
        // running past the right or bottom edge are clipped.
        for (int ty = 0; ty < getHeight(); ty += EditorArt::tileHeight)
            for (int tx = 0; tx < getWidth(); tx += EditorArt::tileWidth)
                if (clip.intersects (juce::Rectangle<int> (tx, ty, EditorArt::tileWidth, EditorArt::tileHeight)))
                    art->drawPanelTile (
                        g, {(float) tx, (float) ty, (float) EditorArt::tileWidth, (float) EditorArt::tileHeight});
    }

    static void drawBox (juce::Graphics& g, juce::Rectangle<float> box, float s)
    {
        g.setColour (boxFill);
        g.fillRoundedRectangle (box, 10.0f * s);
        g.setColour (boxOutline);
        g.drawRoundedRectangle (box, 10.0f * s, 2.0f * s);
    }

    void SeqPanel::PaintSQ (juce::Graphics& g)
    {
        const float s = scale;
        // The first box runs to 893 instead of 703 because it also holds the tempo knob, which
        // ends at 885.
        drawBox (g, {43.0f * s, 3.0f * s, 850.0f * s, 158.0f * s}, s);
        for (int t = 1; t < numLanes; ++t)
            drawBox (g, {43.0f * s, (float) (3 + 165 * t) * s, 660.0f * s, 158.0f * s}, s);

        g.setColour (juce::Colours::white);
        g.setFont (juce::Font ("Arial", 14.0f * s, juce::Font::plain));
        for (int t = 0; t < numLanes; ++t)
            g.drawSingleLineText ("SEQUENCER  " + juce::String (t + 1), px (56.0f, s), px ((float) (20 + 165 * t), s));
    }

    void SeqPanel::PaintLG (juce::Graphics& g)
    {
        const float s = scale;
        drawBox (g, {108.0f * s, 10.0f * s, (float) (largeW + 20) * s, 84.0f * s}, s);
        // The frame leaves 10 units beside the lane and 5 above and below it.
        drawBox (g, {108.0f * s, (float) (largeY - 5) * s, (float) (largeW + 20) * s, (float) (largeH + 10) * s}, s);

        g.setColour (juce::Colours::white);
        g.setFont (juce::Font ("Arial", 14.0f * s, juce::Font::plain));
        g.drawSingleLineText ("SEQUENCER  " + juce::String (largeLane + 1), px (121.0f, s), px (26.0f, s));
        for (int i = 0; i < numLanes; ++i)
        {
            // The titles stand on a baseline at 26, just above the thumbnails, which begin at 28.
            const int left = thumbX + (thumbW + thumbGap) * i;
            g.drawSingleLineText ("SEQUENCER " + juce::String (i + 1), px ((float) (left + 40), s), px (26.0f, s));
        }

        // The lane shown large leaves its thumbnail's place covered.
        g.setColour (coveredThumbnail);
        g.fillRect (juce::Rectangle<float> ((float) (thumbX + (thumbW + thumbGap) * largeLane) * s, (float) thumbY * s,
                                            (float) thumbW * s, (float) thumbH * s));
    }

    void SeqPanel::paintSides (juce::Graphics& g)
    {
        const float s = scale;
        // Below half size the cheeks, then under 14 pixels wide, are left out.
        if (s < 0.5f)
            return;
        juce::SharedResourcePointer<EditorArt> art;
        const float w = (float) sideStripW * s, h = (float) sideStripH * s;
        art->drawLeftSide (g, {0.0f, 0.0f, w, h});
        art->drawRightSide (g, {(float) getWidth() - w, 0.0f, w, h});
    }
} // namespace korvane
