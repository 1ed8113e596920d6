#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

namespace korvane
{
    class TonexaAudioProcessor;

    /** The editor of one sequencer track: 16 step bars, each with a toggle
        button above it (ordinary value, 126 "RST", 127 "OFF"). Drags, button
        presses and the wheel never change the program here: they queue edit
        notices and send a change message; the sequencer panel drains the
        queue and applies the edits. Values follow the program record:
        0..125 ordinary, 126 and 127 the two special values.
        Designed for 522 x 155. Message thread only. */
    class SeqClass final : public juce::Component, public juce::ChangeBroadcaster, private juce::Timer
    {
    public:
        static constexpr int numSteps = 16;
        static constexpr int designWidth = 522;
        static constexpr int designHeight = 155;
        static constexpr int firstStepParameter = 120;
        static constexpr int highestDrawnValue = 125;
        static constexpr int restValue = 126;
        static constexpr int offValue = 127;

        enum NoticeCode
        {
            buttonToggled = 64,
            editEnded = 66,
            editBegun = 67,
            setValue = 68,
            laneChosen = 69
        };

        enum DrawMode
        {
            sliders = 0,
            pen = 1
        };

        enum View
        {
            normalView = 0,
            largeView = 1,
            thumbnailView = 2
        };

        struct Notice
        {
            int code;
            int index; // 120 + step: the panel adds the track and the layer
            int value;
        };

        SeqClass (TonexaAudioProcessor* processor, int lane);
        ~SeqClass() override;

        /** 16 bytes (missing ones 0, above 127 shown as 127) as shown and as drag targets. */
        void SetValueS (const juce::Array<unsigned char>& values);
        /** One step shown at v (0..127); ValueChanged also quantizes. */
        void SetValue (int step, int v);
        void ValueChanged (int step, int v);
        void ValueChanging (int step, int v);

        void ChangeDrawMode (int newMode);
        void setQuantize (bool on) noexcept { quantize = on; }
        bool isQuantized() const noexcept { return quantize; }
        /** Note names when the track's destination is an oscillator frequency (1, 2, 3). */
        void SetCaptionMode (int destination);
        bool isCaptionMode() const noexcept { return captionMode; }
        int QuantizeMe (int v) const noexcept;
        void setView (int newView);

        /** Geometry at scale 1 and the scale. */
        void MoveMe (int left, int top, int width, int height);
        void ScaleMe (float s);

        /** Asks for this lane to be chosen (its "Edit" button). */
        void SwitchMe();

        /** The queued notices, taken out and emptied. */
        std::vector<Notice> takeNotices();

        /** Quarter-tone note name: "C0", "C+0" ... "D+5". */
        static juce::String KeyListCap (int v);
        /** The text of a step's thumb. */
        juce::String stepText (int step) const;

        int getLane() const noexcept { return lane; }
        int getValue (int step) const noexcept { return displayed[(size_t) juce::jlimit (0, 15, step)]; }
        int getDrawMode() const noexcept { return drawMode; }
        int getView() const noexcept { return view; }
        int getStepWidth() const noexcept { return juce::jmax (1, getWidth() / numSteps); }
        /** The step under x, or -1 on a boundary or outside. */
        int stepAt (float x) const noexcept;
        /** Where a drag at y sets a step (0..125). */
        int valueAtY (float y) const noexcept;
        /** The y a drag uses to set v (the middle of v's band). */
        float yForValue (int v) const noexcept;
        float buttonStripHeight() const noexcept { return 15.0f * vs(); }
        int repaintsAsked() const noexcept { return repaintRequests; }

        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    private:
        void timerCallback() override;
        void queue (int code, int step, int value);
        void dragStep (int step, int value);
        void repaintStep (int step);
        float hs() const noexcept { return (float) getWidth() / (float) designWidth; }
        float vs() const noexcept { return (float) getHeight() / (float) designHeight; }
        void paintButton (juce::Graphics& g, int step, juce::Rectangle<float> area) const;
        void paintThumb (juce::Graphics& g, int step, juce::Rectangle<float> area) const;

        TonexaAudioProcessor* const processor;
        const int lane;

        std::array<int, numSteps> displayed{}, dragTargets{}, saved{}, outgoing{};
        std::array<bool, numSteps> selected{};
        std::vector<Notice> notices;
        juce::StringArray captions;

        int drawMode = sliders;
        bool quantize = false;
        int view = normalView;
        bool captionMode = false;

        int stepUnderMouse = -1, downStep = -1;
        bool dragging = false, buttonPressed = false;
        juce::Point<float> lastDragAt;
        bool firstDrag = false;
        float pressY = 0.0f;
        int endStep = -1; // the step whose edit ends when the timer fires (-1: all)

        int designX = 0, designY = 0, designW = designWidth, designH = designHeight;
        float scale = 1.0f;
        int repaintRequests = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SeqClass)
    };
} // namespace korvane
