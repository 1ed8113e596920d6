// The bank browser in the main window: showing and hiding it, playing a
// program with a click, the cell menu and the category menu of a slot, its
// FILE, MIDI and PRESETS menus, and refilling when a bank changes.

#include "CommandTestSupport.h"

#include "data/ExchangeMessages.h"
#include "device/UpdateCodes.h"

using namespace korvane;
using namespace korvane::test;

namespace
{
    /** A switch turns over when its LED is clicked. */
    void clickSwitch (CommandRig& rig, SwitchLED& button)
    {
        // Only the LED at the left end toggles the switch; a click on the caption would do
        // nothing. Hence 6 pixels from the left edge, at half height.
        const auto at = rig.pointIn (button, 6.0f, (float) button.getHeight() * 0.5f);
        rig.mouse->click (at.x, at.y);
        pumpMessages (20);
    }

    /** How many times the model was asked for its edit buffer. */
    int editBufferRequests (const model::KorvaneSynthModel& model)
    {
        int n = 0;
        // The size is tested first, so shorter messages are skipped before byte 3 is read.
        for (const auto& message : model.sysexReceived)
            if (message.size() == 5 && message[3] == ExchangeMessages::requestEditBuffer)
                ++n;
        return n;
    }
} // namespace

//==============================================================================
TEST (BankBrowserCommands, BanksShowsTheCurrentBankOverTheWorkAreaAndHidesAgain)
{
    // Bank and program are set in the hub before the browser opens, because opening is what must
    // carry them into the grid's bank and selected row.
    CommandRig rig;
    rig.hub().currentBank = 1;
    rig.hub().currentProgram = 40;
    auto& browser = showBanks (rig);

    ASSERT_TRUE (rig.main().areBanksShown());
    EXPECT_TRUE (browser.isVisible());
    EXPECT_EQ (browser.getGrid().getMode(), StsGrid::bankMode);
    EXPECT_EQ (browser.getGrid().getArgument(), 1);
    EXPECT_EQ (browser.getGrid().getSelectedRow(), 40);
    // Together with the next check this says that row 40 is among the rows on screen: top row <=
    // 40 < top row + visible rows.
    EXPECT_LE (browser.getGrid().getTopRow(), 40);
    EXPECT_GT (browser.getGrid().getTopRow() + browser.getGrid().getVisibleRows(), 40);
    // The top of the program page (its LCD) stays in view above the browser.
    EXPECT_EQ (rig.panel().getHeight(), 170);
    EXPECT_TRUE (rig.panel().isVisible());

    rig.click (rig.barButton (MainComp::banksButtonId));
    EXPECT_FALSE (rig.main().areBanksShown());
    EXPECT_FALSE (browser.isVisible());
    // The page gets back the whole height between the 23 pixel application bar and the keyboard.
    EXPECT_EQ (rig.panel().getHeight(), rig.main().keyboardTop() - 23);
}

TEST (BankBrowserCommands, OkClosesTheBrowserAsBanksDoes)
{
    CommandRig rig;
    auto& browser = showBanks (rig);
    ASSERT_TRUE (rig.main().areBanksShown());

    rig.click (browser.getOkButton());
    EXPECT_FALSE (rig.main().areBanksShown());
    EXPECT_FALSE (browser.isVisible());
    EXPECT_EQ (rig.panel().getHeight(), rig.main().keyboardTop() - 23);

    // BANKS opens it again as before.
    showBanks (rig);
    EXPECT_TRUE (browser.isVisible());
}

