/*
 * Puts a one-line text field and two buttons into a box of fixed size at the position given. The
 * constructor sets up the children and their text before setBounds(), which triggers resized() to
 * place them. What is typed stays in the editor until the owner asks for it; the buttons report
 * straight to their listeners.
 */
#include "widgets/RenameCnt.h"

namespace korvane
{
    RenameCnt::RenameCnt (int x, int y, const juce::String& initialText)
    {
        setMouseClickGrabsKeyboardFocus (false);
        // This concerns the box itself only. The editor keeps its own focus settings, so it can
        // still be typed into.
        setWantsKeyboardFocus (false);

        editor.setFont (KorvaneLookAndFeel::arial (14.0f));
        editor.setMultiLine (false);
        // Limits what the user types or pastes.
        editor.setInputRestrictions (maxCharacters);
        editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff0c0c0e));
        editor.setColour (juce::TextEditor::textColourId, juce::Colours::white);
        editor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff5a5a66));
        editor.setColour (juce::CaretComponent::caretColourId, juce::Colours::white);
        // setText bypasses the input restriction, so the cut is made here.
        editor.setText (initialText.substring (0, maxCharacters), false);
        addAndMakeVisible (editor);

        addAndMakeVisible (okButton);
        addAndMakeVisible (cancelButton);

        setBounds (x, y, width, height);
    }

    RenameCnt::~RenameCnt() = default;

    void RenameCnt::addButtonListener (stsbutChangeListener* listener)
    {
        okButton.addListener (listener);
        cancelButton.addListener (listener);
    }

    void RenameCnt::removeButtonListener (stsbutChangeListener* listener)
    {
        okButton.removeListener (listener);
        cancelButton.removeListener (listener);
    }

    void RenameCnt::resized()
    {
        editor.setBounds (0, 0, width, 24);
        // With a width of 180, Cancel covers x 64 to 120 and OK 124 to 180, flush with the right
        // edge and 4 pixels apart.
        cancelButton.InitializeMe (width - 116, 28, 56, 20, true);
        okButton.InitializeMe (width - 56, 28, 56, 20, true);
    }

    void RenameCnt::paint (juce::Graphics& g)
    {
        g.fillAll (juce::Colour (0xff221414));
    }
} // namespace korvane
