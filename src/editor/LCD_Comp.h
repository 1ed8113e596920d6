#pragma once

#include "widgets/EditorArt.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{
    /** The picture of a liquid-crystal display that shows which program is
        being edited: bank letter and program number, category name and
        program name. Its three text fields are also buttons: a press on one
        stores which (getClickKind) and sends a change message, and the owner
        opens the program menu, the category menu or the rename dialog.
        Design size 325 x 80, placed and scaled by the owner.
        Message thread only. */
    class LCD_Comp final : public juce::Component, public juce::ChangeBroadcaster
    {
    public:
        static constexpr int designWidth = 325;
        static constexpr int designHeight = 80;

        // What a press hit (getClickKind).
        enum ClickKind
        {
            noClick = 0,
            numberClicked = 1,
            nameClicked = 2,
            categoryClicked = 3
        };

        LCD_Comp();
        ~LCD_Comp() override;

        /** Sets everything and repaints. */
        void Set_LCD (int bank, int program, int category, const juce::String& name, const juce::String& categoryName);
        /** Bank 0..1 and program 0..127 (values outside are limited to them). */
        void Set_Num (int bank, int program);
        void Set_Name (const juce::String& name);
        void Set_Cat (int category, const juce::String& categoryName);
        /** While on, the LCD says that it shows the stored program (COMPARE). */
        void setCompareMark (bool on);
        bool hasCompareMark() const noexcept { return compareMark; }

        /** Bounds (x, y, 325 s, 80 s), truncated to whole pixels. A scale that
            is not above 0 is ignored. */
        void ScaleMe (int x, int y, float s);

        /** "A:001" .. "B:128": bank letter, colon, program + 1 in three digits
            (bank and program limited as in Set_Num). */
        static juce::String numberText (int bank, int program);

        int getClickKind() const noexcept { return clickKind; }
        const juce::String& getName() const noexcept { return name; }
        const juce::String& getNumberText() const noexcept { return number; }
        const juce::String& getCategoryName() const noexcept { return categoryName; }
        int getBank() const noexcept { return bank; }
        int getProgram() const noexcept { return program; }
        int getCategory() const noexcept { return category; }
        float getScale() const noexcept { return scale; }

        /** Where paint writes the number, the category and the name, in pixels. */
        juce::Rectangle<float> numberArea() const noexcept;
        juce::Rectangle<float> categoryArea() const noexcept;
        juce::Rectangle<float> nameArea() const noexcept;

        /** The field under a pixel position (a ClickKind; noClick for none). */
        int fieldAt (juce::Point<float> position) const noexcept;

        //==============================================================================
        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent& e) override;

    private:
        juce::SharedResourcePointer<EditorArt> art;
        juce::String name, number{numberText (0, 0)}, categoryName;
        bool compareMark = false;
        int program = 0, bank = 0, category = 0;
        int clickKind = noClick;
        float scale = 1.0f;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LCD_Comp)
    };
} // namespace korvane
