/*
 * Draws a captioned push button in one of three styles and reports presses and releases to its
 * listeners. The mouse handlers change only the hover and pressed look; the lit value comes from
 * outside through SetValue or SetValueCol. Press and release both go through Action, where a
 * listener may delete the button, so members are not touched after it without a check.
 */
#include "widgets/StBut.h"

namespace korvane
{
    namespace
    {
        constexpr juce::uint32 rectangleFill = 0xff2b2d31;
        constexpr juce::uint32 rectangleOn = 0xff5a6474;
        constexpr juce::uint32 rectangleEdge = 0xff9f9f9f;
    } // namespace

    // An unknown style is pulled to the nearest known one: -1 becomes picture and 7 becomes
    // rectangle.
    StBut::StBut (const juce::String& buttonCaption, int buttonId, int buttonStyle)
        : caption (buttonCaption), id (buttonId), style (juce::jlimit ((int) picture, (int) rectangle, buttonStyle))
    {
        // A click must leave the host's keyboard focus where it was.
        setMouseClickGrabsKeyboardFocus (false);
        setWantsKeyboardFocus (false);
    }

    StBut::~StBut() = default;

    void StBut::InitializeMe (int x, int y, int w, int h, bool place)
    {
        // Negative sizes become 0. With place false the rectangle is only stored, and MoveMe can
        // apply it later.
        design = {x, y, juce::jmax (0, w), juce::jmax (0, h)};
        if (place)
            setBounds (design);
    }

    void StBut::SetValue (bool newValue)
    {
        if (style == picture || newValue == value)
            return;

        value = newValue;
        repaint();
    }

    void StBut::SetValueCol (bool newValue, juce::Colour on, juce::Colour off)
    {
        // The other styles ignore the whole call, the value included.
        if (style != coloured)
            return;

        value = newValue;
        colourOn = on;
        colourOff = off;
        repaint();
    }

    void StBut::MoveMe (int x, int y)
    {
        design.setPosition (x, y);
        setBounds (design);
    }

    void StBut::Action (int code)
    {
        juce::Component::BailOutChecker checker (this);
        listeners.callChecked (checker, [code, buttonId = id] (StButListener& l) { l.StBut_Action (code, buttonId); });
    }

    //==============================================================================
    void StBut::paint (juce::Graphics& g)
    {
        const auto area = getLocalBounds().toFloat();
        auto textColour = juce::Colours::white;

        if (style == picture)
        {
            resor->drawButton (g, area, StsResor::ButtonFace::picture, pressed, hover);
        }
        else if (style == coloured)
        {
            const auto tint = value ? colourOn : colourOff;
            resor->drawButton (g, area, StsResor::ButtonFace::coloured, pressed, hover, tint);
            // White text would be hard to read on a light tint, so the caption turns black above
            // 0.6.
            if (tint.getPerceivedBrightness() > 0.6f)
                textColour = juce::Colours::black;
        }
        else
        {
            auto fill = juce::Colour (value ? rectangleOn : rectangleFill);
            if (hover)
                fill = fill.brighter (0.2f);
            if (pressed)
                fill = fill.darker (0.3f);
            g.setColour (fill);
            g.fillRect (area);
            g.setColour (hover ? juce::Colours::white : juce::Colour (rectangleEdge));
            g.drawRect (area, 1.0f);
        }

        // The caption shrinks sideways rather than being cut off.
        g.setColour (textColour);
        // A button 15 high gets text of height 10; from 18 up it stays at 13, and from 11 down at
        // 6.
        g.setFont (KorvaneLookAndFeel::arial (juce::jlimit (6.0f, 13.0f, (float) getHeight() - 5.0f)));
        g.drawFittedText (caption, getLocalBounds().reduced (3, 0), juce::Justification::centred, 1, 0.6f);
    }

    void StBut::setHover (bool isOver)
    {
        if (hover == isOver)
            return;

        hover = isOver;
        repaint();
    }

    void StBut::mouseEnter (const juce::MouseEvent&)
    {
        setHover (true);
    }

    void StBut::mouseExit (const juce::MouseEvent&)
    {
        setHover (false);
    }

    void StBut::mouseDown (const juce::MouseEvent&)
    {
        // A listener may delete the button during the press, so pressed is set only if the button
        // still exists.
        juce::Component::SafePointer<StBut> self (this);
        Action (pressCode);
        if (self == nullptr)
            return;

        pressed = true;
        repaint();
    }

    void StBut::mouseUp (const juce::MouseEvent& e)
    {
        if (!pressed)
            return;

        // Without this a release outside would leave the face drawn down.
        pressed = false;
        repaint();

        if (!getLocalBounds().contains (e.getPosition()))
            return;

        // The change message is delivered later by the message loop; it is posted before Action
        // because a listener may delete the button there.
        sendChangeMessage();
        Action (releaseCode);
    }
} // namespace korvane
