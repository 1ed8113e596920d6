#pragma once

#include "editor/Envelope.h"
#include "keyboard/ZoneKeyClass.h"
#include "widgets/StsCont.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace korvane
{
    class TonexaAudioProcessor;

    /** The program's controls as the editor panel and the flash panel both
        hold them: the 104 controls built from the layout table, the three
        envelope graphs and the split strip, all children of one panel. Shows
        stored values in them and sends what a graph or the strip is set to.
        The panel decides what is visible and where. Message thread only. */
    class ProgramControls final
    {
    public:
        /** Builds everything as hidden children of panel; listener hears the
            graphs and the strip until this is destroyed. A positive
            arpControlWidth replaces the arpeggiator switch's width. */
        ProgramControls (TonexaAudioProcessor* processor, juce::Component& panel, juce::ChangeListener& listener,
                         float arpControlWidth = 0.0f);
        ~ProgramControls();

        /** Shows value in control and in whatever mirrors its parameter (an
            envelope graph's point, the split strip). A dump may carry a byte
            above the control's range: it is shown at the nearest end. */
        void show (StsCont* control, int value);

        /** Shows control number anew (even an unchanged value) from the
            current program: the layer shown, but the split point and the stack
            mode are the whole program's. */
        void reload (int number);

        /** Turns immediate repainting of the controls and graphs off (while
            the panel is covered) or on again. */
        void setRepaintNow (bool on);

        /** Sends the four points a graph was dragged to through its controls.
            A send may delete owner (and this with it): the rest is dropped. */
        void sendEnvelopePoints (int whichGraph, juce::Component& owner);

        /** Opens the split-point menu over owner; the note chosen (at most the
            highest split point the synthesizer uses) goes out through the
            split control, ending its gesture when endGesture is set. */
        void askSplitPoint (juce::Component& owner, bool endGesture);

        /** The graph (0..2) that is source, or -1. */
        int graphIndexOf (const juce::ChangeBroadcaster* source) const;

        //==============================================================================
        StsCont* getControl (int number) const { return controls[number]; }
        int getNumControls() const noexcept { return controls.size(); }
        const juce::OwnedArray<StsCont>& getControls() const noexcept { return controls; }
        Envel& getEnvelope (int which) const { return *envelopes[juce::jlimit (0, 2, which)]; }
        const juce::OwnedArray<Envel>& getEnvelopes() const noexcept { return envelopes; }
        ZoneKeyClass& getZoneStrip() const noexcept { return *zoneStrip; }

    private:
        TonexaAudioProcessor* const processor;
        juce::ChangeListener& listener;

        juce::OwnedArray<StsCont> controls;
        juce::OwnedArray<Envel> envelopes;
        std::unique_ptr<ZoneKeyClass> zoneStrip;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgramControls)
    };
} // namespace korvane
