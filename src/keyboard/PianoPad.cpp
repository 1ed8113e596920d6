/*
 * Builds the on-screen keys and lays them out for a given scale. The constructor creates the keys
 * in index order, stacks them under the overlay and calls ScaleMe, which gives each key its bounds
 * and hit boundary. The pad owns the keys while the overlay handles the mouse, so letting keys go
 * is passed on to the overlay.
 */
#include "keyboard/PianoPad.h"

#include <cmath>

namespace korvane
{
    namespace
    {
        // Left edge of each black key within its octave, design pixels, by semitone.
        float blackKeyOffset (int semitone) noexcept
        {
            switch (semitone)
            {
            case 1:
                return 15.0f;
            case 3:
                return 44.0f;
            case 6:
                return 90.0f;
            case 8:
                return 116.0f;
            case 10:
                return 142.0f;
            default:
                return 0.0f;
            }
        }

        int px (float designUnits, float s) noexcept
        {
            return juce::roundToInt (designUnits * s);
        }
    } // namespace

    PianoPad::PianoPad (MidiCntrState& hub)
    {
        setOpaque (true);
        setWantsKeyboardFocus (false);
        setMouseClickGrabsKeyboardFocus (false);

        juce::Array<PianoKey*> inOrder;
        for (int k = 0; k < numKeys; ++k)
            inOrder.add (keys.add (new PianoKey (hub, k)));

        // Black keys lie above the white ones: add them last.
        for (auto* key : keys)
            if (key->getKind() == PianoKey::whiteKey)
                addAndMakeVisible (key);
        for (auto* key : keys)
            if (key->getKind() == PianoKey::blackKey)
                addAndMakeVisible (key);

        overlay.setKeys (inOrder);
        addAndMakeVisible (overlay);
        ScaleMe (1.0f);
    }

    PianoPad::~PianoPad()
    {
        // Has to happen while the keys still exist: PianoKey's destructor sends no note-off, so a
        // held key would leave its note sounding.
        overlay.releaseAll();
    }

    void PianoPad::ScaleMe (float s)
    {
        // Written as a negation so that NaN is refused along with zero and negative scales.
        if (!(s > 0.0f) || !std::isfinite (s))
            return;

        // Both carry over from key to key, so the loop relies on index order. lastBlackRight is
        // the right edge, in pixels, of a black key directly before this one, or -1 if there is
        // none, as for F after E.
        int white = 0;
        float lastBlackRight = -1.0f;
        for (auto* key : keys)
        {
            const int k = key->getIndex();
            key->ScaleMe (s);
            if (key->getKind() == PianoKey::whiteKey)
            {
                // Edges from the design position, so neighbours share them exactly.
                const float left = (float) (white * StsResor::whiteKeyWidth);
                const int x0 = px (left, s), x1 = px (left + (float) StsResor::whiteKeyWidth, s);
                key->setBounds (x0, 0, x1 - x0, px ((float) StsResor::whiteKeyHeight, s));
                key->setHitBoundary (lastBlackRight >= 0.0f ? lastBlackRight + 2.0f * s : (float) x0);
                lastBlackRight = -1.0f;
                ++white;
            }
            else
            {
                // Key 15 is semitone 3 of octave 1, so its left edge is 175 + 44 = 219 design
                // units.
                const float left = (float) (octaveWidth * (k / 12)) + blackKeyOffset (k % 12);
                const int x0 = px (left, s), x1 = px (left + (float) StsResor::blackKeyWidth, s);
                key->setBounds (x0, 0, x1 - x0, px ((float) StsResor::blackKeyHeight, s));
                key->setHitBoundary ((float) x0);
                lastBlackRight = (float) x1;
            }
        }

        scale = s;
        overlay.ScaleMe (s);
        // A new scale doesn't change the pad's own bounds, so JUCE would not call this by itself;
        // the overlay's height depends on the scale stored just above.
        resized();
    }

    void PianoPad::resized()
    {
        overlay.setBounds (0, 0, getWidth(), px ((float) StsResor::whiteKeyHeight, scale));
    }

    void PianoPad::releaseAll()
    {
        overlay.releaseAll();
    }

    void PianoPad::paint (juce::Graphics& g)
    {
        g.fillAll (juce::Colour (0xff111111));
    }
} // namespace korvane
