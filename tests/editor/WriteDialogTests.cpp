// The write dialog through the main window: where it opens, choosing the
// destination, renaming, the category, WRITE into the synthesizer's memory,
// CANCEL, and its layout at every window size.

#include "CommandTestSupport.h"

using namespace korvane;
using namespace korvane::test;

namespace
{
    // Presses WRITE on the main bar and returns the dialog the main window then holds. It throws
    // because gtest's ASSERT macros need a function returning void. The reference is good only
    // while the dialog is open: after WRITE or CANCEL, getWriteDialog() gives null.
    WriteSnd& openWriteDialog (CommandRig& rig)
    {
        rig.click (rig.barButton (MainComp::writeButtonId));
        auto* dialog = rig.main().getWriteDialog();
        if (dialog == nullptr)
            throw std::runtime_error ("WRITE opened no dialog");
        return *dialog;
    }

    /** Clicks row `row` (0 = the top row shown) of a grid. */
    void clickRow (CommandRig& rig, StsGrid& grid, int row)
    {
        // Rows are 26 pixels high and 13 aims at the middle of one, so row 2 is clicked at y = 65.
        // The row counts from what is scrolled into view, not from slot 0.
        const auto at = rig.pointIn (grid, 100.0f, (float) row * 26.0f + 13.0f);
        rig.mouse->click (at.x, at.y);
        pumpMessages (10);
    }

    /** Types text into the rename box and presses its OK (or Cancel). */
    void rename (CommandRig& rig, WriteSnd& dialog, const juce::String& text, bool ok)
    {
        auto* box = dialog.getRenameBox();
        // A failed ASSERT leaves only this helper. The calling test goes on, so its later name
        // checks may fail as well.
        ASSERT_NE (box, nullptr);
        // The box may already hold the present name. Selecting it first makes the new text replace
        // it instead of being inserted into it.
        box->getEditor().selectAll();
        box->getEditor().insertTextAtCaret (text);
        rig.click (ok ? box->getOkButton() : box->getCancelButton());
        EXPECT_EQ (dialog.getRenameBox(), nullptr);
    }
} // namespace

//==============================================================================
TEST (WriteDialog, OpensOnTheSlotBeingEditedAndSendsNothing)
{
    CommandRig rig;
    // Banks and programs count from 0 here, so this is the second bank and the sixth slot. The
    // number text, grid argument and selected row below must all follow from these two values.
    rig.hub().currentBank = 1;
    rig.hub().currentProgram = 5;
    rig.hub().programBank->Patch_Set (CommandRig::recordNamed ("Being Edited", 1));
    rig.settle();
    // Counted after the setup has settled, so only a message sent from here on can make the last
    // comparison fail.
    const auto sysexBefore = rig.model.sysexReceived.size();

    auto& dialog = openWriteDialog (rig);
    EXPECT_EQ (dialog.getLcd().getNumberText(), LCD_Comp::numberText (1, 5));
    EXPECT_EQ (dialog.getLcd().getName(), juce::String ("Being Edited").paddedRight (' ', 16));
    EXPECT_EQ (dialog.getGrid().getMode(), StsGrid::bankMode);
    EXPECT_EQ (dialog.getGrid().getArgument(), 1);
    EXPECT_EQ (dialog.getGrid().getSelectedRow(), 5);
    // Down to where the keyboard drawer rests (20 pixels of it show in a 692-pixel window).
    EXPECT_EQ (dialog.getBounds(), juce::Rectangle<int> (0, 23, 1216, 672 - 23));

    // While it is open, BANKS does nothing; CANCEL closes it and nothing went out.
    rig.click (rig.barButton (MainComp::banksButtonId));
    EXPECT_FALSE (rig.main().areBanksShown());
    rig.click (dialog.getCancelButton());
    // Lets pending messages run before the dialog is looked for, so a close that is carried out
    // later also passes. The dialog reference must not be used from here on.
    pumpMessages (20);
    EXPECT_EQ (rig.main().getWriteDialog(), nullptr);
    rig.settle();
    EXPECT_EQ (rig.model.sysexReceived.size(), sysexBefore);
}

