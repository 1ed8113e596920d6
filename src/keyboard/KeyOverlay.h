#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{
    class PianoKey;

    /** The transparent layer over the keys that takes the mouse: a press
        strikes the key under the pointer, a drag slides from key to key
        (releasing one, then striking the next), and a release lets every key
        go, so a drag that ends anywhere leaves nothing sounding.
        Message thread only. */
    class KeyOverlay final : public juce::Component
    {
    public:
        KeyOverlay();
        ~KeyOverlay() override;

        /** The keys in index order (not owned; they outlive the overlay's use). */
        void setKeys (juce::Array<PianoKey*> keysInOrder);
        void ScaleMe (float s);

        /** The key index under (x, y) in the overlay's pixels, or -1. */
        int keyAt (float x, float y) const;
        int getTrackedKey() const noexcept { return tracked; }
        /** Lets every key go. */
        void releaseAll();

        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;

    private:
        juce::Array<PianoKey*> keys;
        int numKeys = 0;
        int tracked = -1;
        float scale = 1.0f;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyOverlay)
    };
} // namespace korvane
