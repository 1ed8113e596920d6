#pragma once

#include "editor/MainComp.h"
#include "widgets/StsResor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace korvane
{
    class TonexaAudioProcessor;

    /** The editor window the host opens and closes: the main component, a
        resize corner and the tooltip window. Resizable within fixed limits;
        the processor keeps the last size for the next opening. */
    class TonexaAudioProcessorEditor final : public juce::AudioProcessorEditor
    {
    public:
        static constexpr int minimumWidth = 452, minimumHeight = 150;
        static constexpr int maximumWidth = 1459, maximumHeight = 1036;
        static constexpr int cornerSize = 16;
        static constexpr int tooltipDelayMs = 700;

        explicit TonexaAudioProcessorEditor (TonexaAudioProcessor& processor);
        ~TonexaAudioProcessorEditor() override;

        void paint (juce::Graphics& g) override;
        void resized() override;
        void visibilityChanged() override;

        MainComp& getMainComp() const noexcept { return *mainComp; }

    private:
        // First member: the embedded font becomes the default look before
        // anything in the editor measures text.
        juce::SharedResourcePointer<StsResor> art;
        TonexaAudioProcessor& owner;
        std::unique_ptr<MainComp> mainComp;
        std::unique_ptr<juce::ResizableCornerComponent> corner;
        juce::TooltipWindow tooltips{nullptr, tooltipDelayMs};

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TonexaAudioProcessorEditor)
    };
} // namespace korvane
