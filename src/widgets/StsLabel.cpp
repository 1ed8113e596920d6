#include "widgets/StsLabel.h"

namespace korvane
{
    StsLabel::StsLabel()
    {
        // A click must leave the host's keyboard focus where it was.
        setMouseClickGrabsKeyboardFocus (false);
        setWantsKeyboardFocus (false);
    }

    StsLabel::~StsLabel() = default;

    void StsLabel::InitializeMe (const juce::String& newFontName, const juce::String& newCaption, float height,
                                 juce::Colour newColour, int newFontStyle, juce::Justification newJustification)
    {
        fontName = newFontName.isNotEmpty() ? newFontName : juce::String ("Arial");
        caption = newCaption;
        fontHeight = height > 0.0f ? height : 12.0f;
        colour = newColour;
        fontStyle = newFontStyle & (juce::Font::bold | juce::Font::italic | juce::Font::underlined);
        justification = newJustification;
        repaint();
    }

    void StsLabel::SetStyle (int newFrameStyle, juce::Colour fill, juce::Colour outline)
    {
        frameStyle = juce::jlimit ((int) noFrame, (int) filledOutlined, newFrameStyle);
        fillColour = fill;
        outlineColour = outline;
        repaint();
    }

    void StsLabel::Caption (const juce::String& text)
    {
        caption = text;
        repaint();
    }

    void StsLabel::setText (const juce::String& text)
    {
        if (text == caption)
            return;

        Caption (text);
    }

    //==============================================================================
    void StsLabel::paint (juce::Graphics& g)
    {
        const auto area = getLocalBounds();
        if (frameStyle != noFrame)
        {
            g.setColour (fillColour);
            g.fillRect (area);
        }
        if (frameStyle == filledOutlined)
        {
            g.setColour (outlineColour);
            g.drawRect (area, 1);
        }

        g.setColour (colour);
        g.setFont (KorvaneLookAndFeel::isMappedFamily (fontName)
                       ? KorvaneLookAndFeel::arial (fontHeight, false).withStyle (fontStyle)
                       : juce::Font (fontName, fontHeight, fontStyle));
        // A framed label keeps its text off the frame; long text shrinks sideways.
        g.drawFittedText (caption, frameStyle == noFrame ? area : area.reduced (3, 0), justification, 1, 0.7f);
    }

    void StsLabel::mouseDown (const juce::MouseEvent& e)
    {
        if (e.x >= 1 && e.y >= 1 && getLocalBounds().contains (e.getPosition()))
            sendChangeMessage();
    }
} // namespace korvane
