/*
 * Shows the global settings as child controls and turns mouse input on them into value changes.
 * Each child hands presses, drags, wheel turns and menu choices to its GlbContValue, which reports
 * whether anything needs redrawing or a menu should open. The parent creates the children in index
 * order, paints the frame and the captions that lie outside the children, and watches for a press
 * on its close mark. Nothing here listens to the hub, so UpdateGlobals must be called after its
 * globals change from elsewhere.
 */
#include "editor/Global_Container.h"

#include "data/Main_ValDes.h"
#include "widgets/KorvaneLookAndFeel.h"
#include "widgets/ParDesMenus.h"

namespace korvane
{
    namespace
    {
        // Captions stand this far left of value displays and of switches.
        constexpr int displayCaptionOffset = 120;
        constexpr int switchCaptionOffset = 150;
    } // namespace

    // Must be followed by InitializeMe, which picks the setting and gives the component its
    // bounds.
    GlbCont::GlbCont (MidiCntrState& hub) : control (hub)
    {
        setWantsKeyboardFocus (false);
        setMouseClickGrabsKeyboardFocus (false);
    }

    void GlbCont::InitializeMe (int g)
    {
        // The same index picks the value and its row in the layout table, so the two cannot drift
        // apart. It is not range-checked here.
        control.InitializeMe (g);
        using namespace GlobalTable;
        setBounds (get_Left (g), get_Top (g), get_Width (g), get_Height (g));
    }

    // Expects the parent's Graphics, since getX and getY are positions in the parent. A control at
    // (200, 50) with dx 120 and dy 0 gets a text box starting at (80, 51). The box is 200 wide and
    // may reach under the control, which is painted later and covers it.
    void GlbCont::paintCaption (juce::Graphics& g, int dx, int dy) const
    {
        g.setColour (juce::Colours::white);
        g.setFont (KorvaneLookAndFeel::arial (14.0f));
        g.drawText (GlobalTable::get_Caption (control.index()), getX() - dx, getY() - dy + 1, 200, 18,
                    juce::Justification::centredLeft, true);
    }

    void GlbCont::paint (juce::Graphics& g)
    {
        const auto bounds = getLocalBounds().toFloat();
        switch (control.kind())
        {
        case GlobalTable::knob:
        {
            // Leaves at least 14 pixels below the knob for the caption: a height of 60 gives a
            // knob of 46, and from 64 upwards it stays at 50.
            const float knobSize = juce::jmin (50.0f, bounds.getHeight() - 14.0f);
            resor->drawKnob (g, {(bounds.getWidth() - knobSize) * 0.5f, 0.0f, knobSize, knobSize},
                             GlbContValue::knobFrame (control.value(), control.minimum(), control.maximum()));
            g.setColour (juce::Colours::white);
            g.setFont (KorvaneLookAndFeel::arial (11.0f));
            // Trimming 9 pixels off the top moves the centre of the number down by about half of
            // that, towards the middle of the knob.
            g.drawText (control.valueText(), getLocalBounds().withTrimmedTop (9), juce::Justification::centred);
            g.setFont (KorvaneLookAndFeel::arial (12.0f));
            g.drawText (GlobalTable::get_Caption (control.index()), getLocalBounds().withTrimmedTop (getHeight() - 14),
                        juce::Justification::centred);
            break;
        }
        case GlobalTable::switchControl:
        {
            const auto led = juce::Rectangle<float> (18.0f, 18.0f).withCentre (bounds.getCentre());
            resor->drawLed (g, led, control.value() == 1);
            // The glow is drawn after the LED and wider than it; its low alpha lets the LED show
            // through.
            if (control.value() == 1)
            {
                g.setColour (juce::Colour (0x33814141));
                g.fillEllipse (juce::Rectangle<float> (37.0f, 20.0f).withCentre (bounds.getCentre()));
            }
            break;
        }
        default:
            resor->drawLcd (g, bounds.withSizeKeepingCentre (bounds.getWidth(), 18.0f));
            g.setColour (juce::Colour (0xffb6fffd));
            g.setFont (KorvaneLookAndFeel::arial (12.0f));
            // Stays on one line: the text is squeezed to 0.8 of its width before it is cut.
            g.drawFittedText (control.valueText(), getLocalBounds().withTrimmedLeft (4), juce::Justification::centredLeft,
                              1, 0.8f);
            break;
        }
    }

