/*
 * Draws and scrolls a list of fixed-height rows whose contents come from a subclass through
 * getNumRows(), getRowText() and getSelectedRow(). The scroll bar holds the scroll position:
 * painting and hit testing read it from there, and movement of the bar comes back as a repaint.
 * The bar is given the row counts before it is given a position. Presses become row numbers for
 * the subclass, which has to call rowsChanged() when its rows change.
 */
#include "editor/ProgramRowList.h"

#include "widgets/KorvaneLookAndFeel.h"

#include <cmath>

namespace korvane
{
    namespace
    {
        const juce::Colour listBackground (0xff373535);
        const juce::Colour boxFill (0xff3b3b43), selectedBoxFill (0xff7b7f95);
        const juce::Colour numberColour (0xffaaaaaa), nameColour (0xffcccccc), categoryColour (0xffbbbbbb);
        const juce::Colour selectedNumberColour (0xffeeeeee);

        // The box inside each row, and where its three texts go.
        constexpr int boxTop = 4, boxHeight = 26, boxRightGap = 4;
        constexpr float boxCorner = 4.0f, boxOutline = 2.0f;
        constexpr int numberX = 7, nameX = 44;
        const juce::Colour groupLine (0xffcebdbd);
        // Between the widest row number and the names, when the numbers need more than the design's column.
        constexpr int numberGap = 6;
        constexpr float numberFont = 14.0f, nameFont = 15.0f, categoryFont = 12.0f;
    } // namespace

    ProgramRowList::ProgramRowList()
    {
        addChildComponent (scrollBar);
        scrollBar.onScroll = [this] { repaint(); };
        // Opaque spares JUCE painting what lies behind; it holds because paint() starts by filling
        // the whole area.
        setOpaque (true);
    }

    ProgramRowList::~ProgramRowList() = default;

    //==============================================================================
    void ProgramRowList::rowsChanged (bool toTop)
    {
        // The position is read before setRows() gets the new counts, so the old place in the list
        // is what gets restored.
        const int top = toTop ? 0 : scrollBar.getTopRow();
        scrollBar.setRows (getNumRows(), getVisibleRows());
        scrollBar.setTopRow (top, false);
        repaint();
    }

    // With 10 visible rows and row 5 on top, rows 5 to 14 cause no scrolling, row 3 becomes the
    // top row, and row 15 makes row 6 the top so that it appears last. A negative row, the value
    // for no selection, is ignored.
    void ProgramRowList::showRow (int row)
    {
        if (row < 0)
            return;

        const int top = scrollBar.getTopRow(), visible = getVisibleRows();
        if (row < top)
            setTopRow (row);
        else if (row >= top + visible)
            setTopRow (row - visible + 1);
    }

    void ProgramRowList::setTopRow (int row)
    {
        scrollBar.setRows (getNumRows(), getVisibleRows());
        scrollBar.setTopRow (row, false);
        repaint();
    }

    int ProgramRowList::rowAtY (int y) const noexcept
    {
        const int rows = getNumRows();
        if (rows == 0)
            return -1;

        // With row 3 on top, y = 100 gives 3 + 100 / 34 = row 5. A y above the list counts as 0,
        // and one below the last row gives the last row. The limits need at least one row, hence
        // the return above.
        return juce::jlimit (0, rows - 1, getTopRow() + juce::jmax (0, y) / rowHeight);
    }

    //==============================================================================
    void ProgramRowList::paint (juce::Graphics& g)
    {
        g.fillAll (listBackground);

        const int rows = getNumRows(), top = getTopRow(), selected = getSelectedRow();
        // One row more than fits is included, for the part of a row at the bottom: 500 pixels hold
        // 14 whole rows and 24 pixels of the next. When the height is an exact multiple, the clip
        // test drops the extra row.
        const int last = juce::jmin (rows, top + getVisibleRows() + 1);
        const auto clip = g.getClipBounds();
        lastPaintedRows = 0;

        // Measured once per paint, since it fetches and measures the last row's number, and shared
        // so that the names line up.
        const int nameLeft = nameColumnX();
        for (int row = top; row < last; ++row)
        {
            const int y = (row - top) * rowHeight;
            if (y >= clip.getBottom() || y + rowHeight <= clip.getY())
                continue;

            paintRow (g, row, y, row == selected, nameLeft);
            ++lastPaintedRows;
        }
    }