// Follows one bank copy through three states. Loaded from a file it may differ from the
// synthesizer, so a click fetches the edit buffer to show what sounds. Received whole it is known
// to match, and a click needs no request. Edited again, it is unknown once more and the next click
// asks. editBufferRequests on the model tells these cases apart.
TEST (BankBrowserCommands, ASlotOfABankCopyNotKnownToMatchTheSynthesizerShowsWhatItPlays)
{
    CommandRig rig;
    rig.model.fillBanks (31);
    auto& browser = showBanks (rig);
    rig.click (browser.getBankBButton());
    rig.settle();
    // With this flag set a click would send the editor's copy instead of choosing the program in
    // the synthesizer, and the test would prove nothing.
    ASSERT_FALSE (rig.hub().sendOnBankClick);

    // Bank B from a file: the editor's copy is not the synthesizer's memory.
    rig.chooser.willChoose (bankFile (rig, "in.k_b", "Loaded "));
    ASSERT_TRUE (rig.openMenuWith (browser.getFileButton()));
    ASSERT_TRUE (chooseMenuItem ("Load Program Bank To Bank B"));
    rig.settle();
    // Taken before the click, so that the check below can tell whether the synthesizer's reply
    // overwrote the bank copy.
    const auto fileCopy = rig.hub().bankB->GetData (2);

    clickCell (rig, 2, 1);
    rig.settle();
    EXPECT_EQ (rig.model.currentBank, 1);
    EXPECT_EQ (rig.model.currentProgram, 2);
    EXPECT_TRUE (CommandRig::modelHolds (rig.model.program (1, 2), rig.hub().programBank->Patch_Get()))
        << "the controls show what sounds";
    EXPECT_EQ (rig.hub().bankB->GetData (2), fileCopy) << "the bank copy stays the file's";
    EXPECT_EQ (browser.getGrid().getCellText (2, 1).trim(), "Loaded 2");

    // Received whole, the copy matches: a click asks for nothing more.
    ASSERT_TRUE (rig.openMenuWith (browser.getMidiButton()));
    ASSERT_TRUE (chooseMenuItem ("Receive Program Bank "));
    ASSERT_TRUE (chooseMenuItem ("Bank B"));
    rig.settle();
    ASSERT_TRUE (rig.hub().bankMatchesSynth (1));
    // A baseline, since the click on the file's slot has already caused requests; only the
    // difference counts from here on.
    const int asked = editBufferRequests (rig.model);
    clickCell (rig, 5, 1);
    rig.settle();
    EXPECT_EQ (rig.model.currentProgram, 5);
    EXPECT_EQ (editBufferRequests (rig.model), asked);
    EXPECT_TRUE (CommandRig::modelHolds (rig.model.program (1, 5), rig.hub().programBank->Patch_Get()));

    // An edit of the copy (a slot's category) makes it unknown again.
    clickCell (rig, 7, 2, juce::ModifierKeys::rightButtonModifier);
    ASSERT_NE (waitForMenu(), nullptr);
    // The next category, wrapped at 26, differs from the present one and stays in range: 25
    // becomes 0. Choosing the same category might not count as an edit.
    ASSERT_TRUE (chooseMenuItem (ParDes::CategoryName ((rig.hub().bankB->CategoryNo (7) + 1) % 26)));
    EXPECT_FALSE (rig.hub().bankMatchesSynth (1));
    clickCell (rig, 7, 1);
    rig.settle();
    // Exactly one request more: the edit made the copy doubtful, and the click on slot 7 had to
    // ask.
    EXPECT_EQ (editBufferRequests (rig.model), asked + 1);
    EXPECT_TRUE (CommandRig::modelHolds (rig.model.program (1, 7), rig.hub().programBank->Patch_Get()));
}

