/*
 * Checks LCD_Comp on its own, outside an editor: the texts it stores, its placement, the fields a
 * press can hit and where its texts are drawn. Setters feed the getters and the drawing, while
 * ScaleMe sets the one scale that bounds, press fields and texts all follow. A press records its
 * field and then notifies change listeners, so the press tests pump the message loop before they
 * read the counter. The drawing test renders a snapshot and finds the texts by colour.
 */
#include "EditorTestSupport.h"

#include "editor/LCD_Comp.h"
#include "widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

TEST (LcdDisplay, NumberTextIsTheBankLetterAndTheProgramFromOne)
{
    struct Case
    {
        int bank, program;
        const char* text;
    };
    // Bank is limited to 0..1 and program to 0..127 before one is added, so (2, 0) gives "B:001",
    // (0, 128) gives "A:128" and (1, -7) gives "B:001".
    const Case cases[] = {
        {0, 0, "A:001"},  {1, 9, "B:010"}, {0, 99, "A:100"}, {1, 127, "B:128"}, {0, 8, "A:009"},
        {0, 98, "A:099"}, {2, 0, "B:001"}, {-1, 5, "A:006"}, {0, 128, "A:128"}, {1, -7, "B:001"},
    };

    LCD_Comp lcd;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.bank) + ", " + juce::String (c.program));
        EXPECT_EQ (LCD_Comp::numberText (c.bank, c.program), c.text);
        lcd.Set_Num (c.bank, c.program);
        EXPECT_EQ (lcd.getNumberText(), c.text);
        EXPECT_EQ (LCD_Comp::numberText (lcd.getBank(), lcd.getProgram()), c.text) << "stored limited";
    }

    lcd.Set_LCD (1, 41, 4, "Warm Pad", "Pads");
    EXPECT_EQ (lcd.getNumberText(), "B:042");
    EXPECT_EQ (lcd.getName(), "Warm Pad");
    EXPECT_EQ (lcd.getCategory(), 4);
    EXPECT_EQ (lcd.getCategoryName(), "Pads");
    // Changing the category or the name must leave the number text as Set_LCD made it.
    lcd.Set_Cat (7, "Bass");
    lcd.Set_Name ("Sub");
    EXPECT_EQ (lcd.getCategoryName(), "Bass");
    EXPECT_EQ (lcd.getName(), "Sub");
    EXPECT_EQ (lcd.getNumberText(), "B:042");
}

TEST (LcdDisplay, ScaleMePlacesItAndIgnoresScalesThatAreNotPositive)
{
    LCD_Comp lcd;
    EXPECT_EQ (lcd.getBounds(), juce::Rectangle<int> (0, 0, 325, 80));

    // The position is taken in final pixels and only the 325 x 80 size is multiplied: 325 x 1.2 =
    // 390 and 80 x 1.2 = 96.
    lcd.ScaleMe (533, 76, 1.2f);
    EXPECT_EQ (lcd.getBounds(), juce::Rectangle<int> (533, 76, 390, 96));
    // Sizes are cut, not rounded: 80 x 0.37 = 29.6 gives 29.
    lcd.ScaleMe ((int) (533 * 0.37f), (int) (76 * 0.37f), 0.37f);
    EXPECT_EQ (lcd.getBounds(), juce::Rectangle<int> (197, 28, 120, 29));

    // NaN compares false with everything, so a plain "scale <= 0" test would let it through. A
    // refused call must drop the new position (1, 2) as well as the scale.
    for (const float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        lcd.ScaleMe (1, 2, bad);
        EXPECT_FLOAT_EQ (lcd.getScale(), 0.37f);
        EXPECT_EQ (lcd.getBounds(), juce::Rectangle<int> (197, 28, 120, 29));
    }
}

