#pragma once

#include "editor/ProgramControls.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{
    class TonexaAudioProcessor;

    /** One section of the program editor enlarged over the work area, on a
        dark translucent backdrop, for editing with bigger controls at small
        window sizes. Its 104 controls are the program editor's (same
        parameters, layer and sending); the editor panel stays underneath and
        both show every change.

        Its change message asks the main window to close it (a press outside
        the enlarged frame). Message thread only. */
    class FlashPanel final : public juce::Component, public juce::ChangeListener, public juce::ChangeBroadcaster
    {
    public:
        static constexpr float flashScale = 1.2f;
        static constexpr int topOffset = 100;
        static constexpr int numSections = 10;

        explicit FlashPanel (TonexaAudioProcessor* processor);
        ~FlashPanel() override;

        void InitializeFlash();

        /** Lays out section for a panel of width x height pixels. The section
            is enlarged 1.2 times where that fits; where it does not (small
            windows) it takes the largest scale that fits, never below
            smallestScale (the editor's own), and its top moves up from 100
            pixels as far as needed. height 0 keeps the fixed 1.2 and 100.
            A section outside 0..9 is ignored. */
        void ShowFlash (int section, int width, int height = 0, float smallestScale = 0.0f);

        /** A value for control if the section shown holds it. */
        void UpdateControl_Flash (StsCont* control, int value);
        /** Shows value in control and the graphs or strip that mirror it. */
        void UpdateControl (StsCont* control, int value);
        /** The current program in the controls of the section shown. */
        void EDIT();
        void EnableControls (bool on);
        void StsEnvAct (Envel* graph);

        //==============================================================================
        StsCont* getControl (int number) const { return parts.getControl (number); }
        Envel& getEnvelope (int which) const { return parts.getEnvelope (which); }
        ZoneKeyClass& getZoneStrip() const noexcept { return parts.getZoneStrip(); }
        int getShownSection() const noexcept { return shownSection; }
        const juce::Array<int>& getShownControls() const noexcept { return shownControls; }
        float getScale() const noexcept { return scale; }
        /** The enlarged frame, in the panel's pixels. */
        juce::Rectangle<float> frameBounds() const;

        //==============================================================================
        void changeListenerCallback (juce::ChangeBroadcaster* source) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;

    private:
        void zoneStripAction();

        TonexaAudioProcessor* const processor;

        ProgramControls parts;

        // Section frames in design units: the editor's, grown to hold the
        // enlarged controls' captions.
        int sectionX[numSections]{}, sectionY[numSections]{}, sectionW[numSections]{}, sectionH[numSections]{};
        juce::StringArray sectionTitles;
        // Each control's place inside its section, in design units (top edge).
        juce::Array<juce::Point<float>> relative;

        float scale = flashScale;
        int shownSection = 0;
        int xOffset = 0, yOffset = topOffset;
        juce::Array<int> shownControls;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FlashPanel)
    };
} // namespace korvane