// The same click has two meanings. With the switch off, the model moves to the clicked program by
// its number. With it on, the editor's record goes into the model's edit buffer, which the test
// proves with a record that exists only in the editor.
TEST (BankBrowserCommands, ARowClickPlaysTheProgramByProgramChangeOrWithItsLoadedData)
{
    CommandRig rig;
    auto& browser = showBanks (rig);
    rig.click (browser.getBankBButton());
    rig.settle();
    EXPECT_EQ (browser.getGrid().getArgument(), 1);
    // The bank button alone already moves the model to bank B, before a row is clicked.
    EXPECT_EQ (rig.model.currentBank, 1);

    clickCell (rig, 6, 1);
    rig.settle();
    EXPECT_EQ (rig.model.currentBank, 1);
    EXPECT_EQ (rig.model.currentProgram, 6);
    EXPECT_EQ (rig.hub().currentProgram, 6);

    // "Use Loaded Data": the editor's copy goes to the synthesizer's edit buffer.
    const auto loaded = CommandRig::recordNamed ("Only In Editor", 8);
    rig.hub().bankB->SetData (9, loaded);
    clickSwitch (rig, browser.getLoadedDataSwitch());
    ASSERT_TRUE (rig.hub().sendOnBankClick);
    clickCell (rig, 9, 0);
    rig.settle();
    EXPECT_TRUE (CommandRig::modelHolds (rig.model.editBuffer, loaded));
    // The editor's own current program must take the same record, or its controls would show
    // something other than what was sent.
    EXPECT_EQ (rig.hub().programBank->Patch_Get(), loaded);
}

TEST (BankBrowserCommands, AContextClickOpensAMenuAndNeverPlays)
{
    struct Case
    {
        const char* name;
        int column;
        juce::ModifierKeys::Flags button, extra;
        int expectedRows; // the cell menu has 5 (with its separator), the category menu 26
    };
    for (const auto& c :
         {Case{"right, name", 1, juce::ModifierKeys::rightButtonModifier, {}, 5},
          Case{"ctrl, name", 1, juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::ctrlModifier, 5},
          Case{"right, category", 2, juce::ModifierKeys::rightButtonModifier, {}, 26},
          Case{"ctrl, category", 2, juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::ctrlModifier, 26}})
    {
        SCOPED_TRACE (c.name);
        CommandRig rig;
        auto& browser = showBanks (rig);
        // The switch is turned on so that a click that wrongly plays would overwrite the edit
        // buffers, which the comparisons with the copies below would reveal.
        clickSwitch (rig, browser.getLoadedDataSwitch());
        rig.settle();
        ASSERT_TRUE (rig.hub().sendOnBankClick);
        const auto editBuffer = rig.model.editBuffer;
        const auto edited = rig.hub().programBank->Patch_Get();

        clickCell (rig, 3, c.column, c.button, c.extra);
        ASSERT_NE (waitForMenu(), nullptr);
        EXPECT_EQ ((int) openMenuRows().size(), c.expectedRows);
        dismissMenus();
        rig.settle();
        // A context click still selects its row, so that the menu acts on the slot under the
        // pointer.
        EXPECT_EQ (browser.getGrid().getSelectedRow(), 3);
        EXPECT_EQ (rig.model.editBuffer, editBuffer);
        EXPECT_EQ (rig.hub().programBank->Patch_Get(), edited);
        // The clicked row is 3, so a program number still at 0 shows that no program change went
        // out.
        EXPECT_EQ (rig.model.currentProgram, 0);
    }
}

