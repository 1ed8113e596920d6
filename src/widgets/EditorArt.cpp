/*
 * Paints the editor's pictures in code and keeps the results as images, one per picture and pixel
 * size. A public draw method passes a picture number and a painter to draw, which works out the
 * pixel size, gets the image from the cache or has it painted, and puts it into the wanted area.
 * Painters start from a cleared image and work in design units after toDesignUnits, except for the
 * panel tile and the wood grain, which are set pixel by pixel. Textures take their noise from
 * lattice rather than a random generator, so a picture dropped from the cache comes back with the
 * same pattern.
 */
#include "widgets/EditorArt.h"

#include "widgets/KorvaneLookAndFeel.h"

#include <cmath>

namespace korvane
{
    namespace
    {
        // The numbers tell the pictures apart in the cache key, so no two may be equal; their
        // order has no meaning here.
        enum Art
        {
            lcdBodyArt = 1,
            glassArt,
            envelopeBackgroundArt,
            aboutPlateArt,
            aboutPictureArt,
            panelTileArt,
            logoArt,
            secondLogoArt,
            leftSideArt,
            rightSideArt,
            rangeStripArt,
            drawerStripArt,
            wheelWellArt
        };

        constexpr float pi = juce::MathConstants<float>::pi;
        const juce::Colour amber (0xffe0a030);
        const juce::Colour legend (0xff9a9ca2);

        /** A repeatable 0..1 value per lattice point: the textures must look
            the same on every machine and every run. */
        float lattice (int x, int y, juce::uint32 seed) noexcept
        {
            // Unsigned arithmetic wraps by definition, so large products give the same bits on
            // each platform and a negative coordinate is allowed as well.
            auto h = (juce::uint32) x * 374761393u + (juce::uint32) y * 668265263u + seed * 2246822519u;
            h = (h ^ (h >> 13)) * 1274126177u;
            h ^= h >> 16;
            // The low 16 bits divided by 65535 cover 0 to 1 with both ends included. With x, y and
            // seed all 0 the hash stays 0 and so does the result.
            return (float) (h & 0xffffu) / 65535.0f;
        }

        /** Lets a painter work in the picture's design units at any pixel size. */
        void toDesignUnits (juce::Graphics& g, const juce::Image& img, int designWidth, int designHeight)
        {
            // Width and height scale separately: an image twice as wide as the design but no
            // taller doubles x alone, and circles become ellipses. This has to run before the
            // first drawing call, since it does not affect what is already painted.
            g.addTransform (juce::AffineTransform::scale ((float) img.getWidth() / (float) designWidth,
                                                          (float) img.getHeight() / (float) designHeight));
        }

        void text (juce::Graphics& g, const juce::String& s, juce::Rectangle<float> box, float height, bool bold,
                   juce::Colour colour, juce::Justification justification)
        {
            g.setColour (colour);
            // The font is fitted to the width of the box first; the last argument of drawText then
            // turns off the dots that would replace text that is too long.
            g.setFont (KorvaneLookAndFeel::fittedArial (s, height, box.getWidth(), bold));
            g.drawText (s, box, justification, false);
        }

        /** The outline of s in the bold face, for letters that get gradients and shadows. */
        juce::Path textPath (const juce::String& s, float kerning)
        {
            juce::GlyphArrangement glyphs;
            // The baseline lies at y 0, so the letters reach into negative y, and the height of 40
            // is just a working size. Callers must move and scale the path into place themselves.
            glyphs.addLineOfText (KorvaneLookAndFeel::arial (40.0f, true).withExtraKerningFactor (kerning), s, 0.0f,
                                  0.0f);
            juce::Path path;
            glyphs.createPath (path);
            return path;
        }

