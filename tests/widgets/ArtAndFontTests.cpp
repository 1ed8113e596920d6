/*
 * Checks which fonts JUCE resolves, what StsResor draws and what the ParDesMenus menus send back.
 * The font and art tests hold a SharedResourcePointer to StsResor, because the default
 * look-and-feel and the built images live as long as that shared object. Art is painted into
 * off-screen images and judged by brightness, by single pixels or against a stored picture. The
 * menu test works with real windows and needs its order: show the owner, bring it to the front,
 * open the menu, then choose or dismiss.
 */
#include "MenuDriver.h"
#include "MouseDriver.h"
#include "support/PictureDifference.h"
#include "widgets/KorvaneLookAndFeel.h"
#include "widgets/ParDesMenus.h"
#include "widgets/StsResor.h"

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::bringWindowToFront;
using korvane::test::chooseMenuRow;
using korvane::test::dismissMenus;
using korvane::test::openMenuWindow;
using korvane::test::pumpMessages;

namespace
{
    // Asks JUCE for the face behind a family name. The answer comes from the default
    // look-and-feel, so a StsResor must be alive when this is called.
    juce::Typeface::Ptr resolved (const juce::String& family, bool bold)
    {
        return juce::Font (family, 14.0f, bold ? juce::Font::bold : juce::Font::plain).getTypefacePtr();
    }

    /** Mean brightness of an image region (0..1), alpha-weighted over black. */
    float brightness (const juce::Image& image, juce::Rectangle<int> area)
    {
        double sum = 0.0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                // An opaque white pixel adds 1, a half-transparent one 0.5 and an unpainted one 0.
                sum += c.getBrightness() * c.getFloatAlpha();
            }
        // The area must hold at least one pixel, or this divides by zero.
        return (float) (sum / (double) (area.getWidth() * area.getHeight()));
    }

    // Runs painter on a cleared, fully transparent image, so pixels it leaves alone keep alpha 0
    // and count as black in brightness().
    juce::Image paintedBy (int w, int h, const std::function<void (juce::Graphics&)>& painter)
    {
        juce::Image image (juce::Image::ARGB, w, h, true);
        juce::Graphics g (image);
        painter (g);
        return image;
    }
} // namespace

// JUCE asks only the default look-and-feel for typefaces and caches the answer
// for the process; there is no Arial on this system and no synthesised bold.
TEST (EmbeddedFont, ArialAndTheDefaultSansResolveToTheEmbeddedFacesByStyle)
{
    juce::SharedResourcePointer<StsResor> resor;

    struct Case
    {
        const char* family;
        bool bold;
        const char* style;
    };
    const Case cases[] = {
        {"Arial", false, "Regular"},
        {"Arial", true, "Bold"},
        {"<Sans-Serif>", false, "Regular"},
        {"<Sans-Serif>", true, "Bold"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.family) + (c.bold ? " bold" : " plain"));
        const auto face = resolved (c.family, c.bold);
        ASSERT_NE (face, nullptr);
        EXPECT_EQ (face->getName(), "Liberation Sans");
        EXPECT_EQ (face->getStyle(), c.style);
    }

    // The embedded faces really carry glyphs: bold text is wider than plain.
    EXPECT_GT (KorvaneLookAndFeel::arial (20.0f, true).getStringWidthFloat ("CANCEL"),
               KorvaneLookAndFeel::arial (20.0f, false).getStringWidthFloat ("CANCEL"));
    // Accepts 54 to 70 pixels, which also rules out a face whose glyphs have no width.
    EXPECT_NEAR (KorvaneLookAndFeel::arial (12.0f).getStringWidthFloat ("OSC 1 FREQ"), 62.0f, 8.0f);
}

// Both pointers share one StsResor. Releasing second leaves first holding it, so the look stays;
// releasing first destroys it, and the default must then no longer be a KorvaneLookAndFeel. The
// last check therefore needs that nothing else in the process holds a StsResor at that moment.
TEST (EmbeddedFont, TheDefaultLookStaysWhileAnyArtIsAlive)
{
    {
        juce::SharedResourcePointer<StsResor> first;
        {
            juce::SharedResourcePointer<StsResor> second;
            EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &second->lookAndFeel());
        }
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &first->lookAndFeel());
    }
    EXPECT_EQ (dynamic_cast<KorvaneLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}

