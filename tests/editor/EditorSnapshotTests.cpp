/*
 * Paints the editor's parts, the About panel and the art to PNG files, checking only that each
 * file could be written. At each of three scales it makes three sheets: the parts stacked under
 * the app bar, the About panel over a backdrop of panel art, and the art pictures in a column
 * beside the two side pieces. Sheet sizes are added up before drawing, so the sums and the drawing
 * loops must use the same gaps and rounding.
 */
#include "EditorTestSupport.h"

#include "device/MidiCntrState.h"
#include "device/VirtualMidiBackend.h"
#include "editor/AboutPanel.h"
#include "editor/AppBar.h"
#include "editor/Envelope.h"
#include "editor/LCD_Comp.h"
#include "keyboard/RangeStrip.h"
#include "keyboard/ZoneKeyClass.h"
#include "widgets/EditorArt.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace
{
    const float scales[] = {0.37f, 1.0f, 1.2f};

    juce::String scaleName (float s)
    {
        return juce::String (s, 2);
    }

    /** The editor panel's pictures where the panel puts them, as a backdrop. */
    void paintPanelArt (juce::Graphics& g, EditorArt& art, int width, int height, float s)
    {
        // Tiles keep their design size at every scale, unlike the logos below; the last row and
        // column may run past the edge and are clipped.
        for (int y = 0; y < height; y += EditorArt::tileHeight)
            for (int x = 0; x < width; x += EditorArt::tileWidth)
                art.drawPanelTile (g,
                                   juce::Rectangle<int> (x, y, EditorArt::tileWidth, EditorArt::tileHeight).toFloat());
        art.drawLogo (g, juce::Rectangle<float> (525.0f, 16.0f, 348.0f, 56.0f) * s);
        art.drawSecondLogo (g, juce::Rectangle<float> (400.0f, 592.0f, 179.0f, 52.0f) * s);
        // Below half scale the sides are left out, so of the three scales 0.37 shows none.
        if (s >= 0.5f)
        {
            art.drawLeftSide (g, {0.0f, 0.0f, 28.0f * s, 692.0f * s});
            // Measured from the real width, which is already cut to whole pixels: at 1.2 that is
            // 1459, so the piece starts at 1425.4 and ends at the window's edge.
            art.drawRightSide (g, {(float) width - 28.0f * s, 0.0f, 28.0f * s, 692.0f * s});
        }
    }
} // namespace

