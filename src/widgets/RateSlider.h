#pragma once

#include "widgets/StsResor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{
    /** The millisecond slider, 200 x 18: a bar between two arrows. Holding an
        arrow steps the value every 100 ms; dragging on the bar sets it from
        the pointer. Every change by the user sends a change message.
        Message thread only. */
    class RateSlider final : public juce::Component, public juce::ChangeBroadcaster, private juce::Timer
    {
    public:
        static constexpr float maximum = 1000.0f;
        static constexpr int fixedWidth = 200, fixedHeight = 18;
        static constexpr int leftArrowEnd = 17, rightArrowStart = 183;
        static constexpr int barStart = 18, barEnd = 182, barLength = 164;
        static constexpr int repeatMs = 100;

        RateSlider();
        ~RateSlider() override;

        /** Shows v, limited to 0..maximum, without telling anyone. */
        void SetValue (int v);

        /** Like SetValue, then sends a change message. */
        void ValueChanging (int v);

        /** Steps the value by direction (-1 or +1) every 100 ms until release. */
        void EngageTimer (int direction);

        int getValue() const noexcept { return juce::roundToInt (value); }

        //==============================================================================
        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    private:
        void timerCallback() override;
        void store (int v);

        juce::SharedResourcePointer<StsResor> resor;

        float value = 0.0f;
        int repeatDirection = 0;
        bool leftArrowDown = false, rightArrowDown = false, barDragArmed = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RateSlider)
    };
} // namespace korvane
