#pragma once

#include "editor/LCD_Comp.h"
#include "editor/ProgramControls.h"
#include "widgets/EditorArt.h"
#include "widgets/StsBut.h"
#include "widgets/StsCont.h"
#include "widgets/StsLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace korvane
{
    class TonexaAudioProcessor;

    /** The program editor: every sound parameter of the layer shown as a
        knob, switch, LED button or value box in its titled section, the three
        envelope graphs, the LCD of the program, the layer switch and the split
        strip. Controls send their edits through the processor and move only
        when the editor shows the answer (UpdateControl).

        Its change message means the flash request has a new value (a section
        the user asked to see enlarged). Message thread only. */
    class EditorPanel final : public juce::Component, public juce::ChangeListener, public juce::ChangeBroadcaster
    {
    public:
        explicit EditorPanel (TonexaAudioProcessor* processorToEdit);
        ~EditorPanel() override;

        /** Lays out every child for scale s (window width / 1216). */
        void ScaleMe (float s);

        /** Shows value in control and in whatever mirrors its parameter (the
            envelope graphs, the split strip). Values outside the control's
            range are shown at its nearest end. */
        void UpdateControl (StsCont* control, int value);

        /** Shows the whole current program (the layer shown) in every control. */
        void EDIT();

        /** Turns immediate repainting of the controls and graphs off (while
            the panel is covered) or on again. */
        void EnableControls (bool on);

        /** The section (0..9) whose frame holds the point (panel pixels), or -1. */
        int FindGroup (int px, int py) const;

        /** An envelope graph's report: dragged points edit its four controls,
            a request to enlarge becomes a flash request. */
        void StsEnvAct (Envel* graph);

        //==============================================================================
        StsCont* getControl (int number) const { return parts.getControl (number); }
        int getNumControls() const noexcept { return parts.getNumControls(); }
        /** The section control number belongs to, or -1. */
        static int groupOf (int number);
        Envel& getEnvelope (int which) const { return parts.getEnvelope (which); }
        LCD_Comp& getLcd() const noexcept { return *lcd; }
        ZoneKeyClass& getZoneStrip() const noexcept { return parts.getZoneStrip(); }
        StsBut& getSequencerButton() const noexcept { return *sequencerButton; }
        StsBut& getLayerButton() const noexcept { return *layerButton; }
        StsLabel& getLayerLabel() const noexcept { return *layerLabel; }
        int getFlashRequest() const noexcept { return flashRequest; }
        float getScale() const noexcept { return scale; }

        //==============================================================================
        void changeListenerCallback (juce::ChangeBroadcaster* source) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;

    private:
        /** A right click (or control-click) on a control counts as one on the
            panel under it: most of a section is covered by controls. */
        class SectionClicks final : public juce::MouseListener
        {
        public:
            explicit SectionClicks (EditorPanel& p) : panel (p) {}
            void mouseDown (const juce::MouseEvent& e) override;

        private:
            EditorPanel& panel;
        };

        void SetInitial();
        void askToEnlarge (juce::Point<int> panelPosition);
        void requestFlash (int request);
        void zoneStripAction();
        void paintSides (juce::Graphics& g);
        /** Everything that never changes with the values: the tiles, the
            section frames and titles, the logos and the controls' static parts. */
        void paintBackground (juce::Graphics& g);
        /** The picture of paintBackground for the current size and pixel scale, built when either changed. */
        const juce::Image& backgroundFor (float physicalScale);

        TonexaAudioProcessor* const processor;
        juce::SharedResourcePointer<EditorArt> art;
        SectionClicks sectionClicks{*this};

        ProgramControls parts;
        std::unique_ptr<LCD_Comp> lcd;
        std::unique_ptr<StsBut> sequencerButton;
        std::unique_ptr<StsBut> layerButton;
        std::unique_ptr<StsLabel> layerLabel;

        float scale = 1.0f;
        int flashRequest = 0;
        juce::Image background; // message thread only; see backgroundFor
        float backgroundScale = 0.0f, backgroundPhysicalScale = 0.0f;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorPanel)
    };
} // namespace korvane
