/*
 * Paints the program's number, category and name as three text fields and reports a press on one
 * of them. The setters store new values and ask for a repaint; painting and hit testing multiply
 * design coordinates by the same scale, so they stay together at every size. A press stores which
 * field was hit and then sends a change message, which JUCE delivers later. Presses that come
 * before delivery are merged into one message, so the listener finds the last kind in
 * getClickKind.
 */
#include "editor/LCD_Comp.h"

#include "data/PrintableText.h"

#include "widgets/KorvaneLookAndFeel.h"

#include <cmath>

namespace korvane
{
    namespace
    {
        const juce::Colour numberColour (0xffffaeae);
        const juce::Colour categoryColour (0xffd5a2b5);
        const juce::Colour nameColour (0xffffaeae);

        /** One field's text: narrowed a little when long, and only then cut with
            an ellipsis, so it never runs into the next field. */
        void drawField (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float height,
                        bool bold, juce::Colour colour)
        {
            if (text.isEmpty() || area.isEmpty())
                return;

            auto font = KorvaneLookAndFeel::arial (height, bold);
            const float width = font.getStringWidthFloat (text);
            // Text 120 wide in an area of 104 is scaled by about 0.862, the 0.995 leaving a little
            // slack. At 160 wide the factor would be 0.647, so 0.75 applies and drawText ends the
            // text with an ellipsis.
            if (width > area.getWidth())
                font = font.withHorizontalScale (juce::jmax (0.75f, area.getWidth() / width * 0.995f));

            g.setFont (font);
            g.setColour (colour);
            g.drawText (text, area, juce::Justification::centredLeft, true);
        }
    } // namespace

    LCD_Comp::LCD_Comp()
    {
        // A click must leave the host's keyboard focus where it was.
        setWantsKeyboardFocus (false);
        setMouseClickGrabsKeyboardFocus (false);
        setSize (designWidth, designHeight);
    }

    LCD_Comp::~LCD_Comp() = default;

    juce::String LCD_Comp::numberText (int bankNumber, int programNumber)
    {
        // Limits its input itself, as it can be called without an LCD: bank 1 and program 4 give
        // "B:005", while program 200 counts as 127 and shows 128.
        const auto letter = (juce::juce_wchar) ('A' + juce::jlimit (0, 1, bankNumber));
        return juce::String::charToString (letter) + ":" +
               juce::String (juce::jlimit (0, 127, programNumber) + 1).paddedLeft ('0', 3);
    }

    void LCD_Comp::Set_LCD (int newBank, int newProgram, int newCategory, const juce::String& newName,
                            const juce::String& newCategoryName)
    {
        bank = juce::jlimit (0, 1, newBank);
        program = juce::jlimit (0, 127, newProgram);
        number = numberText (bank, program);
        // Stored as given, without a limit. The display draws the category's name alone, so the
        // caller must pass a name that matches the number.
        category = newCategory;
        name = newName;
        categoryName = newCategoryName;
        repaint();
    }

    void LCD_Comp::Set_Num (int newBank, int newProgram)
    {
        bank = juce::jlimit (0, 1, newBank);
        program = juce::jlimit (0, 127, newProgram);
        number = numberText (bank, program);
        repaint();
    }

    void LCD_Comp::Set_Name (const juce::String& newName)
    {
        name = newName;
        repaint();
    }

    void LCD_Comp::Set_Cat (int newCategory, const juce::String& newCategoryName)
    {
        category = newCategory;
        categoryName = newCategoryName;
        repaint();
    }

    void LCD_Comp::setCompareMark (bool on)
    {
        if (compareMark == on)
            return;
        compareMark = on;
        repaint();
    }

    void LCD_Comp::ScaleMe (int x, int y, float s)
    {
        // Written as a negated comparison so that NaN, which fails every comparison, is turned
        // away too; isFinite stops infinity.
        if (!(s > 0.0f) || !std::isfinite (s))
            return;

        // The exact scale is kept although the bounds are truncated: 1.5 gives 487 x 120 pixels,
        // while fields are still placed at 1.5.
        scale = s;
        setBounds (x, y, (int) ((float) designWidth * s), (int) ((float) designHeight * s));
        // Needed when the scale changes but the truncated bounds do not, as from 1.0 to 1.001,
        // because setBounds then triggers no redraw.
        repaint();
    }

    //==============================================================================
    juce::Rectangle<float> LCD_Comp::numberArea() const noexcept
    {
        // This box reaches past x = 140, where the category's box begins; the short number text
        // ends before that.
        return juce::Rectangle<float> (90.0f, 22.0f, 104.0f, 14.0f) * scale;
    }

    juce::Rectangle<float> LCD_Comp::categoryArea() const noexcept
    {
        return juce::Rectangle<float> (140.0f, 22.0f, 108.0f, 13.0f) * scale;
    }

    juce::Rectangle<float> LCD_Comp::nameArea() const noexcept
    {
        return juce::Rectangle<float> (90.0f, 40.0f, 170.0f, 12.0f) * scale;
    }

    int LCD_Comp::fieldAt (juce::Point<float> p) const noexcept
    {
        const float s = scale;
        // Left edges exclusive, right edges inclusive; the category is tested
        // before the number, so their overlap counts as the category.
        auto inside = [&] (float left, float right, float top, float bottom)
        { return p.x > left * s && p.x <= right * s && p.y > top * s && p.y <= bottom * s; };

        // Limits are in design units. At scale 2, a press at (300, 60) is (150, 30) there and hits
        // the category; (200, 60) is (100, 30) and hits the number.
        if (inside (90.0f, 259.0f, 40.0f, 51.0f))
            return nameClicked;
        if (inside (140.0f, 247.0f, 22.0f, 34.0f))
            return categoryClicked;
        if (inside (90.0f, 193.0f, 22.0f, 35.0f))
            return numberClicked;
        return noClick;
    }

    void LCD_Comp::paint (juce::Graphics& g)
    {
        const auto whole = juce::Rectangle<float> ((float) designWidth, (float) designHeight) * scale;
        g.fillAll (juce::Colours::white);
        art->drawLcdBody (g, whole);

        drawField (g, number, numberArea(), 13.0f * scale, false, numberColour);
        drawField (g, categoryName, categoryArea(), 13.0f * scale, false, categoryColour);
        // The name is made printable just for drawing; getName still returns it as it was set.
        drawField (g, printableText (name), nameArea(), 18.0f * scale, true, nameColour);
        if (compareMark)
            drawField (g, "STORED", juce::Rectangle<float> (258.0f, 22.0f, 58.0f, 13.0f) * scale, 13.0f * scale, false,
                       categoryColour);

        // Drawn last, so that the glass lies over the texts as well as the body.
        art->drawGlass (g, whole, 0.7f);
    }

    void LCD_Comp::mouseDown (const juce::MouseEvent& e)
    {
        const int hit = fieldAt (e.position);
        // A press beside the fields sends nothing and leaves the previous click kind in place.
        if (hit == noClick)
            return;

        clickKind = hit;
        sendChangeMessage();
    }
} // namespace korvane
