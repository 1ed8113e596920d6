/*
 * Builds the dialog for picking a destination slot and a name, lays out its children and keeps the
 * LCD in step with them. The children start hidden: SetPosition computes the panel, tries the
 * designed positions, falls back to a compact order when the buttons or the LCD would not fit, and
 * then shows them. A selection in the grid arrives as a change message and goes to the LCD, while
 * a bank button refills the grid. ChangeName opens a rename box whose buttons report to
 * StsBut_Change, and Rename passes the accepted text to the LCD.
 */
#include "editor/WriteSnd.h"

#include "data/ParDes.h"
#include "device/MidiCntrState.h"
#include "widgets/HostWindowLink.h"

namespace korvane
{
    namespace
    {
        constexpr int rowHeight = 26;
        constexpr int gridWidth = 350;
        constexpr int buttonWidth = 70;
        constexpr int buttonHeight = 18;
        constexpr int buttonGap = 8;
        constexpr int designPanelMargin = 43;
        constexpr int panelTop = 2;
        constexpr int lcdTop = 10;
        // Buttons keep this far inside the panel's outline.
        constexpr int panelInset = 6;
        // The compact orders: between the LCD, the buttons and the grid; the
        // grid rows they keep at least; the smallest LCD.
        constexpr int controlGap = 4;
        // Also the cap when the compact orders are compared: rows beyond this number earn an order
        // nothing.
        constexpr int leastGridRows = 2;
        constexpr float smallestLcdScale = 0.3f;
    } // namespace

    WriteSnd::WriteSnd (MidiCntrState& h, int bank, int program, const juce::String& programName, int category)
        : hub (h), grid (h)
    {
        setBufferedToImage (true);
        setWantsKeyboardFocus (false);
        setMouseClickGrabsKeyboardFocus (false);

        // Exactly 16 characters, the form Rename keeps too: "Lead" gets 12 blanks, a longer name
        // loses its end. It has to be set before the LCD is given the name below.
        name = programName.substring (0, nameLength).paddedRight (' ', nameLength);

        // Added hidden, because no child has been placed yet; SetPosition makes them visible.
        for (auto* button : { &bankAButton, &bankBButton, &writeButton, &cancelButton })
            addChildComponent (*button);
        // Only the bank buttons report to this dialog; whoever handles WRITE and CANCEL has to
        // register on them.
        bankAButton.addListener (this);
        bankBButton.addListener (this);

        // The row height handed over here is the one rowsIn divides by in layOutCompact, so both
        // have to use the same constant.
        grid.InitializeMe ({ 50, 140, 100, 0 }, 128, rowHeight, 15, 2, 0, 32);
        // Bank 0 is A and 1 is B, as in StsBut_Change; the limit turns 5 into 1 and -1 into 0.
        grid.Populate (StsGrid::bankMode, juce::jlimit (0, 1, bank));
        grid.addChangeListener (this);
        addChildComponent (grid);

        lcd.Set_LCD (bank, program, category, name, ParDes::CategoryName (category));
        addChildComponent (lcd);
    }

    WriteSnd::~WriteSnd()
    {
        // Works with or without an open box. The removals below mirror the constructor's
        // registrations, so a listener added there needs its removal here.
        closeRenameBox();
        grid.removeChangeListener (this);
        bankAButton.removeListener (this);
        bankBButton.removeListener (this);
    }

    //==============================================================================
    void WriteSnd::SetPosition (int x, int y, int w, int h)
    {
        const float s = hub.guiScale;
        // The margin comes off both sides: w = 900 with x = 0 and scale 1 gives left = 43 and a
        // panel width of 900 - 86 = 814. A window that is too small yields a size of 0, not a
        // negative one.
        const int left = (int) ((float) designPanelMargin * s) + x;
        panel = { left, panelTop, juce::jmax (0, w - 2 * left), juce::jmax (0, h - 8) };

        // The designed positions are really set, not just tested, so after a failed try
        // layOutCompact has to place all six children again. Both methods read panel, which must
        // be up to date by now.
        compact = !layOutAsDesigned (x, y, w, h);
        if (compact)
            layOutCompact (x, y, w, h);

        for (auto* c : std::initializer_list<juce::Component*> { &bankAButton, &bankBButton, &writeButton,
                                                                  &cancelButton, &lcd, &grid })
            c->setVisible (true);
        // Corrects the loop above for a grid without a single whole row, which layOutCompact gives
        // empty bounds.
        grid.setVisible (grid.getHeight() > 0);

        setBounds (x, y, w, h);
    }

