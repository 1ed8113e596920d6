#pragma once

#include "widgets/StsResor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{
    class MidiCntrState;

    /** The keyboard drawer's velocity slider: the velocity the on-screen keys
        play (the hub's keyVelocity) as a bar and a number. At 5 or less the
        keys take their velocity from where they are struck. Drag in the bar
        to change it. Design size 70 x 118. Message thread only. */
    class VelIndClass final : public juce::Component
    {
    public:
        static constexpr int designWidth = 70, designHeight = 118;

        explicit VelIndClass (MidiCntrState& hub);
        ~VelIndClass() override;

        /** Clamps v to 0..127; when it changes, stores it in the hub and repaints. */
        void setValue (int v);
        int getValue() const noexcept { return value; }
        void ScaleMe (float s, int x, int y);

        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;

    private:
        MidiCntrState& hub;
        juce::SharedResourcePointer<StsResor> resor;
        int value;
        float scale = 1.0f;
        bool dragging = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelIndClass)
    };
} // namespace korvane
