/*
 * Converts between notes and horizontal positions on a small picture of a keyboard, and paints
 * that picture. noteX and noteAt work from the same semitone offsets and octave width, one giving
 * a key's left edge and the other the key under a point. The painting code calls noteX at scale 1
 * and leaves the fitting to a transform, so drawn keys and hit areas agree. No state is kept
 * between calls.
 */
#include "keyboard/RangeStrip.h"

#include <cmath>

namespace korvane
{
    namespace
    {
        constexpr int whiteSemitones[7] = {0, 2, 4, 5, 7, 9, 11};
        constexpr int blackSemitones[5] = {1, 3, 6, 8, 10};
        // With a highest note of 127 this is 11, the last octave holding just 120 to 127.
        constexpr int octaves = RangeStrip::highestNote / 12 + 1; // the last one is partial
    }                                                             // namespace

    bool RangeStrip::isBlack (int note) noexcept
    {
        // The second modulo keeps negative notes in 0..11: -1 gives 11, not -1.
        const int semitone = ((note % 12) + 12) % 12;
        return semitone == 1 || semitone == 3 || semitone == 6 || semitone == 8 || semitone == 10;
    }

    float RangeStrip::noteX (int note, float scale) noexcept
    {
        note = juce::jlimit (0, highestNote, note);
        return scale * (semitoneOffsets[(size_t) (note % 12)] + octaveWidth * (float) (note / 12));
    }

    int RangeStrip::noteAt (float x, float y, float scale) noexcept
    {
        if (!(scale > 0.0f) || !std::isfinite (x) || !std::isfinite (y))
            return 0;

        const float designX = x / scale;
        if (designX < 0.0f)
            return 0;

        const int octave = (int) std::floor (designX / octaveWidth);
        if (octave >= octaves)
            return highestNote;

        const float inOctave = designX - octaveWidth * (float) octave;
        // A y above or below the strip counts as its top or bottom edge, so a drag that strays
        // vertically still finds a key.
        const float designY = juce::jlimit (0.0f, (float) designHeight, y / scale);

        // Black keys are tried first because they overlap the white ones; -1 means that none was
        // hit, or that the point lies below their fronts.
        int note = -1;
        if (designY < blackKeyHeight)
            for (const int semitone : blackSemitones)
            {
                const float left = semitoneOffsets[(size_t) semitone];
                if (inOctave >= left && inOctave < left + blackKeyWidth)
                    note = 12 * octave + semitone;
            }

        if (note < 0)
        {
            // In octave 5, white key 4 is semitone 7, giving note 67. The limit keeps the table
            // index valid should rounding put a point on the octave's right edge.
            const int white = juce::jlimit (0, 6, (int) std::floor (inOctave / whiteKeyWidth));
            note = 12 * octave + whiteSemitones[white];
        }

        // The top octave has positions beyond the last key: its A would be 129 and is brought back
        // to 127.
        return juce::jlimit (0, highestNote, note);
    }

    void RangeStrip::paintImage (juce::Image& image)
    {
        juce::Graphics g (image);
        paint (g, image.getBounds().toFloat());
    }

    void RangeStrip::paint (juce::Graphics& g, juce::Rectangle<float> area)
    {
        if (area.isEmpty())
            return;

        juce::Graphics::ScopedSaveState state (g);
        // Scales first, then moves to the area's corner, so everything below can use design units.
        // Width and height stretch independently, and the saved state undoes the transform on
        // return.
        g.addTransform (juce::AffineTransform::scale (area.getWidth() / (float) designWidth,
                                                      area.getHeight() / (float) designHeight)
                            .translated (area.getX(), area.getY()));

        const float h = (float) designHeight;
        g.setColour (juce::Colour (0xff0d0d0e));
        g.fillRect (0.0f, 0.0f, (float) designWidth, h);

        // White keys: ivory with a little shade towards the front edge.
        g.setGradientFill (
            juce::ColourGradient (juce::Colour (0xffe9e7e1), 0.0f, 0.0f, juce::Colour (0xffbdbbb5), 0.0f, h, false));
        for (int note = 0; note <= highestNote; ++note)
            if (!isBlack (note))
                g.fillRect (noteX (note, 1.0f), 0.0f, whiteKeyWidth, h);

        // Gaps between white keys; a stronger one at every C so the octaves read.
        for (int note = 0; note <= highestNote; ++note)
            if (!isBlack (note))
            {
                const bool octaveStart = note % 12 == 0;
                g.setColour (juce::Colour (octaveStart ? 0xff2a2a2c : 0xff77767a));
                g.fillRect (noteX (note, 1.0f), 0.0f, octaveStart ? 0.5f : 0.35f, h);
            }

        // Middle C gets a small amber mark.
        g.setColour (juce::Colour (0xffe0a030));
        // Half a key width less the 0.9 radius centres the dot on the key; its lower edge ends 1.6
        // units above the strip's front.
        g.fillEllipse (noteX (60, 1.0f) + whiteKeyWidth * 0.5f - 0.9f, h - 3.4f, 1.8f, 1.8f);

        // Drawn after the white keys and their gaps, which run the full height and would otherwise
        // show through the black keys.
        for (int note = 0; note <= highestNote; ++note)
            if (isBlack (note))
            {
                const float x = noteX (note, 1.0f);
                g.setColour (juce::Colour (0xff131314));
                g.fillRect (x, 0.0f, blackKeyWidth, blackKeyHeight);
                g.setColour (juce::Colour (0xff4a4a4e));
                g.fillRect (x + 0.4f, blackKeyHeight - 2.0f, blackKeyWidth - 0.8f, 1.2f);
            }

        // Past the last key (G of the top octave) the strip is a dark end block.
        const float end = noteX (highestNote, 1.0f) + whiteKeyWidth;
        g.setColour (juce::Colour (0xff0d0d0e));
        g.fillRect (end, 0.0f, (float) designWidth - end, h);

        // Comes last so that the thin shadow along the top edge darkens keys and end block alike.
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillRect (0.0f, 0.0f, (float) designWidth, 0.6f);
    }
} // namespace korvane
