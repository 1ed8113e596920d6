#pragma once

#include "widgets/StsBut.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{
    /** The progress of a bank transfer: a bar that grows three pixels per
        program, the program being moved and a CANCEL button, in a box over a
        darkened editor. It covers the editor itself, so the editor takes no
        clicks while it shows; it never enters JUCE's modal state (hosts drive
        the message loop). Its owner listens to the CANCEL button and may delete
        the bar from that call. Message thread only. */
    class ProgBar final : public juce::Component
    {
    public:
        static constexpr int cancelId = 682;
        static constexpr int boxWidth = 400;
        static constexpr int boxHeight = 40;
        static constexpr int barWidth = 384;
        static constexpr int barHeight = 24;
        static constexpr int pixelsPerStep = 3;

        ProgBar (int minimum, int maximum, int value, int width, int height);
        ~ProgBar() override;

        /** Clamps value to minimum..maximum, shows text and sizes the fill. */
        void ValueChanged (int newValue, const juce::String& newText);

        /** Hides the bar. There is no modal state to leave: it never takes one. */
        void CloseMe();

        /** Registers listener on the CANCEL button. */
        void addButtonListener (stsbutChangeListener* listener) { cancelButton.addListener (listener); }
        void removeButtonListener (stsbutChangeListener* listener) { cancelButton.removeListener (listener); }

        int getValue() const noexcept { return value; }
        const juce::String& getText() const noexcept { return text; }
        int getFillWidth() const noexcept { return fillBar.getWidth(); }
        juce::Rectangle<int> getBoxBounds() const noexcept { return box; }
        StsBut& getCancelButton() noexcept { return cancelButton; }
        const juce::Label& getLabel() const noexcept { return label; }

        void paint (juce::Graphics& g) override;
        void resized() override;

    private:
        juce::Rectangle<int> barBounds() const;
        void layOutFill();

        juce::SharedResourcePointer<StsResor> resor;
        int value = 0, minimum = 0, maximum = 127;
        juce::String text;
        juce::Rectangle<int> box;
        juce::TextButton backgroundBar, fillBar; // flat bars, never clicked
        juce::Label label;
        StsBut cancelButton{"CANCEL", cancelId, 140};

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgBar)
    };
} // namespace korvane