// The three fields, their edges (left and top exclusive, right and bottom
// inclusive) and the category's priority where it overlaps the number.
TEST (LcdDisplay, APressReportsTheFieldItHit)
{
    struct Case
    {
        float scale, x, y;
        int kind; // 0: nothing reported
    };
    // Points are in component pixels, so the same field moves with the scale: (75, 15) at 0.5 and
    // (180, 36) at 1.2 are both (150, 30) at scale 1.
    const Case cases[] = {
        {1.0f, 150, 30, LCD_Comp::categoryClicked},
        {1.0f, 100, 30, LCD_Comp::numberClicked},
        {1.0f, 100, 45, LCD_Comp::nameClicked},
        {1.0f, 193, 30, LCD_Comp::categoryClicked}, // overlap: category first
        {1.0f, 150, 35, LCD_Comp::numberClicked},   // below the category, still the number
        {1.0f, 194, 35, 0},
        {1.0f, 90, 30, 0},
        {1.0f, 91, 23, LCD_Comp::numberClicked},
        {1.0f, 100, 22, 0},
        {1.0f, 247, 34, LCD_Comp::categoryClicked},
        {1.0f, 248, 30, 0},
        {1.0f, 259, 51, LCD_Comp::nameClicked},
        {1.0f, 260, 45, 0},
        {1.0f, 100, 52, 0},
        {1.0f, 100, 38, 0},
        {1.0f, 20, 10, 0},
        {0.5f, 75, 15, LCD_Comp::categoryClicked},
        {0.5f, 50, 15, LCD_Comp::numberClicked},
        {0.5f, 50, 22.5f, LCD_Comp::nameClicked},
        {0.5f, 50, 40, 0}, // the name at scale 1, outside every field at 0.5
        {1.2f, 180, 36, LCD_Comp::categoryClicked},
        {1.2f, 120, 54, LCD_Comp::nameClicked},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.scale) + " at " + juce::String (c.x) + ", " + juce::String (c.y));
        // A new component for each case, because a miss keeps the previous click kind and would
        // hide the expected 0.
        LCD_Comp lcd;
        lcd.ScaleMe (0, 0, c.scale);
        ChangeCounter changes;
        lcd.addChangeListener (&changes);
        {
            MouseDriver mouse (lcd);
            mouse.click (c.x, c.y);
            // Change messages normally arrive through the message loop; pumping also gives an
            // unwanted one time to show up in the cases that expect none.
            pumpMessages (30);
        }
        EXPECT_EQ (changes.count, c.kind == 0 ? 0 : 1);
        EXPECT_EQ (lcd.getClickKind(), c.kind);
        lcd.removeChangeListener (&changes);
    }
}

TEST (LcdDisplay, AMissKeepsTheLastFieldAndEveryButtonCounts)
{
    LCD_Comp lcd;
    ChangeCounter changes;
    lcd.addChangeListener (&changes);
    MouseDriver mouse (lcd);

    mouse.click (100, 45, juce::ModifierKeys::rightButtonModifier);
    pumpMessages (30);
    EXPECT_EQ (lcd.getClickKind(), LCD_Comp::nameClicked);
    mouse.click (5, 5);
    pumpMessages (30);
    // The kind alone can be stale after a miss; only the unchanged count tells that nothing new
    // was hit.
    EXPECT_EQ (lcd.getClickKind(), LCD_Comp::nameClicked);
    EXPECT_EQ (changes.count, 1);
    lcd.removeChangeListener (&changes);
}

// The texts stay on the glass at every scale, the longest name included.
TEST (LcdDisplay, TextsStayOnTheGlass)
{
    // Text is recognised as bright pixels with clearly more red than green: red 200 with green 160
    // counts, red 200 with green 190 does not.
    const auto isText = [] (juce::Colour c) { return c.getRed() > 140 && c.getRed() - c.getGreen() > 25; };

    for (const float s : {0.37f, 1.0f, 1.2f})
        for (const char* name : {"Init", "WWWWWWWWWWWWWWWW", "Analog Strings 2"})
        {
            SCOPED_TRACE (juce::String (s) + " " + name);
            LCD_Comp lcd;
            lcd.ScaleMe (0, 0, s);
            lcd.Set_LCD (1, 127, 25, name, "Sound Effects");
            const auto image = snapshot (lcd);

            // Rounded outwards so that partly covered edge pixels still count as glass: at 0.37
            // the x range 29.6..99.9 becomes 29..100.
            const auto glass = (juce::Rectangle<float> (80.0f, 13.0f, 190.0f, 53.0f) * s).getSmallestIntegerContainer();
            const auto ink = pixelBounds (image, image.getBounds(), isText);
            // Without any ink the containment check below would prove nothing.
            ASSERT_FALSE (ink.isEmpty());
            EXPECT_TRUE (glass.contains (ink)) << ink.toString() << " outside " << glass.toString();

            // Number and category on the upper line, the name on the lower one.
            const int split = juce::roundToInt (38.0f * s);
            const auto upper = pixelBounds (image, image.getBounds().withBottom (split), isText);
            const auto lower = pixelBounds (image, image.getBounds().withTop (split), isText);
            EXPECT_FALSE (upper.isEmpty());
            EXPECT_FALSE (lower.isEmpty());
            EXPECT_GT (lower.getHeight(), upper.getHeight()) << "the name is the larger text";
        }
}