TEST (WriteDialog, WriteStoresNameCategoryAndSlotInTheSynthesizer)
{
    CommandRig rig;
    rig.hub().programBank->Patch_Set (CommandRig::recordNamed ("Old Name", 2));
    auto& dialog = openWriteDialog (rig);

    // BANK A, then the third row: the destination is A:003.
    rig.click (dialog.getBankAButton());
    // Works as slot 2 only while the list starts at slot 0, because clickRow counts from the top
    // row shown.
    clickRow (rig, dialog.getGrid(), 2);
    EXPECT_EQ (dialog.getLcd().getNumberText(), LCD_Comp::numberText (0, 2));

    // A name of 20 characters keeps its first 16; Cancel leaves the name alone.
    rig.clickLcdField (dialog.getLcd(), LCD_Comp::nameClicked);
    rename (rig, dialog, "Twenty Characters!!!", true);
    EXPECT_EQ (dialog.getLcd().getName(), "Twenty Character");
    rig.clickLcdField (dialog.getLcd(), LCD_Comp::nameClicked);
    rename (rig, dialog, "Not This", false);
    EXPECT_EQ (dialog.getLcd().getName(), "Twenty Character");
    rig.clickLcdField (dialog.getLcd(), LCD_Comp::nameClicked);
    rename (rig, dialog, "Bass", true);
    EXPECT_EQ (dialog.getLcd().getName(), "Bass            ");

    // The category from its menu.
    ASSERT_TRUE (rig.clickLcdField (dialog.getLcd(), LCD_Comp::categoryClicked));
    ASSERT_NE (waitForMenu(), nullptr);
    ASSERT_TRUE (chooseMenuItem (ParDes::CategoryName (7)));
    EXPECT_EQ (dialog.getLcd().getCategory(), 7);

    // Until this click the bank, row, name and category were only choices shown in the dialog; the
    // checks below read what became of them outside it.
    rig.click (dialog.getWriteButton());
    pumpMessages (20);
    rig.settle();
    EXPECT_EQ (rig.main().getWriteDialog(), nullptr);

    // Stored here and in the synthesizer's memory at bank 0, program 2, byte for byte.
    const auto written = rig.hub().bankA->GetData (2);
    // The name is read out of the stored bytes rather than from a display, and it keeps its
    // padding: 4 letters and 12 spaces.
    EXPECT_EQ (Qor_Program::nameFromBytes (written, 184), "Bass            ");
    EXPECT_EQ (rig.hub().bankA->CategoryNo (2), 7);
    // The model's memory is compared with the editor's own copy, so a record stored on one side
    // only, or changed on the way, fails here.
    EXPECT_TRUE (CommandRig::modelHolds (rig.model.program (0, 2), written));
    // Writing also moves the editor to the destination. The current slot and the main panel must
    // show A:003, not the slot that was being edited before.
    EXPECT_EQ (rig.hub().currentBank, 0);
    EXPECT_EQ (rig.hub().currentProgram, 2);
    EXPECT_EQ (rig.panel().getLcd().getNumberText(), LCD_Comp::numberText (0, 2));
    EXPECT_EQ (rig.panel().getLcd().getName(), "Bass            ");
}

TEST (WriteDialog, TheGridFillsWholeRowsOfThePanel)
{
    // An 811-pixel window has its keyboard at 461: the panel is 430 pixels high.
    CommandRig rig (811, 700);
    auto& dialog = openWriteDialog (rig);
    EXPECT_EQ (dialog.getPanelBounds().getHeight(), 430);
    EXPECT_FALSE (dialog.isCompact());
    // 312 is 12 rows of 26 pixels, so no row is cut off at the bottom of the grid.
    EXPECT_EQ (dialog.getGrid().getHeight(), 312);
    // The division is between whole numbers: 811 - 350 = 461, and half of that is 230. The grid
    // therefore starts at (230, 97), and the BANK A button 100 pixels further left, at x = 130.
    EXPECT_EQ (dialog.getGrid().getPosition(), juce::Point<int> ((811 - 350) / 2, 23 + 74));
    EXPECT_EQ (dialog.getBankAButton().getBounds(), juce::Rectangle<int> ((811 - 350) / 2 - 100, 23 + 80, 70, 18));
}

