#pragma once

#include "widgets/ListScrollBar.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{
    /** The library window's scrolling list of programs: one 34-pixel row per
        program, drawn as a rounded box with the row's number, the program's
        name and its category, and a scroll bar along the right edge while the
        rows do not all fit. Only the rows in view are painted, so a list of a
        hundred thousand programs costs no more to draw than one of fifteen.

        What the rows hold and what a click does belong to the subclass: the
        library list and the preset list. The list keeps its own scroll
        position. Message thread only. */
    class ProgramRowList : public juce::Component
    {
    public:
        static constexpr int rowHeight = 34;
        static constexpr int scrollBarWidth = ListScrollBar::barWidth;

        /** What one row shows; the texts are already printable. */
        struct RowText
        {
            juce::String number, name, category;
        };

        ProgramRowList();
        ~ProgramRowList() override;

        virtual int getNumRows() const = 0;
        virtual RowText getRowText (int row) const = 0;
        /** The selected row, or -1. */
        virtual int getSelectedRow() const = 0;
        /** Whether a line above this row parts it from the rows before. */
        virtual bool startsGroup (int) const { return false; }

        /** Call after the rows changed: keeps the scroll position in range,
            shows or hides the scroll bar and repaints. toTop scrolls to row 0. */
        void rowsChanged (bool toTop);
        /** Scrolls as little as needed for row to show; the first row when the list is short. */
        void showRow (int row);
        void setTopRow (int row);
        int getTopRow() const noexcept { return scrollBar.getTopRow(); }
        /** Whole rows that fit the list's height. */
        int getVisibleRows() const noexcept { return juce::jmax (1, getHeight() / rowHeight); }
        /** The row under a y in this list's pixels, limited to the rows that exist (-1 for none). */
        int rowAtY (int y) const noexcept;
        /** Where the names start: the design's column, or after the widest row number. */
        int nameColumnX() const;
        /** The category column's right edge, in this list's pixels. */
        int categoryRight() const noexcept { return rowsWidth() - categoryRightInset; }
        static constexpr int categoryRightInset = 20, categoryWidth = 110;
        /** The width of the rows, left of the scroll bar. */
        int rowsWidth() const noexcept { return juce::jmax (0, getWidth() - scrollBarWidth); }

        ListScrollBar& getScrollBar() noexcept { return scrollBar; }
        /** How many rows the last paint drew. */
        int rowsLastPainted() const noexcept { return lastPaintedRows; }

        //==============================================================================
        void paint (juce::Graphics& g) override;
        void resized() override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseDoubleClick (const juce::MouseEvent& e) override;
        void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    protected:
        /** A press on a row; context is a right click or a click with Ctrl. */
        virtual void rowClicked (int row, bool context) = 0;
        virtual void rowDoubleClicked (int row) = 0;

    private:
        void paintRow (juce::Graphics& g, int row, int y, bool selected, int nameLeft);

        ListScrollBar scrollBar;
        int lastPaintedRows = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgramRowList)
    };
} // namespace korvane
