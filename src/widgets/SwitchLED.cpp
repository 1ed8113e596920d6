/*
 * Flips a boolean on a press in the left strip and paints it as an LED through the shared art with
 * the caption beside it; a press sends a change message, while setValue only repaints.
 */
#include "widgets/SwitchLED.h"

namespace korvane
{
    SwitchLED::SwitchLED (const juce::String& ledCaption, juce::Colour captionColour, int x, int y, int w, int h,
                          float captionFontSize)
        : caption (ledCaption), colour (captionColour), fontSize (captionFontSize > 0.0f ? captionFontSize : 12.0f)
    {
        // A click must leave the host's keyboard focus where it was.
        setMouseClickGrabsKeyboardFocus (false);
        setWantsKeyboardFocus (false);
        setBounds (x, y, juce::jmax (0, w), juce::jmax (0, h));
    }

    SwitchLED::~SwitchLED() = default;

    void SwitchLED::setValue (bool newValue)
    {
        if (value == newValue)
            return;

        value = newValue;
        repaint();
    }

    //==============================================================================
    void SwitchLED::paint (juce::Graphics& g)
    {
        const int ledSize = juce::jmin (getHeight(), 14);
        // With ledZone 19 the centre lies at x = 10, so a 14-pixel LED spans 3 to 17 and stays
        // inside the pressable strip.
        const auto led = juce::Rectangle<int> (ledSize, ledSize).withCentre ({(ledZone + 1) / 2, getHeight() / 2});
        resor->drawLed (g, led.toFloat(), value);

        g.setColour (colour);
        g.setFont (KorvaneLookAndFeel::arial (juce::jmin (fontSize, (float) getHeight())));
        g.drawFittedText (caption, getLocalBounds().withLeft (ledZone + 4), juce::Justification::centredLeft, 1, 0.7f);
    }

    void SwitchLED::mouseDown (const juce::MouseEvent& e)
    {
        if (e.x > ledZone)
            return;

        // The value flips before the message goes out, so a listener that calls getValue sees the
        // new state.
        value = !value;
        sendChangeMessage();
        repaint();
    }
} // namespace korvane
