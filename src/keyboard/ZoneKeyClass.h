#pragma once

#include "widgets/EditorArt.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{
    /** The split-point strip of the program editor: the whole MIDI range as
        a row of small keys, shaded on one side of the split note (right of it
        in mode 0, left of it in mode 1). It reports by storing an action and
        sending a change message:
          0   a left click (press and release inside, no drag): the owner
              opens the split-point menu
          65  a drag moved the split to another note (read getValue)
          100 right click or control-click: the owner enlarges the section.
        Design size 269 x 18. Message thread only. */
    class ZoneKeyClass final : public juce::Component, public juce::ChangeBroadcaster
    {
    public:
        enum Action
        {
            noAction = -1,
            clicked = 0,
            dragged = 65,
            enlargeRequested = 100
        };

        static constexpr int designWidth = 269;
        static constexpr int designHeight = 18;

        ZoneKeyClass();
        ~ZoneKeyClass() override;

        /** The split note, limited to 0..127. */
        void PutValue (int note);
        /** 0 shades right of the split, 1 left of it (other values are limited to these). */
        void ChangeMode (int mode);
        /** Bounds (x, y, w, h) times s, truncated. A scale that is not above 0 is ignored. */
        void ScaleMe (float s, int x, int y, int w, int h);

        int getValue() const noexcept { return value; }
        int getMode() const noexcept { return mode; }
        int getAction() const noexcept { return action; }
        float getScale() const noexcept { return scale; }

        /** Where the shading starts or ends, in pixels. */
        float splitX() const noexcept;

        //==============================================================================
        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;

    private:
        juce::SharedResourcePointer<EditorArt> art;
        int value = 60;
        int mode = 0;
        int action = noAction;
        float scale = 1.0f;
        bool popupGesture = false, following = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZoneKeyClass)
    };
} // namespace korvane