// Pictures for people to look at, written to <build>/snapshots: the parts at
// the smallest, the reference and a large scale, the About panel over the
// panel's own art, and every picture of the art on one sheet.
TEST (EditorSnapshots, WritesThePartsAtEveryScale)
{
    juce::SharedResourcePointer<EditorArt> art;
    VirtualMidiBackend backend;
    MidiCntrState hub (backend);

    for (const float s : scales)
    {
        SCOPED_TRACE (s);
        LCD_Comp lcd;
        lcd.ScaleMe (0, 0, s);
        lcd.Set_LCD (1, 41, 4, "Warm Pad 1980s", "Pads");

        Envel envelope (nullptr, 1);
        envelope.ScaleMe (s);
        envelope.setSize ((int) (226 * s), (int) (82 * s));
        envelope.SetValueS (20, 45, 90, 60);

        ZoneKeyClass zoneRight, zoneLeft;
        zoneRight.ScaleMe (s, 0, 0, 269, 18);
        zoneRight.PutValue (60);
        zoneLeft.ScaleMe (s, 0, 0, 269, 18);
        zoneLeft.PutValue (48);
        zoneLeft.ChangeMode (1);

        AppBar bar (hub);
        // Only the width follows the scale; the bar keeps one height, so at 0.37 it is 449 wide
        // and as tall as at 1.2.
        bar.setSize ((int) (1216 * s), AppBar::barHeight);
        bar.getChannelLabel().setText ("Chan: 16");
        bar.getStatusLabel().setText ("QOR:  KORVANE'08 ON-LINE");

        const juce::Component* parts[] = {&lcd, &envelope, &zoneRight, &zoneLeft};
        int sheetHeight = AppBar::barHeight + 8;
        for (auto* c : parts)
            sheetHeight += c->getHeight() + 8;
        juce::Image sheet (juce::Image::RGB, juce::jmax (bar.getWidth(), 340), sheetHeight, true);
        {
            // The inner block ends the Graphics before the image is written out.
            juce::Graphics g (sheet);
            g.fillAll (juce::Colour (0xff232323));
            int y = 0;
            g.drawImageAt (snapshot (bar), 0, y);
            y += AppBar::barHeight + 8;
            // Listed again because snapshot needs non-const components, while parts holds const
            // pointers. Both lists must name the same components, or the height summed above no
            // longer fits.
            for (auto* c : {(juce::Component*) &lcd, (juce::Component*) &envelope, (juce::Component*) &zoneRight,
                            (juce::Component*) &zoneLeft})
            {
                g.drawImageAt (snapshot (*c), 8, y);
                y += c->getHeight() + 8;
            }
        }
        EXPECT_TRUE (writePng (sheet, "parts-scale" + scaleName (s) + ".png"));

        // The About panel over the editor panel's art, at the window size of this scale.
        const int w = (int) (1216 * s), h = (int) (692 * s);
        AboutPanel about (w, h, 0);
        juce::Image window (juce::Image::RGB, w, h, true);
        {
            juce::Graphics g (window);
            paintPanelArt (g, *art, w, h, s);
            // Drawn last, so the art shows through wherever the panel leaves its snapshot
            // transparent.
            g.drawImageAt (snapshot (about), 0, 0);
        }
        EXPECT_TRUE (writePng (window, "about-scale" + scaleName (s) + ".png"));

        // Every picture at its design size times the scale.
        struct Picture
        {
            int w, h;
            // A std::function, because these lambdas capture the shared art, which a plain
            // function pointer cannot hold.
            std::function<void (juce::Graphics&, juce::Rectangle<float>)> draw;
        };
        const Picture pictures[] = {
            {EditorArt::lcdWidth, EditorArt::lcdHeight, [&] (auto& g, auto a) { art->drawLcdBody (g, a); }},
            {EditorArt::lcdWidth, EditorArt::lcdHeight, [&] (auto& g, auto a) { art->drawGlass (g, a, 1.0f); }},
            {EditorArt::envelopeWidth, EditorArt::envelopeHeight,
             [&] (auto& g, auto a) { art->drawEnvelopeBackground (g, a); }},
            {EditorArt::plateWidth, EditorArt::plateHeight, [&] (auto& g, auto a) { art->drawAboutPlate (g, a); }},
            {EditorArt::aboutPictureWidth, EditorArt::aboutPictureHeight,
             [&] (auto& g, auto a) { art->drawAboutPicture (g, a); }},
            {EditorArt::tileWidth * 2, EditorArt::tileHeight * 2,
             [&] (auto& g, auto a)
             {
                 // Four copies in a 2 by 2 block to show the joints: i = 3 gives column 1, row 1.
                 // Rounding to whole pixels avoids blended edges that would look like seams.
                 for (int i = 0; i < 4; ++i)
                     art->drawPanelTile (g, juce::Rectangle<float> (a.getX() + (float) (i % 2) * a.getWidth() * 0.5f,
                                                                    a.getY() + (float) (i / 2) * a.getHeight() * 0.5f,
                                                                    a.getWidth() * 0.5f, a.getHeight() * 0.5f)
                                                .toNearestInt()
                                                .toFloat());
             }},
            {EditorArt::logoWidth, EditorArt::logoHeight, [&] (auto& g, auto a) { art->drawLogo (g, a); }},
            {EditorArt::secondLogoWidth, EditorArt::secondLogoHeight,
             [&] (auto& g, auto a) { art->drawSecondLogo (g, a); }},
            {269, 18, [&] (auto& g, auto a) { art->drawRangeStrip (g, a, RangeStrip::paintImage); }},
        };
        int artHeight = 8, artWidth = 0;
        for (const auto& p : pictures)
        {
            artHeight += (int) ((float) p.h * s) + 8;
            artWidth = juce::jmax (artWidth, (int) ((float) p.w * s) + 16);
        }
        const int sideW = (int) (28 * s), sideH = (int) (684 * s);
        // The two sides stand right of the column, with 8 pixels between them and 8 after the
        // second: at 0.37 that adds 2 * 10 + 16 = 36.
        juce::Image artSheet (juce::Image::RGB, artWidth + 2 * sideW + 16, juce::jmax (artHeight, sideH + 16), true);
        {
            juce::Graphics g (artSheet);
            g.fillAll (juce::Colour (0xff5a5a5a));
            float y = 8.0f;
            for (const auto& p : pictures)
            {
                // The same cut to whole pixels as in the height sum, so the column ends where the
                // sheet expects it.
                p.draw (g, juce::Rectangle<float> (8.0f, y, (float) (int) ((float) p.w * s),
                                                   (float) (int) ((float) p.h * s)));
                y += (float) (int) ((float) p.h * s) + 8.0f;
            }
            art->drawLeftSide (g, juce::Rectangle<int> (artWidth, 8, sideW, sideH).toFloat());
            art->drawRightSide (g, juce::Rectangle<int> (artWidth + sideW + 8, 8, sideW, sideH).toFloat());
        }
        EXPECT_TRUE (writePng (artSheet, "art-scale" + scaleName (s) + ".png"));
    }
}