    // Places everything at fixed offsets from the grid's left edge f and returns whether the
    // buttons and the LCD fit. w = 900 gives f = 275, the bank buttons at x = 175 and the other
    // two at 655.
    bool WriteSnd::layOutAsDesigned (int, int y, int w, int)
    {
        const int f = (w - gridWidth) / 2;
        bankAButton.InitializeMe (f - 100, y + 80, buttonWidth, buttonHeight, true);
        bankBButton.InitializeMe (f - 100, y + 116, buttonWidth, buttonHeight, true);
        lcd.ScaleMe (f, lcdTop, 1.0f);

        const int gridTop = y + 74;
        // The height asked for ends 16 pixels above the panel's bottom: the grid begins at y + 74,
        // and y + 90 is subtracted. CANCEL and WRITE hang from the grid's bottom edge, WRITE flush
        // with it and CANCEL 36 pixels higher, so this height must be known before they are
        // placed.
        const int gridHeight = grid.wholeRowsHeight (juce::jmax (0, panel.getBottom() - 80 - y - 10));
        grid.setBounds (f, gridTop, gridWidth, gridHeight);
        cancelButton.InitializeMe (f + 380, gridTop + gridHeight - 54, buttonWidth, buttonHeight, true);
        writeButton.InitializeMe (f + 380, gridTop + gridHeight - 18, buttonWidth, buttonHeight, true);

        // The design's positions hold down to about 620 pixels of width and
        // while the grid has room for the buttons beside it.
        const auto inside = panel.reduced (panelInset);
        for (auto* button : { &bankAButton, &bankBButton, &writeButton, &cancelButton })
            if (!inside.contains (button->getBounds()))
                return false;
        // A low grid pulls CANCEL upwards: with a height of 0 it would sit at y + 20, while the
        // LCD begins at 10. Such a window gets a compact order instead.
        return cancelButton.getY() >= lcd.getBottom() && inside.contains (lcd.getBounds());
    }

