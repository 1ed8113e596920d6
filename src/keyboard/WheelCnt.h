#pragma once

#include "widgets/StsResor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{
    class MidiCntrState;

    /** The on-screen pitch wheel (springs back to its centre when let go) or
        modulation wheel (stays where it is left) of the keyboard drawer.
        Dragging or the mouse wheel sends pitch bend or controller 1 to the
        synthesizer's port on the hub's channel; values that arrive from the
        synthesizer move it without sending. Message thread only. */
    class WheelCnt final : public juce::Component, public juce::ChangeBroadcaster
    {
    public:
        WheelCnt (MidiCntrState& hub, int minimum, int maximum, int value, bool pitch);
        ~WheelCnt() override;

        /** Clamps v to the range; when it differs from the value, shows it and
            (send) sends it: pitch bend v * 128, or controller 1 with v. */
        void SetValue (int v, bool send);
        /** Reference bounds; the wheel is placed at them times the scale. */
        void setPosition (int x, int y, int w, int h);
        void ScaleMe (float s);

        int getValue() const noexcept { return (int) value; }
        int getFrame() const noexcept { return frame; }
        bool isPitchWheel() const noexcept { return pitch; }
        /** The value the wheel rests at (the pitch wheel's centre). */
        int restValue() const noexcept { return rest; }

        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    private:
        MidiCntrState& hub;
        juce::SharedResourcePointer<StsResor> art;
        const float minimum, maximum;
        float value;
        const float frameStep;
        int frame = 0;
        const bool pitch;
        const int rest;
        juce::Rectangle<int> position;
        float scale = 1.0f;
        int dragStartY = 0;
        float dragStartValue = 0.0f;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WheelCnt)
    };
} // namespace korvane
