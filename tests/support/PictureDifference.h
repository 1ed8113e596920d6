#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>

namespace korvane::test
{
    /** How far two pictures of one size are apart: the mean and the largest
        difference of a colour channel over all pixels. */
    struct PictureDifference
    {
        double mean = 0.0;
        int worst = 0;

        /** Within the art's tolerance: anti-aliasing may differ slightly. */
        bool withinArtTolerance() const noexcept { return mean < 1.5 && worst < 64; }
    };

    inline PictureDifference differenceOf (const juce::Image& a, const juce::Image& b)
    {
        PictureDifference d;
        double sum = 0.0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                const int channel = juce::jmax (std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                                std::abs (p.getBlue() - q.getBlue()));
                sum += channel;
                d.worst = juce::jmax (d.worst, channel);
            }
        d.mean = a.getWidth() * a.getHeight() > 0 ? sum / (a.getWidth() * a.getHeight()) : 0.0;
        return d;
    }
} // namespace korvane::test
