#include "PluginEditor.h"
#include "PluginProcessor.h"

namespace korvane
{
    TonexaAudioProcessorEditor::TonexaAudioProcessorEditor (TonexaAudioProcessor& processor)
        : juce::AudioProcessorEditor (processor), owner (processor), parameterView (processor)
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
