#pragma once

#include "widgets/EditorArt.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace korvane
{
    class TonexaAudioProcessor;

    /** The graph of one envelope of the program editor (attack, decay, sustain
        and release; delay is not drawn): a filled polygon with three handles.
        Dragging a handle changes the values and reports them; the owner sends
        them through the four knobs it links to the graph. It reports by
        storing an action and sending a change message:
          1   values dragged (read getValues)
          67  press on a handle
          66  end of a gesture (100 ms after the release)
          100 right click or control-click: the owner enlarges the section.
        Buffered to an image and opaque. Message thread only. */
    class Envel final : public juce::Component, public juce::ChangeBroadcaster, private juce::Timer
    {
    public:
        enum Action
        {
            valuesDragged = 1,
            gestureEnded = 66,
            handlePressed = 67,
            enlargeRequested = 100
        };

        enum Handle
        {
            noHandle = -1,
            attackPeak = 0,
            sustainSegment = 1,
            releaseEnd = 2
        };

        struct Values
        {
            float attack, decay, sustain, release;
        };

        // Reference geometry: the polygon's left edge, its peak line and height,
        // and reference units per value step (48 units for 127 steps).
        static constexpr float xOrigin = 16.0f;
        static constexpr float top = 16.0f;
        static constexpr float height = 54.0f;
        static constexpr float unit = 48.0f / 127.0f;
        static constexpr float sustainLength = 100.0f; // value steps
        static constexpr float handleTolerance = 7.0f;
        static constexpr float initialValue = 30.0f;
        static constexpr int maximumTimeValue = 127;
        static constexpr int maximumSustainValue = 127;
        static constexpr int designWidth = 226;
        static constexpr int designHeight = 82;

        /** id 0, 1 or 2: which envelope of the panel (filter, amplifier, envelope 3). */
        Envel (TonexaAudioProcessor* processor, int id);
        ~Envel() override;

        /** Back to the initial values (30 each) and scale 1. */
        void Initialize();

        /** point 0 attack, 1 decay, 2 sustain, 3 release; value limited to
            0..127; other points are ignored. Repaints at once or, while
            repainting is off, marks a repaint as pending. */
        void SetValue (int point, int value);
        void SetValueS (int attack, int decay, int sustain, int release);

        /** Sets the scale (the owner sets the bounds). A scale that is not
            above 0 is ignored. */
        void ScaleMe (float s);

        /** The handle under a pixel position, or noHandle. */
        int FindControl (float x, float y) const noexcept;

        /** While off, value changes only mark a repaint as pending; turning it
            on repaints what changed meanwhile. */
        void setRepaintNow (bool shouldRepaintNow);
        bool isRepaintNow() const noexcept { return repaintNow; }
        bool isRepaintPending() const noexcept { return repaintPending; }

        int getAction() const noexcept { return action; }
        int getId() const noexcept { return id; }
        int getHandle() const noexcept { return handle; }
        float getScale() const noexcept { return scale; }
        Values getValues() const noexcept { return {attack, decay, sustain, release}; }

        /** P0 .. P4 in pixels (reference geometry times the scale). */
        const std::array<juce::Point<float>, 5>& getPolygon() const noexcept { return points; }
        const juce::Path& getPath() const noexcept { return path; }

        //==============================================================================
        void paint (juce::Graphics& g) override;
        void mouseMove (const juce::MouseEvent& e) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;

    private:
        void timerCallback() override;
        void computePolygon();
        void changed();

        TonexaAudioProcessor* const processor; // not owned; not used by the graph itself
        const int id;
        float attack = initialValue, decay = initialValue, sustain = initialValue, release = initialValue;
        float scale = 1.0f;
        std::array<juce::Point<float>, 5> points;
        juce::Path path;
        int action = 0;
        int handle = noHandle;
        juce::Point<float> pressPosition, lastDrag;
        Values atPress{};
        bool repaintNow = true, repaintPending = false;
        juce::SharedResourcePointer<EditorArt> art;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Envel)
    };
} // namespace korvane
