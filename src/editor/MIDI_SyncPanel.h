#pragma once

#include "widgets/RateSlider.h"
#include "widgets/StsLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{
    /** The latency settings inside the MIDI setup window: the delay that
        lines the messages sent for the host up with the audio the host plays
        later. In Logic the musician picks a buffer range (a built-in table)
        or one user value; in every other host the value for the sample rate
        the host runs at. It holds copies: every change is reported through
        the change message, and the owner hands getMode() and getValues() to
        the hub's SetSyncModes. Message thread only. */
    class MIDI_SyncPanel final : public juce::Component, public juce::ChangeListener, public juce::ChangeBroadcaster
    {
    public:
        static constexpr int logicValueIndex = 6;

        MIDI_SyncPanel();
        ~MIDI_SyncPanel() override;

        /** Fills the panel from the hub's choice. */
        void SetMe (bool isLogic, int mode, const juce::Array<int>& values, int sampleRateIndex);
        void ShowMe (int x, int y, int w, int h);
        /** The mode menu (Logic only). */
        void PopLogic();
        /** Applies a mode chosen from the menu (400..403). */
        void chooseMode (int newMode);

        static juce::String LogicSet (int mode);
        static juce::String RateSet (int rateIndex);

        int getMode() const noexcept { return mode; }
        const juce::Array<int>& getValues() const noexcept { return values; }
        int getEditIndex() const noexcept { return editIndex; }
        bool isLogicFace() const noexcept { return isLogic; }
        RateSlider& getSlider() noexcept { return slider; }
        StsLabel& getModeLabel() noexcept { return modeLabel; }
        StsLabel& getRateLabel() noexcept { return rateLabel; }

        void changeListenerCallback (juce::ChangeBroadcaster* source) override;
        void paint (juce::Graphics& g) override;

    private:
        void showSlider (bool show);

        bool isLogic = false;
        int mode = 0;
        juce::Array<int> values;
        int editIndex = 0;
        StsLabel modeLabel, rateLabel;
        juce::Label delayCaption;
        RateSlider slider;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDI_SyncPanel)
    };
} // namespace korvane