TEST (WriteDialog, EveryButtonStaysInsideAtEveryWindowSize)
{
    struct Case
    {
        int width, height;
    };
    CommandRig rig;
    // The dialog is opened once and stays open while the window changes size, so this tests the
    // new layout after a resize and not the one made on opening.
    auto& dialog = openWriteDialog (rig);
    for (const auto& c : {Case{452, 150}, Case{452, 257}, Case{560, 330}, Case{640, 400}, Case{1216, 150},
                          Case{1216, 692}, Case{1459, 1036}})
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height));
        rig.editor->setSize (c.width, c.height);
        const auto visible = juce::Rectangle<int> (0, 0, c.width, c.height);
        juce::Array<juce::Rectangle<int>> placed;
        for (auto* button : {&dialog.getBankAButton(), &dialog.getBankBButton(), &dialog.getCancelButton(),
                             &dialog.getWriteButton()})
        {
            // Button bounds are relative to the dialog, so they are converted before being
            // compared with the window. The panel check below needs no conversion, as both
            // rectangles are in the dialog's coordinates.
            const auto bounds = rig.main().getLocalArea (&dialog, button->getBounds());
            EXPECT_TRUE (visible.contains (bounds)) << button->getCaption() << " " << bounds.toString();
            EXPECT_TRUE (dialog.getPanelBounds().contains (button->getBounds())) << button->getCaption();
            // Each button is compared with those placed before it, which covers the six pairs of
            // four buttons once per size.
            for (const auto& other : placed)
                EXPECT_FALSE (other.intersects (bounds)) << button->getCaption();
            placed.add (bounds);
        }
        EXPECT_TRUE (dialog.getPanelBounds().contains (dialog.getLcd().getBounds()));
        // A hidden grid may have bounds that mean nothing, so its place is checked only when it is
        // shown.
        if (dialog.getGrid().isVisible())
        {
            EXPECT_FALSE (dialog.getLcd().getBounds().intersects (dialog.getGrid().getBounds()));
            EXPECT_TRUE (dialog.getPanelBounds().contains (dialog.getGrid().getBounds()));
        }
    }
}

TEST (WriteDialog, ASlotIsChosenAndWrittenInTheSmallestWindows)
{
    struct Case
    {
        int width, height, bank, program;
    };
    for (const auto& c : {Case{460, 184, 1, 40}, Case{452, 150, 0, 127}})
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height));
        // A new rig for each size, so the dialog is opened in the small window instead of being
        // shrunk into it.
        CommandRig rig (c.width, c.height);
        rig.hub().programBank->Patch_Set (CommandRig::recordNamed ("Small Window", c.program));
        auto& dialog = openWriteDialog (rig);
        auto& grid = dialog.getGrid();
        ASSERT_TRUE (grid.isShowing());
        ASSERT_GE (grid.getHeight(), 2 * 26);

        // The bank's button, then the wheel down to the slot and a click on it.
        rig.click (c.bank == 0 ? dialog.getBankAButton() : dialog.getBankBButton());
        const auto overGrid = rig.pointIn (grid, 100.0f, 13.0f);
        // Scrolls until the slot is among the whole rows shown. With two rows and slot 127, it
        // goes on while top + 2 <= 127 and stops at top 126, so row 1 is clicked. The limit of 200
        // ends the loop if the grid does not scroll.
        for (int i = 0; i < 200 && grid.getTopRow() + grid.getHeight() / 26 <= c.program; ++i)
            rig.mouse->wheel (overGrid.x, overGrid.y, -1);
        clickRow (rig, grid, c.program - grid.getTopRow());
        EXPECT_EQ (dialog.getLcd().getNumberText(), LCD_Comp::numberText (c.bank, c.program));

        rig.click (dialog.getWriteButton());
        pumpMessages (20);
        rig.settle();
        EXPECT_EQ (rig.main().getWriteDialog(), nullptr);
        const auto written = rig.hub().banks[c.bank]->GetData (c.program);
        EXPECT_EQ (Qor_Program::nameFromBytes (written, 184), "Small Window    ");
        EXPECT_TRUE (CommandRig::modelHolds (rig.model.program (c.bank, c.program), written));
    }
}
