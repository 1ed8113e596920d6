#pragma once

#include "widgets/ListScrollBar.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace korvane
{
    class MidiCntrState;

    /** A scrolling list of program slots of the hub's banks A and B: one row
        per slot with its bank and number, its name and its category, read from
        the banks whenever a row is painted (so renames show without a refill).

        A click selects the row under the pointer and tells the listeners, with
        the action code saying what kind of click it was: 91 a plain click,
        88 a context click (right button or Ctrl) in the third column, 90 a
        context click elsewhere. Each click sends exactly one synchronous change
        message, so a listener always reads the code of the click that called
        it: a context click is never seen as a plain one, and two quick clicks
        never merge into one message. Message thread only. */
    class StsGrid final : public juce::Component, public juce::ChangeBroadcaster
    {
    public:
        // Action codes (getActionCode).
        static constexpr int clickCode = 91;
        static constexpr int contextClickThirdColumnCode = 88;
        static constexpr int contextClickCode = 90;

        // Population modes.
        static constexpr int bankMode = 0;     // the 128 slots of one bank
        static constexpr int categoryMode = 1; // every slot of one category, bank A first

        static constexpr int numColumns = 3;
        static constexpr int scrollBarWidth = ListScrollBar::barWidth;

        /** How a grid lays out its rows. */
        struct RowLayout
        {
            int rowHeight = 26;
            int fontHeight = 15;
            std::array<int, numColumns> columnWidths{{50, 140, 100}};
        };

        /** The colours of one look: unselected and selected text per column. */
        struct ColourSet
        {
            std::array<juce::Colour, numColumns> text, selectedText;
            juce::Colour selectedFill, separator;
        };

        explicit StsGrid (MidiCntrState& hub);
        ~StsGrid() override;

        /** Sets the grid up: three column widths (a fourth, if given, is
            ignored: the scroll bar takes the right edge), the most rows it
            will hold, the row and font heights, how far the row separators
            stop short of each side, the colour set (only set 0 exists; others
            use it) and the most rows it will show at once. */
        void InitializeMe (std::array<int, 4> columnWidths, int maximumRows, int rowHeight, int fontHeight,
                           int separatorInset, int colourSet, int visibleRowLimit);

        /** Changes row height, font and column widths (an owner fitting a small window). */
        void setRowLayout (const RowLayout& newLayout);
        const RowLayout& getRowLayout() const noexcept { return layout; }

        /** Mode 0: the 128 slots of bank argument (0 A, 1 B) in slot order.
            Mode 1: every slot of bank A whose category is argument, then every
            such slot of bank B. Remembers mode and argument, clears the
            selection and scrolls to the top. Anything else lists no rows. */
        void Populate (int mode, int argument);
        /** Remembers a population without listing anything (an owner that
            refills the grid itself, later). */
        void setPopulation (int mode, int argument) noexcept;
        /** Selects row (none when it does not exist) without telling anyone,
            and scrolls so that it shows. */
        void setIndex (int row);
        /** No rows, no selection. */
        void Clear();

        //==============================================================================
        int getNumRows() const noexcept { return numRows; }
        /** Slot 0..127 and bank 0..1 of a row (-1 for a row that does not exist). */
        int getRowSlot (int row) const noexcept;
        int getRowBank (int row) const noexcept;
        int getSelectedRow() const noexcept { return selectedRow; }
        int getSelectedSlot() const noexcept { return selectedSlot; }
        int getSelectedBank() const noexcept { return selectedBank; }
        int getMode() const noexcept { return mode; }
        int getArgument() const noexcept { return argument; }
        int getActionCode() const noexcept { return actionCode; }
        int getTopRow() const noexcept { return scrollBar.getTopRow(); }
        /** Whole rows shown at the current height (at most the visible-row limit). */
        int getVisibleRows() const noexcept;
        int getMaximumRows() const noexcept { return maximumRows; }
        ListScrollBar& getScrollBar() noexcept { return scrollBar; }

        /** The height of the most whole rows that fit into availableHeight
            (and the visible-row limit): what an owner sizes the grid to. */
        int wholeRowsHeight (int availableHeight) const noexcept;
        /** Sets the bounds with the height cut down to whole rows. */
        void setBoundsInWholeRows (juce::Rectangle<int> area);

        /** The text a row shows in column 0 (slot), 1 (name) or 2 (category):
            only printable ASCII, whatever the bank's bytes hold. */
        juce::String getCellText (int row, int column) const;
        /** "A:001" .. "B:128". */
        static juce::String slotLabel (int bank, int slot);
        /** The x of a column's left edge. */
        int columnX (int column) const noexcept;

        //==============================================================================
        void paint (juce::Graphics& g) override;
        void resized() override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    private:
        void addRow (int slot, int bank);
        void select (int row);
        void scrollToShow (int row);
        void updateScrollRange();
        int rowsRight() const noexcept { return juce::jmax (0, getWidth() - scrollBarWidth); }
        void paintRow (juce::Graphics& g, int row, int y);
        const juce::Image& backgroundFor (juce::Graphics& g, juce::Rectangle<float> area);

        MidiCntrState& hub;
        ListScrollBar scrollBar;

        juce::Array<int> rowSlots, rowBanks; // parallel: one entry per row
        int numRows = 0;
        int selectedRow = -1, selectedSlot = -1, selectedBank = -1;
        int mode = bankMode, argument = 0;
        int actionCode = 0;

        RowLayout layout;
        int maximumRows = 256;
        int separatorInset = 0;
        int visibleRowLimit = 1 << 16;
        const ColourSet* colours;
        juce::Image background; // rebuilt when the rows area's pixel size changes
        bool draggingRows = false;
        bool revealSelectionWhenSized = false; // setIndex came before the grid had a height

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StsGrid)
    };
} // namespace korvane
