#pragma once

#include "data/GlbContValue.h"
#include "widgets/StsResor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace korvane
{
    class MidiCntrState;

    /** One of the synthesizer's global settings on screen: a knob, a switch
        or a value display (click for the menu of values). What it does with
        the mouse lives in GlbContValue; this draws it. Message thread only. */
    class GlbCont final : public juce::Component
    {
    public:
        explicit GlbCont (MidiCntrState& hub);

        void InitializeMe (int g);
        GlbContValue& getValue() noexcept { return control; }
        /** The caption in white Arial 14 left of the control (value displays
            and switches): (left - dx, top - dy + 1) in the owner's pixels. */
        void paintCaption (juce::Graphics& g, int dx, int dy) const;

        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    private:
        void openValueMenu();

        juce::SharedResourcePointer<StsResor> resor;
        GlbContValue control;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlbCont)
    };

    /** The globals window inside the MIDI setup window: the 24 global
        settings at their places, filled from the synthesizer's dump and each
        edit sent as NRPN 384 + g. Its close mark calls onClose.
        Message thread only. */
    class Global_Container final : public juce::Component
    {
    public:
        static constexpr int numGlobals = 24;

        explicit Global_Container (MidiCntrState& hub);
        ~Global_Container() override;

        /** Redraws every control from the hub's globals (after a dump). */
        void UpdateGlobals();
        GlbCont& getControl (int g) noexcept { return *controls[g]; }

        std::function<void()> onClose;

        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent& e) override;

    private:
        juce::SharedResourcePointer<StsResor> resor;
        juce::OwnedArray<GlbCont> controls;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Global_Container)
    };
} // namespace korvane