// Walks one slot through the whole cell menu: copy, paste into another slot, save to a file and
// load from one. Pasting and loading are checked twice, in the hub's bank and in the model's
// memory, because both must receive the program.
TEST (BankBrowserCommands, TheCellMenuCopiesPastesSavesAndLoadsSlots)
{
    CommandRig rig;
    auto& hub = rig.hub();
    const auto source = CommandRig::recordNamed ("Cell Source", 11);
    hub.bankA->SetData (4, source);
    showBanks (rig);

    clickCell (rig, 4, 1, juce::ModifierKeys::rightButtonModifier);
    ASSERT_NE (waitForMenu(), nullptr);
    // Names are shown padded to 16 characters: "Cell Source" has 11, so five spaces follow. With
    // nothing copied yet, the Paste item carries no name. chooseMenuItem is given these texts with
    // the same padding.
    EXPECT_EQ (openMenuTexts(), (juce::StringArray{"Copy Program: Cell Source     ", "Paste ", "---",
                                                   "Save Cell Source     ", "Load Program "}));
    ASSERT_TRUE (chooseMenuItem ("Copy Program: Cell Source     "));
    ASSERT_TRUE (rig.main().isClipboardFull());

    // Paste into slot 8: here and in the synthesizer's memory.
    clickCell (rig, 8, 1, juce::ModifierKeys::rightButtonModifier);
    ASSERT_NE (waitForMenu(), nullptr);
    ASSERT_TRUE (chooseMenuItem ("Paste Cell Source     "));
    rig.settle();
    EXPECT_EQ (hub.bankA->GetData (8), source);
    EXPECT_TRUE (CommandRig::modelHolds (rig.model.program (0, 8), source));

    // Save the cell's program; load another file into the cell.
    const auto saved = rig.folder.getChildFile ("cell.k_p");
    // The chooser gets its answer before the menu item is chosen, since that choice is what asks
    // for a file.
    rig.chooser.willChoose (saved);
    clickCell (rig, 4, 1, juce::ModifierKeys::rightButtonModifier);
    ASSERT_NE (waitForMenu(), nullptr);
    ASSERT_TRUE (chooseMenuItem ("Save Cell Source     "));
    juce::MemoryBlock written;
    ASSERT_TRUE (saved.loadFileAsData (written));
    // The saved file must be byte for byte what the bank packs for slot 4, with nothing before or
    // after it.
    const auto expected = hub.bankA->PackData (false, 0, 4);
    EXPECT_EQ (written, juce::MemoryBlock (expected.begin(), (size_t) expected.size()));

    const auto incoming = CommandRig::recordNamed ("Loaded Cell", 12);
    const auto file = rig.folder.getChildFile ("incoming.k_p");
    // The file is built with the program's own dump format, so loading has to unpack it before the
    // slot can hold the record.
    const auto dump = Qor_Program::buildDump (incoming, false, 0, 0);
    file.replaceWithData (dump.begin(), (size_t) dump.size());
    rig.chooser.willChoose (file);
    clickCell (rig, 9, 1, juce::ModifierKeys::rightButtonModifier);
    ASSERT_NE (waitForMenu(), nullptr);
    ASSERT_TRUE (chooseMenuItem ("Load Program "));
    rig.settle();
    EXPECT_EQ (Qor_Program::nameFromBytes (hub.bankA->GetData (9), 184), "Loaded Cell     ");
    EXPECT_TRUE (CommandRig::modelHolds (rig.model.program (0, 9), incoming));
}

TEST (BankBrowserCommands, TheSlotCategoryMenuSetsTheSlotsCategory)
{
    CommandRig rig;
    auto& browser = showBanks (rig);
    clickCell (rig, 12, 2, juce::ModifierKeys::rightButtonModifier);
    ASSERT_NE (waitForMenu(), nullptr);
    ASSERT_TRUE (chooseMenuItem (ParDes::CategoryName (19)));

    EXPECT_EQ (rig.hub().bankA->CategoryNo (12), 19);
    // The text comes from the grid, not the bank, so this also shows that the list was refreshed
    // after the change.
    EXPECT_EQ (browser.getGrid().getCellText (12, 2), ParDes::CategoryName (19));
}

// The menu is left open while its page is hidden, then an item is chosen. The choice arrives after
// the page it belongs to has gone, and must be dropped instead of changing a slot nobody can see.
TEST (BankBrowserCommands, AMenuWhosePageClosedMeanwhileDoesNothing)
{
    CommandRig rig;
    showBanks (rig);
    clickCell (rig, 12, 2, juce::ModifierKeys::rightButtonModifier);
    ASSERT_NE (waitForMenu(), nullptr);
    const int before = rig.hub().bankA->CategoryNo (12);

    rig.main().Show_Window (MainComp::banksWindowId, false, 0);
    ASSERT_FALSE (rig.main().areBanksShown());
    // A category other than the present one is chosen; with the same one an unwanted write would
    // go unnoticed.
    ASSERT_TRUE (chooseMenuItem (ParDes::CategoryName ((before + 1) % 26)));
    EXPECT_EQ (rig.hub().bankA->CategoryNo (12), before);
}

