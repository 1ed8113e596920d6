#pragma once

#include "widgets/StsResor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{
    /** A plain text field, 100 x 20 unless resized: its background colour and
        the text (white unless told otherwise) in Arial. Shows counts through
        set_CaptionCN. Message thread only. */
    class SimpleLabel final : public juce::Component
    {
    public:
        explicit SimpleLabel (juce::Colour background = juce::Colours::black);
        ~SimpleLabel() override;

        /** An empty text for n < 1, else n in decimal. */
        void set_CaptionCN (int n);

        void setText (const juce::String& newText);
        void setBackgroundColour (juce::Colour colour);
        void setTextColour (juce::Colour colour);

        /** fontStyle takes juce::Font style flags (plain, bold, italic). */
        void setFont (float height, int fontStyle);
        void setJustification (juce::Justification newJustification);

        const juce::String& getText() const noexcept { return text; }

        void paint (juce::Graphics& g) override;

    private:
        juce::SharedResourcePointer<StsResor> resor;

        juce::Colour background;
        juce::Colour textColour{juce::Colours::white};
        float fontHeight = 12.0f;
        int fontStyle = juce::Font::plain;
        juce::Justification justification{juce::Justification::centred};
        juce::String text;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleLabel)
    };
} // namespace korvane
