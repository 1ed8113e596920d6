/*
 * Maps mouse positions to piano keys and strikes or releases them. tracked holds the index of the
 * key the mouse is sounding, or -1 for none; mouseDown and mouseDrag set it from keyAt, and
 * releaseAll clears it. The lookups depend on the keys being in index order, from left to right.
 */
#include "keyboard/KeyOverlay.h"

#include "keyboard/PianoKey.h"
#include "widgets/StsResor.h"

#include <cmath>

namespace korvane
{
    KeyOverlay::KeyOverlay()
    {
        setInterceptsMouseClicks (true, false);
        setWantsKeyboardFocus (false);
        setMouseClickGrabsKeyboardFocus (false);
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    KeyOverlay::~KeyOverlay() = default;

    void KeyOverlay::setKeys (juce::Array<PianoKey*> keysInOrder)
    {
        // The old keys are released while the array still holds them, since tracked is an index
        // into it.
        releaseAll();
        keys = std::move (keysInOrder);
        numKeys = keys.size();
    }

    void KeyOverlay::ScaleMe (float s)
    {
        if (s > 0.0f && std::isfinite (s))
            scale = s;
    }

    int KeyOverlay::keyAt (float x, float y) const
    {
        if (numKeys == 0 || x < 0.0f || y < 0.0f || x >= (float) getWidth() || y >= (float) getHeight())
            return -1;

        // Key 0 is the answer when no boundary lies at or left of x.
        int found = 0;
        if (y < (float) StsResor::blackKeyHeight * scale)
        {
            // Among the black keys' fronts every key counts; the last boundary at or left of x wins.
            for (int k = 0; k < numKeys; ++k)
                if (keys[k]->getHitBoundary() <= x)
                    found = k;
            return found;
        }

        // Below the black keys only white ones count. With white keys starting at 0, 20 and 40, x
        // = 25 gives the one at 20.
        for (int k = 0; k < numKeys; ++k)
            if (keys[k]->getKind() == PianoKey::whiteKey && (float) keys[k]->getX() <= x)
                found = k;
        return found;
    }

    void KeyOverlay::releaseAll()
    {
        for (auto* key : keys)
            key->NoteOFF();
        tracked = -1;
    }

    void KeyOverlay::mouseDown (const juce::MouseEvent& e)
    {
        tracked = keyAt (e.position.x, e.position.y);
        if (tracked >= 0)
            keys[tracked]->NoteON (e.getPosition().y);
    }

    void KeyOverlay::mouseDrag (const juce::MouseEvent& e)
    {
        const int under = keyAt (e.position.x, e.position.y);
        if (under == tracked)
            return;

        // under differs from tracked, which is -1 here, so it is a valid index.
        if (tracked < 0)
        {
            tracked = under;
            keys[tracked]->NoteON (e.getPosition().y);
            return;
        }

        // The new key sounds from the next drag event on: one key at a time.
        keys[tracked]->NoteOFF();
        tracked = -1;
    }

    void KeyOverlay::mouseUp (const juce::MouseEvent&)
    {
        releaseAll();
    }
} // namespace korvane
