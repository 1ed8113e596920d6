#pragma once

#include "widgets/EditorArt.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{
    class MidiCntrState;

    /** The keyboard drawer's octave strip: the whole MIDI range, with the
        part the 65 on-screen keys cover left clear and the rest shaded. A
        press or drag moves that window by octaves (start note 0..72) and sets
        the hub's keyOctave. Design size 269 x 18. Message thread only. */
    class OctaveKeyClass final : public juce::Component, public juce::ChangeBroadcaster
    {
    public:
        static constexpr int designWidth = 269, designHeight = 18;
        static constexpr int highestStart = 72;

        OctaveKeyClass (MidiCntrState& hub, int windowLength);
        ~OctaveKeyClass() override;

        /** Start note := note rounded down to an octave, within 0..72; the hub's keyOctave follows. */
        void PutValue (int note);
        /** Bounds (x, y, w, h) times s; s is also the strip's own scale. */
        void ScaleMe (float s, int x, int y, int w, int h);

        int getStartNote() const noexcept { return startNote; }
        int getWindowLength() const noexcept { return windowLength; }

        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;

    private:
        void follow (const juce::MouseEvent& e);

        MidiCntrState& hub;
        juce::SharedResourcePointer<EditorArt> art;
        int startNote;
        const int windowLength;
        float scale = 1.0f;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OctaveKeyClass)
    };
} // namespace korvane