    // The arguments are unused; everything is measured from panel. For w = 400 and h = 200 at x =
    // 0 and scale 1 the panel is 314 by 192 and the room inside it 302 by 180.
    void WriteSnd::layOutCompact (int, int, int, int)
    {
        // Three orders for windows too small for the design's: the LCD above
        // one row of the four buttons, then the grid; the LCD beside the
        // buttons in two rows, then the grid (a shorter window); or, in a
        // wide and short window, the LCD, the grid and the buttons side by
        // side. The one that gives the grid the most rows (it scrolls through
        // the rest) wins, then the one with the larger LCD.
        const auto inside = panel.reduced (panelInset);
        const int blockWidth = 2 * buttonWidth + buttonGap, blockHeight = 2 * buttonHeight + controlGap;
        // The largest scale that fits both ways, but no more than 1. Tiny or negative room still
        // gives 0.3, so the result alone does not prove that the LCD fits; roomSideBySide tests
        // the width separately for that reason.
        const auto lcdScaleFor = [] (int widthRoom, int heightRoom)
        {
            return juce::jlimit (smallestLcdScale, 1.0f,
                                 juce::jmin ((float) widthRoom / (float) LCD_Comp::designWidth,
                                             (float) heightRoom / (float) LCD_Comp::designHeight));
        };
        const auto lcdHeightAt = [] (float scale) { return (int) ((float) LCD_Comp::designHeight * scale); };
        const auto rowsIn = [] (int height) { return juce::jmax (0, height) / rowHeight; };

        enum Order
        {
            stacked,
            beside,
            sideBySide
        };
        struct Plan
        {
            Order order;
            float lcdScale;
            int gridRows;
        };

        const int columnWidth = juce::jmin (gridWidth, inside.getWidth());
        const int columnX = inside.getX() + (inside.getWidth() - columnWidth) / 2;
        const int top = inside.getY();
        // The height left over for the LCD once two grid rows (52) and two gaps (8) are taken: 180
        // pixels inside leave 120, and the stacked order gives up another 18 for its button row.
        const int roomForGrid = inside.getBottom() - top - leastGridRows * rowHeight - 2 * controlGap;

        const float stackedScale = lcdScaleFor (columnWidth, roomForGrid - buttonHeight);
        const float besideScale = lcdScaleFor (columnWidth - blockWidth - buttonGap, roomForGrid);
        // The grid, the button block and two gaps need 350 + 148 + 16 = 514 pixels, so 800 pixels
        // inside leave 286 for the LCD. At 302 the room is negative, which rules this order out.
        const int lcdRoomSideBySide = inside.getWidth() - gridWidth - blockWidth - 2 * buttonGap;
        const bool roomSideBySide = lcdRoomSideBySide >= (int) ((float) LCD_Comp::designWidth * smallestLcdScale);
        // A ruled-out side-by-side order enters with 0 rows and scale 0. It cannot win, because
        // the stacked plan it must beat has a scale of at least 0.3.
        const Plan plans[] = {
            {stacked, stackedScale,
             rowsIn (inside.getBottom() - top - lcdHeightAt (stackedScale) - buttonHeight - 2 * controlGap)},
            {beside, besideScale,
             rowsIn (inside.getBottom() - top - juce::jmax (lcdHeightAt (besideScale), blockHeight) - controlGap)},
            {sideBySide, roomSideBySide ? lcdScaleFor (lcdRoomSideBySide, inside.getHeight()) : 0.0f,
             roomSideBySide ? rowsIn (inside.getHeight()) : 0},
        };
        auto best = plans[0];
        for (const auto& plan : plans)
        {
            // Rows count only up to two, so 5 rows at scale 0.6 tie with 2 rows at 0.9 and the
            // larger LCD wins. One row loses to two whatever its scale. On a full tie the plan
            // listed earlier stays.
            const int rows = juce::jmin (plan.gridRows, leastGridRows),
                      bestRows = juce::jmin (best.gridRows, leastGridRows);
            if (rows > bestRows || (rows == bestRows && plan.lcdScale > best.lcdScale))
                best = plan;
        }

        // The buttons in two rows: the banks above, CANCEL and WRITE below.
        const auto placeButtonBlock = [this] (int x, int y)
        {
            const int secondX = x + buttonWidth + buttonGap, secondY = y + buttonHeight + controlGap;
            bankAButton.InitializeMe (x, y, buttonWidth, buttonHeight, true);
            bankBButton.InitializeMe (secondX, y, buttonWidth, buttonHeight, true);
            cancelButton.InitializeMe (x, secondY, buttonWidth, buttonHeight, true);
            writeButton.InitializeMe (secondX, secondY, buttonWidth, buttonHeight, true);
        };

        juce::Rectangle<int> gridArea;
        if (best.order == sideBySide)
        {
            const int lcdWidth = (int) ((float) LCD_Comp::designWidth * best.lcdScale);
            const int used = lcdWidth + gridWidth + blockWidth + 2 * buttonGap;
            const int left = inside.getX() + (inside.getWidth() - used) / 2;
            lcd.ScaleMe (left, top, best.lcdScale);
            gridArea = {left + lcdWidth + buttonGap, top, gridWidth, inside.getHeight()};
            placeButtonBlock (gridArea.getRight() + buttonGap, top);
        }
        else if (best.order == beside)
        {
            lcd.ScaleMe (columnX, top, best.lcdScale);
            placeButtonBlock (columnX + columnWidth - blockWidth, top);
            // Uses the LCD's height after ScaleMe, and starts the grid below the taller of the LCD
            // and the 40-pixel button block.
            const int gridTop = top + juce::jmax (lcd.getHeight(), blockHeight) + controlGap;
            gridArea = {columnX, gridTop, columnWidth, inside.getBottom() - gridTop};
        }
        else
        {
            lcd.ScaleMe (columnX, top, best.lcdScale);
            // ScaleMe has to run first, because the button row hangs from the LCD's new bottom
            // edge.
            const int rowY = lcd.getBottom() + controlGap;
            bankAButton.InitializeMe (columnX, rowY, buttonWidth, buttonHeight, true);
            bankBButton.InitializeMe (columnX + buttonWidth + buttonGap, rowY, buttonWidth, buttonHeight, true);
            // WRITE is aligned to the column's right edge and CANCEL is placed from it, so WRITE
            // goes first. The four buttons with three gaps take 304 pixels; in a 350-pixel column
            // the spare 46 fall between BANK B and CANCEL.
            writeButton.InitializeMe (columnX + columnWidth - buttonWidth, rowY, buttonWidth, buttonHeight, true);
            cancelButton.InitializeMe (writeButton.getX() - buttonGap - buttonWidth, rowY, buttonWidth, buttonHeight,
                                       true);
            const int gridTop = rowY + buttonHeight + controlGap;
            gridArea = {columnX, gridTop, columnWidth, inside.getBottom() - gridTop};
        }

        const int gridHeight = grid.wholeRowsHeight (gridArea.getHeight());
        grid.setBounds (gridHeight > 0 ? gridArea.withHeight (gridHeight) : juce::Rectangle<int>());
    }

