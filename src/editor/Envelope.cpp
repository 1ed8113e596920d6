/*
 * Turns four envelope values into a five-point polygon, draws it and lets the mouse change the
 * values. Setters and drags write the value fields, then computePolygon rebuilds the points and
 * path that both painting and hit testing read, so a change of value or scale has to be followed
 * by that call. The mouse handlers store the action before they send the change message, because
 * the owner learns what happened by reading it back.
 */
#include "editor/Envelope.h"

#include <cmath>

namespace korvane
{
    namespace
    {
        const juce::Colour frameColour (0xff232323);
        const juce::Colour fillColour (0xff5f4405);
        const juce::Colour lineColour (0xffc9910e);
        // In design units; paint multiplies it by the scale, whereas the path is already in
        // pixels.
        const juce::Rectangle<float> backgroundBox (4.0f, 5.0f, 218.0f, 73.0f);

        bool isPopupGesture (const juce::ModifierKeys& mods) noexcept
        {
            return mods.isRightButtonDown() || mods.isCtrlDown();
        }

        float limited (float v, int maximum) noexcept
        {
            return juce::jlimit (0.0f, (float) maximum, v);
        }
    } // namespace

    // The opaque flag relies on paint filling the whole area first. The polygon is computed here
    // so that a paint or hit test before the first SetValue finds valid points.
    Envel::Envel (TonexaAudioProcessor* processorToUse, int idToUse) : processor (processorToUse), id (idToUse)
    {
        setWantsKeyboardFocus (false);
        setMouseClickGrabsKeyboardFocus (false);
        setOpaque (true);
        setBufferedToImage (true);
        setSize (designWidth, designHeight);
        computePolygon();
    }

    Envel::~Envel() = default;

    // Also drops the scale, so an owner using another size must call ScaleMe again afterwards.
    void Envel::Initialize()
    {
        attack = decay = sustain = release = initialValue;
        scale = 1.0f;
        computePolygon();
        changed();
    }

    void Envel::SetValue (int point, int value)
    {
        const float v = (float) juce::jlimit (0, 127, value);
        switch (point)
        {
        case 0:
            attack = v;
            break;
        case 1:
            decay = v;
            break;
        case 2:
            sustain = v;
            break;
        case 3:
            release = v;
            break;
        default:
            return;
        }

        computePolygon();
        changed();
    }

    // Rebuilds the polygon and requests a repaint once for all four values, where four SetValue
    // calls would do so four times.
    void Envel::SetValueS (int a, int d, int s, int r)
    {
        attack = (float) juce::jlimit (0, 127, a);
        decay = (float) juce::jlimit (0, 127, d);
        sustain = (float) juce::jlimit (0, 127, s);
        release = (float) juce::jlimit (0, 127, r);
        computePolygon();
        changed();
    }

    void Envel::ScaleMe (float s)
    {
        // Written as a negated comparison so that NaN is refused too. FindControl divides by the
        // scale, so it must stay finite and above 0.
        if (!(s > 0.0f) || !std::isfinite (s))
            return;

        scale = s;
        computePolygon();
        changed();
    }

    void Envel::setRepaintNow (bool shouldRepaintNow)
    {
        repaintNow = shouldRepaintNow;
        if (repaintNow && repaintPending)
        {
            repaintPending = false;
            repaint();
        }
    }

    void Envel::changed()
    {
        if (repaintNow)
            repaint();
        else
            repaintPending = true;
    }

    // Each point starts from the x of the one before, so a longer attack shifts everything to its
    // right. With all values at 127 the x positions are 16, 64, 112, about 149.8 and 197.8, which
    // still fits the background box ending at 222.
    void Envel::computePolygon()
    {
        const float bottom = top + height;
        // Full sustain rises 48 units to y = 22, staying 6 below the peak line at 16.
        const float sustainY = bottom - sustain * unit;
        const juce::Point<float> p0 (xOrigin, bottom);
        const juce::Point<float> p1 (p0.x + attack * unit, top);
        const juce::Point<float> p2 (p1.x + decay * unit, sustainY);
        const juce::Point<float> p3 (p2.x + sustainLength * unit, sustainY);
        const juce::Point<float> p4 (p3.x + release * unit, bottom);
        points = {p0 * scale, p1 * scale, p2 * scale, p3 * scale, p4 * scale};

        path.clear();
        path.startNewSubPath (points[0]);
        for (size_t i = 1; i < points.size(); ++i)
            path.lineTo (points[i]);
        path.closeSubPath();
    }