        void screw (juce::Graphics& g, juce::Point<float> centre, float radius)
        {
            const auto head = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
            // Light at the upper left and dark at the lower right makes the head look raised;
            // emblem and knob shade their discs the same way.
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff8d9096), head.getX(), head.getY(),
                                                     juce::Colour (0xff2b2d31), head.getRight(), head.getBottom(),
                                                     false));
            g.fillEllipse (head);
            g.setColour (juce::Colour (0xff0b0b0c));
            g.drawEllipse (head, 0.5f);
            // The slot, slanted and shorter than the head so that its ends stay inside the rim.
            g.drawLine (centre.x - radius * 0.6f, centre.y + radius * 0.3f, centre.x + radius * 0.6f,
                        centre.y - radius * 0.3f, 0.7f);
        }

        //==============================================================================
        void paintLcdBody (juce::Image& img)
        {
            juce::Graphics g (img);
            toDesignUnits (g, img, EditorArt::lcdWidth, EditorArt::lcdHeight);

            // Opaque to the corners: the display is painted on white first.
            const juce::Rectangle<float> body (0.0f, 0.0f, 325.0f, 80.0f);
            g.setColour (juce::Colour (0xff1b1c1f));
            g.fillRect (body);
            // The rounded body lies over the square fill, which remains visible in the four
            // corners.
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3c3e43), 0.0f, 0.0f, juce::Colour (0xff141517),
                                                     0.0f, 80.0f, false));
            g.fillRoundedRectangle (body, 6.0f);
            g.setColour (juce::Colours::white.withAlpha (0.14f));
            g.drawLine (6.0f, 1.2f, 319.0f, 1.2f, 0.8f);
            g.setColour (juce::Colour (0xff050506));
            // The outline is one unit wide and centred on its path, so half a unit of inset keeps
            // it inside the picture.
            g.drawRoundedRectangle (body.reduced (0.5f), 6.0f, 1.0f);

            // The window: a black recess with a lit edge under it, then the glass.
            const juce::Rectangle<float> recess (80.0f, 13.0f, 190.0f, 53.0f);
            g.setColour (juce::Colour (0xff050505));
            g.fillRoundedRectangle (recess, 4.0f);
            g.setColour (juce::Colours::white.withAlpha (0.12f));
            g.drawLine (recess.getX() + 4.0f, recess.getBottom() + 0.6f, recess.getRight() - 4.0f,
                        recess.getBottom() + 0.6f, 0.8f);

            // Deep red backlight, dark enough for the pink texts to stand out.
            const auto glass = recess.reduced (3.0f);
            // A radial gradient from the middle to the top left corner: the darkest red is reached
            // in the corners, while the middles of the sides stay a little lighter.
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3b1519), glass.getCentreX(), glass.getCentreY(),
                                                     juce::Colour (0xff16080a), glass.getX(), glass.getY(), true));
            g.fillRoundedRectangle (glass, 2.5f);
            g.setColour (juce::Colours::black.withAlpha (0.12f));
            // Faint display lines, half a unit high and two apart. The glass runs from y 16 to 63,
            // so they start at 17 and end at 61, 23 in all.
            for (float y = glass.getY() + 1.0f; y < glass.getBottom(); y += 2.0f)
                g.fillRect (glass.getX(), y, glass.getWidth(), 0.5f);
            // A shadow under the upper edge, gone after 5 units, sets the glass back behind the
            // bezel. It is drawn after the lines so that it darkens them too.
            g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.55f), 0.0f, glass.getY(),
                                                     juce::Colours::transparentBlack, 0.0f, glass.getY() + 5.0f,
                                                     false));
            g.fillRect (glass.withHeight (5.0f));

            // The bezel left of the window stays plain: the program editor puts
            // the layer letter and the layer button there.
            text (g, "K8", {276.0f, 31.0f, 40.0f, 18.0f}, 14.0f, true, juce::Colour (0xff6d7076),
                  juce::Justification::centred);

            for (const auto centre : {juce::Point<float> (10.0f, 10.0f), juce::Point<float> (315.0f, 10.0f),
                                      juce::Point<float> (10.0f, 70.0f), juce::Point<float> (315.0f, 70.0f)})
                screw (g, centre, 3.0f);
        }

        void paintGlass (juce::Image& img)
        {
            juce::Graphics g (img);
            toDesignUnits (g, img, EditorArt::lcdWidth, EditorArt::lcdHeight);

            const auto area = juce::Rectangle<float> (325.0f, 80.0f).reduced (2.0f);
            // This picture is laid over the display, so it uses translucent white alone and leaves
            // the rest of the cleared image transparent. The shine fades to nothing at y 34.
            g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.18f), 0.0f, 2.0f,
                                                     juce::Colours::white.withAlpha (0.0f), 0.0f, 34.0f, false));
            g.fillRoundedRectangle (area, 5.0f);

            juce::Path sheen;
            // A slanted band of light 45 units wide, 55 further left at the bottom than at the
            // top.
            sheen.addQuadrilateral (205.0f, 2.0f, 250.0f, 2.0f, 195.0f, 78.0f, 150.0f, 78.0f);
            g.setColour (juce::Colours::white.withAlpha (0.05f));
            g.fillPath (sheen);
        }

        void paintEnvelopeBackground (juce::Image& img)
        {
            juce::Graphics g (img);
            toDesignUnits (g, img, EditorArt::envelopeWidth, EditorArt::envelopeHeight);

            const juce::Rectangle<float> area (218.0f, 73.0f);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff17181a), 0.0f, 0.0f, juce::Colour (0xff0c0d0e),
                                                     0.0f, 73.0f, false));
            g.fillRect (area);

            // The grid follows the graph: the peak line at 11, the base at 65.
            for (int i = 0; i <= 4; ++i)
            {
                g.setColour (juce::Colours::white.withAlpha (i == 4 ? 0.16f : 0.06f));
                g.fillRect (1.0f, 11.0f + 13.5f * (float) i, 216.0f, 0.6f);
            }
            // Eleven upright lines from x 12 to 201; the next would fall at 219.9, outside the
            // picture.
            for (float x = 12.0f; x < 217.0f; x += 18.9f)
            {
                g.setColour (juce::Colours::white.withAlpha (0.05f));
                g.fillRect (x, 1.0f, 0.6f, 71.0f);
            }

            g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.5f), 0.0f, 0.0f,
                                                     juce::Colours::transparentBlack, 0.0f, 4.0f, false));
            g.fillRect (area.withHeight (4.0f));
            // The border comes last so that the grid and the shadow do not run over it.
            g.setColour (juce::Colour (0xff3c3d41));
            g.drawRect (area, 1.0f);
        }

        // Sizes and distances are fractions of the radius, so the emblem keeps its proportions at
        // any size. The caller has to leave room for half the rim's stroke, 0.03 of the radius,
        // outside the disc.
        void emblem (juce::Graphics& g, juce::Point<float> centre, float radius)
        {
            const auto disc = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1d1e22), disc.getX(), disc.getY(),
                                                     juce::Colour (0xff0b0b0d), disc.getRight(), disc.getBottom(),
                                                     false));
            g.fillEllipse (disc);
            g.setColour (juce::Colour (0xff8a8d93));
            g.drawEllipse (disc, radius * 0.06f);
            g.setColour (juce::Colour (0xff4a4d52));
            g.drawEllipse (disc.reduced (radius * 0.12f), radius * 0.02f);

            // An envelope (attack, decay, sustain, release) over the base line.
            const float left = centre.x - radius * 0.62f, right = centre.x + radius * 0.62f;
            // y grows downwards, so the base is below the centre and the peak above it.
            const float base = centre.y + radius * 0.34f, peak = centre.y - radius * 0.46f;
            const float sustain = centre.y - radius * 0.05f;
            juce::Path shape;
            shape.startNewSubPath (left, base);
            shape.lineTo (left + radius * 0.28f, peak);
            shape.lineTo (left + radius * 0.56f, sustain);
            shape.lineTo (right - radius * 0.36f, sustain);
            shape.lineTo (right, base);
            // Closing the path adds the line back along the base, so the stroke goes round the
            // whole shape and not just over its top.
            shape.closeSubPath();
            g.setColour (amber.withAlpha (0.35f));
            g.fillPath (shape);
            g.setColour (amber);
            g.strokePath (shape, juce::PathStrokeType (radius * 0.05f, juce::PathStrokeType::curved,
                                                       juce::PathStrokeType::rounded));

            // Eight voices: eight dots under it.
            for (int i = 0; i < 8; ++i)
            {
                // The dots run from 0.42 of the radius left of the centre to 0.42 right of it (7
                // steps of 0.12), which centres the row under the envelope.
                const float x = centre.x - radius * 0.42f + radius * 0.12f * (float) i;
                g.setColour (i % 2 == 0 ? amber : juce::Colour (0xffc9cbd0));
                g.fillEllipse (x - radius * 0.035f, centre.y + radius * 0.55f, radius * 0.07f, radius * 0.07f);
            }
        }

        void paintAboutPlate (juce::Image& img)
        {
            juce::Graphics g (img);
            toDesignUnits (g, img, EditorArt::plateWidth, EditorArt::plateHeight);

            const auto plate = juce::Rectangle<float> (460.0f, 260.0f).reduced (1.0f);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff303237), 0.0f, 0.0f, juce::Colour (0xff121316),
                                                     0.0f, 260.0f, false));
            g.fillRoundedRectangle (plate, 10.0f);

            // Fine brushing.
            {
                // The streaks are straight and run the full width, so they are clipped to the
                // rounded plate or they would show in the corners. The saved state ends with this
                // block, and the edge lines below are drawn unclipped.
                juce::Graphics::ScopedSaveState clip (g);
                juce::Path outline;
                outline.addRoundedRectangle (plate, 10.0f);
                g.reduceClipRegion (outline);
                for (int y = 2; y < 258; ++y)
                {
                    // Each row gets its own strength between 0.012 and 0.037, fixed by its number,
                    // so the brushing looks uneven but does not change between builds.
                    g.setColour (juce::Colours::white.withAlpha (0.012f + 0.025f * lattice (y, 0, 11)));
                    g.fillRect (1.0f, (float) y, 458.0f, 0.5f);
                }
            }

            g.setColour (juce::Colours::white.withAlpha (0.16f));
            g.drawLine (12.0f, 2.0f, 448.0f, 2.0f, 0.8f);
            g.setColour (juce::Colour (0xff56595f));
            g.drawRoundedRectangle (plate, 10.0f, 1.2f);

            text (g, "Korvane 8 Tonexa", {36.0f, 20.0f, 388.0f, 42.0f}, 32.0f, true, juce::Colour (0xfff2f2f2),
                  juce::Justification::centredLeft);
            text (g, "Editor & Librarian", {36.0f, 60.0f, 300.0f, 26.0f}, 17.0f, false, amber,
                  juce::Justification::centredLeft);
            g.setColour (amber.withAlpha (0.85f));
            g.fillRect (36.0f, 92.0f, 388.0f, 1.5f);

            // The left part between y 100 and 150 stays clear: the panel writes
            // the version and date there.
            emblem (g, {372.0f, 168.0f}, 50.0f);
            // The box ends at x 306, short of the emblem's disc, which begins at 372 - 50 = 322.
            text (g, "Eight-voice analogue polyphonic synthesizer", {36.0f, 226.0f, 270.0f, 16.0f}, 11.0f, false,
                  juce::Colour (0xff8c8f95), juce::Justification::centredLeft);
        }

        // The turn runs from 0 (fully left) to 1 (fully right). It is not limited here, so a value
        // outside that range would point into the gap at the bottom.
        void knob (juce::Graphics& g, juce::Point<float> centre, float radius, float turn)
        {
            const auto body = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
            g.setColour (juce::Colour (0xff0b0b0c));
            // A dark disc 15 percent larger lies under the body and shows as a rim around it.
            g.fillEllipse (body.expanded (radius * 0.15f));
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff62666c), body.getX(), body.getY(),
                                                     juce::Colour (0xff202225), body.getRight(), body.getBottom(),
                                                     false));
            g.fillEllipse (body);
            // The angle is measured clockwise from straight up: turn 0 gives -135 degrees, 0.5
            // points up and 1 gives +135. That is why x uses the sine and y subtracts the cosine.
            const float angle = -0.75f * pi + 1.5f * pi * turn;
            g.setColour (juce::Colours::white);
            g.drawLine (centre.x + std::sin (angle) * radius * 0.25f, centre.y - std::cos (angle) * radius * 0.25f,
                        centre.x + std::sin (angle) * radius * 0.9f, centre.y - std::cos (angle) * radius * 0.9f,
                        radius * 0.22f);
        }

        void wood (juce::Graphics& g, juce::Rectangle<float> area)
        {
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff6e452a), area.getX(), 0.0f,
                                                     juce::Colour (0xff3a2214), area.getRight(), 0.0f, false));
            g.fillRoundedRectangle (area, 2.5f);
            g.setColour (juce::Colours::black.withAlpha (0.25f));
            for (float x = area.getX() + 2.0f; x < area.getRight() - 1.0f; x += 3.0f)
                g.fillRect (x, area.getY() + 2.0f, 0.5f, area.getHeight() - 4.0f);
        }

        void paintAboutPicture (juce::Image& img)
        {
            juce::Graphics g (img);
            toDesignUnits (g, img, EditorArt::aboutPictureWidth, EditorArt::aboutPictureHeight);

            // The instrument seen from the front, above its shadow.
            g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.55f), 194.0f, 152.0f,
                                                     juce::Colours::transparentBlack, 194.0f + 180.0f, 152.0f, true));
            g.fillEllipse (12.0f, 144.0f, 365.0f, 16.0f);

            // The two cheeks leave exactly the width of the panel between them, 18 to 371; the
            // keys below use the same two edges.
            wood (g, {4.0f, 16.0f, 14.0f, 134.0f});
            wood (g, {371.0f, 16.0f, 14.0f, 134.0f});

            const juce::Rectangle<float> panel (18.0f, 18.0f, 353.0f, 76.0f);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff303237), 0.0f, panel.getY(),
                                                     juce::Colour (0xff17181b), 0.0f, panel.getBottom(), false));
            g.fillRect (panel);
            g.setColour (juce::Colours::white.withAlpha (0.2f));
            g.fillRect (panel.getX(), panel.getY(), panel.getWidth(), 0.8f);

            // Display and wordmark at the left.
            const juce::Rectangle<float> display (28.0f, 30.0f, 56.0f, 20.0f);
            g.setColour (juce::Colour (0xff050505));
            // The black frame is the display grown by 1.5 units and must be drawn before the red
            // area, which would otherwise be covered.
            g.fillRoundedRectangle (display.expanded (1.5f), 2.0f);
            g.setColour (juce::Colour (0xff35141a));
            g.fillRoundedRectangle (display, 1.5f);
            text (g, "A:001", display.reduced (3.0f, 1.0f).withHeight (9.0f), 8.0f, false, juce::Colour (0xffffaeae),
                  juce::Justification::centredLeft);
            g.setColour (juce::Colour (0xffffaeae).withAlpha (0.8f));
            g.fillRect (display.getX() + 3.0f, display.getY() + 12.0f, 34.0f, 3.0f);
            text (g, "KORVANE 8", {28.0f, 58.0f, 62.0f, 11.0f}, 9.0f, true, juce::Colour (0xffe6e6e6),
                  juce::Justification::centredLeft);
            g.setColour (amber);
            g.fillRect (28.0f, 71.0f, 56.0f, 1.0f);

            // Sections of knobs, split by faint lines.
            for (const float x : {98.0f, 172.0f, 252.0f, 318.0f})
            {
                g.setColour (juce::Colours::white.withAlpha (0.12f));
                g.fillRect (x, 26.0f, 0.6f, 62.0f);
            }
            for (int row = 0; row < 2; ++row)
                for (int i = 0; i < 17; ++i)
                {
                    // Seventeen knobs to a row, from x 108 to 108 + 16 * 15.5 = 356.
                    const float x = 108.0f + 15.5f * (float) i;
                    // The noise value serves as the knob's turn, so the settings look random yet
                    // are the same each time the picture is built.
                    knob (g, {x, row == 0 ? 40.0f : 70.0f}, 4.6f, lattice (i, row, 5));
                }

            // The keys: 29 white keys from C to C.
            const juce::Rectangle<float> keys (18.0f, 94.0f, 353.0f, 52.0f);
            // The dark bed shows through between the keys: each white key is drawn 0.6 units
            // narrower than its share.
            g.setColour (juce::Colour (0xff0d0d0e));
            g.fillRect (keys);
            // Four octaves of seven white keys and the closing C make 29, each about 12.2 units
            // wide.
            const float white = keys.getWidth() / 29.0f;
            for (int i = 0; i < 29; ++i)
            {
                g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff1efe9), 0.0f, keys.getY(),
                                                         juce::Colour (0xffc7c5bf), 0.0f, keys.getBottom(), false));
                g.fillRect (keys.getX() + white * (float) i + 0.3f, keys.getY(), white - 0.6f, keys.getHeight() - 1.0f);
            }
            // There are 28 borders between 29 keys, and a black key can only stand on a border, so
            // this loop is one shorter than the last.
            for (int i = 0; i < 28; ++i)
            {
                const int inOctave = i % 7;
                if (inOctave == 2 || inOctave == 6)
                    continue; // no black key between E-F and B-C
                // Half of the key's 7.2 width is taken off, which centres it on the border between
                // white keys i and i + 1.
                const float x = keys.getX() + white * (float) (i + 1) - 3.6f;
                g.setColour (juce::Colour (0xff141415));
                g.fillRect (x, keys.getY(), 7.2f, 31.0f);
                g.setColour (juce::Colour (0xff505055));
                g.fillRect (x + 1.0f, keys.getY() + 27.0f, 5.2f, 2.0f);
            }
            // A front rail over the lower end of the keys, drawn after them so that it hides their
            // edges.
            g.setColour (juce::Colour (0xff1b1c1f));
            g.fillRect (18.0f, 145.0f, 353.0f, 5.0f);
            // The shadow of the panel falls on white and black keys alike, so it follows both
            // loops.
            g.setColour (juce::Colours::black.withAlpha (0.45f));
            g.fillRect (keys.getX(), keys.getY(), keys.getWidth(), 2.0f);
        }

        //==============================================================================
        void paintPanelTile (juce::Image& img)
        {
            // Brushed dark metal. Every row is a streak made of noise that
            // repeats across the width, and the rows are independent, so the
            // tile joins itself invisibly in both directions.
            const int w = img.getWidth(), h = img.getHeight();
            // The width is split into 12 noise cells whatever the image size. At 240 pixels a cell
            // is 20 wide, and x 50 lies at position 2.5, halfway through cell 2.
            constexpr int cells = 12;
            const float base[3] = {0.145f, 0.150f, 0.163f};
            // Pixels are written directly because each one has its own colour. The loops below
            // must set each pixel, since writeOnly access does not promise the old contents.
            juce::Image::BitmapData data (img, juce::Image::BitmapData::writeOnly);

            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    const float position = (float) x * (float) cells / (float) w;
                    const int cell = (int) position;
                    float f = position - (float) cell;
                    // Smooths the blend so that its slope is zero at the cell borders; a straight
                    // blend would show a crease there. For example, 0.25 becomes 0.15625 and 0.5
                    // stays 0.5.
                    f = f * f * (3.0f - 2.0f * f);
                    // The remainder makes the right neighbour of cell 11 cell 0 again, so the last
                    // column runs on into the first of the next tile. The row number is the second
                    // coordinate, which gives each row its own streak.
                    const float a = lattice (cell % cells, y, 1), b = lattice ((cell + 1) % cells, y, 1);
                    const float streak = a + (b - a) * f;
                    // The streak adds up to 8 percent either way and the single-pixel grain up to
                    // 3.5, so brightness stays within 11.5 percent of the base colour.
                    const float d = (streak - 0.5f) * 0.16f + (lattice (x, y, 2) - 0.5f) * 0.07f;
                    // The three channels get the same factor, which changes the brightness of the
                    // metal but not its tint.
                    data.setPixelColour (x, y,
                                         juce::Colour::fromFloatRGBA (base[0] * (1.0f + d), base[1] * (1.0f + d),
                                                                      base[2] * (1.0f + d), 1.0f));
                }
        }

        void paintLogo (juce::Image& img)
        {
            juce::Graphics g (img);
            toDesignUnits (g, img, EditorArt::logoWidth, EditorArt::logoHeight);

            auto word = textPath ("KORVANE", 0.14f);
            auto eight = textPath ("8", 0.0f);
            const auto wb = word.getBounds(), eb = eight.getBounds();
            const float gap = 14.0f;
            const juce::Rectangle<float> box (6.0f, 4.0f, 336.0f, 34.0f);
            // The smaller of the two factors is used, so word, gap and digit fit the box in width
            // as well as in height. The gap is in the units of the unscaled letters and shrinks or
            // grows with them.
            const float k = juce::jmin (box.getWidth() / (wb.getWidth() + gap + eb.getWidth()),
                                        box.getHeight() / juce::jmax (wb.getHeight(), eb.getHeight()));
            // The order matters: the bounds first go to the origin, then the scaling happens
            // there, then the move into the box. Scaling first would shift the letters as well,
            // because their bounds do not start at 0.
            word.applyTransform (juce::AffineTransform::translation (-wb.getX(), -wb.getY())
                                     .scaled (k)
                                     .translated (box.getX(), box.getY()));
            // The digit starts after the scaled word and gap, with its top level with the top of
            // the word.
            eight.applyTransform (juce::AffineTransform::translation (-eb.getX(), -eb.getY())
                                      .scaled (k)
                                      .translated (box.getX() + (wb.getWidth() + gap) * k, box.getY()));

            // Both shadows are laid down, 1.4 units lower, before either letter shape is filled,
            // so no shadow falls on a neighbouring letter.
            for (auto* path : {&word, &eight})
            {
                g.setColour (juce::Colours::black.withAlpha (0.7f));
                g.fillPath (*path, juce::AffineTransform::translation (0.0f, 1.4f));
            }
            // The gradients span the box rather than the letters, so word and digit change from
            // light to dark at the same height.
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff6f6f6), 0.0f, box.getY(),
                                                     juce::Colour (0xff9ea2a9), 0.0f, box.getBottom(), false));
            g.fillPath (word);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff5bd4a), 0.0f, box.getY(),
                                                     juce::Colour (0xffc27c10), 0.0f, box.getBottom(), false));
            g.fillPath (eight);

            g.setColour (amber.withAlpha (0.9f));
            g.fillRect (6.0f, 42.0f, 336.0f, 1.4f);
            text (g, "EIGHT-VOICE ANALOGUE POLYSYNTH", {6.0f, 44.5f, 336.0f, 11.0f}, 9.0f, true, legend,
                  juce::Justification::centredRight);
        }

        void paintSecondLogo (juce::Image& img)
        {
            juce::Graphics g (img);
            toDesignUnits (g, img, EditorArt::secondLogoWidth, EditorArt::secondLogoHeight);

            auto word = textPath ("TONEXA", 0.1f);
            // The letters stand above the baseline at negative y, so a negative shear pushes their
            // tops to the right: a point at y -30 moves 6 units. The result is an italic slant.
            word.applyTransform (juce::AffineTransform::shear (-0.2f, 0.0f));
            const juce::Rectangle<float> box (8.0f, 6.0f, 163.0f, 32.0f);
            // Fitted after the shear so that the slanted outline is what has to go into the box;
            // the proportions are kept and the word is centred.
            word.applyTransform (word.getTransformToScaleToFit (box, true, juce::Justification::centred));

            g.setColour (juce::Colours::black.withAlpha (0.7f));
            g.fillPath (word, juce::AffineTransform::translation (0.0f, 1.3f));
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff5bd4a), 0.0f, box.getY(),
                                                     juce::Colour (0xffb8740e), 0.0f, box.getBottom(), false));
            g.fillPath (word);

            g.setColour (juce::Colour (0xffc9cbd0).withAlpha (0.75f));
            g.fillRect (12.0f, 43.0f, 155.0f, 1.2f);
        }

        void paintSide (juce::Image& img, bool left)
        {
            // Walnut end cheek: wavy grain along its length, rounded at the
            // outer edge, a dark joint where it meets the panel.
            const int w = img.getWidth(), h = img.getHeight();
            // Different seeds give the two cheeks different grain, so one is not the mirror image
            // of the other.
            const juce::uint32 seed = left ? 21u : 37u;
            const float light[3] = {0.43f, 0.27f, 0.16f}, dark[3] = {0.21f, 0.12f, 0.07f};
            {
                // The pixel access sits in a block of its own so that it is released before the
                // Graphics below draws on the same image.
                juce::Image::BitmapData data (img, juce::Image::BitmapData::writeOnly);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                    {
                        // Counts from the outer edge (near 0) to the panel (near 1) on either
                        // side, which is why the right cheek runs backwards. Adding a half samples
                        // the middle of the pixel.
                        const float u = ((float) (left ? x : w - 1 - x) + 0.5f) / (float) w;
                        const float v = ((float) y + 0.5f) / (float) h;
                        // Six rings across the width, as one ring is a rise of 1 in phase. The two
                        // sines bend them along the height, a wide wave and a finer, weaker one.
                        const float phase = u * 6.0f + 0.35f * std::sin (v * 11.0f + u * 2.0f + (float) seed) +
                                            0.1f * std::sin (v * 47.0f + 1.3f);
                        float ring = 0.5f + 0.5f * std::sin (phase * 2.0f * pi);
                        // Cubing leaves thin light lines between wide dark ones: a middle value of
                        // 0.5 drops to 0.125.
                        ring = ring * ring * ring;
                        // The coordinates are fractions of the picture, not pixels, so the fibres
                        // keep their relative size when the image is built larger or smaller.
                        const float fibre = lattice ((int) (u * 90.0f), (int) (v * 160.0f), seed);
                        // The parts add up to between 0.25 and 1, so the limit only takes care of
                        // rounding. The result mixes the dark and the light wood colour.
                        const float t = juce::jlimit (0.0f, 1.0f, 0.25f + 0.55f * ring + 0.2f * fibre);
                        // Rounds the cheek: the brightness is 0.72 at the outer edge, full at a
                        // width of about 0.43, and back at 0.72 from about 0.87 on, next to the
                        // panel.
                        const float shade = 0.72f + 0.28f * std::sin (pi * juce::jmin (1.0f, u * 1.15f));
                        data.setPixelColour (x, y,
                                             juce::Colour::fromFloatRGBA ((dark[0] + (light[0] - dark[0]) * t) * shade,
                                                                          (dark[1] + (light[1] - dark[1]) * t) * shade,
                                                                          (dark[2] + (light[2] - dark[2]) * t) * shade,
                                                                          1.0f));
                    }
            }

            juce::Graphics g (img);
            toDesignUnits (g, img, EditorArt::sideWidth, EditorArt::sideHeight);
            // The joint lies on the inner edge: 26.8 to 28 on the left cheek, 0 to 1.2 on the
            // right. The light line below goes to the opposite, outer edge.
            const float joint = left ? 26.8f : 0.0f;
            g.setColour (juce::Colours::black.withAlpha (0.7f));
            g.fillRect (joint, 0.0f, 1.2f, 684.0f);
            g.setColour (juce::Colours::white.withAlpha (0.1f));
            g.fillRect (left ? 0.0f : 27.0f, 0.0f, 1.0f, 684.0f);
        }

        // A Painter takes just the image, so the choice of side needs a function of its own for
        // each cheek.
        void paintLeftSide (juce::Image& img)
        {
            paintSide (img, true);
        }
        void paintRightSide (juce::Image& img)
        {
            paintSide (img, false);
        }

        void paintDrawerStrip (juce::Image& img)
        {
            juce::Graphics g (img);
            toDesignUnits (g, img, EditorArt::drawerStripWidth, EditorArt::drawerStripHeight);

            const float w = (float) EditorArt::drawerStripWidth, h = (float) EditorArt::drawerStripHeight;
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a3c40), 0.0f, 0.0f, juce::Colour (0xff17181a),
                                                     0.0f, h, false));
            g.fillRect (0.0f, 0.0f, w, h);

            // Brushed metal: faint horizontal streaks that repeat on every machine.
            for (int y = 1; y < (int) h - 1; ++y)
            {
                g.setColour (juce::Colours::white.withAlpha (0.02f + 0.03f * lattice (y, 0, 7u)));
                g.fillRect (0.0f, (float) y, w, 0.5f);
            }
            g.setColour (juce::Colours::white.withAlpha (0.22f));
            g.fillRect (0.0f, 0.0f, w, 0.8f);
            g.setColour (juce::Colours::black);
            g.fillRect (0.0f, h - 1.2f, w, 1.2f);

            // Grips at both ends and in the middle: where a hand takes the drawer.
            for (const float cx : {60.0f, w * 0.5f + 230.0f, w - 60.0f})
                for (int i = -2; i <= 2; ++i)
                {
                    // Five ridges 6 units apart, so a grip reaches 12 units to either side of its
                    // middle before the ridge's own width.
                    const float x = cx + 6.0f * (float) i;
                    g.setColour (juce::Colours::black.withAlpha (0.7f));
                    g.fillRoundedRectangle (x - 1.0f, 5.0f, 2.0f, 10.0f, 1.0f);
                    g.setColour (juce::Colours::white.withAlpha (0.18f));
                    // A light line on the right of each dark groove makes it look cut into the
                    // metal.
                    g.fillRect (x + 1.0f, 5.5f, 0.6f, 9.0f);
                }

            // The word starts at 80, clear of the left grip, whose last highlight ends at 73.6.
            text (g, "KEYBOARD", {80.0f, 2.0f, 140.0f, 16.0f}, 10.0f, true, legend, juce::Justification::centredLeft);
        }

        void paintWheelWell (juce::Image& img)
        {
            juce::Graphics g (img);
            toDesignUnits (g, img, EditorArt::wheelWellWidth, EditorArt::wheelWellHeight);

            const juce::Rectangle<float> area (0.0f, 0.0f, (float) EditorArt::wheelWellWidth,
                                               (float) EditorArt::wheelWellHeight);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2b2d30), 0.0f, 0.0f, juce::Colour (0xff111214),
                                                     0.0f, area.getHeight(), false));
            // The area outside the rounded corners stays transparent, so whatever lies under the
            // well shows there.
            g.fillRoundedRectangle (area, 5.0f);
            // The slot is inset 5 units at the sides and 3 at the top and bottom; its dark rim
            // below is drawn half a unit outside it.
            const auto slot = area.reduced (5.0f, 3.0f);
            g.setColour (juce::Colour (0xff020202));
            g.fillRoundedRectangle (slot, 3.0f);
            g.setColour (juce::Colours::white.withAlpha (0.12f));
            g.drawRoundedRectangle (area.reduced (0.5f), 5.0f, 1.0f);
            g.setColour (juce::Colours::black.withAlpha (0.8f));
            g.drawRoundedRectangle (slot.expanded (0.5f), 3.0f, 1.0f);
        }
    } // namespace

    //==============================================================================
    EditorArt::EditorArt() = default;
    EditorArt::~EditorArt() = default;

    // Returns the cached picture, building it on first use. The reference points into images, and
    // a later call for the same picture may drop that entry, so use it at once, as draw does, and
    // do not keep it.
    const juce::Image& EditorArt::image (int art, int width, int height, Painter painter)
    {
        const auto key = std::make_tuple (art, width, height);
        auto found = images.find (key);
        if (found != images.end())
            return found->second;

        // A window being resized asks for a new size at every step: past a
        // few sizes of one picture, the old ones are dropped.
        constexpr int sizesKept = 6;
        // Sizes are counted for this picture alone, so one that is being resized cannot push out
        // the others.
        int ofThisArt = 0;
        for (const auto& entry : images)
            ofThisArt += std::get<0> (entry.first) == art ? 1 : 0;
        // With six sizes held, a request for a seventh removes those six and then stores the new
        // one. Sizes still in use are simply painted again on their next draw. Going on from the
        // iterator that erase returns keeps the loop valid while it removes entries.
        if (ofThisArt >= sizesKept)
            for (auto it = images.begin(); it != images.end();)
                it = std::get<0> (it->first) == art ? images.erase (it) : std::next (it);

        // The image has an alpha channel and starts cleared, which the glass, the logos and the
        // other pictures with open corners rely on.
        juce::Image picture (juce::Image::ARGB, width, height, true);
        painter (picture);
        ++numBuilt;
        // The picture is stored after the painter has finished, so the cache does not hold a
        // half-painted one.
        return images.emplace (key, std::move (picture)).first->second;
    }

    void EditorArt::draw (int art, Painter painter, juce::Graphics& g, juce::Rectangle<float> area, float opacity)
    {
        // The negated test also turns away a NaN opacity. An empty area must stop here, before it
        // asks for an image without pixels.
        if (area.isEmpty() || !(opacity > 0.0f))
            return;

        // The key is the size in pixels that StsResor works out from the context and the area, so
        // areas that come to the same pixel size share one image wherever they are drawn.
        const auto px = StsResor::pixelSizeFor (g, area);
        const auto& img = image (art, px.getWidth(), px.getHeight(), painter);

        // Restores the caller's graphics state on return; without it the opacity set here would
        // carry over into later drawing.
        juce::Graphics::ScopedSaveState state (g);
        g.setOpacity (juce::jmin (1.0f, opacity));
        StsResor::drawBuiltImage (g, img, area);
    }

    void EditorArt::drawLcdBody (juce::Graphics& g, juce::Rectangle<float> area)
    {
        draw (lcdBodyArt, paintLcdBody, g, area);
    }

    void EditorArt::drawGlass (juce::Graphics& g, juce::Rectangle<float> area, float opacity)
    {
        // Opacity is applied when the image is drawn and is not part of the key, so fading the
        // glass does not build new pictures.
        draw (glassArt, paintGlass, g, area, opacity);
    }

    void EditorArt::drawEnvelopeBackground (juce::Graphics& g, juce::Rectangle<float> area)
    {
        draw (envelopeBackgroundArt, paintEnvelopeBackground, g, area);
    }

    void EditorArt::drawAboutPlate (juce::Graphics& g, juce::Rectangle<float> area)
    {
        draw (aboutPlateArt, paintAboutPlate, g, area);
    }

    void EditorArt::drawAboutPicture (juce::Graphics& g, juce::Rectangle<float> area)
    {
        draw (aboutPictureArt, paintAboutPicture, g, area);
    }

    void EditorArt::drawPanelTile (juce::Graphics& g, juce::Rectangle<float> area)
    {
        // The pattern joins up only if neighbouring tiles have the same size and touch edge to
        // edge; the caller has to lay them out that way.
        draw (panelTileArt, paintPanelTile, g, area);
    }

    void EditorArt::drawLogo (juce::Graphics& g, juce::Rectangle<float> area)
    {
        draw (logoArt, paintLogo, g, area);
    }

    void EditorArt::drawSecondLogo (juce::Graphics& g, juce::Rectangle<float> area)
    {
        draw (secondLogoArt, paintSecondLogo, g, area);
    }

    void EditorArt::drawLeftSide (juce::Graphics& g, juce::Rectangle<float> area)
    {
        draw (leftSideArt, paintLeftSide, g, area);
    }

    void EditorArt::drawRightSide (juce::Graphics& g, juce::Rectangle<float> area)
    {
        draw (rightSideArt, paintRightSide, g, area);
    }

    void EditorArt::drawDrawerStrip (juce::Graphics& g, juce::Rectangle<float> area)
    {
        draw (drawerStripArt, paintDrawerStrip, g, area);
    }

    void EditorArt::drawWheelWell (juce::Graphics& g, juce::Rectangle<float> area)
    {
        draw (wheelWellArt, paintWheelWell, g, area);
    }

    // The painter comes from the caller, but the key holds just the picture number and the size. A
    // different painter at a size already cached would get the earlier picture, so callers must
    // keep to one painter.
    void EditorArt::drawRangeStrip (juce::Graphics& g, juce::Rectangle<float> area, Painter paintStrip)
    {
        draw (rangeStripArt, paintStrip, g, area);
    }
} // namespace korvane
