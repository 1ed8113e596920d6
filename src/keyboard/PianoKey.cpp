#include "keyboard/PianoKey.h"

#include "device/MidiCntrState.h"

#include <cmath>

namespace korvane
{
    namespace
    {
        constexpr float velocityPerUnit = 1.27f;
        constexpr float whiteDeadZone = 52.0f; // the top of a white key, under the black keys' fronts
    }                                          // namespace

    PianoKey::PianoKey (MidiCntrState& hubToUse, int keyIndex)
        : hub (hubToUse), index (keyIndex), kind (kindOf (keyIndex))
    {
        setOpaque (kind == whiteKey);
        setInterceptsMouseClicks (false, false);
        setWantsKeyboardFocus (false);
    }

    PianoKey::~PianoKey() = default;

    PianoKey::Kind PianoKey::kindOf (int keyIndex) noexcept
    {
        switch (((keyIndex % 12) + 12) % 12)
        {
        case 1:
        case 3:
        case 6:
        case 8:
        case 10:
            return blackKey;
        default:
            return whiteKey;
        }
    }

    int PianoKey::GetVelocity (int y) const
    {
        // In design units, so that a key plays the same at every window size.
        const float designY = (float) y / scale;
        if (designY > (float) StsResor::whiteKeyHeight)
            return -1;

        float v = 100.0f;
        if (kind == whiteKey)
            v = juce::jmax (0.0f, designY - whiteDeadZone);
        else if (kind == blackKey)
            v = designY <= (float) StsResor::blackKeyHeight ? juce::jmax (0.0f, designY) : 127.0f;

        return juce::jlimit (positionVelocityLimit, 127, (int) (v * velocityPerUnit));
    }

    void PianoKey::NoteON (int y)
    {
        if (pressed)
            return;

        int v = juce::jlimit (0, 127, hub.keyVelocity);
        if (v <= positionVelocityLimit)
            v = GetVelocity (y);
        if (v < 0)
            return;

        const int note = hub.keyOctave * 12 + index;
        if (note < 0 || note > 127)
            return;

        soundingChannel = hub.midiChannel.load();
        soundingNote = note;
        velocity = v;
        pressed = true;
        hub.Send_NoteOn_Message (soundingChannel, note, v, true, false);
        startTimer (pressRepaintMs);
    }

    void PianoKey::NoteOFF()
    {
        if (!pressed)
            return;

        // The note this key started, on its channel: the octave or channel
        // may have changed while it was held.
        hub.Send_NoteOff_Message (soundingChannel, soundingNote, true, false);
        soundingNote = -1;
        pressed = false;
        startTimer (releaseRepaintMs);
    }

    void PianoKey::ScaleMe (float s)
    {
        if (s > 0.0f && std::isfinite (s))
            scale = s;
    }

    void PianoKey::timerCallback()
    {
        stopTimer();
        if (repaintDue())
            repaint();
    }

    void PianoKey::paint (juce::Graphics& g)
    {
        paintedPressed = pressed;
        if (kind == whiteKey)
        {
            // Whole pixels of the pad may leave a sliver beside the image: the gap colour.
            g.fillAll (juce::Colour (0xff111111));
            art->Paint_Key_White (g, scale, pressed);
        }
        else
            art->Paint_Key_Black (g, scale, pressed);
    }
} // namespace korvane