TEST (WidgetArt, ImagesAreBuiltOncePerSizeAndReusedByEveryPaint)
{
    juce::SharedResourcePointer<StsResor> resor;
    const int before = resor->imagesBuilt();

    // The picture itself is thrown away; what counts is how many images the drawing calls built.
    // The sizes follow scale, the positions do not.
    auto paintPanel = [&] (float scale)
    {
        paintedBy (400, 200,
                   [&] (juce::Graphics& g)
                   {
                       for (int frame = 0; frame < StsResor::knobFrames; ++frame)
                           resor->drawKnob (g, {0.0f, 0.0f, 50.0f * scale, 50.0f * scale}, frame);
                       resor->drawLed (g, {60.0f, 0.0f, 14.0f * scale, 14.0f * scale}, true);
                       resor->drawLed (g, {80.0f, 0.0f, 14.0f * scale, 14.0f * scale}, false);
                       resor->drawLcd (g, {0.0f, 60.0f, 200.0f * scale, 18.0f * scale});
                   });
    };

    paintPanel (1.0f);
    const int afterFirst = resor->imagesBuilt();
    EXPECT_EQ (afterFirst - before, 4); // one strip for all 57 frames, two LEDs, one LCD

    paintPanel (1.0f);
    EXPECT_EQ (resor->imagesBuilt(), afterFirst);

    // At half scale the knob is 25 pixels wide, the LEDs 7 and the LCD 100 by 9. None of these was
    // built before, so four more images are due.
    paintPanel (0.5f);
    EXPECT_EQ (resor->imagesBuilt(), afterFirst + 4);
}

TEST (WidgetArt, KnobFramesShowTheirPositionAndLedsReadLitOrDark)
{
    juce::SharedResourcePointer<StsResor> resor;

    // The lit ring starts at the lower left and grows clockwise: the top of
    // the knob is lit from the middle frame on, the lower right only at the end.
    const int size = 50;
    auto knob = [&] (int frame)
    {
        return paintedBy (size, size,
                          [&] (juce::Graphics& g) {
                              resor->drawKnob (g, {0.0f, 0.0f, (float) size, (float) size}, frame);
                          });
    };

    // In the 50-pixel knob the first patch spans x 22 to 27 and y 1 to 4, the second x 40 to 44
    // and y 38 to 42. Frame 28 is halfway through 0 to 56.
    const juce::Rectangle<int> topOfRing (22, 1, 6, 4), lowerRightOfRing (40, 38, 5, 5);
    const auto first = knob (0), middle = knob (28), last = knob (56);
    EXPECT_LT (brightness (first, topOfRing), brightness (middle, topOfRing) - 0.2f);
    EXPECT_LT (brightness (middle, lowerRightOfRing), brightness (last, lowerRightOfRing) - 0.2f);

    // Neighbouring frames differ (every step of the value is visible).
    for (int frame = 0; frame + 1 < StsResor::knobFrames; ++frame)
    {
        const auto a = knob (frame), b = knob (frame + 1);
        bool differs = false;
        for (int y = 0; y < size && !differs; ++y)
            for (int x = 0; x < size && !differs; ++x)
                differs = a.getPixelAt (x, y) != b.getPixelAt (x, y);
        EXPECT_TRUE (differs) << "frames " << frame << " and " << frame + 1;
    }

    for (const float scale : {0.37f, 1.0f, 1.2f})
    {
        const int led = juce::roundToInt (16.0f * scale);
        // The scales give LEDs of 6, 16 and 19 pixels; integer division puts the patch at 2, 5 and
        // 6, with the same number as its side length. jmax keeps at least one pixel, which
        // brightness() needs for its division.
        const juce::Rectangle<int> centre (led / 3, led / 3, juce::jmax (1, led / 3), juce::jmax (1, led / 3));
        const auto lit = paintedBy (led, led,
                                    [&] (juce::Graphics& g) {
                                        resor->drawLed (g, {0.0f, 0.0f, (float) led, (float) led}, true);
                                    });
        const auto dark = paintedBy (led, led,
                                     [&] (juce::Graphics& g) {
                                         resor->drawLed (g, {0.0f, 0.0f, (float) led, (float) led}, false);
                                     });
        EXPECT_GT (brightness (lit, centre), brightness (dark, centre) + 0.35f) << "scale " << scale;
    }
}

