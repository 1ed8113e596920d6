// The main window's menus, opened with real clicks on the application bar and
// the LCD, read as a screen reader reads them, and chosen against the real
// processor with the synthesizer model behind the virtual ports.

#include "CommandTestSupport.h"

#include "editor/EditorPanelLayout.h"
#include "files/SettingsLayout.h"

using namespace korvane;
using namespace korvane::test;

namespace
{
    // The category's byte in a program record. It serves both as the parameter number asked of the
    // processor and as the index into the model's edit buffer.
    constexpr int categoryParameter = 117;

    /** A program name as the synthesizer keeps it: 16 characters, blank-padded. */
    juce::String name16 (const juce::String& name)
    {
        // Padding only lengthens: "Warm Pad" gains eight blanks, while a name longer than 16 would
        // come back uncut. Item texts are compared exactly, so the trailing blanks count.
        return name.paddedRight (' ', 16);
    }

    /** The texts of the open menu's ticked rows. */
    juce::StringArray tickedRows()
    {
        // Reads whatever menu is open at the moment, so call it after waitForMenu() and before
        // dismissMenus(). The texts keep the order of the rows.
        juce::StringArray ticked;
        for (const auto& row : openMenuRows())
            if (row.ticked)
                ticked.add (row.text);
        return ticked;
    }
} // namespace

