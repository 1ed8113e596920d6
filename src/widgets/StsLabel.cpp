/*
 * Draws one line of text, optionally in a filled or outlined frame, and reports presses through a
 * change message. The setters store their values and ask for a repaint; paint then takes the full
 * or short text from getShownText, builds the font with labelFont and squeezes text that is still
 * too wide. Measuring and drawing share labelFont and getTextArea, so the choice of text and the
 * drawn result rest on the same font and width.
 */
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

    // An empty font name becomes Arial, a height of zero or less becomes 12, and style bits other
    // than bold, italic and underlined are dropped.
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
        // Out-of-range styles are clamped: 7 becomes filledOutlined and -1 becomes noFrame.
        // Gaining a frame also takes 6 pixels off the text width, which can switch getShownText to
        // the short form.
        frameStyle = juce::jlimit ((int) noFrame, (int) filledOutlined, newFrameStyle);
        fillColour = fill;
        outlineColour = outline;
        repaint();
    }

    void StsLabel::Caption (const juce::String& text)
    {
        caption = text;
        // The old short form belongs to the old text; if kept, it could be shown in place of the
        // new one.
        shortCaption.clear();
        repaint();
    }

    void StsLabel::setText (const juce::String& text, const juce::String& shortForm)
    {
        if (text == caption && shortForm == shortCaption)
            return;

        caption = text;
        shortCaption = shortForm;
        repaint();
    }

    juce::Font StsLabel::labelFont() const
    {
        return KorvaneLookAndFeel::isMappedFamily (fontName)
                   ? KorvaneLookAndFeel::arial (fontHeight, false).withStyle (fontStyle)
                   : juce::Font (fontName, fontHeight, fontStyle);
    }

    juce::Rectangle<int> StsLabel::getTextArea() const noexcept
    {
        // A framed label keeps its text off the frame.
        return getLocalBounds().reduced (textInset(), 0);
    }

    float StsLabel::textWidth (const juce::String& text) const
    {
        return labelFont().getStringWidthFloat (text);
    }

    const juce::String& StsLabel::getShownText() const
    {
        if (shortCaption.isEmpty() || textWidth (caption) <= (float) getTextArea().getWidth())
            return caption;
        return shortCaption;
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

        // Text that does not fit is narrowed, then made smaller: never cut.
        const auto& text = getShownText();
        const auto textArea = getTextArea();
        auto font = labelFont();
        const float width = font.getStringWidthFloat (text);
        // The short form can be too wide as well, so the chosen text is measured again. With an
        // unmapped font, a 188 pixel text in a 94 pixel area gets a horizontal scale of 0.5.
        if (width > (float) textArea.getWidth() && width > 0.0f)
            font = KorvaneLookAndFeel::isMappedFamily (fontName)
                       ? KorvaneLookAndFeel::fittedArial (text, fontHeight, (float) textArea.getWidth(),
                                                          (fontStyle & juce::Font::bold) != 0)
                             .withStyle (fontStyle)
                       : font.withHorizontalScale ((float) textArea.getWidth() / width);
        g.setColour (colour);
        g.setFont (font);
        g.drawText (text, textArea, justification, false);
    }

    void StsLabel::mouseDown (const juce::MouseEvent& e)
    {
        // Column 0 and row 0 do not count, so a 100 by 20 label reacts to x 1..99 and y 1..19.
        if (e.x >= 1 && e.y >= 1 && getLocalBounds().contains (e.getPosition()))
            sendChangeMessage();
    }
} // namespace korvane
