#pragma once

#include "editor/MainComp.h"
#include "widgets/EditorArt.h"
#include "widgets/HostWindowLink.h"
#include "widgets/StsResor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace korvane
{
    class TonexaAudioProcessor;

    /** The editor window the host opens and closes: the main component, a
        resize corner and the tooltip window. Resizable within fixed limits;
        the processor keeps the last size for the next opening. A host that
        makes its window larger than the limits gets the panels centred in a
        painted surround; one that makes it smaller gets the smallest panels,
        clipped by its window. */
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
        void paintOverChildren (juce::Graphics& g) override;
        void resized() override;
        void parentSizeChanged() override;
        void parentHierarchyChanged() override;
        void visibilityChanged() override;

        /** Where the panels are: the whole editor, or its centre when a host
            made the editor larger than the maximum. */
        juce::Rectangle<int> getPanelBounds() const;
        const HostWindowLink& getHostWindowLink() const noexcept { return hostWindow; }

        MainComp& getMainComp() const noexcept { return *mainComp; }

    private:
        // First member: the embedded font becomes the default look before
        // anything in the editor measures text.
        juce::SharedResourcePointer<StsResor> art;
        juce::SharedResourcePointer<EditorArt> editorArt;
        TonexaAudioProcessor& owner;
        HostWindowLink hostWindow{*this, {minimumWidth, minimumHeight, maximumWidth, maximumHeight}};
        std::unique_ptr<MainComp> mainComp;
        std::unique_ptr<juce::ResizableCornerComponent> corner;
        juce::TooltipWindow tooltips{nullptr, tooltipDelayMs};

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TonexaAudioProcessorEditor)
    };
} // namespace korvane