TEST (WidgetArt, ArtIsDrawnWholeAfterATranslucentFill)
{
    // A widget that paints a soft glow and then the LED must get the LED at
    // full strength: JUCE draws images with the current colour's alpha.
    juce::SharedResourcePointer<StsResor> resor;
    const juce::Rectangle<float> area (0.0f, 0.0f, 16.0f, 16.0f);
    const auto plain = paintedBy (16, 16, [&] (juce::Graphics& g) { resor->drawLed (g, area, true); });
    const auto afterGlow = paintedBy (16, 16,
                                      [&] (juce::Graphics& g)
                                      {
                                          // Alpha 0x33 is 51 of 255, so an LED that took over this
                                          // colour's opacity would come out at about a fifth of
                                          // its strength.
                                          g.setColour (juce::Colour (0x33814141));
                                          resor->drawLed (g, area, true);
                                      });
    EXPECT_NEAR (brightness (afterGlow, {5, 5, 6, 6}), brightness (plain, {5, 5, 6, 6}), 0.01f);
}

// The art as people approved it: the knob at its ends and middle, LEDs, the
// value LCD, check boxes, a button and the slider bar at scale 1.0, compared
// with the stored picture within a small tolerance. After a deliberate change
// of the art, run with KORVANE_UPDATE_ART=1 to store the new picture.
TEST (WidgetArt, LooksAsStored)
{
    juce::SharedResourcePointer<StsResor> resor;
    const auto picture =
        paintedBy (360, 90,
                   [&] (juce::Graphics& g)
                   {
                       // An opaque ground settles every pixel: differenceOf compares red, green
                       // and blue but not alpha, so a change in transparency alone would go
                       // unseen.
                       g.fillAll (juce::Colour (0xff232323));
                       float x = 0.0f;
                       // Six knobs at 52-pixel steps start at x 0 to 260 and end at 310, inside
                       // the 360-pixel picture. The next row starts at y 54, clear of the knobs'
                       // 50.
                       for (const int frame : {0, 14, 28, 42, 54, 56})
                       {
                           resor->drawKnob (g, {x, 0.0f, 50.0f, 50.0f}, frame);
                           x += 52.0f;
                       }
                       resor->drawLed (g, {0.0f, 54.0f, 16.0f, 16.0f}, true);
                       resor->drawLed (g, {20.0f, 54.0f, 16.0f, 16.0f}, false);
                       resor->drawCheckBox (g, {40.0f, 54.0f, 16.0f, 16.0f}, true, false);
                       resor->drawCheckBox (g, {60.0f, 54.0f, 16.0f, 16.0f}, false, false, true);
                       resor->drawButton (g, {80.0f, 54.0f, 60.0f, 18.0f}, StsResor::ButtonFace::plain, false, false);
                       resor->drawLcd (g, {150.0f, 54.0f, 200.0f, 18.0f});
                       resor->drawSliderBar (g, {150.0f, 72.0f, 200.0f, 18.0f}, 1);
                       resor->drawTitleButtons (g, {80.0f, 72.0f, 70.0f, 18.0f}, true, 120, 0, true);
                   });

    const auto stored = juce::File (KORVANE_FIXTURES_DIR).getChildFile ("art/widget-art-1.0.png");
    if (juce::SystemStats::getEnvironmentVariable ("KORVANE_UPDATE_ART", {}) == "1")
    {
        stored.getParentDirectory().createDirectory();
        // FileOutputStream appends to a file that exists, so without this the new picture would
        // follow the old bytes.
        stored.deleteFile();
        juce::FileOutputStream out (stored);
        ASSERT_TRUE (out.openedOk() && juce::PNGImageFormat().writeImageToStream (picture, out));
        GTEST_SKIP() << "stored " << stored.getFullPathName();
    }

    const auto expected = juce::ImageFileFormat::loadFrom (stored);
    ASSERT_TRUE (expected.isValid()) << stored.getFullPathName();
    // differenceOf walks the first image's size, so unequal sizes must stop the test before it.
    ASSERT_EQ (expected.getBounds(), picture.getBounds());

    const auto difference = test::differenceOf (picture, expected);
    // Each pixel counts its most different channel. The picture has 32400 pixels, so the mean
    // passes while these sum to less than 48600; the limit on worst catches a small spot that the
    // mean would hide.
    EXPECT_LT (difference.mean, 1.5); // anti-aliasing may differ slightly
    EXPECT_LT (difference.worst, 64);
}

