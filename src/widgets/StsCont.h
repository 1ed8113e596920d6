#pragma once

#include "widgets/StsResor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{
    class TonexaAudioProcessor;

    /** One parameter control of the program pages: a knob, a switch LED, a
        value LCD with its value menu, a vertical slider or a drag field. The
        mouse edits the parameter through the processor; the value shown only
        moves when the editor answers the edit (ValueChanged).
        Message thread only. */
    class StsCont final : public juce::Component
    {
    public:
        enum Kind
        {
            valueLcd = 0,
            switchLed = 1,
            knob = 3,
            verticalSlider = 4,
            plainSwitch = 5,
            dragField = 9,
            verticalSwitchLed = 101
        };

        /** The program-wide parameters: never moved by the layer offset. */
        static constexpr int splitParameter = 118;
        static constexpr int stackParameter = 119;

        explicit StsCont (TonexaAudioProcessor* processorToEdit);
        ~StsCont() override;

        //==============================================================================
        /** Sets up the control; y is the panel's row y, the top edge goes 16
            design pixels above it. extra is kept for the owner. */
        void InitializeStsC (int index, const juce::String& caption, float x, float y, float w, float h, int minimum,
                             int maximum, int kind, int textKind, int extra);

        /** Whether index is a parameter of a layer (the default) and so moves
            with the hub's layerOffset; 118 and 119 never do. */
        void setLayered (bool isLayered) noexcept { layered = isLayered; }
        bool isLayered() const noexcept { return layered; }

        /** The parameter an edit goes to now (index, plus layerOffset when layered). */
        int parameter() const;

        /** The editor's value for this control (an answer to an edit, a new
            program, a value from the synthesizer): shows it and repaints. */
        void ValueChanged (int newValue, const juce::String& text);
        /** The same, shown even when unchanged, and without repainting. */
        void ValueChanging (int newValue, const juce::String& text);
        /** Shows a value as the program holds it: the catalogue's text of that
            very value (a value outside the range reads as what it is, a
            trigger of 16 as the no-such-value marker), the picture limited to
            the range. Every page showing a parameter goes through here, so
            they all read the same. */
        void showStored (int storedValue);
        /** While off (a panel that is hidden or covered), a new value is
            kept without repainting; turning it on repaints a control whose
            value changed meanwhile. On at start. */
        void setRepaintNow (bool on);
        bool isRepaintPending() const noexcept { return repaintPending; }

        /** Puts the knob or slider picture at v without changing the value. */
        void MoveSlider (int v);

        /** Moves the control; y as for InitializeStsC. */
        void MoveMe (float newX, float newY);
        void ScaleMe (float newScale);
        /** Copies the part of the parent's background under the control (in
            the parent's pixels) and paints it first; the control turns opaque. */
        void SetBackGround (const juce::Image& parentBackground);
        void SetBackColor (juce::Colour colour);

        /** Whether the owner keeps what never changes with the value (the
            background, the caption, the LCD body) in a picture of its own,
            drawn with paintStaticParts: paint then draws only the value's
            parts and the control turns see-through. Off at start; the owner
            sets it before its first paint (its picture does not follow later changes). */
        void setStaticPartsCached (bool cached);
        bool areStaticPartsCached() const noexcept { return staticPartsCached; }
        /** The parts that never change with the value, in the control's own pixels. */
        void paintStaticParts (juce::Graphics& g);

        /** Asks for v (clamped) through the processor, unless v is the value
            the control shows or has already asked for. Everything happens
            before the call: the owner may delete the control inside it. */
        void SEND_CHANGE (int v, bool endGesture);
        void SwitchGesture();

        //==============================================================================
        /** The knob picture's frame for v in minimum..minimum + range. */
        static int knobFrameFor (int v, int minimum, int range);

        /** Where paint puts the caption and the value text (empty when the
            kind shows none), in the control's own pixels. */
        juce::Rectangle<float> captionArea() const;
        juce::Rectangle<float> valueTextArea() const;
        /** The font paint uses for the caption and the value text. */
        juce::Font captionFont() const;
        juce::Font valueTextFont() const;

        //==============================================================================
        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

        //==============================================================================
        // The control's state; owners read it, the operations above change it.
        TonexaAudioProcessor* const processor;
        int index = -1;
        int value = -1;        // shown
        int pendingValue = -1; // last asked for; the shown value once the editor has answered
        int minimum = 0, maximum = 0;
        juce::String caption, valueText;
        int textKind = 0;
        int kind = -1;
        int extra = 0;
        float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
        float scale = 1.0f;
        int knobFrame = 0;
        int sliderPosition = 1; // kind 4: 1 at the maximum
        int step = 0;
        int dragStartValue = 0, downX = 0, downY = 0;
        juce::Image backgroundImage;
        juce::Colour backgroundColour;
        bool hasBackgroundColour = false;

    private:
        bool isInitialised() const noexcept { return kind >= 0 && index >= 0; }
        void place();
        void show (int newValue, const juce::String& text, bool onlyIfChanged);
        void openValueMenu();
        int sliderPositionFor (int v) const noexcept;
        // The size as placed, in design pixels (bounds are whole pixels).
        float designWidth() const noexcept { return (float) getWidth() / scale; }
        float designHeight() const noexcept { return (float) getHeight() / scale; }
        juce::Rectangle<float> knobArea() const;
        juce::Rectangle<float> ledArea() const;
        juce::Rectangle<float> sliderArea() const;

        void paintBackground (juce::Graphics& g);
        void paintValueParts (juce::Graphics& g);
        /** Whether the caption is part of the static picture: a lit switch's
            glow reaches under the caption beside it, so that one is drawn
            with the value. */
        bool captionIsStatic() const noexcept;
        void paintCaption (juce::Graphics& g);
        void paintLed (juce::Graphics& g);
        void updateOpacity();
        void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Font font,
                       juce::Colour colour, juce::Justification justification) const;

        juce::SharedResourcePointer<StsResor> resor;
        bool layered = true;
        bool dragging = false, menuArmed = false;
        bool repaintNow = true, repaintPending = false;
        bool staticPartsCached = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StsCont)
    };
} // namespace korvane
