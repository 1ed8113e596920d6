/*
 * Draws and runs a scrolling program list whose rows hold only a slot and a bank number. Populate
 * fills the parallel arrays rowSlots and rowBanks from the hub; paint then walks the visible rows
 * and getCellText looks up the texts for each of them. The scroll bar owns the top row, which
 * painting, hit testing and scrollToShow all read back from it. Changes to the rows are followed
 * by a new selection, a new scroll range and a repaint, in that order. Clicks end in a synchronous
 * change message, sent once the selection and action code are in place.
 */
#include "widgets/StsGrid.h"

#include "data/ByteArray.h"
#include "data/ParDes.h"
#include "data/PrintableText.h"
#include "device/MidiCntrState.h"
#include "widgets/StsResor.h"

#include <iterator>

namespace korvane
{
    namespace
    {
        // Bounds both the bank argument in Populate and the loop over banks for a category.
        constexpr int numBanks = 2;

        // Each set lists text, selected text, selected fill and separator. The fill's alpha is
        // 0x22 (34 of 255), so the backdrop shows through a selected row. The array is static, so
        // the grid can keep a plain pointer into it.
        const StsGrid::ColourSet colourSets[] = {
            {{{juce::Colour (0xff018ef8), juce::Colour (0xff97cbff), juce::Colour (0xffcccccc)}},
             {{juce::Colour (0xff67befe), juce::Colour (0xffd5eaff), juce::Colour (0xffbbbbbb)}},
             juce::Colour (0x22038fbe),
             juce::Colour (0xff555555)},
        };

        // Darkens the background under the rows and the rows themselves.
        constexpr float shadeAlpha = 0.25f;
        // Text starts this far into its column (the first column a pixel more).
        constexpr int firstTextX = 7, textIndent = 6;
        // Room kept clear at a column's right end.
        constexpr int textGap = 2;
        // Text baselines sit this far below the font's height in the row.
        constexpr int baselineBelowFont = 4;

