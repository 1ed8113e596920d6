#pragma once

#include "widgets/StsResor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{
    class MidiCntrState;

    /** One key of the on-screen keyboard. It plays its note (the hub's
        keyOctave * 12 + its index) on the synthesizer's port only, and
        repaints itself a moment later from a one-shot timer, so that a fast
        glissando costs one paint per key. The overlay above the keys takes
        the mouse; a key never does. Message thread only. */
    class PianoKey final : public juce::Component, private juce::Timer
    {
    public:
        enum Kind
        {
            whiteKey = 0,
            blackKey = 1
        };

        static constexpr int pressRepaintMs = 20, releaseRepaintMs = 30;
        // Below this velocity setting the keys play louder the lower they are struck.
        static constexpr int positionVelocityLimit = 5;

        PianoKey (MidiCntrState& hub, int index);
        ~PianoKey() override;

        /** Strikes the key at y pixels from the top of the pad; nothing when it
            is down already, when the note would be above 127 or when the
            position gives no velocity. */
        void NoteON (int y);
        /** Lets the key go, ending the very note it started. */
        void NoteOFF();
        /** The velocity a strike at y pixels gives, the same at every scale:
            -1 below the key, else 5..127. */
        int GetVelocity (int y) const;

        void ScaleMe (float s);
        void setHitBoundary (float x) noexcept { hitBoundary = x; }
        float getHitBoundary() const noexcept { return hitBoundary; }

        int getIndex() const noexcept { return index; }
        Kind getKind() const noexcept { return kind; }
        bool isPressed() const noexcept { return pressed; }
        int getStruckVelocity() const noexcept { return velocity; }
        /** What the next paint will show differs from the screen (a repaint is due). */
        bool repaintDue() const noexcept { return pressed != paintedPressed; }

        static Kind kindOf (int index) noexcept;

        void paint (juce::Graphics& g) override;

    private:
        void timerCallback() override;

        MidiCntrState& hub;
        juce::SharedResourcePointer<StsResor> art;
        const int index;
        const Kind kind;
        bool pressed = false, paintedPressed = false;
        int velocity = 0;
        int soundingNote = -1, soundingChannel = 1;
        float scale = 1.0f;
        float hitBoundary = 0.0f;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PianoKey)
    };
} // namespace korvane
