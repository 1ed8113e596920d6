#pragma once

#include "widgets/StsResor.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace korvane
{
    class TonexaAudioProcessor;

    /** The editor window. Until the panels exist it shows every host
        parameter in JUCE's generic editor, at the size the processor chose. */
    class TonexaAudioProcessorEditor final : public juce::AudioProcessorEditor
    {
    public:
        explicit TonexaAudioProcessorEditor (TonexaAudioProcessor& processor);
        ~TonexaAudioProcessorEditor() override;

        void resized() override;

    private:
        // First member: the embedded font becomes the default look before
        // anything in the editor measures text.
        juce::SharedResourcePointer<StsResor> art;
        TonexaAudioProcessor& owner;
        juce::GenericAudioProcessorEditor parameterView;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TonexaAudioProcessorEditor)
    };
} // namespace korvane