TEST (CatalogueMenus, ItemsFollowTheCatalogueInTheMenuLook)
{
    const auto glide = ParDesMenus::parameterMenu (11, 5);
    EXPECT_EQ (glide.getNumItems(), 4); // values 4 and 5 do not exist

    EXPECT_EQ (ParDesMenus::splitPointMenu().getNumItems(), 128);
    EXPECT_EQ (ParDesMenus::categoryMenu().getNumItems(), 26);

    auto& look = ParDesMenus::setLAF();
    EXPECT_EQ (&look, &ParDesMenus::setLAF());
    EXPECT_EQ (look.findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xff000000));
    EXPECT_EQ (look.findColour (juce::PopupMenu::textColourId), juce::Colours::white);
    EXPECT_EQ (look.findColour (juce::PopupMenu::headerTextColourId), juce::Colours::white);
    EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (0xff808080));
    EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedTextColourId), juce::Colours::white);
}

TEST (CatalogueMenus, AChoiceArrivesAsTheValueAndADismissalOrAGoneOwnerDoesNothing)
{
    juce::SharedResourcePointer<StsResor> resor;

    struct Case
    {
        const char* name;
        std::function<void (juce::Component*, ParDesMenus::Choice)> open;
        int row; // rows down from the top; -1 dismisses
        bool deleteOwnerFirst;
        int expected; // -100: no call
    };
    // Rows count from 0 while the callback gets the value: row 5 of the categories gives 6, so a
    // menu that passed on the row index would fail there.
    const Case cases[] = {
        {"LFO shape third row", [] (auto* c, auto f) { ParDesMenus::ParameterMenusAt (c, 38, 4, f); }, 2, false, 2},
        {"glide mode skips missing values", [] (auto* c, auto f) { ParDesMenus::ParameterMenusAt (c, 11, 5, f); }, 3,
         false, 3},
        {"split point", [] (auto* c, auto f) { ParDesMenus::SplitPointMenu (c, f); }, 60, false, 60},
        {"category gives the identifier", [] (auto* c, auto f) { ParDesMenus::ShowCategoryMenu (c, f); }, 5, false, 6},
        {"value menu at the mouse", [] (auto* c, auto f) { ParDesMenus::ParameterMenus (c, 119, 2, f); }, 1, false, 1},
        {"dismissed", [] (auto* c, auto f) { ParDesMenus::ParameterMenusAt (c, 38, 4, f); }, -1, false, -100},
        {"owner deleted before the choice", [] (auto* c, auto f) { ParDesMenus::ShowCategoryMenu (c, f); }, 2, true,
         -100},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto owner = std::make_unique<juce::Component>();
        owner->setBounds (100, 100, 200, 40);
        owner->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        owner->setVisible (true);
        pumpMessages (20);
        // JUCE keeps a menu open only while the application is in front.
        bringWindowToFront (*owner);

        // None of the menu choices above is expected to give -100, so a callback that runs shows
        // up even when it passes 0.
        int chosen = -100;
        // The call returns with the menu still showing. The choice comes later and writes to
        // chosen, so the menu must be closed before this round ends.
        c.open (owner.get(), [&] (int value) { chosen = value; });
        ASSERT_NE (openMenuWindow(), nullptr);

        // The owner goes while its menu is still open. The row must still be there to choose, but
        // the callback must stay silent.
        if (c.deleteOwnerFirst)
            owner.reset();

        if (c.row < 0)
            dismissMenus();
        else
            ASSERT_TRUE (chooseMenuRow (c.row));

        EXPECT_EQ (chosen, c.expected);
        // A menu left over would satisfy the next round's openMenuWindow check and hide a menu
        // that failed to open.
        dismissMenus();
    }
}