    int ProgramRowList::nameColumnX() const
    {
        // Numbers count up the list: the last row's is the widest, and every
        // row's name starts after it (in the bold face of a selected row), so
        // that five and six digits stay whole and the names stay in line.
        const int rows = getNumRows();
        if (rows == 0)
            return nameX;

        const auto widest = getRowText (rows - 1).number;
        const float width = KorvaneLookAndFeel::arial (numberFont, true).getStringWidthFloat (widest);
        // A number 30 pixels wide needs 7 + 30 + 6 = 43, so the names stay at 44; one of 52.3
        // pixels is rounded up to 53 and moves them to 66.
        return juce::jmax (nameX, numberX + (int) std::ceil (width) + numberGap);
    }

    void ProgramRowList::paintRow (juce::Graphics& g, int row, int y, bool selected, int nameLeft)
    {
        const int width = rowsWidth();
        const auto box =
            juce::Rectangle<float> (1.0f, (float) (y + boxTop), (float) (width - boxRightGap), (float) boxHeight);

        g.setColour (selected ? selectedBoxFill : boxFill);
        g.fillRoundedRectangle (box, boxCorner);
        g.setColour (juce::Colours::black);
        // The stroke is centred on its path, so the path is moved in by half the thickness to keep
        // the outline within the filled box.
        g.drawRoundedRectangle (box.reduced (boxOutline / 2.0f), boxCorner, boxOutline);

        const auto text = getRowText (row);
        const int baseline = y + boxTop + boxHeight / 2 + 5;
        const int categoryRight = this->categoryRight();
        const int categoryLeft = juce::jmax (nameLeft, categoryRight - categoryWidth);

        g.setColour (selected ? selectedNumberColour : numberColour);
        g.setFont (
            KorvaneLookAndFeel::fittedArial (text.number, numberFont, (float) (nameLeft - numberX - 3), selected));
        g.drawSingleLineText (text.number, numberX, baseline);

        // The category is measured before the name is drawn, because the name gets the room the
        // category leaves. It is drawn last, with this same font.
        const auto categoryFontUsed = KorvaneLookAndFeel::fittedArial (
            text.category, categoryFont, (float) (categoryRight - categoryLeft), selected);
        const int categoryTextWidth = juce::roundToInt (categoryFontUsed.getStringWidthFloat (text.category));

        g.setColour (selected ? juce::Colours::white : nameColour);
        // With the category's right edge at 380, its text 60 wide and names starting at 44, the
        // name has 380 - 60 - 8 - 44 = 268 pixels. The font fitting below is given at least 10.
        const int nameRoom = categoryRight - categoryTextWidth - 8 - nameLeft;
        g.setFont (KorvaneLookAndFeel::fittedArial (text.name, nameFont, (float) juce::jmax (10, nameRoom), selected));
        g.drawSingleLineText (text.name, nameLeft, baseline);

        g.setColour (selected ? juce::Colours::white : categoryColour);
        g.setFont (categoryFontUsed);
        g.drawSingleLineText (text.category, categoryRight, baseline, juce::Justification::right);

        if (startsGroup (row))
        {
            g.setColour (groupLine);
            // The line straddles the row's top edge, in the gap between the box above, which ends
            // 4 pixels higher, and this row's box, which starts 4 pixels lower.
            g.fillRect (1, y - 1, width - boxRightGap, 2);
        }
    }

    void ProgramRowList::resized()
    {
        scrollBar.setBounds (rowsWidth(), 0, juce::jmin (scrollBarWidth, getWidth()), getVisibleRows() * rowHeight);
        // The number of visible rows depends on the height, so the bar needs new counts after each
        // resize; the scroll position is kept.
        rowsChanged (false);
    }

    //==============================================================================
    void ProgramRowList::mouseDown (const juce::MouseEvent& e)
    {
        // The bar's column is not part of a row, even while the bar is hidden and presses there
        // reach the list.
        if (e.x < 0 || e.x >= rowsWidth())
            return;

        const int row = rowAtY (e.y);
        if (row < 0)
            return;

        // JUCE on Linux reports only the right button as a pop-up click.
        rowClicked (row, e.mods.isPopupMenu() || e.mods.isCtrlDown());
    }

    void ProgramRowList::mouseDrag (const juce::MouseEvent& e)
    {
        // A row dragged past the bottom or top edge pulls the list along, one
        // row per drag event.
        if (e.y >= getVisibleRows() * rowHeight)
            scrollBar.scrollBy (1);
        else if (e.y < 0)
            scrollBar.scrollBy (-1);
    }

    void ProgramRowList::mouseDoubleClick (const juce::MouseEvent& e)
    {
        if (e.x >= 0 && e.x < rowsWidth())
            if (const int row = rowAtY (e.y); row >= 0)
                rowDoubleClicked (row);
    }

    void ProgramRowList::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
    {
        scrollBar.wheelStep (wheel.deltaY);
    }
} // namespace korvane
