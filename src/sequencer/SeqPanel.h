#pragma once

#include "sequencer/SeqClass.h"
#include "widgets/StsBut.h"
#include "widgets/StsCont.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace korvane
{
    class TonexaAudioProcessor;

    /** The sequencer page: the four step lanes with their destinations, the
        tempo, clock divide, trigger and on/off controls, in two layouts: the
        overview (four lanes one above the other) and the large view of one
        lane with the other three as thumbnails. It edits the layer shown
        (the hub's layerOffset).

        It asks the main window for room through its request broadcaster:
        501 with a lane (show that lane large), 500 (the large view closed).
        Message thread only. */
    class SeqPanel final : public juce::Component, public juce::ChangeListener, public stsbutChangeListener
    {
    public:
        static constexpr int designWidth = 1216;
        static constexpr int designHeight = 686;
        static constexpr int numLanes = 4;
        static constexpr int numControls = 8;
        static constexpr int showLargeRequest = 501;
        static constexpr int largeClosedRequest = 500;

        // Button ids; PROGRAM is the main window's (back to program mode).
        static constexpr int programButtonId = 97;
        static constexpr int okButtonId = 502;
        static constexpr int firstEditButtonId = 511;
        static constexpr int drawModeButtonId = 520;

        // Draw-mode menu items.
        static constexpr int slidersItem = 1, penItem = 2, quantizeItem = 3;

        explicit SeqPanel (TonexaAudioProcessor* processor);
        ~SeqPanel() override;

        /** Reloads every control and lane from the current program (the layer shown). */
        void EDIT();
        /** The program editor's control of a parameter changed: the control
            of the same parameter here shows value (a destination also sets
            its lane's step texts). */
        void UpdateControl (StsCont* editorControl, int value);

        void ShowLG (int lane);
        void CloseLG();
        void PopUpDrawMode();
        /** What a draw-mode menu item does (1 Sliders, 2 Pen, 3 Quantize). */
        void applyDrawModeItem (int item);
        juce::PopupMenu drawModeMenu() const;

        void ScaleMe (float s);

        //==============================================================================
        SeqClass& getLane (int lane) const { return *lanes[juce::jlimit (0, numLanes - 1, lane)]; }
        /** 0..3 destinations 1..4, 4 tempo, 5 clock divide, 6 trigger, 7 on/off. */
        StsCont& getControl (int n) const { return *controls[juce::jlimit (0, numControls - 1, n)]; }
        StsCont* controlOfParameter (int index) const;
        StsBut& getProgramButton() const noexcept { return *programButton; }
        StsBut& getOkButton() const noexcept { return *okButton; }
        StsBut& getEditButton (int lane) const { return *editButtons[juce::jlimit (0, numLanes - 1, lane)]; }
        StsBut& getDrawModeButton() const noexcept { return *drawModeButton; }
        juce::ChangeBroadcaster& getRequests() noexcept { return requests; }
        int getRequestCode() const noexcept { return requestCode; }
        int getRequestedLane() const noexcept { return requestedLane; }
        bool isLargeView() const noexcept { return largeView; }
        int getLargeLane() const noexcept { return largeLane; }
        float getScale() const noexcept { return scale; }

        //==============================================================================
        void changeListenerCallback (juce::ChangeBroadcaster* source) override;
        void StsBut_Change (StsBut* button) override;
        void paint (juce::Graphics& g) override;

    private:
        void SetInitial();
        void applyNotices (int lane);
        void placeOverview();
        void ScaleSQ();
        void ScaleLG();
        void PaintSQ (juce::Graphics& g);
        void PaintLG (juce::Graphics& g);
        void paintBackground (juce::Graphics& g);
        void paintSides (juce::Graphics& g);
        void placeButton (StsBut& button, juce::Rectangle<int> design);

        TonexaAudioProcessor* const processor;
        juce::ChangeBroadcaster requests;

        std::unique_ptr<StsBut> programButton, okButton, drawModeButton;
        juce::OwnedArray<StsBut> editButtons;
        juce::OwnedArray<StsCont> controls;
        juce::OwnedArray<SeqClass> lanes;

        int requestCode = 0, requestedLane = 0;
        bool largeView = false;
        int largeLane = 0;
        float scale = 1.0f;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SeqPanel)
    };
} // namespace korvane
