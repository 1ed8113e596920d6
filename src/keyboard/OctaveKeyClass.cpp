/*
 * Shows which part of the note range the keys cover and lets the mouse move it. Presses and drags
 * both go through follow, which turns a pixel into a note with RangeStrip::noteAt and hands it to
 * PutValue, where the start note, the hub and the listeners are updated. paint places the window
 * with RangeStrip::noteX, so picture and mouse share one geometry.
 */
#include "keyboard/OctaveKeyClass.h"

#include "device/MidiCntrState.h"
#include "keyboard/RangeStrip.h"

#include <cmath>

namespace korvane
{
    OctaveKeyClass::OctaveKeyClass (MidiCntrState& hubToUse, int length)
        : hub (hubToUse), startNote (juce::jlimit (0, highestStart, hubToUse.keyOctave * 12)),
          windowLength (juce::jmax (1, length))
    {
        setWantsKeyboardFocus (false);
        setMouseClickGrabsKeyboardFocus (false);
        setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
        setSize (designWidth, designHeight);
    }

    OctaveKeyClass::~OctaveKeyClass() = default;

    void OctaveKeyClass::PutValue (int note)
    {
        // Rounds down to a C, then limits: 67 gives 60, while 127 gives 120 and ends at 72. The
        // hub is written before the early return, so its octave is brought back into step even
        // when the window stays put.
        const int start = juce::jlimit (0, highestStart, (juce::jmax (0, note) / 12) * 12);
        hub.keyOctave = start / 12;
        if (start == startNote)
            return;
        startNote = start;
        repaint();
        sendChangeMessage();
    }

    void OctaveKeyClass::ScaleMe (float s, int x, int y, int w, int h)
    {
        if (!(s > 0.0f) || !std::isfinite (s))
            return;
        scale = s;
        setBounds ((int) ((float) x * s), (int) ((float) y * s), (int) ((float) w * s), (int) ((float) h * s));
        repaint();
    }

    void OctaveKeyClass::paint (juce::Graphics& g)
    {
        const auto area = getLocalBounds().toFloat();
        art->drawRangeStrip (g, area, RangeStrip::paintImage);

        const float left = RangeStrip::noteX (startNote, area.getWidth() / (float) designWidth);
        const int endNote = startNote + windowLength;
        // A 65-note window from 72 would end at 137. noteX limits its argument to the highest
        // note, which would leave the last key shaded, so the full width is used instead.
        const float right = endNote > RangeStrip::highestNote
                                ? area.getWidth()
                                : RangeStrip::noteX (endNote, area.getWidth() / (float) designWidth);
        g.setColour (juce::Colour (0x66000000));
        g.fillRect (area.withRight (left));
        g.fillRect (area.withLeft (right));

        // The window the keys cover, outlined so it reads at small sizes too.
        g.setColour (juce::Colour (0xffe0a030));
        g.drawRect (juce::Rectangle<float> (left, 0.0f, right - left, area.getHeight()),
                    juce::jmax (1.0f, area.getHeight() / 12.0f));
    }

    void OctaveKeyClass::follow (const juce::MouseEvent& e)
    {
        if (e.position.x < 0.0f || e.position.x >= (float) getWidth())
            return;

        // The click lands one octave into the window, where the hand expects
        // the keys' lowest C to be played from.
        const float stripScale = (float) getWidth() / (float) designWidth;
        // A press on note 64 becomes 52 here and starts the window at 48; one within the first
        // octave goes negative and gives 0.
        const float x = e.position.x - RangeStrip::octaveWidth * stripScale;
        PutValue (x < 0.0f ? 0 : RangeStrip::noteAt (x, (float) getHeight(), stripScale));
    }

    void OctaveKeyClass::mouseDown (const juce::MouseEvent& e)
    {
        follow (e);
    }

    void OctaveKeyClass::mouseDrag (const juce::MouseEvent& e)
    {
        follow (e);
    }
} // namespace korvane