//==============================================================================
TEST (CommandMenus, EachOpenerShowsItsItemsWithTheLiveNames)
{
    // The edited program and slot 5 of the host's bank get different names, so an item that read
    // the wrong one would show it. currentHostProgram must point at the slot just named.
    CommandRig rig;
    rig.hub().programBank->PatchSetName ("Warm Pad");
    rig.hub().programBank->set_ProgramName (5, "Host Five");
    rig.hub().currentHostProgram = 5;

    struct Case
    {
        const char* name;
        std::function<bool()> open;
        juce::StringArray expected;
    };
    // "---" stands for a separator. EDIT begins with two of them because the rows around the first
    // are skipped, and "Paste " ends in a blank because no copied name follows it.
    const Case cases[] = {
        {"FILE",
         [&] { return rig.openMenuWith (rig.barButton (MainComp::fileButtonId)); },
         {"Load Single Program", juce::String ("Save ") + name16 ("Warm Pad"), "---",
          juce::String::fromUTF8 ("Backup Synthesizer\u2026"), juce::String::fromUTF8 ("Restore Backup\u2026"), "---",
          "About"}},
        {"EDIT",
         [&] { return rig.openMenuWith (rig.barButton (MainComp::editButtonId)); },
         // Undo and Redo are greyed with nothing to do: a screen reader skips them.
         {"---", "---", "Compare with A:001", "---", juce::String ("Copy Program: ") + name16 ("Warm Pad"), "Paste ",
          "---", "Explore"}},
        {"Send",
         [&] { return rig.openMenuWith (rig.barButton (MainComp::sendButtonId)); },
         {juce::String ("Current Preset: ") + name16 ("Warm Pad"),
          juce::String ("FX Bank Preset: ") + name16 ("Host Five")}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (c.open());
        // Joined into one string, a mismatch in the number, order or text of the items shows both
        // whole menus in a single failure.
        EXPECT_EQ (openMenuTexts().joinIntoString ("|"), c.expected.joinIntoString ("|"));
        // The next case must start without an open menu, or its check could read this one.
        dismissMenus();
    }

    // The channel label lists the sixteen channels.
    ASSERT_TRUE (rig.openMenuWith (rig.main().getAppBar().getChannelLabel()));
    auto texts = openMenuTexts();
    // The size is asserted first because the checks below look only at both ends of the list.
    ASSERT_EQ (texts.size(), 16);
    EXPECT_EQ (texts[0], "Channel 1");
    EXPECT_EQ (texts[15], "Channel 16");
    dismissMenus();

    // The LCD's program number: both banks (the current one ticked), then its 128 names.
    rig.hub().bankB->set_ProgramName (0, "B First");
    rig.hub().bankB->set_ProgramName (127, "B Last");
    // Bank B is made current before the menu opens: the names listed below the separator are those
    // of the current bank, and the tick follows it too.
    rig.hub().currentBank = 1;
    ASSERT_TRUE (rig.clickLcdField (rig.panel().getLcd(), LCD_Comp::numberClicked));
    ASSERT_NE (waitForMenu(), nullptr);
    const auto rows = openMenuRows();
    // Two banks, one separator and 128 names make 131 rows, so program p stands in row p + 3:
    // program 0 in row 3 and program 127 in row 130. The assertion has to stop the test on a
    // shorter list, as indexing past its end would be undefined.
    ASSERT_EQ (rows.size(), 131u);
    EXPECT_EQ (rows[0].text, "Program Bank A");
    EXPECT_FALSE (rows[0].ticked);
    EXPECT_EQ (rows[1].text, "Program Bank B");
    EXPECT_TRUE (rows[1].ticked);
    EXPECT_EQ (rows[2].text, "---");
    EXPECT_EQ (rows[3].text, name16 ("B First"));
    EXPECT_EQ (rows[130].text, name16 ("B Last"));
    dismissMenus();

    // The LCD's category: the 26 categories.
    ASSERT_TRUE (rig.clickLcdField (rig.panel().getLcd(), LCD_Comp::categoryClicked));
    ASSERT_NE (waitForMenu(), nullptr);
    texts = openMenuTexts();
    // Rows and categories share their numbers here, from 0 to 25, with no separator to shift them.
    ASSERT_EQ (texts.size(), 26);
    EXPECT_EQ (texts[1], ParDes::CategoryName (1));
    EXPECT_EQ (texts[25], ParDes::CategoryName (25));
    dismissMenus();
}

// Sets each current choice in the processor, shows it on the page, then opens the menus one after
// another in the same window. The cases run in order and share the state of that window.
TEST (CommandMenus, EveryChoiceMenuTicksTheCurrentChoice)
{
    CommandRig rig;
    auto& hub = rig.hub();
    // Channels count from 1 but programs from 0, so 5 is "Channel 5" while 7 is the eighth slot.
    // The edited program and slot 3 of bank B get different categories, 12 and 19, so that a menu
    // ticking the other one's category fails.
    hub.midiChannel = 5;
    hub.bankB->set_ProgramName (7, "Seventh");
    hub.currentBank = 1;
    hub.currentProgram = 7;
    hub.programBank->PatchSetCat (12);
    hub.bankB->SetCategory (3, 19);
    // The fields above were written directly, so the page is refreshed here, before the value box
    // and the split point are read from it.
    rig.main().Display_Program();

    // The first value box of the page, and the split point it shows.
    StsCont* valueBox = nullptr;
    // The search ends at the first value box that is really showing, since a hidden one could not
    // be clicked. Control numbers may have no control behind them, hence the null check.
    for (int n = 0; n < rig.panel().getNumControls() && valueBox == nullptr; ++n)
        if (auto* c = rig.panel().getControl (n); c != nullptr && c->kind == StsCont::valueLcd && c->isShowing())
            valueBox = c;
    ASSERT_NE (valueBox, nullptr);
    auto& zoneStrip = rig.panel().getZoneStrip();
    const auto splitNote = rig.panel().getControl (EditorPanelLayout::splitControl)->value;

    // The expected texts are copied when the table is built, so the value box and split note must
    // hold their final values by then. The openers return nothing, because a fatal assertion
    // inside a lambda needs a void return; the loop checks for the menu instead.
    struct Case
    {
        const char* name;
        std::function<void()> open;
        juce::StringArray ticked;
    };
    const Case cases[] = {
        {"channel", [&] { rig.click (rig.main().getAppBar().getChannelLabel()); }, {"Channel 5"}},
        {"program",
         [&] { rig.clickLcdField (rig.panel().getLcd(), LCD_Comp::numberClicked); },
         {"Program Bank B", name16 ("Seventh")}},
        {"program category",
         [&] { rig.clickLcdField (rig.panel().getLcd(), LCD_Comp::categoryClicked); },
         {ParDes::CategoryName (12)}},
        {"value",
         [&]
         {
             // The point is given in the value box's own coordinates, halfway across and 2 pixels
             // below its top edge, and pointIn converts it for the mouse.
             const auto at = rig.pointIn (*valueBox, (float) valueBox->getWidth() * 0.5f, 2.0f);
             rig.mouse->click (at.x, at.y);
         },
         {valueBox->valueText}},
        {"split point",
         [&]
         {
             const auto at =
                 rig.pointIn (zoneStrip, (float) zoneStrip.getWidth() * 0.5f, (float) zoneStrip.getHeight() * 0.5f);
             rig.mouse->click (at.x, at.y);
         },
         {ParDes::KeyListCol (splitNote)}},
        {"bank slot category",
         [&]
         {
             rig.click (rig.barButton (MainComp::banksButtonId)); // on bank B, the current one
             auto& grid = rig.main().getBankBrowser().getGrid();
             // Rows are 26 pixels high, so 3 * 26 + 13 = 91 is the middle of the fourth row. That
             // is slot 3, the one given category 19, as long as the grid is scrolled to its top.
             const auto at = rig.pointIn (grid, (float) grid.columnX (2) + 10.0f, 3.0f * 26.0f + 13.0f);
             rig.mouse->click (at.x, at.y, juce::ModifierKeys::rightButtonModifier);
         },
         {ParDes::CategoryName (19)}},
        {"write dialog category",
         [&]
         {
             // The case before has already clicked BANKS once, so this click starts from the state
             // it left. Moving or removing either case changes what the other one finds.
             rig.click (rig.barButton (MainComp::banksButtonId));
             rig.click (rig.barButton (MainComp::writeButtonId));
             // A failure here leaves only the lambda. The test itself then stops at the loop's
             // menu check if nothing opened.
             ASSERT_NE (rig.main().getWriteDialog(), nullptr);
             // The dialog has an LCD of its own. It is expected to tick 12, the category of the
             // edited program, and not the 19 of the bank slot used before.
             rig.clickLcdField (rig.main().getWriteDialog()->getLcd(), LCD_Comp::categoryClicked);
         },
         {ParDes::CategoryName (12)}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.open();
        ASSERT_NE (waitForMenu(), nullptr);
        // The whole list is compared, so a missing tick and an extra one both fail. The program
        // menu is the one case with two: its bank and its program.
        EXPECT_EQ (tickedRows(), c.ticked);
        dismissMenus();
    }
}

// The number counts from 1 in all three places: 16 in the processor, the text "16" in the settings
// and "Chan: 16" on the label. Nothing is pumped in between here, so the choice must have taken
// effect when chooseMenuItem returns.
TEST (CommandMenus, TheChannelItemSetsTheChannelTheLabelAndTheSetting)
{
    CommandRig rig;
    ASSERT_TRUE (rig.openMenuWith (rig.main().getAppBar().getChannelLabel()));
    ASSERT_TRUE (chooseMenuItem ("Channel 16"));

    EXPECT_EQ (rig.hub().midiChannel.load(), 16);
    EXPECT_EQ (rig.hub().settings[SettingsLayout::Slot::midiChannel], "16");
    EXPECT_EQ (rig.main().getAppBar().getChannelLabel().getText(), "Chan: 16");
}

TEST (CommandMenus, ADismissedMenuChangesAndSendsNothing)
{
    CommandRig rig;
    // Whatever the rig's start-up sent is already in this count, so only the difference at the end
    // matters.
    const auto before = rig.model.sysexReceived.size();
    for (auto* opener : std::initializer_list<juce::Component*> {&rig.main().getAppBar().getChannelLabel(),
                                                                  &rig.barButton (MainComp::editButtonId),
                                                                  &rig.barButton (MainComp::sendButtonId)})
    {
        ASSERT_TRUE (rig.openMenuWith (*opener));
        dismissMenus();
    }
    // Gives a message still on its way time to reach the model; without it the count could match
    // too early.
    rig.settle();
    EXPECT_EQ (rig.hub().midiChannel.load(), 1);
    EXPECT_FALSE (rig.main().isClipboardFull());
    EXPECT_EQ (rig.model.sysexReceived.size(), before);
}

TEST (CommandMenus, CopyAndPasteThroughTheEditMenu)
{
    CommandRig rig;
    auto& hub = rig.hub();
    // The seed decides the bytes: seed 3 starts with 39, 46, 53, and seed 9 below with 117, 124,
    // 3. Two records therefore differ in more than their names.
    const auto original = CommandRig::recordNamed ("Copied Lead", 3);
    hub.programBank->Patch_Set (original);

    // An empty clipboard offers "Paste " and sends nothing.
    ASSERT_TRUE (rig.openMenuWith (rig.barButton (MainComp::editButtonId)));
    // Traffic from the set-up has to arrive before the count is taken, or it would look as if
    // Paste had sent it.
    rig.settle();
    const auto before = rig.model.sysexReceived.size();
    ASSERT_TRUE (chooseMenuItem ("Paste "));
    rig.settle();
    EXPECT_EQ (rig.model.sysexReceived.size(), before);
    EXPECT_EQ (hub.programBank->Patch_Get(), original);

    // Copy takes the program being edited (and sends it once more).
    ASSERT_TRUE (rig.openMenuWith (rig.barButton (MainComp::editButtonId)));
    ASSERT_TRUE (chooseMenuItem (juce::String ("Copy Program: ") + name16 ("Copied Lead")));
    rig.settle();
    ASSERT_TRUE (rig.main().isClipboardFull());
    EXPECT_TRUE (CommandRig::modelHolds (rig.model.editBuffer, original));

    // Another program is edited; pasting brings the copy back, here and in the synthesizer.
    hub.programBank->Patch_Set (CommandRig::recordNamed ("Other", 9));
    ASSERT_TRUE (rig.openMenuWith (rig.barButton (MainComp::editButtonId)));
    // Index 5 counts the rows as they are read, with greyed Undo and Redo left out: two
    // separators, Compare, a separator, Copy, then Paste.
    EXPECT_EQ (openMenuTexts()[5], juce::String ("Paste ") + name16 ("Copied Lead"));
    ASSERT_TRUE (chooseMenuItem (juce::String ("Paste ") + name16 ("Copied Lead")));
    rig.settle();
    EXPECT_EQ (hub.programBank->Patch_Get(), original);
    EXPECT_TRUE (CommandRig::modelHolds (rig.model.editBuffer, original));
    EXPECT_EQ (rig.panel().getLcd().getName(), name16 ("Copied Lead"));
}

TEST (CommandMenus, SendGivesTheSynthesizerTheCurrentOrTheHostPreset)
{
    CommandRig rig;
    auto& hub = rig.hub();
    // Different seeds keep the two records apart in the model's edit buffer: the first byte is 13
    // for one and 26 for the other.
    const auto current = CommandRig::recordNamed ("Current", 1);
    const auto preset = CommandRig::recordNamed ("Preset Seven", 2);
    hub.programBank->Patch_Set (current);
    // The slot filled here and currentHostProgram must agree, since the FX Bank item takes its
    // name and its data from that slot.
    hub.programBank->SetData (7, preset);
    hub.currentHostProgram = 7;

    ASSERT_TRUE (rig.openMenuWith (rig.barButton (MainComp::sendButtonId)));
    ASSERT_TRUE (chooseMenuItem (juce::String ("Current Preset: ") + name16 ("Current")));
    rig.settle();
    // Checked before the second choice, which overwrites the same edit buffer.
    EXPECT_TRUE (CommandRig::modelHolds (rig.model.editBuffer, current));

    ASSERT_TRUE (rig.openMenuWith (rig.barButton (MainComp::sendButtonId)));
    ASSERT_TRUE (chooseMenuItem (juce::String ("FX Bank Preset: ") + name16 ("Preset Seven")));
    rig.settle();
    // Unlike the first item, this one also replaces the program being edited, so the processor and
    // the LCD must follow along with the synthesizer.
    EXPECT_EQ (hub.programBank->Patch_Get(), preset);
    EXPECT_EQ (rig.panel().getLcd().getName(), name16 ("Preset Seven"));
    EXPECT_TRUE (CommandRig::modelHolds (rig.model.editBuffer, preset));
}

TEST (CommandMenus, ProgramSelectChoosesBankAndProgramOnTheSynthesizer)
{
    CommandRig rig;
    auto& hub = rig.hub();
    // Slots count from 0, so slot 41 is the forty-second program.
    hub.bankB->set_ProgramName (41, "Forty Two");

    ASSERT_TRUE (rig.clickLcdField (rig.panel().getLcd(), LCD_Comp::numberClicked));
    ASSERT_NE (waitForMenu(), nullptr);
    // The bank comes first because the menu lists only the current bank's names. It closes with
    // the choice and must be opened again for the program.
    ASSERT_TRUE (chooseMenuItem ("Program Bank B"));
    rig.settle();
    EXPECT_EQ (hub.currentBank, 1);
    EXPECT_EQ (rig.model.currentBank, 1);

    ASSERT_TRUE (rig.clickLcdField (rig.panel().getLcd(), LCD_Comp::numberClicked));
    ASSERT_NE (waitForMenu(), nullptr);
    ASSERT_TRUE (chooseMenuItem (name16 ("Forty Two")));
    rig.settle();
    EXPECT_EQ (hub.currentProgram, 41);
    // Choosing a program must not move the synthesizer off the bank chosen before.
    EXPECT_EQ (rig.model.currentBank, 1);
    EXPECT_EQ (rig.model.currentProgram, 41);
    EXPECT_EQ (rig.panel().getLcd().getNumberText(), LCD_Comp::numberText (1, 41));
}

TEST (CommandMenus, TheLcdCategoryMenuSetsTheProgramsCategory)
{
    CommandRig rig;
    ASSERT_TRUE (rig.clickLcdField (rig.panel().getLcd(), LCD_Comp::categoryClicked));
    ASSERT_NE (waitForMenu(), nullptr);
    ASSERT_TRUE (chooseMenuItem (ParDes::CategoryName (12)));
    rig.settle();

    // One choice has to arrive in four places: the edited record, the parameter read by number,
    // the LCD's text and the synthesizer's edit buffer.
    EXPECT_EQ (rig.hub().programBank->PatchGetCat(), 12);
    EXPECT_EQ (rig.hub().Program_Param_Get (categoryParameter), 12);
    EXPECT_EQ (rig.panel().getLcd().getCategoryName(), ParDes::CategoryName (12));
    EXPECT_EQ (rig.model.editBuffer[(size_t) categoryParameter], 12);
}

TEST (CommandMenus, FileMenuLoadsAndSavesProgramFilesAndTogglesAbout)
{
    CommandRig rig;
    auto& hub = rig.hub();

    // Load: the file's program becomes the one edited, and the synthesizer's.
    const auto loaded = CommandRig::recordNamed ("From A File", 4);
    const auto programFile = rig.folder.getChildFile ("in.k_p");
    // The temporary dump lives until the end of this statement, long enough for its 444 bytes to
    // be written.
    ASSERT_TRUE (programFile.replaceWithData (Qor_Program::buildDump (loaded, false, 0, 0).begin(), 444));
    // The scripted answer has to be in place before the menu item asks for a file.
    rig.chooser.willChoose (programFile);
    ASSERT_TRUE (rig.openMenuWith (rig.barButton (MainComp::fileButtonId)));
    ASSERT_TRUE (chooseMenuItem ("Load Single Program"));
    rig.settle();
    EXPECT_EQ (hub.programBank->PatchGetName(), name16 ("From A File"));
    EXPECT_TRUE (CommandRig::modelHolds (rig.model.editBuffer, loaded));

    // A cancelled dialog changes nothing.
    rig.chooser.willCancel();
    ASSERT_TRUE (rig.openMenuWith (rig.barButton (MainComp::fileButtonId)));
    ASSERT_TRUE (chooseMenuItem ("Load Single Program"));
    rig.settle();
    EXPECT_EQ (hub.programBank->PatchGetName(), name16 ("From A File"));

    // Save: the program's edit-buffer dump, offered under its name.
    const auto saved = rig.folder.getChildFile ("out.k_p");
    rig.chooser.willChoose (saved);
    ASSERT_TRUE (rig.openMenuWith (rig.barButton (MainComp::fileButtonId)));
    ASSERT_TRUE (chooseMenuItem (juce::String ("Save ") + name16 ("From A File")));
    rig.settle();
    juce::MemoryBlock written;
    ASSERT_TRUE (saved.loadFileAsData (written));
    // Built from the program as the processor holds it now, with the same arguments as the loaded
    // file. The comparison below covers length and content.
    const auto expected = Qor_Program::buildDump (hub.programBank->Patch_Get(), false, 0, 0);
    EXPECT_EQ (juce::MemoryBlock (expected.begin(), (size_t) expected.size()), written);
    // Taking the last request of an empty list would be undefined, so this check must stop the
    // test. Only the start of the suggested name is compared, leaving padding and extension open.
    ASSERT_FALSE (rig.chooser.requests.empty());
    EXPECT_TRUE (rig.chooser.requests.back().isSave);
    EXPECT_TRUE (rig.chooser.requests.back().initialFile.getFileName().startsWith ("From A File"));

    // About opens without a closing timer, and closes from the menu too.
    ASSERT_TRUE (rig.openMenuWith (rig.barButton (MainComp::fileButtonId)));
    ASSERT_TRUE (chooseMenuItem ("About"));
    ASSERT_NE (rig.main().getAboutPanel(), nullptr);
    pumpMessages (100);
    EXPECT_NE (rig.main().getAboutPanel(), nullptr);
    // The menu is opened by a direct call this time, while the About panel is showing. The same
    // item now closes the panel, and it must be gone as soon as the choice returns.
    rig.main().showFileMenu();
    ASSERT_NE (waitForMenu(), nullptr);
    ASSERT_TRUE (chooseMenuItem ("About"));
    EXPECT_EQ (rig.main().getAboutPanel(), nullptr);
}

TEST (CommandMenus, DamagedNamesAndCategoriesAreShownSafely)
{
    CommandRig rig;
    auto& hub = rig.hub();
    auto record = hub.bankA->GetData (0);
    // The name occupies bytes 184 to 199. Even offsets get 10 and odd ones 200, so each of its 16
    // characters is unprintable and should appear as one question mark.
    for (int i = 0; i < 16; ++i)
        record.set (184 + i, (unsigned char) (i % 2 == 0 ? 10 : 200)); // line feeds and bytes above 126
    record.set (117, 77);                                              // no such category
    // The record goes into slot 0 of bank A and, through the send, into the edited program. The
    // program menu reads the first and the Copy item the second, so both paths are covered.
    hub.bankA->SetData (0, record);
    hub.SEND_PROGRAM (true, false, 0, 0, record, true, true, true);
    rig.settle();

    ASSERT_TRUE (rig.clickLcdField (rig.panel().getLcd(), LCD_Comp::numberClicked));
    ASSERT_NE (waitForMenu(), nullptr);
    // Row 3 is slot 0, after the two banks and the separator.
    EXPECT_EQ (openMenuRows()[3].text, "????????????????");
    dismissMenus();

    ASSERT_TRUE (rig.openMenuWith (rig.barButton (MainComp::editButtonId)));
    EXPECT_EQ (openMenuTexts()[4], "Copy Program: ????????????????");
    dismissMenus();
    // Category 77 lies outside 0 to 25, so the LCD is expected to show an empty text for it.
    EXPECT_EQ (rig.panel().getLcd().getCategoryName(), "");
}