        /** Our own backdrop: a dark slate gradient with fine diagonal grain. */
        void paintBackground (juce::Graphics& g, int width, int height)
        {
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff20252c), 0.0f, 0.0f, juce::Colour (0xff101216),
                                                     0.0f, (float) height, false));
            g.fillAll();

            // Each line runs height pixels to the right as it rises, so the first starts at
            // -height to cover the top left corner: at height 100 it goes from (-100, 100) to (0,
            // 0).
            g.setColour (juce::Colours::white.withAlpha (0.025f));
            for (int x = -height; x < width; x += 5)
                g.drawLine ((float) x, (float) height, (float) (x + height), 0.0f, 1.0f);
        }
    } // namespace

    // Pointing at set 0 from the start lets the grid paint even before InitializeMe has chosen a
    // set.
    StsGrid::StsGrid (MidiCntrState& hubToUse) : hub (hubToUse), colours (&colourSets[0])
    {
        // Both calls are needed: a component that merely doesn't want the focus would still let a
        // click pass it on to a parent.
        setWantsKeyboardFocus (false);
        setMouseClickGrabsKeyboardFocus (false);

        scrollBar.onScroll = [this] { repaint(); };
        // Unlike addAndMakeVisible, this leaves the bar's own visibility flag alone.
        addChildComponent (scrollBar);
    }

    StsGrid::~StsGrid() = default;

    void StsGrid::InitializeMe (std::array<int, 4> columnWidths, int maximumRowsToHold, int rowHeight, int fontHeight,
                                int separatorInsetToUse, int colourSet, int visibleRowLimitToUse)
    {
        maximumRows = juce::jmax (0, maximumRowsToHold);
        separatorInset = juce::jmax (0, separatorInsetToUse);
        colours = &colourSets[juce::isPositiveAndBelow (colourSet, (int) std::size (colourSets)) ? colourSet : 0];
        visibleRowLimit = juce::jmax (1, visibleRowLimitToUse);

        RowLayout newLayout;
        newLayout.rowHeight = rowHeight;
        newLayout.fontHeight = fontHeight;
        newLayout.columnWidths = {{columnWidths[0], columnWidths[1], columnWidths[2]}};
        setRowLayout (newLayout);

        // A list that exceeds the new maximum is emptied, not cut short, so no partial list stays
        // on show.
        if (numRows > maximumRows)
            Clear();
    }

    // The row height is limited first, because it is a divisor in getVisibleRows and mouseDown and
    // the upper limit for the font height.
    void StsGrid::setRowLayout (const RowLayout& newLayout)
    {
        layout = newLayout;
        layout.rowHeight = juce::jmax (1, layout.rowHeight);
        layout.fontHeight = juce::jlimit (1, layout.rowHeight, layout.fontHeight);
        for (auto& w : layout.columnWidths)
            w = juce::jmax (0, w);

        // The bounds have not changed, so JUCE would not call this by itself; the bar's height and
        // range depend on the row height.
        resized();
        repaint();
    }

    //==============================================================================
    void StsGrid::addRow (int slot, int bank)
    {
        // Rows past the maximum are dropped silently, so a long category ends early.
        if (numRows >= maximumRows)
            return;

        rowSlots.add (slot);
        rowBanks.add (bank);
        ++numRows;
    }

    void StsGrid::Populate (int newMode, int newArgument)
    {
        rowSlots.clearQuick();
        rowBanks.clearQuick();
        numRows = 0;
        // Must come before the fill, which reads the members mode and argument.
        setPopulation (newMode, newArgument);

        if (mode == bankMode && juce::isPositiveAndBelow (argument, numBanks) && hub.banks[argument] != nullptr)
        {
            for (int slot = 0; slot < programsPerBank; ++slot)
                addRow (slot, argument);
        }
        else if (mode == categoryMode)
        {
            for (int bank = 0; bank < numBanks; ++bank)
                if (const auto* programs = hub.banks[bank])
                    for (int slot = 0; slot < programsPerBank; ++slot)
                        if (programs->CategoryNo (slot) == argument)
                            addRow (slot, bank);
        }

        // The old selection refers to rows that are gone. The range is set before the top row so
        // that the bar already knows the new row count.
        select (-1);
        updateScrollRange();
        scrollBar.setTopRow (0, false);
        repaint();
    }

    void StsGrid::setPopulation (int newMode, int newArgument) noexcept
    {
        mode = newMode;
        argument = newArgument;
    }

    void StsGrid::Clear()
    {
        rowSlots.clearQuick();
        rowBanks.clearQuick();
        numRows = 0;
        select (-1);
        updateScrollRange();
        scrollBar.setTopRow (0, false);
        repaint();
    }

    void StsGrid::setIndex (int row)
    {
        select (juce::isPositiveAndBelow (row, numRows) ? row : -1);
        scrollToShow (selectedRow);
        repaint();
    }

    // Slot and bank are copied along with the row; a row that does not exist, such as -1, gives -1
    // for both.
    void StsGrid::select (int row)
    {
        selectedRow = row;
        selectedSlot = getRowSlot (row);
        selectedBank = getRowBank (row);
    }

    void StsGrid::scrollToShow (int row)
    {
        // Scrolls no further than needed. With top row 10 and 8 visible rows, 10 to 17 are on
        // show: row 12 changes nothing, row 5 becomes the top row, and row 20 makes the top 13, so
        // it appears last.
        const int visible = getVisibleRows();
        // Until the grid has a size there is nothing to show it in: resized() does it then.
        revealSelectionWhenSized = row >= 0 && visible == 0;
        if (row < 0 || visible == 0)
            return;

        const int top = getTopRow();
        if (row < top)
            scrollBar.setTopRow (row, false);
        else if (row >= top + visible)
            scrollBar.setTopRow (row - visible + 1, false);
    }

    void StsGrid::updateScrollRange()
    {
        scrollBar.setRows (numRows, getVisibleRows());
    }

    //==============================================================================
    int StsGrid::getRowSlot (int row) const noexcept
    {
        return juce::isPositiveAndBelow (row, numRows) ? rowSlots.getUnchecked (row) : -1;
    }

    int StsGrid::getRowBank (int row) const noexcept
    {
        return juce::isPositiveAndBelow (row, numRows) ? rowBanks.getUnchecked (row) : -1;
    }

    int StsGrid::getVisibleRows() const noexcept
    {
        // Integer division leaves out a partly visible row, and gives 0 while the grid is lower
        // than one row.
        return juce::jmin (visibleRowLimit, getHeight() / layout.rowHeight);
    }

    int StsGrid::wholeRowsHeight (int availableHeight) const noexcept
    {
        // With 26 pixel rows, 200 available pixels hold 7 rows, so the result is 182; a limit of 5
        // rows makes it 130.
        return juce::jmin (visibleRowLimit, juce::jmax (0, availableHeight) / layout.rowHeight) * layout.rowHeight;
    }

    void StsGrid::setBoundsInWholeRows (juce::Rectangle<int> area)
    {
        setBounds (area.withHeight (wholeRowsHeight (area.getHeight())));
    }

    int StsGrid::columnX (int column) const noexcept
    {
        // With widths 50, 140 and 100 the edges are 0, 50 and 190; column 3 gives 290, the right
        // edge of the last column, which mouseDown uses.
        int x = 0;
        for (int c = 0; c < juce::jmin (column, numColumns); ++c)
            x += layout.columnWidths[(size_t) c];
        return x;
    }

    juce::String StsGrid::slotLabel (int bank, int slot)
    {
        // Slots count from 0 but are shown from 1: bank 0, slot 4 reads "A:005".
        return juce::String::charToString (bank == 0 ? 'A' : 'B') + ":" + juce::String (slot + 1).paddedLeft ('0', 3);
    }

    juce::String StsGrid::getCellText (int row, int column) const
    {
        const int slot = getRowSlot (row);
        const int bank = getRowBank (row);
        const auto* programs = hub.banks[bank];
        if (slot < 0 || programs == nullptr)
            return {};

        switch (column)
        {
        case 0:
            return slotLabel (bank, slot);
        case 1:
            return printableText (programs->get_ProgramName (slot)).trimEnd();
        case 2:
            return printableText (ParDes::CategoryName (programs->CategoryNo (slot)));
        default:
            return {};
        }
    }

    //==============================================================================
    const juce::Image& StsGrid::backgroundFor (juce::Graphics& g, juce::Rectangle<float> area)
    {
        // The picture is kept in device pixels and rebuilt only when that size changes. It is
        // created uncleared because paintBackground fills every pixel.
        const auto pixels = StsResor::pixelSizeFor (g, area);
        if (background.getWidth() != pixels.getWidth() || background.getHeight() != pixels.getHeight())
        {
            background = juce::Image (juce::Image::RGB, pixels.getWidth(), pixels.getHeight(), false);
            juce::Graphics bg (background);
            paintBackground (bg, pixels.getWidth(), pixels.getHeight());
        }
        return background;
    }

    void StsGrid::paint (juce::Graphics& g)
    {
        const auto rowsArea = juce::Rectangle<int> (0, 0, rowsRight(), getHeight()).toFloat();
        if (rowsArea.isEmpty())
            return;

        StsResor::drawBuiltImage (g, backgroundFor (g, rowsArea), rowsArea);
        g.setColour (juce::Colours::black.withAlpha (shadeAlpha));
        g.fillRect (rowsArea);

        const int top = getTopRow();
        const int lastRow = juce::jmin (numRows, top + getVisibleRows());
        for (int row = top; row < lastRow; ++row)
            paintRow (g, row, (row - top) * layout.rowHeight);

        // This second shade also covers the finished rows: they keep about 75% of their
        // brightness, while the bare backdrop, shaded twice, keeps about 56%.
        g.setColour (juce::Colours::black.withAlpha (shadeAlpha));
        g.fillRect (rowsArea);
    }

    void StsGrid::paintRow (juce::Graphics& g, int row, int y)
    {
        const bool selected = row == selectedRow;
        const int right = rowsRight();

        if (selected)
        {
            g.setColour (colours->selectedFill);
            g.fillRect (0, y, right, layout.rowHeight);
        }

        // Drawn after the selection fill, on the row's last pixel line, so it stays visible on a
        // selected row.
        g.setColour (colours->separator);
        g.fillRect (separatorInset, y + layout.rowHeight - 1, juce::jmax (0, right - 2 * separatorInset), 1);

        const int baseline = y + layout.fontHeight + baselineBelowFont;
        for (int column = 0; column < numColumns; ++column)
        {
            const auto text = getCellText (row, column);
            if (text.isEmpty())
                continue;

            const int x = column == 0 ? firstTextX : columnX (column) + textIndent;
            // The last column may use the rest of the rows area.
            const int end = column == numColumns - 1 ? right : juce::jmin (right, columnX (column + 1));
            const auto& palette = selected ? colours->selectedText : colours->text;
            g.setColour (palette[(size_t) column]);
            // The width offered runs from the text's start to the gap before the column's end: for
            // column 1 at the default widths, 190 - 2 - 56 = 132 pixels.
            g.setFont (KorvaneLookAndFeel::fittedArial (text, (float) layout.fontHeight, (float) (end - textGap - x),
                                                        selected));
            g.drawSingleLineText (text, x, baseline);
        }
    }

    void StsGrid::resized()
    {
        const int visible = getVisibleRows();
        scrollBar.setBounds (rowsRight(), 0, juce::jmin (scrollBarWidth, getWidth()), visible * layout.rowHeight);
        // The range has to be current before a postponed selection is scrolled into view;
        // scrollToShow then clears the flag.
        updateScrollRange();

        if (revealSelectionWhenSized && visible > 0)
            scrollToShow (selectedRow);
    }

    //==============================================================================
    void StsGrid::mouseDown (const juce::MouseEvent& e)
    {
        draggingRows = false;
        if (e.x < 0 || e.x >= rowsRight() || numRows == 0)
            return;

        draggingRows = true;
        // Row 5 on top, 26 pixel rows and y = 60 give 5 + 2 = row 7. A click below the last row
        // selects the last row.
        const int row = juce::jlimit (0, numRows - 1, getTopRow() + juce::jmax (0, e.y) / layout.rowHeight);
        select (row);

        // JUCE on Linux reports only the right button as a pop-up click: a
        // Ctrl-click asks for the menu too.
        const bool context = e.mods.isPopupMenu() || e.mods.isCtrlDown();
        const bool inThirdColumn = e.x >= columnX (2) && e.x < columnX (3);
        actionCode = !context ? clickCode : (inThirdColumn ? contextClickThirdColumnCode : contextClickCode);

        repaint();
        // Comes last because listeners run inside this call and read the selection and action
        // code.
        sendSynchronousChangeMessage();
    }

    void StsGrid::mouseDrag (const juce::MouseEvent& e)
    {
        if (!draggingRows)
            return;

        // Dragging past either edge scrolls by one for each drag event; the selection stays where
        // the press put it.
        if (e.y >= getVisibleRows() * layout.rowHeight)
            scrollBar.scrollBy (1);
        else if (e.y < 0)
            scrollBar.scrollBy (-1);
    }

    void StsGrid::mouseUp (const juce::MouseEvent&)
    {
        draggingRows = false;
    }

    void StsGrid::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
    {
        scrollBar.wheelStep (wheel.deltaY);
    }
} // namespace korvane
