#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace korvane
{
    /** The small picture of the whole MIDI range (notes 0..127 as 75 white keys
        and their black keys) that the split-point strip and the octave strip
        show, and where each note lies in it. The picture is 269 x 18 design
        pixels; an octave is 25 of them, a white key 3.573.

        The strips place their markers with noteX and read the pointer with
        noteAt, and the picture is drawn from the same numbers, so a marker
        always sits on its key. Pure functions; any thread. */
    class RangeStrip final
    {
    public:
        static constexpr int designWidth = 269;
        static constexpr int designHeight = 18;
        static constexpr int highestNote = 127;
        static constexpr float octaveWidth = 25.0f;
        static constexpr float whiteKeyWidth = 3.573f;
        static constexpr float blackKeyWidth = 2.3f;
        static constexpr float blackKeyHeight = 11.0f;

        /** The left edge of each semitone's key within its octave, in design
            pixels (a black key is centred on the line between its white keys). */
        static constexpr std::array<float, 12> semitoneOffsets{
            0.0f,                                        // C
            1.0f * whiteKeyWidth - 0.5f * blackKeyWidth, // C#
            1.0f * whiteKeyWidth,                        // D
            2.0f * whiteKeyWidth - 0.5f * blackKeyWidth, // D#
            2.0f * whiteKeyWidth,                        // E
            3.0f * whiteKeyWidth,                        // F
            4.0f * whiteKeyWidth - 0.5f * blackKeyWidth, // F#
            4.0f * whiteKeyWidth,                        // G
            5.0f * whiteKeyWidth - 0.5f * blackKeyWidth, // G#
            5.0f * whiteKeyWidth,                        // A
            6.0f * whiteKeyWidth - 0.5f * blackKeyWidth, // A#
            6.0f * whiteKeyWidth                         // B
        };

        static bool isBlack (int note) noexcept;

        /** The left edge of note's key in pixels of a strip drawn at scale
            (note limited to 0..127). */
        static float noteX (int note, float scale) noexcept;

        /** The note under (x, y), pixels of a strip drawn at scale: a black key
            in the upper part of the strip, else the white key under x. Points
            left of the strip give 0, right of it 127; y is taken inside the
            strip. A scale that is not above 0 gives 0. */
        static int noteAt (float x, float y, float scale) noexcept;

        /** Draws the picture stretched into area. */
        static void paint (juce::Graphics& g, juce::Rectangle<float> area);

        /** Draws the picture filling image (the art cache's painter). */
        static void paintImage (juce::Image& image);

        RangeStrip() = delete;
    };
} // namespace korvane
