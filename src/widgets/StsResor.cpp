/*
 * Paints knobs, lights, buttons, sliders, keys and wheels in code and keeps the results as images,
 * so a repaint is mostly a copy. Each draw method turns its area into device pixels with
 * pixelSizeFor, packs its state into a variant number and asks image for the picture, which runs a
 * painter only on a cache miss. Then blit puts it on screen, while knobs and LEDs go through
 * blitResampledOnce, which also caches the resampled picture. Neither cache is locked here, so
 * drawing calls must not run at the same time.
 */
#include "widgets/StsResor.h"

#include <cmath>
#include <cstring>

namespace korvane
{
    namespace
    {
        // These numbers are the first part of the cache keys. The painter itself is not in the
        // key, so two painters sharing a number would be handed each other's images.
        enum Art
        {
            knobArt = 1,
            ledLitArt,
            ledDarkArt,
            lcdArt,
            buttonArt,
            arrowArt,
            checkArt,
            sliderBarArt,
            verticalSliderArt,
            titleButtonsArt,
            whiteKeyArt,
            blackKeyArt,
            wheelArt
        };

        constexpr float pi = juce::MathConstants<float>::pi;

        // The knob's pointer sweeps 270 degrees, from 7:30 to 4:30.
        constexpr float knobStartAngle = -0.75f * pi;
        // Angles run clockwise from straight up, so the sweep goes from -0.75 pi at the first
        // frame to +0.75 pi at the last.
        constexpr float knobSweep = 1.5f * pi;

