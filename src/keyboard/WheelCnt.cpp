/*
 * Turns drags and mouse wheel steps into a clamped value, a picture frame and a MIDI message. All
 * value changes pass through SetValue, which updates value and frame together, sends only when
 * asked and then notifies the change listeners. Letting go of the pitch wheel sends it back to its
 * starting value through the same path.
 */
#include "keyboard/WheelCnt.h"

#include "device/MidiCntrState.h"

#include <cmath>

namespace korvane
{
    namespace
    {
        constexpr int modulationController = 1;
        constexpr int pitchBendPerStep = 128; // 7-bit wheel value to 14-bit pitch bend
        constexpr int highestPitchBend = 16383;
    } // namespace

    // The maximum is kept at least one above the minimum so that the limits are never reversed.
    // frameStep and rest read maximum and value, which are declared, and so initialised, before
    // them.
    WheelCnt::WheelCnt (MidiCntrState& hubToUse, int minimumValue, int maximumValue, int startValue, bool isPitch)
        : hub (hubToUse), minimum ((float) minimumValue), maximum ((float) juce::jmax (minimumValue + 1, maximumValue)),
          value ((float) juce::jlimit (minimumValue, juce::jmax (minimumValue + 1, maximumValue), startValue)),
          frameStep ((float) (StsResor::wheelFrames - 1) / maximum), pitch (isPitch), rest ((int) value)
    {
        // The frame counts from value 0, not from minimum; the maximum belongs to the last frame.
        frame = (int) (frameStep * value);
        // The host keeps the computer keyboard: a click on a wheel must not take it.
        setWantsKeyboardFocus (false);
        setMouseClickGrabsKeyboardFocus (false);
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    WheelCnt::~WheelCnt() = default;

    void WheelCnt::SetValue (int v, bool send)
    {
        const float clamped = (float) juce::jlimit ((int) minimum, (int) maximum, v);
        if (clamped == value)
            return;

        value = clamped;
        frame = (int) (frameStep * value);

        if (send)
        {
            const int channel = hub.midiChannel.load();
            // A value of 64 is sent as 64 * 128 = 8192, the centre of the 14-bit range.
            if (pitch)
                hub.Send_PchBn_Message (channel, juce::jlimit (0, highestPitchBend, (int) value * pitchBendPerStep),
                                        true, true);
            else
                hub.Send_CC_Message (channel, modulationController, juce::jlimit (0, 127, (int) value), true, true);
        }
        repaint();
        sendChangeMessage();
    }

    void WheelCnt::setPosition (int x, int y, int w, int h)
    {
        position = {x, y, w, h};
        ScaleMe (scale);
    }

    void WheelCnt::ScaleMe (float s)
    {
        if (!(s > 0.0f) || !std::isfinite (s))
            return;
        scale = s;
        setBounds ((int) ((float) position.getX() * s), (int) ((float) position.getY() * s),
                   (int) ((float) position.getWidth() * s), (int) ((float) position.getHeight() * s));
    }

    void WheelCnt::paint (juce::Graphics& g)
    {
        art->drawWheel (g, getLocalBounds().toFloat(), frame, pitch);
    }

    void WheelCnt::mouseDown (const juce::MouseEvent& e)
    {
        dragStartY = e.getPosition().y;
        dragStartValue = value;
    }

    // Measured from the press, not from the last event: a start at 64 and 10 pixels up give 74,
    // and overshoot past a limit has to be dragged back first.
    void WheelCnt::mouseDrag (const juce::MouseEvent& e)
    {
        // One step per pixel upwards, at every scale: the travel stays the same for the hand.
        SetValue ((int) dragStartValue + dragStartY - e.getPosition().y, true);
    }

    void WheelCnt::mouseUp (const juce::MouseEvent&)
    {
        // A click that left the wheel at rest sends nothing, as SetValue ignores an unchanged
        // value.
        if (pitch)
            SetValue (rest, true);
    }

    void WheelCnt::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
    {
        if (wheel.deltaY == 0.0f)
            return;
        SetValue ((int) value + (wheel.deltaY > 0.0f ? 1 : -1), true);
    }
} // namespace korvane
