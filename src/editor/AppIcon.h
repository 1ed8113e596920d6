#pragma once

#include <juce_graphics/juce_graphics.h>

namespace korvane
{
    /** The application's icon, drawn by code like the rest of the art: a
        dark panel between wooden cheeks with one knob and a row of eight
        voice lights, readable from 16 to 512 pixels. The desktop entry of the
        packages and the standalone's window use it. */
    struct AppIcon
    {
        /** The icon drawn into bounds (square looks best). */
        static void draw (juce::Graphics& g, juce::Rectangle<float> bounds);

        /** The icon as a square ARGB image of size x size pixels. */
        static juce::Image make (int size);
    };
} // namespace korvane