    //==============================================================================
    void WriteSnd::changeListenerCallback (juce::ChangeBroadcaster* source)
    {
        // A negative row counts as no selection, and the LCD then keeps the destination it shows.
        if (source == &grid && grid.getSelectedRow() >= 0)
            lcd.Set_Num (grid.getSelectedBank(), grid.getSelectedSlot());
    }

    void WriteSnd::StsBut_Change (StsBut* button)
    {
        // The bank buttons are handled before the null check because they work without a rename
        // box; everything after it dereferences the box.
        if (button == &bankAButton || button == &bankBButton)
        {
            grid.Populate (StsGrid::bankMode, button == &bankAButton ? 0 : 1);
            return;
        }

        if (renameBox == nullptr)
            return;

        if (button == &renameBox->getOkButton())
        {
            // Copied out first, since closeRenameBox deletes the box the text comes from.
            const auto entered = renameBox->getText();
            Rename (entered);
            closeRenameBox();
        }
        else if (button == &renameBox->getCancelButton())
        {
            closeRenameBox();
        }
    }

    void WriteSnd::ChangeName (const juce::String& text)
    {
        name = text.substring (0, nameLength);
        // A box left open by an earlier call is dropped, so there is at most one. The new one's
        // offset from the LCD follows the LCD's scale: 72 and 10 pixels at 1.0, 36 and 5 at 0.5.
        closeRenameBox();
        renameBox = std::make_unique<RenameCnt> (lcd.getX() + (int) (72.0f * lcd.getScale()),
                                                 lcd.getY() + (int) (10.0f * lcd.getScale()), name.trim());
        renameBox->addButtonListener (this);
        addAndMakeVisible (*renameBox);
        HostWindowLink::takeKeys (renameBox->getEditor());
    }

    void WriteSnd::Rename (const juce::String& text)
    {
        name = text.substring (0, nameLength).paddedRight (' ', nameLength);
        lcd.Set_Name (name);
    }

    void WriteSnd::closeRenameBox()
    {
        if (renameBox == nullptr)
            return;
        // The box's own button is still inside its listener call: it may go
        // now (StsBut allows that), but nothing of it is touched afterwards.
        renameBox->removeButtonListener (this);
        renameBox->setVisible (false);
        renameBox.reset();
    }

    //==============================================================================
    void WriteSnd::paint (juce::Graphics& g)
    {
        // Black at 0x66 of 0xff, 40 percent, dims the whole area the dialog covers; the opaque
        // panel goes on top.
        g.fillAll (juce::Colour (0x66000000));
        const auto box = panel.toFloat();
        g.setColour (juce::Colour (0xff141414));
        g.fillRoundedRectangle (box, 10.0f);
        g.setColour (juce::Colour (0xffe4e4e4));
        g.drawRoundedRectangle (box, 10.0f, 2.0f);
    }
} // namespace korvane
