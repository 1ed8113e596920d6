/*
 * Shows a split note over a picture of the keys and tells three gestures apart: a popup click, a
 * drag and a plain left click. The press sets popupGesture, a real drag sets following, and the
 * release counts as a click only if neither is set. Each report stores action before the change
 * message goes out, because the message itself carries no data.
 */
#include "keyboard/ZoneKeyClass.h"

#include "keyboard/RangeStrip.h"

#include <cmath>

namespace korvane
{
    ZoneKeyClass::ZoneKeyClass()
    {
        setWantsKeyboardFocus (false);
        setMouseClickGrabsKeyboardFocus (false);
        setSize (designWidth, designHeight);
    }

    ZoneKeyClass::~ZoneKeyClass() = default;

    // Sends no change message, so an owner can set the note without hearing its own change back.
    void ZoneKeyClass::PutValue (int note)
    {
        note = juce::jlimit (0, RangeStrip::highestNote, note);
        if (note == value)
            return;

        value = note;
        repaint();
    }

    void ZoneKeyClass::ChangeMode (int newMode)
    {
        newMode = juce::jlimit (0, 1, newMode);
        if (newMode == mode)
            return;

        mode = newMode;
        repaint();
    }

    void ZoneKeyClass::ScaleMe (float s, int x, int y, int w, int h)
    {
        if (!(s > 0.0f) || !std::isfinite (s))
            return;

        scale = s;
        setBounds ((int) ((float) x * s), (int) ((float) y * s), (int) ((float) w * s), (int) ((float) h * s));
        repaint();
    }

    float ZoneKeyClass::splitX() const noexcept
    {
        return RangeStrip::noteX (value, scale);
    }

    //==============================================================================
    void ZoneKeyClass::paint (juce::Graphics& g)
    {
        const auto area = getLocalBounds().toFloat();
        art->drawRangeStrip (g, area, RangeStrip::paintImage);

        // Bounds are truncated to whole pixels while the split is not, so the split is limited to
        // the width before shading.
        const float x = juce::jlimit (0.0f, area.getWidth(), splitX());
        g.setColour (juce::Colour (0x66000000));
        if (mode == 0)
            g.fillRect (area.withLeft (x));
        else
            g.fillRect (area.withRight (x));
    }

    void ZoneKeyClass::mouseDown (const juce::MouseEvent& e)
    {
        following = false;
        popupGesture = e.mods.isRightButtonDown() || e.mods.isCtrlDown();
        if (!popupGesture)
            return;

        action = enlargeRequested;
        sendChangeMessage();
    }

    void ZoneKeyClass::mouseDrag (const juce::MouseEvent& e)
    {
        // Small wobbles of a click do not move the split: the click opens the menu.
        if (popupGesture || !e.mouseWasDraggedSinceMouseDown())
            return;

        // Set before the note is compared: a drag that never leaves its key must still not end as
        // a click.
        following = true;
        const int note = RangeStrip::noteAt (e.position.x, e.position.y, scale);
        if (note == value)
            return;

        value = note;
        repaint();
        action = dragged;
        sendChangeMessage();
    }

    void ZoneKeyClass::mouseUp (const juce::MouseEvent& e)
    {
        const bool wasFollowing = following;
        following = false;
        // JUCE passes mouseUp the buttons held just before the release, so the left button still
        // reads as down here.
        if (popupGesture || wasFollowing || !e.mods.isLeftButtonDown())
            return;

        // Releasing outside the strip cancels the click.
        if (!getLocalBounds().contains (e.getPosition()))
            return;

        action = clicked;
        sendChangeMessage();
    }
} // namespace korvane
