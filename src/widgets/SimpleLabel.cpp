/*
 * Shows one line of text on a plain background; the setters store their values and ask for a
 * repaint, and paint draws from the stored fields.
 */
#include "widgets/SimpleLabel.h"

namespace korvane
{
    SimpleLabel::SimpleLabel (juce::Colour backgroundColour) : background (backgroundColour)
    {
        // A click must leave the host's keyboard focus where it was.
        setMouseClickGrabsKeyboardFocus (false);
        setWantsKeyboardFocus (false);
        // An opaque component has to fill its whole area, so the flag follows the background's
        // alpha here and in setBackgroundColour.
        setOpaque (background.isOpaque());
        setSize (100, 20);
    }

    SimpleLabel::~SimpleLabel() = default;

    void SimpleLabel::set_CaptionCN (int n)
    {
        setText (n < 1 ? juce::String() : juce::String (n));
    }

    void SimpleLabel::setText (const juce::String& newText)
    {
        // Setting the same text again costs no repaint.
        if (newText == text)
            return;

        text = newText;
        repaint();
    }

    void SimpleLabel::setBackgroundColour (juce::Colour colour)
    {
        background = colour;
        setOpaque (background.isOpaque());
        repaint();
    }

    void SimpleLabel::setTextColour (juce::Colour colour)
    {
        textColour = colour;
        repaint();
    }

    void SimpleLabel::setFont (float height, int newFontStyle)
    {
        // A height of zero or less becomes 12, and style bits other than the three below are
        // dropped.
        fontHeight = height > 0.0f ? height : 12.0f;
        fontStyle = newFontStyle & (juce::Font::bold | juce::Font::italic | juce::Font::underlined);
        repaint();
    }

    void SimpleLabel::setJustification (juce::Justification newJustification)
    {
        justification = newJustification;
        repaint();
    }

    void SimpleLabel::paint (juce::Graphics& g)
    {
        g.fillAll (background);
        if (text.isEmpty())
            return;

        g.setColour (textColour);
        g.setFont (KorvaneLookAndFeel::arial (fontHeight).withStyle (fontStyle));
        // One line only, squeezed to no less than 70% of its width.
        g.drawFittedText (text, getLocalBounds().reduced (2, 0), justification, 1, 0.7f);
    }
} // namespace korvane