    int Envel::FindControl (float x, float y) const noexcept
    {
        // Back to design units, so the tolerance of 7 grows with the graph: at scale 2 it is 14
        // pixels.
        const float rx = x / scale, ry = y / scale;
        const auto p = [this] (int i) { return points[(size_t) i] / scale; };
        const float t = handleTolerance;

        auto near = [&] (juce::Point<float> a) { return a.x - t < rx && rx < a.x + t && a.y - t < ry && ry < a.y + t; };

        // The order settles overlaps: with decay 0 and full sustain the segment begins within
        // reach of the peak, and the peak wins.
        if (near (p (1)))
            return attackPeak;
        if (near (p (4)))
            return releaseEnd;
        if (p (2).x - t < rx && rx < p (3).x + t && p (2).y - t < ry && ry < p (2).y + t)
            return sustainSegment;
        return noHandle;
    }

    //==============================================================================
    void Envel::paint (juce::Graphics& g)
    {
        g.fillAll (frameColour);
        const auto box = backgroundBox * scale;
        art->drawEnvelopeBackground (g, box);

        g.setColour (fillColour);
        g.fillPath (path);
        g.setColour (lineColour);
        g.strokePath (path, juce::PathStrokeType (1.1f, juce::PathStrokeType::mitered));

        art->drawGlass (g, box, 0.2f);
    }

    void Envel::mouseMove (const juce::MouseEvent& e)
    {
        setMouseCursor (FindControl (e.position.x, e.position.y) != noHandle ? juce::MouseCursor::CrosshairCursor
                                                                             : juce::MouseCursor::NormalCursor);
    }

    void Envel::mouseDown (const juce::MouseEvent& e)
    {
        if (isPopupGesture (e.mods))
        {
            // Clears the handle so that drags following this press change nothing.
            handle = noHandle;
            action = enlargeRequested;
            sendChangeMessage();
            return;
        }

        handle = FindControl (e.position.x, e.position.y);
        if (handle == noHandle)
            return;

        pressPosition = lastDrag = e.position;
        // Drags are measured from these values and the press position, not from the previous
        // event, so rounding errors do not add up.
        atPress = getValues();
        action = handlePressed;
        sendChangeMessage();
    }

    void Envel::mouseDrag (const juce::MouseEvent& e)
    {
        if (isPopupGesture (e.mods) || handle == noHandle)
            return;

        const auto before = getValues();
        const float dx = e.position.x - pressPosition.x;
        // Reversed because y grows downwards: dragging up raises sustain.
        const float dy = pressPosition.y - e.position.y;

        if (e.position.x != lastDrag.x)
        {
            // One step per 1.5 pixels at every scale: 30 pixels to the right turn an attack of 30
            // into 50, and one of 120 into the limit 127.
            const float moved = (float) juce::roundToInt (dx / 1.5f);
            if (handle == attackPeak)
                attack = limited (atPress.attack + moved, maximumTimeValue);
            else if (handle == sustainSegment)
                decay = limited (atPress.decay + moved, maximumTimeValue);
            else
                release = limited (atPress.release + moved, maximumTimeValue);
        }

        if (e.position.y != lastDrag.y && handle == sustainSegment)
            sustain = limited (atPress.sustain + (float) juce::roundToInt (dy / 1.5f), maximumSustainValue);

        lastDrag = e.position;

        const auto now = getValues();
        // The values are whole steps, so exact comparison works, and a movement too small to
        // change a step sends no message.
        if (now.attack == before.attack && now.decay == before.decay && now.sustain == before.sustain &&
            now.release == before.release)
            return;

        attack = std::trunc (attack);
        decay = std::trunc (decay);
        sustain = std::trunc (sustain);
        release = std::trunc (release);
        computePolygon();
        repaint();
        action = valuesDragged;
        sendChangeMessage();
    }

    void Envel::mouseUp (const juce::MouseEvent& e)
    {
        if (isPopupGesture (e.mods))
            return;

        handle = noHandle;
        // Change messages are delivered later and pending ones are merged, so storing gestureEnded
        // at once could hide a valuesDragged not yet read. The delay gives that message time to
        // arrive.
        startTimer (100);
    }

    void Envel::timerCallback()
    {
        // The timer would otherwise repeat; one release reports one end.
        stopTimer();
        action = gestureEnded;
        sendChangeMessage();
    }
} // namespace korvane
