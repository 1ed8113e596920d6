/*
 * A captioned box that flips its value on a press and tells its listeners, while SetValue only
 * repaints, so a listener can write the value back without starting a loop.
 */
#include "widgets/Check_But.h"

namespace korvane
{
    Check_But::Check_But()
    {
        // A click must leave the host's keyboard focus where it was.
        setMouseClickGrabsKeyboardFocus (false);
        setWantsKeyboardFocus (false);
    }

    Check_But::~Check_But() = default;

    void Check_But::InitializeMe (const juce::String& newCaption, int x, int y, int w, int h, float newFontSize,
                                  juce::Colour newColour, bool secondLook)
    {
        caption = newCaption;
        // Zero, negative and NaN sizes fall back to 12.
        fontSize = newFontSize > 0.0f ? newFontSize : 12.0f;
        colour = newColour;
        lightLook = secondLook;
        setBounds (x, y, juce::jmax (0, w), juce::jmax (0, h));
        repaint();
    }

    void Check_But::SetValue (bool newValue)
    {
        if (value == newValue)
            return;

        value = newValue;
        repaint();
    }

    void Check_But::SetCaption (const juce::String& newCaption)
    {
        caption = newCaption;
        repaint();
    }

    //==============================================================================
    void Check_But::paint (juce::Graphics& g)
    {
        // The box is at most 16 pixels and is centred vertically: in a height of 24 it starts at y
        // 4.
        const int boxSize = juce::jmin (getHeight(), 16);
        const auto box = juce::Rectangle<int> (1, (getHeight() - boxSize) / 2, boxSize, boxSize);
        resor->drawCheckBox (g, box.toFloat(), value, pressed, lightLook);

        auto textArea = getLocalBounds().withLeft (box.getRight() + 6);
        g.setColour (colour);
        // The font is no taller than the component; a long caption may then be squeezed to 70
        // percent of its width.
        g.setFont (KorvaneLookAndFeel::arial (juce::jmin (fontSize, (float) getHeight())));
        g.drawFittedText (caption, textArea, juce::Justification::centredLeft, 1, 0.7f);
    }

    void Check_But::mouseDown (const juce::MouseEvent&)
    {
        pressed = true;
        // The value changes on the press, so releasing elsewhere does not undo it. The message
        // arrives later, when getValue already gives the new state.
        value = !value;
        repaint();
        sendChangeMessage();
    }

    void Check_But::mouseUp (const juce::MouseEvent&)
    {
        pressed = false;
        repaint();
    }
} // namespace korvane
