#pragma once

#include "keyboard/KeyOverlay.h"
#include "keyboard/PianoKey.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{
    class MidiCntrState;

    /** The 65 keys of the keyboard drawer (five octaves and C to E above,
        38 white keys) with the mouse overlay above them.
        Message thread only. */
    class PianoPad final : public juce::Component
    {
    public:
        static constexpr int numKeys = 65;
        static constexpr int designWidth = 950, designHeight = 151;
        static constexpr int octaveWidth = 175;

        explicit PianoPad (MidiCntrState& hub);
        ~PianoPad() override;

        /** Lays the keys out at the design sizes times s; the overlay covers
            the pad, as tall as a white key. */
        void ScaleMe (float s);

        PianoKey& getKey (int index) const { return *keys[index]; }
        KeyOverlay& getOverlay() noexcept { return overlay; }
        /** Lets every key go. */
        void releaseAll();

        void paint (juce::Graphics& g) override;
        void resized() override;

    private:
        float scale = 1.0f;
        juce::OwnedArray<PianoKey> keys;
        KeyOverlay overlay;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PianoPad)
    };
} // namespace korvane
