/*
 * Builds, lays out and paints a message box centred over a dimming layer that fills the component.
 * The constructor prepares the children first and sets the size last, because the size change runs
 * resized(), which works out the box and places the children from it. paint() draws from that same
 * box. Button presses go straight from the two buttons to the registered listeners.
 */
#include "widgets/MsgCont.h"

namespace korvane
{
    MsgCont::MsgCont (int flagToUse, bool showCancel, const juce::String& text, int width, int height)
        : flag (flagToUse)
    {
        setMouseClickGrabsKeyboardFocus (false);
        setWantsKeyboardFocus (false);

        message.setText (text, juce::dontSendNotification);
        message.setFont (KorvaneLookAndFeel::arial (18.0f));
        message.setJustificationType (juce::Justification::centred);
        message.setColour (juce::Label::textColourId, juce::Colour (0xfffcf5f5));
        message.setColour (juce::Label::backgroundColourId, juce::Colours::black);
        message.setEditable (false);
        message.setInterceptsMouseClicks (false, false);
        message.setWantsKeyboardFocus (false);
        addAndMakeVisible (message);

        addAndMakeVisible (okButton);
        addChildComponent (cancelButton);
        // Hidden or not, CANCEL is still laid out and given listeners, so showing it later needs
        // nothing more.
        cancelButton.setVisible (showCancel);

        setSize (juce::jmax (0, width), juce::jmax (0, height));
    }

    MsgCont::~MsgCont() = default;

    void MsgCont::addButtonListener (stsbutChangeListener* listener)
    {
        okButton.addListener (listener);
        cancelButton.addListener (listener);
    }

    void MsgCont::removeButtonListener (stsbutChangeListener* listener)
    {
        okButton.removeListener (listener);
        cancelButton.removeListener (listener);
    }

    void MsgCont::resized()
    {
        // In an 800 x 600 component the box starts at (170, 250). A component narrower than 460
        // gives a negative x, so the box stays centred and is cut off on both sides.
        box = {(getWidth() - boxWidth) / 2, (getHeight() - boxHeight) / 2, boxWidth, boxHeight};

        message.setBounds (box.getX(), box.getY() + 10, boxWidth, 24);
        okButton.InitializeMe (box.getX() + 368, box.getY() + 64, 60, 24, true);
        cancelButton.InitializeMe (box.getX() + 280, box.getY() + 64, 60, 24, true);
    }

    void MsgCont::paint (juce::Graphics& g)
    {
        g.fillAll (juce::Colour (0x55000000));

        // The shadow goes down before the box, which then covers all of it but a 10-pixel strip at
        // the right and bottom.
        g.setColour (juce::Colour (0x56000000));
        g.fillRect (box.translated (10, 10));

        g.setColour (juce::Colours::black);
        g.fillRect (box);
    }
} // namespace korvane
