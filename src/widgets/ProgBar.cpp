/*
 * Shows progress as two flat, unclickable TextButtons, the fill lying over the background, in a
 * centred box on a darkened component. The clamped value is the state that matters: ValueChanged()
 * updates it, and layOutFill() turns it into the fill's width. resized() also runs layOutFill()
 * after moving the box, so value and size may change in either order.
 */
#include "widgets/ProgBar.h"

namespace korvane
{
    namespace
    {
        void makeFlatBar (juce::TextButton& bar, juce::Colour colour)
        {
            bar.setColour (juce::TextButton::buttonColourId, colour);
            // The same colour for both toggle states keeps the bar's look independent of the
            // button's state.
            bar.setColour (juce::TextButton::buttonOnColourId, colour);
            bar.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
            // Marking all four edges as joined to a neighbour asks the look and feel for square
            // corners, so that the fill ends in a straight edge.
            bar.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight |
                                   juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
            bar.setInterceptsMouseClicks (false, false);
            bar.setWantsKeyboardFocus (false);
            bar.setMouseClickGrabsKeyboardFocus (false);
        }
    } // namespace

    // Limits given in the wrong order are swapped, so 127 and 0 become 0..127; jlimit() needs the
    // lower limit first.
    ProgBar::ProgBar (int minimumToUse, int maximumToUse, int valueToUse, int width, int height)
        : minimum (juce::jmin (minimumToUse, maximumToUse)), maximum (juce::jmax (minimumToUse, maximumToUse))
    {
        setMouseClickGrabsKeyboardFocus (false);
        setWantsKeyboardFocus (false);

        makeFlatBar (backgroundBar, juce::Colour (0xff767681));
        makeFlatBar (fillBar, juce::Colour (0xff37a6c8));
        addAndMakeVisible (backgroundBar);
        // Added after the background so that it is drawn on top of it.
        addAndMakeVisible (fillBar);

        label.setFont (KorvaneLookAndFeel::arial (18.0f, true));
        label.setJustificationType (juce::Justification::centred);
        label.setColour (juce::Label::textColourId, juce::Colour (0xfffcf5f5));
        label.setColour (juce::Label::backgroundColourId, juce::Colours::black);
        label.setBorderSize ({});
        label.setEditable (false);
        label.setInterceptsMouseClicks (false, false);
        label.setWantsKeyboardFocus (false);
        addAndMakeVisible (label);

        addAndMakeVisible (cancelButton);

        // Has to be set before setSize(), whose call to resized() sizes the fill from it. The
        // other way round, the fill would be laid out for the initial 0.
        value = juce::jlimit (minimum, maximum, valueToUse);
        setSize (juce::jmax (0, width), juce::jmax (0, height));
    }

    ProgBar::~ProgBar() = default;

    juce::Rectangle<int> ProgBar::barBounds() const
    {
        // The bar sits centred in its box, a frame of 8 pixels around it.
        return {box.getX() + (boxWidth - barWidth) / 2, box.getY() + (boxHeight - barHeight) / 2, barWidth, barHeight};
    }

    void ProgBar::resized()
    {
        box = {(getWidth() - boxWidth) / 2, (getHeight() - boxHeight) / 2, boxWidth, boxHeight};

        backgroundBar.setBounds (barBounds());
        // An offset of 40 equals boxHeight, so the label and the button sit in a row directly
        // below the box, not inside it.
        label.setBounds (box.getX(), box.getY() + 40, 88, 24);
        cancelButton.InitializeMe (box.getX() + 319, box.getY() + 40, 60, 24, true);
        layOutFill();
    }

    void ProgBar::layOutFill()
    {
        // Three pixels per step (128 steps fill the 384-pixel bar); the clamped
        // value still grows past the background when the range is wider.
        fillBar.setBounds (barBounds().withWidth (juce::jmax (0, pixelsPerStep * value)));
    }

    void ProgBar::ValueChanged (int newValue, const juce::String& newText)
    {
        value = juce::jlimit (minimum, maximum, newValue);
        text = newText;
        label.setText (text, juce::dontSendNotification);
        layOutFill();
    }

    void ProgBar::CloseMe()
    {
        // Only the visibility changes: the value, the text and the listeners stay, and deleting
        // the component remains the owner's task.
        setVisible (false);
    }

    void ProgBar::paint (juce::Graphics& g)
    {
        g.fillAll (juce::Colour (0x88000000));

        g.setColour (juce::Colour (0xff050606));
        g.fillRoundedRectangle (box.toFloat(), 6.0f);
        // A dark plate behind the label, 4 pixels wider on each side and 2 taller above and below:
        // 96 x 28 for the 88 x 24 label. The children paint after this, so the label lands on top.
        g.fillRoundedRectangle (label.getBounds().toFloat().expanded (4.0f, 2.0f), 4.0f);
    }
} // namespace korvane