TEST (BankBrowserCommands, FileMenuLoadsABankFileIntoEitherBankAndSavesBanks)
{
    CommandRig rig;
    auto& browser = showBanks (rig);

    rig.chooser.willChoose (bankFile (rig, "in.k_b", "Loaded "));
    ASSERT_TRUE (rig.openMenuWith (browser.getFileButton()));
    EXPECT_EQ (openMenuTexts(), (juce::StringArray{"Load Program Bank To Bank A", "Load Program Bank To Bank B", "---",
                                                   "Save Program Bank A", "Save Program Bank B"}));
    ASSERT_TRUE (chooseMenuItem ("Load Program Bank To Bank B"));
    rig.settle();
    // Slot 17 checks that records land at their own index, not just that something was loaded.
    EXPECT_EQ (rig.hub().bankB->get_ProgramName (17).trim(), "Loaded 17");

    // Saving writes the bank's 128 program dumps.
    const auto saved = rig.folder.getChildFile ("out.k_b");
    rig.chooser.willChoose (saved);
    ASSERT_TRUE (rig.openMenuWith (browser.getFileButton()));
    ASSERT_TRUE (chooseMenuItem ("Save Program Bank B"));
    // Each program takes 446 bytes, so a whole bank is 57088 bytes; a missing or partial record
    // would change the size.
    EXPECT_EQ (saved.getSize(), 128 * 446);
}

// Both actions work on the bank that is current when the menu opens. It is changed to B after the
// browser is shown, so a menu prepared earlier would name the wrong bank.
TEST (BankBrowserCommands, PresetsMenuNamesTheCurrentBankAndRefillsTheGrid)
{
    CommandRig rig;
    auto& browser = showBanks (rig);
    rig.hub().currentBank = 1;
    rig.hub().bankB->set_ProgramName (0, "Before Init");

    ASSERT_TRUE (rig.openMenuWith (browser.getPresetsButton()));
    EXPECT_EQ (openMenuTexts(), (juce::StringArray{"Factory Presets ", "---", "Initialize Program Bank B"}));
    ASSERT_TRUE (chooseMenuItem ("Initialize Program Bank B"));
    EXPECT_EQ (rig.hub().bankB->get_ProgramName (0).trim(), "Untitled");

    ASSERT_TRUE (rig.openMenuWith (browser.getPresetsButton()));
    ASSERT_TRUE (chooseMenuItem ("Factory Presets "));
    // This submenu picks the factory bank to read, not the bank to fill: the factory's bank A ends
    // up in the current bank B.
    ASSERT_TRUE (chooseMenuItem ("Bank A"));
    Bank_Program factory;
    factory.PreloadFactoryData (0);
    EXPECT_EQ (rig.hub().bankB->bank, factory.bank);
}

TEST (BankBrowserCommands, AChangedBankRefillsACategoryList)
{
    CommandRig rig;
    auto& browser = showBanks (rig);
    // Puts the slot into a category other than 21 first; if it were already listed there, the row
    // count could not grow.
    rig.hub().bankB->SetCategory (77, 3);
    rig.click (browser.getCategoryButton (21));
    auto& grid = browser.getGrid();
    ASSERT_EQ (grid.getMode(), StsGrid::categoryMode);
    const int before = grid.getNumRows();

    // Slot B:078 joins category 21 through a store into the bank (code 0x19).
    Bank_Program scratch;
    // The change is made on a copy in a scratch bank, so the hub's bank learns of it only through
    // the store below.
    scratch.SetData (0, rig.hub().bankB->GetData (77));
    scratch.SetCategory (0, 21);
    rig.hub().SEND_PROGRAM (true, true, 1, 77, scratch.GetData (0), true, true, false);
    pumpMessages (20);

    EXPECT_EQ (grid.getNumRows(), before + 1);
    // The refill must repeat the category list being shown, not fall back to the list of a whole
    // bank.
    EXPECT_EQ (grid.getMode(), StsGrid::categoryMode);
}
