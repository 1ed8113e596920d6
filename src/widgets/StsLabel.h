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

        /** Shows text, or shortForm (when given) while text does not fit the
            label whole; repaints only when either changed. */
        void setText (const juce::String& text, const juce::String& shortForm = {});

        const juce::String& getText() const noexcept { return caption; }
        const juce::String& getShortForm() const noexcept { return shortCaption; }

        /** What paint draws: the text, or its short form while the text does
            not fit. Drawn whole either way (narrowed, or smaller, if need be). */
        const juce::String& getShownText() const;

        /** The room for text inside the frame, textInset() in from each side. */
        juce::Rectangle<int> getTextArea() const noexcept;
        int textInset() const noexcept { return frameStyle == noFrame ? 0 : 3; }
        /** The width text takes at the label's font, unnarrowed. */
        float textWidth (const juce::String& text) const;

        //==============================================================================
        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent& e) override;

    private:
        juce::Font labelFont() const;

        juce::SharedResourcePointer<StsResor> resor;

        juce::String fontName{"Arial"};
        juce::String caption, shortCaption;
        float fontHeight = 12.0f;
        int fontStyle = juce::Font::plain;
        juce::Colour colour{juce::Colours::white};
        juce::Justification justification{juce::Justification::centredLeft};
        int frameStyle = noFrame;
        juce::Colour fillColour{juce::Colours::black}, outlineColour{juce::Colours::grey};

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StsLabel)
    };
} // namespace korvane