    void GlbCont::mouseDown (const juce::MouseEvent& e)
    {
        if (control.mouseDown (e.x, e.y))
            repaint();
    }

    void GlbCont::mouseDrag (const juce::MouseEvent& e)
    {
        if (control.mouseDrag (e.x, e.y))
            repaint();
    }

    void GlbCont::mouseUp (const juce::MouseEvent&)
    {
        // True asks for the value menu here, not for a repaint as in the other handlers.
        if (control.mouseUp())
            openValueMenu();
    }

    void GlbCont::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
    {
        if (control.mouseWheel (wheel.deltaY))
            repaint();
    }

    void GlbCont::openValueMenu()
    {
        juce::PopupMenu menu;
        menu.setLookAndFeel (&ParDesMenus::setLAF());
        // Ids are matched as value + 1, because JUCE reports 0 for a dismissed menu: at value 4,
        // the item with id 5 is ticked.
        for (const auto& item : control.menuItems())
            menu.addItem (item.id, item.text, true, item.id == control.value() + 1);

        // The menu answers after this method has returned, and the control may be deleted by then;
        // the safe pointer is null in that case.
        juce::Component::SafePointer<GlbCont> self (this);
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                            [self] (int chosen)
                            {
                                if (self != nullptr && self->control.menuChosen (chosen))
                                    self->repaint();
                            });
    }

    //==============================================================================
    Global_Container::Global_Container (MidiCntrState& hub)
    {
        setWantsKeyboardFocus (false);
        for (int g = 0; g < numGlobals; ++g)
        {
            // The array owns the controls, and their order makes getControl (g) return setting g.
            auto* control = controls.add (new GlbCont (hub));
            control->InitializeMe (g);
            addAndMakeVisible (control);
        }
        setSize (600, 400);
    }

    Global_Container::~Global_Container() = default;

    void Global_Container::UpdateGlobals()
    {
        for (auto* control : controls)
            control->repaint();
    }

    void Global_Container::paint (juce::Graphics& g)
    {
        // The 3 pixel outline is centred on its path, so an inset of 1.5 keeps the whole stroke
        // inside the component.
        const auto box = getLocalBounds().toFloat().reduced (1.5f);
        g.setColour (juce::Colour (0xdd000000));
        g.fillRoundedRectangle (box, 10.0f);
        g.setColour (juce::Colour (0xdd457089));
        g.drawRoundedRectangle (box, 10.0f, 3.0f);

        g.setColour (juce::Colours::white);
        g.setFont (KorvaneLookAndFeel::arial (12.0f, true));
        g.drawSingleLineText ("Global Settings:", 34, 18);

        // These captions lie left of the controls, where a child's own painting would be clipped.
        // Knobs write theirs in their own paint.
        for (auto* control : controls)
        {
            const auto kind = control->getValue().kind();
            if (kind == GlobalTable::textDisplay)
                control->paintCaption (g, displayCaptionOffset, 0);
            else if (kind == GlobalTable::switchControl)
                control->paintCaption (g, switchCaptionOffset, 0);
        }

        // The close mark: a small drawn cross in a ring.
        const juce::Rectangle<float> mark (10.0f, 10.0f, 15.0f, 15.0f);
        g.setColour (juce::Colour (0xffd0d0d0));
        g.drawEllipse (mark.reduced (0.5f), 1.2f);
        // Taking 4.5 off each side of the 15 pixel square leaves 6, so this stroke runs from
        // (14.5, 14.5) to (20.5, 20.5).
        g.drawLine ({mark.reduced (4.5f).getTopLeft(), mark.reduced (4.5f).getBottomRight()}, 1.4f);
        g.drawLine ({mark.reduced (4.5f).getTopRight(), mark.reduced (4.5f).getBottomLeft()}, 1.4f);
    }

    void Global_Container::mouseDown (const juce::MouseEvent& e)
    {
        // Both ends count, which makes the target 16 pixels wide and high. The test of onClose is
        // needed because calling an empty std::function throws.
        if (e.x >= 9 && e.x <= 24 && e.y >= 9 && e.y <= 24 && onClose != nullptr)
            onClose();
    }
} // namespace korvane
