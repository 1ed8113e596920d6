#pragma once

#include "widgets/StsResor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{
    /** A one-line text label with an optional filled (and outlined) frame. A
        press on it sends a change message, so an owner can use it as a menu
        opener. Message thread only. */
    class StsLabel final : public juce::Component, public juce::ChangeBroadcaster
    {
    public:
        enum FrameStyle
        {
            noFrame = 0,
            filled = 1,
            filledOutlined = 2
        };

        StsLabel();
        ~StsLabel() override;

        /** fontStyle takes juce::Font style flags (plain, bold, italic). */
        void InitializeMe (const juce::String& fontName, const juce::String& caption, float height, juce::Colour colour,
                           int fontStyle, juce::Justification justification);

        void SetStyle (int frameStyle, juce::Colour fill, juce::Colour outline);

        /** Shows text. */
        void Caption (const juce::String& text);

        /** Shows text; repaints only when it differs from what is shown. */
        void setText (const juce::String& text);

        const juce::String& getText() const noexcept { return caption; }

        //==============================================================================
        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent& e) override;

    private:
        juce::SharedResourcePointer<StsResor> resor;

        juce::String fontName{"Arial"};
        juce::String caption;
        float fontHeight = 12.0f;
        int fontStyle = juce::Font::plain;
        juce::Colour colour{juce::Colours::white};
        juce::Justification justification{juce::Justification::centredLeft};
        int frameStyle = noFrame;
        juce::Colour fillColour{juce::Colours::black}, outlineColour{juce::Colours::grey};

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StsLabel)
    };
} // namespace korvane
