#pragma once

#include "editor/ProgramRowList.h"
#include "widgets/LibBut.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace korvane
{
    /** What the two pages of the library window share: the column of push
        buttons on the right (each with its hint, shown in the hint line while
        the mouse is over it), the hint line, the list's place on the left,
        and the page's background. Message thread only. */
    class LibraryPage : public juce::Component, public LibButListener
    {
    public:
        struct ButtonSpec
        {
            const char* caption;
            int id;
            const char* hint;
        };

        static constexpr int listX = 20, listY = 10, listWidth = 334;
        static constexpr int buttonWidth = 100, buttonHeight = 34, buttonsFromRight = 120;
        static constexpr int hintX = 400, hintWidth = 400, hintHeight = 24;
        static constexpr juce::uint32 background = 0xff373535;

        /** The window's hint lines: Arial 15, left-aligned, not editable. */
        static void styleHintLine (juce::Label& label);

        LibBut& getButton (int index) noexcept { return *buttons[index]; }
        LibBut* findButton (int id) const noexcept;
        /** The last button, DONE, which the window listens to. */
        LibBut& getDoneButton() noexcept { return *buttons.getLast(); }
        juce::String getHint() const { return hint.getText(); }

        void LibBut_Enter (LibBut* button, int id) override;
        void LibBut_Exit (LibBut* button, int id) override;

        void paint (juce::Graphics& g) override;

    protected:
        /** Creates the buttons (hidden until the page's rules show them) and the hint line. */
        explicit LibraryPage (const std::vector<ButtonSpec>& buttonSpecs);

        void setHint (const juce::String& text) { hint.setText (text, juce::dontSendNotification); }
        /** Shows exactly the buttons whose flag is set, in button order. */
        void showButtons (const std::vector<bool>& visible);
        /** Places the list in whole rows down the page's left side. */
        void placeList (ProgramRowList& list);
        /** Places the buttons at the right edge at these tops, in button order, and the hint line. */
        void placeButtons (const std::vector<int>& tops);

        juce::OwnedArray<LibBut> buttons;

    private:
        juce::Label hint;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibraryPage)
    };
} // namespace korvane
