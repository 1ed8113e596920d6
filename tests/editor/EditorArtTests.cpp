/*
 * Checks the pictures that EditorArt draws: that they stay inside the rectangle they are given,
 * that their images are cached by size, and that the panel tile repeats without a visible seam.
 * One table pairs the pictures with their design sizes and a drawing function, and the first two
 * tests run through it at several scales. EditorArt is reached through a shared pointer, so its
 * build counter may already be above zero when a test starts and only differences count.
 */
#include "EditorTestSupport.h"

#include "keyboard/RangeStrip.h"
#include "widgets/EditorArt.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace korvane;
using namespace korvane::test;

namespace
{
    struct Picture
    {
        const char* name;
        int w, h;
        void (*draw) (EditorArt&, juce::Graphics&, juce::Rectangle<float>);
    };

    // The lambdas capture nothing, which lets them convert to the plain function pointer in
    // Picture. The cache test expects as many new images as there are rows, so a row that builds
    // none, or more than one, breaks its count.
    const Picture pictures[] = {
        {"LCD body", EditorArt::lcdWidth, EditorArt::lcdHeight,
         [] (auto& a, auto& g, auto r) { a.drawLcdBody (g, r); }},
        {"glass", EditorArt::lcdWidth, EditorArt::lcdHeight,
         [] (auto& a, auto& g, auto r) { a.drawGlass (g, r, 1.0f); }},
        {"envelope background", EditorArt::envelopeWidth, EditorArt::envelopeHeight,
         [] (auto& a, auto& g, auto r) { a.drawEnvelopeBackground (g, r); }},
        {"About plate", EditorArt::plateWidth, EditorArt::plateHeight,
         [] (auto& a, auto& g, auto r) { a.drawAboutPlate (g, r); }},
        {"About picture", EditorArt::aboutPictureWidth, EditorArt::aboutPictureHeight,
         [] (auto& a, auto& g, auto r) { a.drawAboutPicture (g, r); }},
        {"panel tile", EditorArt::tileWidth, EditorArt::tileHeight,
         [] (auto& a, auto& g, auto r) { a.drawPanelTile (g, r); }},
        {"logo", EditorArt::logoWidth, EditorArt::logoHeight, [] (auto& a, auto& g, auto r) { a.drawLogo (g, r); }},
        {"second logo", EditorArt::secondLogoWidth, EditorArt::secondLogoHeight,
         [] (auto& a, auto& g, auto r) { a.drawSecondLogo (g, r); }},
        {"left side", EditorArt::sideWidth, EditorArt::sideHeight,
         [] (auto& a, auto& g, auto r) { a.drawLeftSide (g, r); }},
        {"right side", EditorArt::sideWidth, EditorArt::sideHeight,
         [] (auto& a, auto& g, auto r) { a.drawRightSide (g, r); }},
        {"range strip", 269, 18, [] (auto& a, auto& g, auto r) { a.drawRangeStrip (g, r, RangeStrip::paintImage); }},
    };

    /** Mean difference of two pixel lines (columns when vertical). */
    float lineDifference (const juce::Image& image, int a, int b, bool vertical)
    {
        const int n = vertical ? image.getHeight() : image.getWidth();
        double sum = 0.0;
        for (int i = 0; i < n; ++i)
        {
            const auto p = vertical ? image.getPixelAt (a, i) : image.getPixelAt (i, a);
            const auto q = vertical ? image.getPixelAt (b, i) : image.getPixelAt (i, b);
            // Only brightness counts, so two lines that differ in hue alone compare as equal.
            sum += std::abs (p.getBrightness() - q.getBrightness());
        }
        return (float) (sum / n);
    }
} // namespace

TEST (EditorArt, EveryPictureFillsItsAreaAndNothingElse)
{
    juce::SharedResourcePointer<EditorArt> art;
    for (const float s : {0.37f, 1.0f, 1.2f})
        for (const auto& p : pictures)
        {
            SCOPED_TRACE (juce::String (p.name) + " at " + juce::String (s));
            // Sizes are cut to whole pixels: the range strip at 0.37 is 99 by 6. The offset 7, 5
            // and the equal margin on the far side leave untouched pixels all round, 113 by 16 in
            // all, where spilled ink would show.
            const juce::Rectangle<int> area (7, 5, (int) ((float) p.w * s), (int) ((float) p.h * s));
            const auto image = paintedBy (area.getRight() + 7, area.getBottom() + 5,
                                          [&] (juce::Graphics& g) { p.draw (*art, g, area.toFloat()); });

            const auto inked = pixelBounds (image, image.getBounds(), [] (juce::Colour c) { return c.getAlpha() > 0; });
            ASSERT_FALSE (inked.isEmpty());
            EXPECT_TRUE (area.contains (inked)) << inked.toString();
        }
}

TEST (EditorArt, ImagesAreBuiltOncePerSizeAndReused)
{
    juce::SharedResourcePointer<EditorArt> art;
    const auto paintAll = [&] (float s)
    {
        paintedBy (800, 800,
                   [&] (juce::Graphics& g)
                   {
                       for (const auto& p : pictures)
                           p.draw (*art, g, {0.0f, 0.0f, (float) p.w * s, (float) p.h * s});
                   });
    };

    const int before = art->imagesBuilt();
    paintAll (0.77f);
    const int afterFirst = art->imagesBuilt();
    // The LCD body and the glass have the same size yet must count as two, so images are told
    // apart by picture as well as by size.
    EXPECT_EQ (afterFirst - before, (int) std::size (pictures));
    paintAll (0.77f);
    EXPECT_EQ (art->imagesBuilt(), afterFirst);
    paintAll (0.81f);
    EXPECT_EQ (art->imagesBuilt(), afterFirst + (int) std::size (pictures));
}

// The panel lays the tile side by side and row under row: its edges must
// meet as smoothly as any two neighbouring lines inside it.
TEST (EditorArt, TheTileJoinsItselfWithoutASeam)
{
    juce::SharedResourcePointer<EditorArt> art;
    const auto tile = paintedBy (EditorArt::tileWidth, EditorArt::tileHeight,
                                 [&] (juce::Graphics& g) {
                                     // Has to equal the tile's design size, or the last column and
                                     // row would not be the picture's own edges.
                                     art->drawPanelTile (g, {0.0f, 0.0f, 300.0f, 100.0f});
                                 });

    for (const bool columns : {true, false})
    {
        SCOPED_TRACE (columns ? "left and right edges" : "top and bottom edges");
        const int n = columns ? tile.getWidth() : tile.getHeight();
        float inside = 0.0f;
        for (int i = 0; i + 1 < n; ++i)
            inside += lineDifference (tile, i, i + 1, columns);
        inside /= (float) (n - 1);

        // Last line against first, the pair that touches when tiles repeat. With a mean step
        // inside of 0.010 the joint must stay below 0.015. A perfectly flat tile fails, as 0 is
        // not less than 0.
        EXPECT_LT (lineDifference (tile, n - 1, 0, columns), inside * 1.5f);
    }

    // Subtle: a dark panel with little contrast.
    float lightest = 0.0f, darkest = 1.0f;
    for (int y = 0; y < tile.getHeight(); ++y)
        for (int x = 0; x < tile.getWidth(); ++x)
        {
            const float b = tile.getPixelAt (x, y).getBrightness();
            lightest = juce::jmax (lightest, b);
            darkest = juce::jmin (darkest, b);
        }
    EXPECT_LT (lightest, 0.25f);
    EXPECT_GT (darkest, 0.08f);
}
