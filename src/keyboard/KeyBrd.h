#pragma once

#include "keyboard/KeyPlayClass.h"
#include "keyboard/KeyPlayListener.h"
#include "keyboard/OctaveKeyClass.h"
#include "keyboard/PianoPad.h"
#include "keyboard/VelIndClass.h"
#include "keyboard/WheelCnt.h"
#include "widgets/EditorArt.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{
    class MidiCntrState;

    /** The keyboard drawer along the editor's bottom edge: 65 keys, the
        velocity slider, the octave strip, the pitch and modulation wheels and
        the caption strip that takes the computer keyboard. Its top strip pulls
        it up over the editor; let go, it snaps home, to a middle stop or stays.

        Its home is 692 design units down, or higher when the window is too
        short to show the top strip there, so the strip can always be reached.
        Laid out at 1216 x 172 design units, everything times the scale.
        Message thread only. */
    class KeyBrd final : public juce::Component, public KeyPlayListener, public juce::ChangeBroadcaster
    {
    public:
        static constexpr int designWidth = 1216, designHeight = 172;
        static constexpr int designHomeTop = 692, stripHeight = 20;
        static constexpr int highestTop = 23; // just below the application bar
        static constexpr int middleStop = 540, middleCatch = 454;

        explicit KeyBrd (MidiCntrState& hub);
        ~KeyBrd() override;

        /** Bounds (x, y, w, h) times scale (y limited so the top strip stays in
            the parent), every child rescaled, and the drawer brought to the front. */
        void ScaleMe (float scale, int x, int y, int w, int h);
        /** Snaps the drawer after a move and tells the listeners. */
        void Action_Piano();
        /** Where the drawer rests, in the parent's pixels. */
        int homeTop() const noexcept;
        float getScale() const noexcept { return scale; }
        /** Ends every note the drawer plays (keys and computer keys);
            centrePitchWheel also returns the pitch wheel, sending its centre. */
        void releaseNotes (bool centrePitchWheel);

        PianoPad& getPad() noexcept { return pad; }
        WheelCnt& getPitchWheel() noexcept { return pitchWheel; }
        WheelCnt& getModWheel() noexcept { return modWheel; }
        VelIndClass& getVelocitySlider() noexcept { return velocitySlider; }
        OctaveKeyClass& getOctaveStrip() noexcept { return octaveStrip; }
        KeyPlayClass& getKeyPlay() noexcept { return keyPlay; }

        //==============================================================================
        void KeyPlayCommand (int, int) override {}
        void KPMouseDown (int x, int y) override;
        void KPMouseUp (int x, int y) override;
        void KPMouseDrag (int x, int y) override;

        void paint (juce::Graphics& g) override;
        void mouseMove (const juce::MouseEvent& e) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void visibilityChanged() override;

    private:
        void startMove (int y);
        void moveTo (int y);
        bool inStrip (int y) const noexcept { return (float) y < (float) stripHeight * scale; }

        juce::SharedResourcePointer<EditorArt> art;
        VelIndClass velocitySlider;
        PianoPad pad;
        WheelCnt pitchWheel, modWheel;
        OctaveKeyClass octaveStrip;
        KeyPlayClass keyPlay;

        float scale = 1.0f;
        juce::Rectangle<int> design{0, designHomeTop, designWidth, designHeight};
        bool moving = false;
        int pressOffset = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyBrd)
    };
} // namespace korvane