        // Draws one knob position into a square box. All sizes are fractions of half the box
        // width, so the knob keeps its proportions at any pixel size, and the jmax floors keep
        // thin lines visible on tiny knobs.
        void paintKnobFrame (juce::Graphics& g, juce::Rectangle<float> box, int frame)
        {
            const auto centre = box.getCentre();
            const float radius = box.getWidth() * 0.5f;
            // Dividing by knobFrames - 1 makes the last frame land exactly on the end of the
            // sweep; dividing by knobFrames would stop one step short.
            const float angle = knobStartAngle + knobSweep * (float) frame / (float) (StsResor::knobFrames - 1);

            // Value ring: a dim track with the travelled part lit.
            const float ringRadius = radius * 0.86f;
            const float ringWidth = juce::jmax (1.0f, radius * 0.13f);
            juce::Path track, travelled;
            track.addCentredArc (centre.x, centre.y, ringRadius, ringRadius, 0.0f, knobStartAngle,
                                 knobStartAngle + knobSweep, true);
            travelled.addCentredArc (centre.x, centre.y, ringRadius, ringRadius, 0.0f, knobStartAngle, angle, true);
            const juce::PathStrokeType ringStroke (ringWidth, juce::PathStrokeType::curved, juce::PathStrokeType::butt);
            g.setColour (juce::Colour (0xff101214));
            g.strokePath (track, ringStroke);
            // At frame 0 the travelled arc starts and ends at the same angle, so there is nothing
            // to light.
            if (frame > 0)
            {
                g.setColour (juce::Colour (0xfff0a030));
                g.strokePath (travelled, ringStroke);
            }

            // Body: a dark knurled cap lit from the top left.
            const float bodyRadius = radius * 0.68f;
            const auto body = juce::Rectangle<float> (bodyRadius * 2.0f, bodyRadius * 2.0f).withCentre (centre);
            g.setColour (juce::Colours::black.withAlpha (0.55f));
            // The drop shadow is a slightly larger disc moved down by 5% of the radius. It must
            // come before the body, which covers all but its rim.
            g.fillEllipse (body.translated (0.0f, radius * 0.05f).expanded (radius * 0.03f));
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff6a6e74), body.getX(), body.getY(),
                                                     juce::Colour (0xff1d1f22), body.getRight(), body.getBottom(),
                                                     false));
            g.fillEllipse (body);
            const auto cap = body.reduced (bodyRadius * 0.16f);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff44484e), cap.getX(), cap.getY(),
                                                     juce::Colour (0xff26282c), cap.getRight(), cap.getBottom(),
                                                     false));
            g.fillEllipse (cap);
            g.setColour (juce::Colour (0xff0c0d0e));
            g.drawEllipse (body, juce::jmax (0.6f, radius * 0.03f));

            // Pointer: a white line from near the centre to the rim.
            const juce::Point<float> direction (std::sin (angle), -std::cos (angle));
            const auto inner = centre + direction * (bodyRadius * 0.3f);
            const auto outer = centre + direction * (bodyRadius * 0.95f);
            g.setColour (juce::Colours::white);
            g.drawLine ({inner, outer}, juce::jmax (1.2f, radius * 0.09f));
        }

        // Lays all knob positions side by side in one image, frame 0 at the left. Each tile is a
        // square as high as the strip; if the spacing is wider than that, the rest of the tile
        // stays clear.
        void paintKnobStrip (juce::Graphics& g, int width, int height, juce::uint32)
        {
            // knobStrip makes the width an exact multiple of knobFrames, so this division gives
            // back the spacing that drawKnob uses to cut out a tile.
            const int spacing = width / StsResor::knobFrames;
            for (int frame = 0; frame < StsResor::knobFrames; ++frame)
                paintKnobFrame (
                    g, juce::Rectangle<float> ((float) (frame * spacing), 0.0f, (float) height, (float) height), frame);
        }

        // Both LED states share this geometry, so a light does not shift or change size when it
        // switches. Only the glow, the lens colours and the strength of the highlight depend on
        // lit.
        void paintLed (juce::Graphics& g, int width, int height, juce::uint32 argb, bool lit)
        {
            const auto colour = juce::Colour (argb);
            const auto area = juce::Rectangle<float> ((float) width, (float) height);
            // Sizing by the shorter side keeps the lens round in an oblong area. In a 30 by 20
            // area the size is 20, the lens is 12.4 across and the glow reaches 10 from the
            // centre.
            const float size = juce::jmin (area.getWidth(), area.getHeight());
            const auto lens = juce::Rectangle<float> (size * 0.62f, size * 0.62f).withCentre (area.getCentre());

            if (lit)
            {
                // Soft glow around the lens.
                juce::ColourGradient glow (colour.withAlpha (0.55f), area.getCentreX(), area.getCentreY(),
                                           colour.withAlpha (0.0f), area.getCentreX() + size * 0.5f, area.getCentreY(),
                                           true);
                // The glow fades to zero alpha at half the size, which is the edge of the disc
                // filled below, so no hard rim shows against the background.
                g.setGradientFill (glow);
                g.fillEllipse (juce::Rectangle<float> (size, size).withCentre (area.getCentre()));
            }

            g.setColour (juce::Colour (0xff0b0b0c));
            // The dark bezel is a disc 7% of the size larger on each side; the lens painted over
            // it leaves only a ring.
            g.fillEllipse (lens.expanded (size * 0.07f));

            const auto centreColour =
                lit ? colour.brighter (0.6f) : colour.darker (2.2f).withMultipliedSaturation (0.5f);
            // The unlit lens keeps a trace of its own hue, darkened and less saturated, so an
            // LED's colour can still be told when it is off.
            const auto edgeColour = lit ? colour : colour.darker (3.5f).withMultipliedSaturation (0.4f);
            g.setGradientFill (juce::ColourGradient (centreColour, lens.getCentreX(), lens.getCentreY(), edgeColour,
                                                     lens.getRight(), lens.getCentreY(), true));
            g.fillEllipse (lens);

            // Specular highlight, fainter when dark.
            const auto shine =
                lens.reduced (lens.getWidth() * 0.28f).translated (-lens.getWidth() * 0.12f, -lens.getHeight() * 0.14f);
            g.setColour (juce::Colours::white.withAlpha (lit ? 0.7f : 0.22f));
            // withHeight keeps the top edge and lowers the bottom one, which turns the round shine
            // into a flat ellipse near the top of the lens.
            g.fillEllipse (shine.withHeight (shine.getHeight() * 0.6f));
        }

        // The lit and dark painters are separate because the variant is filled by the colour:
        // image tells the two states apart by ledLitArt and ledDarkArt.
        void paintLedLit (juce::Graphics& g, int w, int h, juce::uint32 argb)
        {
            paintLed (g, w, h, argb, true);
        }
        void paintLedDark (juce::Graphics& g, int w, int h, juce::uint32 argb)
        {
            paintLed (g, w, h, argb, false);
        }

        // Paints the display from back to front: dark surround, glass, reflection, then the end
        // cap, which covers the right end of the glass. The variant is unused because the look
        // depends on size alone.
        void paintLcd (juce::Graphics& g, int width, int height, juce::uint32)
        {
            const auto area = juce::Rectangle<float> ((float) width, (float) height);
            // The corner is 20% of the height up to 3 pixels: a height of 10 gives 2, and from 15
            // upwards it stays at 3.
            const float corner = juce::jmin (3.0f, area.getHeight() * 0.2f);
            g.setColour (juce::Colour (0xff050607));
            g.fillRoundedRectangle (area, corner);

            // Glass: dark teal with a faint top reflection.
            const auto glass = area.reduced (juce::jmax (1.0f, area.getHeight() * 0.08f));
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff13302f), glass.getX(), glass.getY(),
                                                     juce::Colour (0xff071414), glass.getX(), glass.getBottom(),
                                                     false));
            g.fillRoundedRectangle (glass, corner * 0.7f);
            g.setColour (juce::Colours::white.withAlpha (0.06f));
            g.fillRect (glass.withHeight (glass.getHeight() * 0.4f));

            // End cap at the right (14 of 200 design pixels).
            const float capWidth = area.getWidth() * 14.0f / 200.0f;
            const auto cap = area.withLeft (area.getRight() - capWidth);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3b3f44), cap.getX(), cap.getY(),
                                                     juce::Colour (0xff1a1c1f), cap.getX(), cap.getBottom(), false));
            g.fillRoundedRectangle (cap, corner);
            g.setColour (juce::Colour (0xff000000));
            g.drawLine (cap.getX(), cap.getY(), cap.getX(), cap.getBottom(), 1.0f);
        }

        // Button variant: face (bits 0..1), down (bit 2), hover (bit 3); the tint sits in the key's colour slot.
        void paintButton (juce::Graphics& g, int width, int height, juce::uint64 variant)
        {
            // The face takes just two bits, so ButtonFace values must stay within 0..3; a larger
            // one would run into the down bit.
            const auto face = (StsResor::ButtonFace) (variant & 3);
            const bool down = (variant & 4) != 0;
            const bool hover = (variant & 8) != 0;
            const auto tint = juce::Colour ((juce::uint32) (variant >> 32));
            // Half a pixel of inset puts the one pixel outline on pixel centres, so it stays sharp
            // and inside the image.
            const auto area = juce::Rectangle<float> ((float) width, (float) height).reduced (0.5f);
            const float corner = juce::jmin (4.0f, area.getHeight() * 0.22f);

            // The tint counts only for the coloured face. The other faces use fixed greys, and
            // drawButton leaves their tint bits at zero.
            auto base = face == StsResor::ButtonFace::coloured ? tint : juce::Colour (0xff3a3d42);
            if (face == StsResor::ButtonFace::picture)
                base = juce::Colour (0xff2c2f34);
            if (hover)
                base = base.brighter (0.18f);

            // Pressing turns the shading round. A raised button is lighter at the top than at the
            // bottom; a pressed one is darker at the top, as if the upper edge threw a shadow into
            // it.
            const auto top = down ? base.darker (0.35f) : base.brighter (0.25f);
            const auto bottom = down ? base.darker (0.1f) : base.darker (0.45f);
            g.setGradientFill (juce::ColourGradient (top, 0.0f, area.getY(), bottom, 0.0f, area.getBottom(), false));
            g.fillRoundedRectangle (area, corner);

            g.setColour (juce::Colour (0xff09090a));
            g.drawRoundedRectangle (area, corner, 1.0f);
            // The highlight under the top edge belongs to a raised button only. It starts and ends
            // one corner radius in, so it does not stick out past the rounding.
            if (!down)
            {
                g.setColour (juce::Colours::white.withAlpha (hover ? 0.32f : 0.18f));
                g.drawLine (area.getX() + corner, area.getY() + 1.5f, area.getRight() - corner, area.getY() + 1.5f,
                            1.0f);
            }
        }

        // Bit 0 of the variant is up and bit 1 is pressed. The background comes from paintButton
        // and the triangle goes on top.
        void paintArrow (juce::Graphics& g, int width, int height, juce::uint32 variant)
        {
            const bool up = (variant & 1) != 0;
            const bool pressed = (variant & 2) != 0;
            // The bit layouts differ: pressed is bit 1 here, but paintButton expects down in bit
            // 2, so the flag is translated rather than passed on.
            paintButton (g, width, height, pressed ? 4u : 0u);

            // The inset is 30% of the height on all four sides, which leaves an 8 by 8 triangle
            // box in a 20 by 20 button.
            const auto area = juce::Rectangle<float> ((float) width, (float) height).reduced ((float) height * 0.3f);
            juce::Path arrow;
            if (up)
                arrow.addTriangle (area.getCentreX(), area.getY(), area.getRight(), area.getBottom(), area.getX(),
                                   area.getBottom());
            else
                arrow.addTriangle (area.getX(), area.getY(), area.getRight(), area.getY(), area.getCentreX(),
                                   area.getBottom());
            g.setColour (pressed ? juce::Colour (0xfff0a030) : juce::Colour (0xffdadada));
            g.fillPath (arrow);
        }

        // Bit 0 of the variant is ticked, bit 1 is pressed and bit 2 picks the light colours. The
        // order must match the one packed in drawCheckBox.
        void paintCheckBox (juce::Graphics& g, int width, int height, juce::uint32 variant)
        {
            const bool ticked = (variant & 1) != 0;
            const bool pressed = (variant & 2) != 0;
            const bool light = (variant & 4) != 0;
            const float size = (float) juce::jmin (width, height);
            // The box is a square on the shorter side, centred in the area. It is pulled in by at
            // least half a pixel so that the outline is not cut at the image edge.
            const auto box = juce::Rectangle<float> (size, size)
                                 .withCentre ({width * 0.5f, height * 0.5f})
                                 .reduced (juce::jmax (0.5f, size * 0.06f));
            const float corner = size * 0.18f;

            const auto fill = light ? juce::Colour (0xffe8e8e8) : juce::Colour (0xff1b1d20);
            g.setColour (pressed ? fill.darker (0.25f) : fill);
            g.fillRoundedRectangle (box, corner);
            g.setColour (light ? juce::Colour (0xff5a5a5a) : juce::Colour (0xff8a8f96));
            g.drawRoundedRectangle (box, corner, juce::jmax (1.0f, size * 0.07f));

            if (ticked)
            {
                // The tick is drawn inside the middle 56% of the box: from the left at half
                // height, down to the bottom 38% of the way across, then up to the top right
                // corner.
                const auto mark = box.reduced (box.getWidth() * 0.22f);
                juce::Path tick;
                tick.startNewSubPath (mark.getX(), mark.getCentreY());
                tick.lineTo (mark.getX() + mark.getWidth() * 0.38f, mark.getBottom());
                tick.lineTo (mark.getRight(), mark.getY());
                g.setColour (light ? juce::Colour (0xff1a6fb3) : juce::Colour (0xfff0a030));
                g.strokePath (tick, juce::PathStrokeType (juce::jmax (1.5f, size * 0.14f), juce::PathStrokeType::curved,
                                                          juce::PathStrokeType::rounded));
            }
        }

        // The 200 x 18 bar: arrows at 0..17 and 183..199, the bar between.
        void paintSliderBar (juce::Graphics& g, int width, int height, juce::uint32 variant)
        {
            // Undoes the +1 of drawSliderBar: variants 0, 1 and 2 become -1 for the left arrow, 0
            // for none and +1 for the right arrow.
            const int pressedArrow = (int) (variant & 3) - 1;
            // Horizontal measures are given for a width of 200 and scaled by sx; vertical ones are
            // given for a height of 18 and scaled by h / 18.
            const float sx = (float) width / 200.0f;
            const float h = (float) height;

            g.setColour (juce::Colour (0xff2a2c30));
            g.fillRect (0.0f, 0.0f, (float) width, h);

            // The bar fills what the two 18 wide arrow boxes leave, 200 - 36 = 164, with a margin
            // of 2 above and below. At 200 by 18 it is 164 by 14.
            const auto bar = juce::Rectangle<float> (18.0f * sx, 2.0f * h / 18.0f, 164.0f * sx, h - 4.0f * h / 18.0f);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff49b4d6), 0.0f, bar.getY(),
                                                     juce::Colour (0xff1f7594), 0.0f, bar.getBottom(), false));
            g.fillRect (bar);

            // Draws one end button in the given box. Both ends share it, so they differ only in
            // the direction of the triangle and the pressed colours.
            auto drawArrow = [&] (juce::Rectangle<float> box, bool pointsLeft, bool pressed)
            {
                g.setColour (pressed ? juce::Colour (0xfff0a030) : juce::Colour (0xff45484e));
                g.fillRoundedRectangle (box.reduced (1.0f), 2.0f);
                const auto a = box.reduced (box.getWidth() * 0.3f, box.getHeight() * 0.28f);
                juce::Path p;
                if (pointsLeft)
                    p.addTriangle (a.getX(), a.getCentreY(), a.getRight(), a.getY(), a.getRight(), a.getBottom());
                else
                    p.addTriangle (a.getRight(), a.getCentreY(), a.getX(), a.getY(), a.getX(), a.getBottom());
                g.setColour (pressed ? juce::Colours::black : juce::Colour (0xffe0e0e0));
                g.fillPath (p);
            };
            drawArrow ({0.0f, 0.0f, 18.0f * sx, h}, true, pressedArrow < 0);
            drawArrow ({182.0f * sx, 0.0f, 18.0f * sx, h}, false, pressedArrow > 0);
        }

        // Vertical slider: the variant is the cap position in 1/4096ths of the travel.
        void paintVerticalSlider (juce::Graphics& g, int width, int height, juce::uint32 variant)
        {
            const float position = (float) variant / 4096.0f;
            const float w = (float) width, h = (float) height;
            // The cap height follows the slider's width, not its length, so a longer slider keeps
            // the same cap. The floor of 4 pixels keeps it visible on very narrow ones.
            const float capHeight = juce::jmax (4.0f, w * 0.45f);

            // The groove starts and ends half a cap from the image edges, so the centre of the cap
            // runs from one end of the groove to the other.
            const auto groove = juce::Rectangle<float> (w * 0.5f - juce::jmax (1.0f, w * 0.06f), capHeight * 0.5f,
                                                        juce::jmax (2.0f, w * 0.12f), h - capHeight);
            g.setColour (juce::Colour (0xff060708));
            g.fillRoundedRectangle (groove, groove.getWidth() * 0.5f);

            // The cap can move by the height less its own size. At 20 by 100 the cap is 9 high and
            // the travel is 91, so variant 2048 puts its top at 45.5 and its centre at 50.
            const float travel = h - capHeight;
            const auto cap = juce::Rectangle<float> (w * 0.12f, travel * position, w * 0.76f, capHeight);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff8b9097), 0.0f, cap.getY(),
                                                     juce::Colour (0xff2e3136), 0.0f, cap.getBottom(), false));
            g.fillRoundedRectangle (cap, 2.0f);
            g.setColour (juce::Colour (0xfff0a030));
            // The coloured line marks the middle of the cap, the point that stands for the value.
            g.fillRect (cap.getX() + 2.0f, cap.getCentreY() - 0.75f, cap.getWidth() - 4.0f, 1.5f);
        }

        // Title-bar buttons: variant = three-button (bit 0), enabled (bit 1), hover zone (bits 8..15),
        // pressed zone (bits 16..23); zones 122 close, 120 minimise, 121 full screen.
        void paintTitleButtons (juce::Graphics& g, int width, int height, juce::uint32 variant)
        {
            const bool three = (variant & 1) != 0;
            const bool enabled = (variant & 2) != 0;
            // Hover and pressed zones take eight bits each. A number that is not one of the drawn
            // zones, such as 0 or 255, simply highlights nothing.
            const int hover = (int) ((variant >> 8) & 0xff);
            const int pressed = (int) ((variant >> 16) & 0xff);
            // The layout is given for a 70 by 22 area, and the two directions scale separately.
            const float sx = (float) width / 70.0f;
            const float sy = (float) height / 22.0f;

            // Draws one button at x with width w, both in design units. zone picks the face colour
            // and is compared with the hover and pressed zones; glyph 0 is a cross, 1 a line along
            // the bottom and other values an empty frame.
            auto button = [&] (float x, float w, int zone, int glyph)
            {
                const auto box = juce::Rectangle<float> (x * sx, 3.0f * sy, w * sx, 16.0f * sy).reduced (0.5f);
                auto face = zone == 122 ? juce::Colour (0xffb8322a) : juce::Colour (0xff4a4e55);
                // The order sets the priority: a disabled button ignores the mouse state, and a
                // pressed button shows as pressed even while the pointer is over it.
                if (!enabled)
                    face = face.withMultipliedSaturation (0.2f).darker (0.5f);
                else if (pressed == zone)
                    face = face.darker (0.5f);
                else if (hover == zone)
                    face = face.brighter (0.35f);
                g.setColour (face);
                g.fillRoundedRectangle (box, 3.0f * sy);
                g.setColour (juce::Colour (0xff0b0b0c));
                g.drawRoundedRectangle (box, 3.0f * sy, 1.0f);

                const auto mark = box.reduced (box.getWidth() * 0.3f, box.getHeight() * 0.3f);
                g.setColour (enabled ? juce::Colours::white : juce::Colour (0xff9a9a9a));
                const float stroke = juce::jmax (1.0f, 1.4f * sy);
                if (glyph == 0)
                {
                    g.drawLine (mark.getX(), mark.getY(), mark.getRight(), mark.getBottom(), stroke);
                    g.drawLine (mark.getRight(), mark.getY(), mark.getX(), mark.getBottom(), stroke);
                }
                else if (glyph == 1)
                    g.drawLine (mark.getX(), mark.getBottom(), mark.getRight(), mark.getBottom(), stroke);
                else
                    g.drawRect (mark, stroke);
            };

            // Design positions run from the left: 0..17, 18..35 and 35..52. The rest of the 70
            // units stays clear, and with a single button only the close button is drawn, in the
            // same first place.
            if (three)
            {
                button (0.0f, 17.0f, 122, 0);
                button (18.0f, 17.0f, 120, 1);
                button (35.0f, 17.0f, 121, 2);
            }
            else
                button (0.0f, 17.0f, 122, 0);
        }
        // Keys: lit from above, a darker front lip; a pressed key sinks (its
        // lip shortens and it darkens towards the back) so a held note shows.
        void paintWhiteKey (juce::Graphics& g, int width, int height, juce::uint32 variant)
        {
            const bool pressed = variant != 0;
            const auto area = juce::Rectangle<float> ((float) width, (float) height);
            const float unit = area.getWidth() / (float) StsResor::whiteKeyWidth;
            g.setColour (juce::Colour (0xff141414));
            g.fillRect (area);

            // The dark background shows through on the right as the gap between neighbours. It is
            // at least one pixel wide, otherwise the keys would run together at small scales.
            const auto key = area.withTrimmedRight (juce::jmax (1.0f, unit)).withTrimmedTop (0.0f);
            // The lip is 9 units high at rest and 4 when pressed. The top face takes up the
            // difference, so it grows 5 units longer as the key goes down.
            const float lip = (pressed ? 4.0f : 9.0f) * unit;
            const auto top = key.withTrimmedBottom (lip);
            g.setGradientFill (juce::ColourGradient (
                pressed ? juce::Colour (0xffc9c5bb) : juce::Colour (0xfff4f2ec), 0.0f, top.getY(),
                pressed ? juce::Colour (0xffdcd8cf) : juce::Colour (0xffe2dfd7), 0.0f, top.getBottom(), false));
            g.fillRoundedRectangle (top, 1.5f * unit);
            // A plain rectangle over the upper half squares off the rounded corners at the back of
            // the key and leaves only the two front ones round.
            g.fillRect (top.withHeight (top.getHeight() * 0.5f));

            // The front starts where the top face ends, so it follows the lip height without a
            // case of its own for a pressed key.
            const auto front = key.withTop (top.getBottom()).withTrimmedBottom (0.5f * unit);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xffb8b4aa), 0.0f, front.getY(),
                                                     juce::Colour (0xff8c887f), 0.0f, front.getBottom(), false));
            g.fillRoundedRectangle (front, 1.5f * unit);

            // A soft shadow down the left edge, where the neighbour stands.
            g.setColour (juce::Colours::black.withAlpha (pressed ? 0.28f : 0.12f));
            g.fillRect (key.withWidth (juce::jmax (1.0f, 1.5f * unit)));
            if (pressed)
            {
                // The extra shade of a held key is strongest at the back edge and fades out over
                // 30 units. The gradient and the rectangle share that length, so no edge shows
                // where it ends.
                g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.25f), 0.0f, 0.0f,
                                                         juce::Colours::transparentBlack, 0.0f, 30.0f * unit, false));
                g.fillRect (key.withHeight (30.0f * unit));
            }
        }

        // Builds the key from a near-black rounded body, a narrower top face and a front bevel.
        // The image corners outside the rounding stay clear, so whatever lies behind the key shows
        // there.
        void paintBlackKey (juce::Graphics& g, int width, int height, juce::uint32 variant)
        {
            const bool pressed = variant != 0;
            const auto area = juce::Rectangle<float> ((float) width, (float) height);
            const float unit = area.getWidth() / (float) StsResor::blackKeyWidth;
            g.setColour (juce::Colour (0xff050505));
            g.fillRoundedRectangle (area, 1.5f * unit);

            // The sides of the key body, then its top face and the lit front bevel.
            const auto face = area.reduced (2.0f * unit, 0.0f).withTrimmedBottom ((pressed ? 4.0f : 8.0f) * unit);
            g.setGradientFill (juce::ColourGradient (
                pressed ? juce::Colour (0xff1a1a1b) : juce::Colour (0xff2e2f31), face.getX(), 0.0f,
                pressed ? juce::Colour (0xff0e0e0f) : juce::Colour (0xff151516), face.getRight(), 0.0f, false));
            g.fillRoundedRectangle (face, 1.2f * unit);
            // The bevel fills the space in front of the face except for the last unit, so it is 7
            // units high at rest and 3 when pressed. It is also one unit wider than the face on
            // each side.
            const auto bevel = area.reduced (1.0f * unit, 0.0f).withTop (face.getBottom()).withTrimmedBottom (unit);
            g.setGradientFill (juce::ColourGradient (juce::Colour (pressed ? 0xff2a2a2b : 0xff58595c), 0.0f,
                                                     bevel.getY(), juce::Colour (0xff1c1c1d), 0.0f, bevel.getBottom(),
                                                     false));
            g.fillRoundedRectangle (bevel, unit);
            g.setColour (juce::Colours::white.withAlpha (pressed ? 0.05f : 0.14f));
            // The shine is a thin strip near the left edge that stops at 85% of the face length.
            // The 0.8 pixel floor keeps it from vanishing on small keys.
            g.fillRect (face.getX() + unit, face.getY(), juce::jmax (0.8f, unit), face.getHeight() * 0.85f);
        }

        // A wheel in its slot, seen from above the front edge: ribbed rubber
        // whose ribs travel with the value, and a white mark at the value.
        void paintWheel (juce::Graphics& g, int width, int height, juce::uint32 variant)
        {
            // The low byte is the wheel position and bit 8 marks the pitch wheel, so wheelFrames
            // must not exceed 256.
            const int frame = (int) (variant & 0xff);
            const bool pitch = (variant & 0x100) != 0;
            const auto area = juce::Rectangle<float> ((float) width, (float) height);
            // Widths and margins are given for a wheel 31 units wide; the height only stretches
            // the body.
            const float unit = area.getWidth() / 31.0f;
            g.setColour (juce::Colour (0xff060606));
            g.fillRoundedRectangle (area, 3.0f * unit);

            const auto body = area.reduced (2.5f * unit, 2.0f * unit);
            juce::ColourGradient shade (juce::Colour (0xff0c0c0d), 0.0f, body.getY(), juce::Colour (0xff0c0c0d), 0.0f,
                                        body.getBottom(), false);
            // The middle stop is the lightest and both ends are equally dark, which makes the flat
            // body look like a cylinder.
            shade.addColour (0.5, juce::Colour (0xff3a3c40));
            g.setGradientFill (shade);
            g.fillRoundedRectangle (body, 2.0f * unit);

            // The ribs lie on a drum: spacing shrinks towards top and bottom.
            const float turn = (float) frame / (float) (StsResor::wheelFrames - 1); // 0..1
            const float cy = body.getCentreY(), radius = body.getHeight() * 0.5f;
            constexpr int ribs = 24;
            for (int i = 0; i < ribs; ++i)
            {
                // Rib angle on the drum, -90..90 degrees, moving as the wheel turns.
                const float phase = std::fmod (((float) i + turn * 3.0f) / (float) ribs, 1.0f);
                const float wrapped = pi * (phase - 0.5f);
                // The sine flattens the drum: a phase of 0.5 lies on the centre line, while phases
                // near 0 and 1 crowd together at the top and bottom edges.
                const float y = cy + radius * std::sin (wrapped);
                // cos (±pi / 2) comes out a hair below zero.
                const float light = juce::jmax (0.0f, std::cos (wrapped));
                // light is 1 at the centre and 0 at the edges, so ribs fade and get thinner as
                // they turn away. A negative value would give an alpha out of range.
                g.setColour (juce::Colours::black.withAlpha (0.55f * light));
                g.fillRect (body.getX() + unit, y, body.getWidth() - 2.0f * unit,
                            juce::jmax (0.6f, 0.9f * unit * light));
            }

            // The value mark: a bar that runs from the bottom (0) to the top (full).
            const float markY = body.getBottom() - 3.0f * unit - turn * (body.getHeight() - 6.0f * unit);
            g.setColour (juce::Colour (0xffe0a030));
            g.fillRoundedRectangle (body.getX() + 1.5f * unit, markY - 1.5f * unit, body.getWidth() - 3.0f * unit,
                                    3.0f * unit, unit);
            if (pitch)
            {
                // The centre detent.
                g.setColour (juce::Colours::white.withAlpha (0.35f));
                // The two notches are 2 units wide and lie in the 2.5 unit margins beside the
                // body, so neither the ribs nor the value mark can cover them.
                g.fillRect (area.getX(), cy - 0.5f * unit, 2.0f * unit, unit);
                g.fillRect (area.getRight() - 2.0f * unit, cy - 0.5f * unit, 2.0f * unit, unit);
            }

            g.setColour (juce::Colours::white.withAlpha (0.08f));
            g.drawRoundedRectangle (body, 2.0f * unit, juce::jmax (0.6f, 0.8f * unit));
        }

    } // namespace

    //==============================================================================
    StsResor::StsResor() : defaultLook (*look) {}

    StsResor::~StsResor() = default;

    // Gives the size in device pixels at which art for this area should be built; the position
    // plays no part. A width of 33.4 at scale 1.5 is 50.1 and becomes 50. The floor of 1 keeps an
    // empty area from asking for an image without pixels.
    juce::Rectangle<int> StsResor::pixelSizeFor (juce::Graphics& g, juce::Rectangle<float> area)
    {
        const float physical = g.getInternalContext().getPhysicalPixelScaleFactor();
        return {juce::jmax (1, juce::roundToInt (area.getWidth() * physical)),
                juce::jmax (1, juce::roundToInt (area.getHeight() * physical))};
    }

    // Returns the cached picture for this key and builds it on the first request. The key must
    // hold everything the painter's result depends on, because a hit returns the stored image
    // without looking at the painter. The result refers to the cache entry, not to a copy, and
    // entries are not dropped here.
    const juce::Image& StsResor::image (int art, int width, int height, juce::uint64 variant, Painter painter)
    {
        const auto key = std::make_tuple (art, width, height, variant);
        auto found = images.find (key);
        if (found != images.end())
            return found->second;

        // The image starts out fully clear, and the painters rely on that wherever they leave
        // corners, gaps or margins unpainted.
        juce::Image picture (juce::Image::ARGB, width, height, true);
        {
            // The inner block ends the Graphics object before the picture is moved into the cache,
            // so no drawing context is still attached to it.
            juce::Graphics g (picture);
            painter (g, width, height, variant);
        }
        // Counts painter runs only; the early return above skips it on a hit.
        ++numBuilt;
        return images.emplace (key, std::move (picture)).first->second;
    }

    void StsResor::blit (juce::Graphics& g, const juce::Image& img, juce::Rectangle<float> area)
    {
        // Images are drawn with the alpha of the current colour: a translucent
        // glow painted just before must not fade the art.
        g.setOpacity (1.0f);
        drawBuiltImage (g, img, area);
    }

    // Used for art that often sits at fractional positions. The resampled result is kept, so
    // repainting at the same fraction of a pixel and the same size is a plain copy. The source
    // image is not part of the key, so art and variant together must identify it, including the
    // size it was built at.
    void StsResor::blitResampledOnce (juce::Graphics& g, const juce::Image& img, juce::Rectangle<float> area, int art,
                                      juce::uint64 variant)
    {
        const auto whole = area.toNearestInt();
        const bool copiedAnyway =
            area == whole.toFloat() && whole.getWidth() == img.getWidth() && whole.getHeight() == img.getHeight();
        // Three cases gain nothing from the second cache. An exact fit is copied by blit anyway,
        // an empty area shows nothing, and at a scale other than 1 a picture made in logical units
        // would have to be resampled once more on its way to the screen.
        if (copiedAnyway || g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f || area.isEmpty())
        {
            blit (g, img, area);
            return;
        }

        // Resampling onto clear pixels and copying the result over the
        // background gives what resampling straight onto it would: the art
        // is premultiplied, and over clear pixels a blend is the source.
        const juce::Point<float> origin (std::floor (area.getX()), std::floor (area.getY()));
        // Splits the position into a whole part and a fraction. An area at (10.25, 4.5) of size
        // 30.5 by 30.5 has origin (10, 4) and is placed at (0.25, 0.5); the same art at (50.25,
        // 7.5) shares that picture. floor also works left of zero: -2.25 gives -3 and 0.75.
        const auto placed = area - origin;
        // The key compares floats by their exact bits, so only an identical placement is a hit.
        // memcpy is the defined way to read those bits; a cast between pointer types would break
        // the aliasing rules.
        const auto bits = [] (float f)
        {
            juce::uint32 b = 0;
            std::memcpy (&b, &f, sizeof (b));
            return b;
        };
        const PlacedKey key{art,
                            variant,
                            bits (placed.getX()),
                            bits (placed.getY()),
                            bits (placed.getWidth()),
                            bits (placed.getHeight())};

        auto found = placedImages.find (key);
        if (found == placedImages.end())
        {
            // Window sizes come and go while a window is resized: keep the
            // cache to a few megabytes.
            if (placedImages.size() >= maxPlacedImages)
                placedImages.clear();

            // The picture must reach the far edge of the placed art, fraction included: 0.25 +
            // 30.5 = 30.75 needs 31 pixels. Rounding down would cut off the last, partly covered
            // column or row.
            juce::Image picture (juce::Image::ARGB, (int) std::ceil (placed.getRight()),
                                 (int) std::ceil (placed.getBottom()), true);
            {
                juce::Graphics pg (picture);
                // A new Graphics starts with an opaque colour, so the art goes in at full strength
                // without setting the opacity first.
                drawBuiltImage (pg, img, placed);
            }
            found = placedImages.emplace (key, std::move (picture)).first;
        }

        // This path does not go through blit, so the opacity has to be reset here as well.
        g.setOpacity (1.0f);
        g.drawImageAt (found->second, (int) origin.x, (int) origin.y);
    }

    // Chooses between copying and resampling and leaves the opacity to its callers. Both blit and
    // blitResampledOnce end up here.
    void StsResor::drawBuiltImage (juce::Graphics& g, const juce::Image& img, juce::Rectangle<float> area)
    {
        // The usual case: the image was built for exactly this many pixels at
        // a whole-pixel position, so it is copied, not resampled.
        const auto whole = area.toNearestInt();
        if (area == whole.toFloat() && whole.getWidth() == img.getWidth() && whole.getHeight() == img.getHeight() &&
            g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f)
        {
            g.drawImageAt (img, whole.getX(), whole.getY());
            return;
        }

        // At scale 2 an area of 30 by 30 comes with a 60 by 60 image, so stretching it to the area
        // still gives about one image pixel per device pixel.
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (img, area, juce::RectanglePlacement::stretchToFit);
    }

    // Scales the design spacing to the wanted size. Adding half the divisor makes the integer
    // division round to nearest, and the lower bound sizePx keeps neighbouring tiles from
    // overlapping.
    int StsResor::knobStripSpacing (int sizePx)
    {
        return juce::jmax (sizePx, (sizePx * knobFrameSpacing + knobDesignSize / 2) / knobDesignSize);
    }

    // One strip per pixel size holds all knob positions, so turning a knob needs no new painting.
    // The painter gets the spacing back from the width, which is why the width is spacing times
    // knobFrames.
    const juce::Image& StsResor::knobStrip (int sizePx)
    {
        sizePx = juce::jmax (1, sizePx);
        return image (knobArt, knobStripSpacing (sizePx) * knobFrames, sizePx, 0,
                      [] (juce::Graphics& g, int w, int h, juce::uint64 v)
                      { paintKnobStrip (g, w, h, (juce::uint32) v); });
    }

    void StsResor::drawKnob (juce::Graphics& g, juce::Rectangle<float> area, int frame)
    {
        // Only the width counts, as knob tiles are square. pixelSizeFor returns at least 1, so the
        // clamp in knobStrip changes nothing and the spacing computed below matches the strip.
        const int sizePx = pixelSizeFor (g, area).getWidth();
        const auto& strip = knobStrip (sizePx);
        const int spacing = knobStripSpacing (sizePx);
        // The clipped image refers to the strip's own pixels, so cutting out a tile copies
        // nothing. Clamping the frame keeps the cut inside the strip.
        const auto tile =
            strip.getClippedImage ({juce::jlimit (0, knobFrames - 1, frame) * spacing, 0, sizePx, sizePx});
        // The frame sits in the low half and the tile size in the high half, so frame 5 at 40
        // pixels is 40 * 2^32 + 5. Without the frame, all positions of a knob would share one
        // resampled picture.
        blitResampledOnce (g, tile, area, knobArt,
                           (juce::uint64) juce::jlimit (0, knobFrames - 1, frame) | ((juce::uint64) sizePx << 32));
    }

    void StsResor::drawLed (juce::Graphics& g, juce::Rectangle<float> area, bool lit, juce::Colour colour)
    {
        const auto px = pixelSizeFor (g, area);
        // The colour fills the low 32 bits of the variant, so narrowing it back inside the
        // painters loses nothing.
        const auto& led = lit ? image (ledLitArt, px.getWidth(), px.getHeight(), colour.getARGB(),
                                       [] (juce::Graphics& gg, int w, int h, juce::uint64 v)
                                       { paintLedLit (gg, w, h, (juce::uint32) v); })
                              : image (ledDarkArt, px.getWidth(), px.getHeight(), colour.getARGB(),
                                       [] (juce::Graphics& gg, int w, int h, juce::uint64 v)
                                       { paintLedDark (gg, w, h, (juce::uint32) v); });
        // The built size goes into the high half here, because the second cache does not look at
        // the pixel size that image has in its own key.
        blitResampledOnce (g, led, area, lit ? ledLitArt : ledDarkArt,
                           (juce::uint64) colour.getARGB() | ((juce::uint64) px.getWidth() << 32));
    }

    // The variant is 0 because the display has a single look; each pixel size adds one image.
    void StsResor::drawLcd (juce::Graphics& g, juce::Rectangle<float> area)
    {
        const auto px = pixelSizeFor (g, area);
        blit (g,
              image (lcdArt, px.getWidth(), px.getHeight(), 0,
                     [] (juce::Graphics& gg, int w, int h, juce::uint64 v) { paintLcd (gg, w, h, (juce::uint32) v); }),
              area);
    }

    void StsResor::drawButton (juce::Graphics& g, juce::Rectangle<float> area, ButtonFace face, bool down, bool hover,
                               juce::Colour tint)
    {
        const auto px = pixelSizeFor (g, area);
        // Packs the layout that paintButton reads. The tint is added for the coloured face only,
        // otherwise equal pictures would be stored once per tint. It is widened to 64 bits before
        // the shift, since shifting a 32 bit value by 32 is undefined.
        const juce::uint64 variant = (juce::uint64) face | (down ? 4u : 0u) | (hover ? 8u : 0u) |
                                     (face == ButtonFace::coloured ? (juce::uint64) tint.getARGB() << 32 : 0u);
        // paintButton takes the full 64 bit variant and can be passed as it is; the other painters
        // take 32 bits and need a small lambda to narrow it.
        blit (g, image (buttonArt, px.getWidth(), px.getHeight(), variant, paintButton), area);
    }

    // Two flags give at most four pictures for each pixel size.
    void StsResor::drawArrowButton (juce::Graphics& g, juce::Rectangle<float> area, bool up, bool pressed)
    {
        const auto px = pixelSizeFor (g, area);
        blit (g,
              image (arrowArt, px.getWidth(), px.getHeight(), (up ? 1u : 0u) | (pressed ? 2u : 0u),
                     [] (juce::Graphics& gg, int w, int h, juce::uint64 v)
                     { paintArrow (gg, w, h, (juce::uint32) v); }),
              area);
    }

    void StsResor::drawCheckBox (juce::Graphics& g, juce::Rectangle<float> area, bool ticked, bool pressed,
                                 bool secondLook)
    {
        const auto px = pixelSizeFor (g, area);
        // secondLook becomes bit 2, which paintCheckBox reads as its light colours. A ticked,
        // unpressed box in that look is 1 + 4 = 5.
        const juce::uint64 variant = (ticked ? 1u : 0u) | (pressed ? 2u : 0u) | (secondLook ? 4u : 0u);
        blit (g,
              image (checkArt, px.getWidth(), px.getHeight(), variant,
                     [] (juce::Graphics& gg, int w, int h, juce::uint64 v)
                     { paintCheckBox (gg, w, h, (juce::uint32) v); }),
              area);
    }

    // Takes a negative pressedArrow for the left arrow, 0 for none and a positive one for the
    // right. Clamping and adding 1 keeps the variant in 0..2, so -5 ends up as 0; paintSliderBar
    // takes the 1 off again.
    void StsResor::drawSliderBar (juce::Graphics& g, juce::Rectangle<float> area, int pressedArrow)
    {
        const auto px = pixelSizeFor (g, area);
        blit (g,
              image (sliderBarArt, px.getWidth(), px.getHeight(),
                     (juce::uint64) (juce::jlimit (-1, 1, pressedArrow) + 1),
                     [] (juce::Graphics& gg, int w, int h, juce::uint64 v)
                     { paintSliderBar (gg, w, h, (juce::uint32) v); }),
              area);
    }

    void StsResor::drawVerticalSlider (juce::Graphics& g, juce::Rectangle<float> area, float position)
    {
        const auto px = pixelSizeFor (g, area);
        // Rounding to 4096 steps bounds the number of pictures for each size and lets nearly equal
        // positions share one. A position of 0.3 gives 1228.8 and is stored as 1229; values
        // outside 0..1 stop at the ends.
        const auto variant = (juce::uint64) juce::roundToInt (juce::jlimit (0.0f, 1.0f, position) * 4096.0f);
        blit (g,
              image (verticalSliderArt, px.getWidth(), px.getHeight(), variant,
                     [] (juce::Graphics& gg, int w, int h, juce::uint64 v)
                     { paintVerticalSlider (gg, w, h, (juce::uint32) v); }),
              area);
    }

    void StsResor::drawTitleButtons (juce::Graphics& g, juce::Rectangle<float> area, bool threeButtons, int hoverZone,
                                     int pressedZone, bool enabled)
    {
        const auto px = pixelSizeFor (g, area);
        // Masking each zone to eight bits keeps it out of its neighbour's field: -1 becomes 255,
        // which matches no button. Three enabled buttons with the pointer over zone 121 and
        // pressed zone 0 give 1 + 2 + 121 * 256 = 30979.
        const juce::uint64 variant = (threeButtons ? 1u : 0u) | (enabled ? 2u : 0u) |
                                     ((juce::uint64) (hoverZone & 0xff) << 8) |
                                     ((juce::uint64) (pressedZone & 0xff) << 16);
        blit (g,
              image (titleButtonsArt, px.getWidth(), px.getHeight(), variant,
                     [] (juce::Graphics& gg, int w, int h, juce::uint64 v)
                     { paintTitleButtons (gg, w, h, (juce::uint32) v); }),
              area);
    }

    // Draws the key at the origin of g, so the caller has to move the origin to the key's place
    // first.
    void StsResor::Paint_Key_White (juce::Graphics& g, float scale, bool pressed)
    {
        const juce::Rectangle<float> area (0.0f, 0.0f, (float) whiteKeyWidth * scale, (float) whiteKeyHeight * scale);
        // A scale of zero or less leaves nothing to draw. Without this return, pixelSizeFor would
        // still ask for a one pixel image and cache it.
        if (area.isEmpty())
            return;
        const auto px = pixelSizeFor (g, area);
        blit (g,
              image (whiteKeyArt, px.getWidth(), px.getHeight(), pressed ? 1u : 0u,
                     [] (juce::Graphics& gg, int w, int h, juce::uint64 v)
                     { paintWhiteKey (gg, w, h, (juce::uint32) v); }),
              area);
    }

    // Same path as the white key, with its own size and art number. It is drawn at the origin of g
    // too, and as the two overlap on a keyboard, black keys have to be painted after the white
    // ones.
    void StsResor::Paint_Key_Black (juce::Graphics& g, float scale, bool pressed)
    {
        const juce::Rectangle<float> area (0.0f, 0.0f, (float) blackKeyWidth * scale, (float) blackKeyHeight * scale);
        if (area.isEmpty())
            return;
        const auto px = pixelSizeFor (g, area);
        blit (g,
              image (blackKeyArt, px.getWidth(), px.getHeight(), pressed ? 1u : 0u,
                     [] (juce::Graphics& gg, int w, int h, juce::uint64 v)
                     { paintBlackKey (gg, w, h, (juce::uint32) v); }),
              area);
    }

    void StsResor::drawWheel (juce::Graphics& g, juce::Rectangle<float> area, int frame, bool pitch)
    {
        if (area.isEmpty())
            return;
        const auto px = pixelSizeFor (g, area);
        // The clamp keeps a stray frame from spilling into the pitch bit. Frame 10 of a pitch
        // wheel is 0x10a, and the same frame without the detent marks is 0x0a.
        const juce::uint64 variant = (juce::uint64) juce::jlimit (0, wheelFrames - 1, frame) | (pitch ? 0x100u : 0u);
        blit (g,
              image (wheelArt, px.getWidth(), px.getHeight(), variant,
                     [] (juce::Graphics& gg, int w, int h, juce::uint64 v)
                     { paintWheel (gg, w, h, (juce::uint32) v); }),
              area);
    }
} // namespace korvane
