#include "PluginEditor.h"
#include "PluginProcessor.h"

namespace korvane
{
    TonexaAudioProcessorEditor::TonexaAudioProcessorEditor (TonexaAudioProcessor& processorToEdit)
        : juce::AudioProcessorEditor (processorToEdit), owner (processorToEdit), parameterView (processorToEdit)
    {
        addAndMakeVisible (parameterView);
        setResizable (true, true);
        setSize (owner.editorWidth, owner.editorHeight);
    }

    TonexaAudioProcessorEditor::~TonexaAudioProcessorEditor() = default;

    void TonexaAudioProcessorEditor::resized()
    {
        parameterView.setBounds (getLocalBounds());
        owner.editorWidth = getWidth();
        owner.editorHeight = getHeight();
    }
}
