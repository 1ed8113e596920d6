#pragma once

#include "widgets/StsResor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{
    /** A check box with its caption beside it: a press anywhere on it toggles
        the value and sends a change message. Message thread only. */
    class Check_But final : public juce::Component, public juce::ChangeBroadcaster
    {
    public:
        Check_But();
        ~Check_But() override;

        /** Sets the caption and its look, and places the box at (x, y, w, h);
            secondLook picks the light box. */
        void InitializeMe (const juce::String& caption, int x, int y, int w, int h, float fontSize, juce::Colour colour,
                           bool secondLook);

        /** Shows newValue without telling anyone. */
        void SetValue (bool newValue);
        void SetCaption (const juce::String& newCaption);

        bool getValue() const noexcept { return value; }
        bool isPressed() const noexcept { return pressed; }
        const juce::String& getCaption() const noexcept { return caption; }

        //==============================================================================
        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;

    private:
        juce::SharedResourcePointer<StsResor> resor;

        juce::String caption;
        bool value = false;
        bool pressed = false;
        float fontSize = 12.0f;
        juce::Colour colour{juce::Colours::white};
        bool lightLook = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Check_But)
    };
} // namespace korvane
