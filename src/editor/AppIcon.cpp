/*
 * Paints a synthesizer-style icon in layers from back to front, so each later shape covers part of
 * the one before it and the drawing order matters. Nearly every length is a fraction of the
 * shorter side of the given bounds, which lets one set of proportions serve all sizes, with
 * minimum pixel sizes for fine details. The image maker runs the same drawing code on a new
 * bitmap, so both routes give the same picture.
 */
#include "editor/AppIcon.h"

namespace korvane
{
    void AppIcon::draw (juce::Graphics& g, juce::Rectangle<float> bounds)
    {
        const float s = juce::jmin (bounds.getWidth(), bounds.getHeight());
        // In bounds that aren't square, the square is centred and the ends of the longer side stay
        // unpainted.
        const auto box = juce::Rectangle<float> (s, s).withCentre (bounds.getCentre());
        const float corner = s * 0.16f;

        // The wooden cheeks show as the rounded square's left and right edges.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff7a4a26), box.getX(), box.getY(),
                                                 juce::Colour (0xff4a2a14), box.getRight(), box.getBottom(), false));
        g.fillRoundedRectangle (box, corner);

        // Only the sides are trimmed, by a tenth each, leaving a panel 0.8 s wide at full height.
        const auto panel = box.reduced (s * 0.1f, 0.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3c3f44), panel.getX(), panel.getY(),
                                                 juce::Colour (0xff17181a), panel.getX(), panel.getBottom(), false));
        g.fillRect (panel);

        // The knob: a dark body, the value arc and the pointer at about two o'clock.
        const auto knob =
            juce::Rectangle<float> (s * 0.56f, s * 0.56f).withCentre ({box.getCentreX(), box.getY() + s * 0.42f});
        const float start = juce::MathConstants<float>::pi * -0.75f, end = juce::MathConstants<float>::pi * 0.75f;
        // JUCE measures arc angles clockwise from twelve o'clock, so the sweep runs from -135 to
        // 135 degrees and 0.72 of it lands at -135 + 270 * 0.72 = 59.4 degrees.
        const float value = start + (end - start) * 0.72f;

        juce::Path track;
        track.addCentredArc (knob.getCentreX(), knob.getCentreY(), knob.getWidth() * 0.5f, knob.getHeight() * 0.5f,
                             0.0f, start, end, true);
        const juce::PathStrokeType arcStroke (juce::jmax (1.0f, s * 0.06f), juce::PathStrokeType::curved,
                                              juce::PathStrokeType::rounded);
        g.setColour (juce::Colour (0xff101010));
        g.strokePath (track, arcStroke);

        juce::Path arc;
        arc.addCentredArc (knob.getCentreX(), knob.getCentreY(), knob.getWidth() * 0.5f, knob.getHeight() * 0.5f, 0.0f,
                           start, value, true);
        g.setColour (juce::Colour (0xffe8a030));
        g.strokePath (arc, arcStroke);

        // The body is 0.56 s - 2 * 0.085 s = 0.39 s across, which leaves a ring of panel visible
        // between it and the arc.
        const auto body = knob.reduced (s * 0.085f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5a5d62), body.getX(), body.getY(),
                                                 juce::Colour (0xff1c1d1f), body.getRight(), body.getBottom(), false));
        g.fillEllipse (body);
        g.setColour (juce::Colour (0xff0a0a0a));
        g.drawEllipse (body, juce::jmax (0.5f, s * 0.012f));

        const auto centre = body.getCentre();
        const float radius = body.getWidth() * 0.5f;
        // Sine goes with x and negated cosine with y because angle zero points up while y grows
        // downwards; this keeps the pointer in line with the arc's end.
        const juce::Point<float> tip (centre.x + std::sin (value) * radius * 0.85f,
                                      centre.y - std::cos (value) * radius * 0.85f);
        const juce::Point<float> root (centre.x + std::sin (value) * radius * 0.25f,
                                       centre.y - std::cos (value) * radius * 0.25f);
        g.setColour (juce::Colours::white);
        g.drawLine ({root, tip}, juce::jmax (1.0f, s * 0.045f));

        // Eight voice lights: the instrument's eight voices.
        const float lightRow = box.getY() + s * 0.82f;
        const float step = panel.getWidth() / 8.0f;
        // At s = 16 a step is 1.6 pixels and 0.55 of it only 0.88, so the 1.5 minimum applies.
        const float lightSize = juce::jmax (1.5f, step * 0.55f);
        for (int voice = 0; voice < 8; ++voice)
        {
            // The added half centres each light in its own eighth of the panel.
            const auto light = juce::Rectangle<float> (lightSize, lightSize)
                                   .withCentre ({panel.getX() + step * ((float) voice + 0.5f), lightRow});
            g.setColour (voice < 5 ? juce::Colour (0xffff3b1f) : juce::Colour (0xff5a1a12));
            g.fillEllipse (light);
        }
    }

    juce::Image AppIcon::make (int size)
    {
        // A size of zero or less gives a 1 x 1 image, and clearing it first keeps the area outside
        // the rounded corners transparent.
        juce::Image image (juce::Image::ARGB, juce::jmax (1, size), juce::jmax (1, size), true);
        juce::Graphics g (image);
        draw (g, image.getBounds().toFloat());
        return image;
    }
} // namespace korvane
