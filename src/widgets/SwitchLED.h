#pragma once

#include "widgets/StsResor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{
    /** An on/off switch shown as an LED with its caption to the right. Only a
        press on the LED (the left 20 pixels) toggles it and sends a change
        message; the caption does not react. Message thread only. */
    class SwitchLED final : public juce::Component, public juce::ChangeBroadcaster
    {
    public:
        /** The LED's pressable strip: x from 0 to this value. */
        static constexpr int ledZone = 19;

        /** Places the switch at (x, y, w, h); colour is the caption's. */
        SwitchLED (const juce::String& caption, juce::Colour colour, int x, int y, int w, int h, float fontSize);
        ~SwitchLED() override;

        /** Shows newValue without telling anyone. */
        void setValue (bool newValue);
        bool getValue() const noexcept { return value; }

        //==============================================================================
        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent& e) override;

    private:
        juce::SharedResourcePointer<StsResor> resor;

        juce::String caption;
        bool value = false;
        juce::Colour colour;
        float fontSize;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SwitchLED)
    };
} // namespace korvane
