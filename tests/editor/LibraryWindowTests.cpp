// The library window opened from the application bar: its two pages, the
// library's loads, merges, filter, rename, delete, clear and add with their
// questions, the preset bank's slots, and the default library file, all
// through clicks on the real window against the real processor and the
// synthesizer model.

#include "LibraryTestSupport.h"

#include "data/ParDes.h"
#include "device/EditHistory.h"
#include "data/PrintableText.h"
#include "files/AllDataFile.h"
#include "files/FileMan.h"
#include "widgets/KorvaneLookAndFeel.h"

#include <filesystem>

using namespace korvane;
using namespace korvane::test;

namespace
{
    /** Counts what the processor tells its host about presets. */
    struct HostWatch final : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            if (details.programChanged)
                ++programChanges;
        }
        int programChanges = 0;
    };

    const std::vector<ByteArray> threePrograms = {recordIn (3, "Brass Wall", 1), recordIn (3, "Horn Stab", 2),
                                                  recordIn (7, "Glass Pad", 3)};
} // namespace

//==============================================================================
TEST (LibraryWindow, OpensOnThePresetBankWithTheCurrentSlotAndKeepsThePageLastShown)
{
    LibraryRig rig;
    const auto image = libraryImage (threePrograms);
    LibraryRig::writeDefaultLibrary (image);

    rig.processor->setCurrentProgram (5);
    const auto patchBefore = rig.hub().programBank->Patch_Get();
    auto& window = rig.open();

    EXPECT_TRUE (window.isVisible());
    EXPECT_TRUE (window.isOnDesktop());
    EXPECT_FALSE (window.isAlwaysOnTop());
    EXPECT_EQ (window.getName(), "Korvane Library");
    EXPECT_TRUE (rig.content().isPresetBankShown());
    EXPECT_EQ (rig.content().getTitle(), "PRESET BANK");
    EXPECT_EQ (rig.content().getPresetPage()->getList().getSelectedSlot(), 5);
    EXPECT_EQ (rig.hub().programBank->Patch_Get(), patchBefore);
    EXPECT_EQ (rig.content().getLibraryPage(), nullptr);

    // The LIBRARY tab reads the default library file the first time.
    auto& page = rig.libraryPage();
    EXPECT_EQ (rig.content().getTitle(), "LIBRARY");
    EXPECT_EQ (page.getLibrary().getLibrary().getCount(), 3);
    EXPECT_FALSE (rig.content().getPresetPage()->isVisible());

    // DONE hides the whole window; opening it again shows the library page.
    rig.clickOn (page.getDoneButton());
    EXPECT_FALSE (window.isVisible());
    rig.open();
    EXPECT_TRUE (window.isVisible());
    EXPECT_TRUE (rig.content().isLibraryShown());
    EXPECT_EQ (&rig.libraryPage(), &page);

    // Its own close button hides it too; the key strip is there for playing.
    rig.clickAt (rig.content().getWindowControl(), 8.0f, 11.0f);
    EXPECT_FALSE (window.isVisible());
    EXPECT_EQ (rig.content().getKeyStrip().getId(), KeyPlayClass::libraryId);
}

TEST (LibraryWindow, ButtonsFollowTheLibraryAndTheSelection)
{
    LibraryRig rig;
    rig.open();
    auto& page = rig.libraryPage();

    const auto visibleCaptions = [&page]
    {
        juce::StringArray shown;
        for (int i = 0; i < LibClass::numButtons; ++i)
            if (page.getButton (i).isVisible())
                shown.add (page.getButton (i).getCaption());
        return shown.joinIntoString (",");
    };

    EXPECT_EQ (visibleCaptions(), "LOAD,ADD CURRENT,DONE");

    rig.loadLibraryFile (page, rig.writeLibraryFile ("three.k_l", threePrograms));
    EXPECT_EQ (visibleCaptions(), "LOAD,SAVE,CLEAR ALL,ADD CURRENT,DONE");

    rig.clickRow (page.getList(), 1);
    EXPECT_EQ (visibleCaptions(), "LOAD,SAVE,CLEAR ALL,RENAME,DELETE,ADD CURRENT,DONE");

    // Every button lies inside the page.
    for (int i = 0; i < LibClass::numButtons; ++i)
        EXPECT_TRUE (page.getLocalBounds().contains (page.getButton (i).getBounds())) << i;

    // Hovering a button shows its hint. The real pointer goes there too:
    // the X server's own pointer events would otherwise take the mouse away
    // from the synthetic one.
    auto& save = *page.findButton (LibClass::saveId);
    juce::Desktop::setMousePosition (save.localPointToGlobal (juce::Point<int> (50, 17)));
    const auto at = rig.inWindow (save, 50.0f, 17.0f);
    rig.windowMouse->move (at.x, at.y);
    EXPECT_TRUE (pumpUntilTrue ([&page] { return page.getHint() == "Save Library File"; }, 3000)) << page.getHint();
    juce::Desktop::setMousePosition ({10000, 10000});
}

TEST (LibraryWindow, LoadingAsksWhetherToAppendAndReplacesOnlyWhenTold)
{
    LibraryRig rig;
    rig.open();
    auto& page = rig.libraryPage();
    auto& library = page.getLibrary().getLibrary();
    const auto file = rig.writeLibraryFile ("three.k_l", threePrograms);

    // Into an empty library: no question.
    rig.loadLibraryFile (page, file);
    EXPECT_FALSE (page.isPromptShown());
    ASSERT_EQ (library.getCount(), 3);
    EXPECT_EQ (library.NAME (2), "Glass Pad       ");
    EXPECT_EQ (page.getHint(), "3 programs read from three.k_l");

    // Again: append doubles every record.
    rig.loadLibraryFile (page, file);
    ASSERT_TRUE (page.isPromptShown());
    EXPECT_EQ (page.getPrompt()->getTitleLabel().getText(), "Append Programs?");
    rig.answer (*page.getPrompt(), "YES");
    EXPECT_EQ (library.getCount(), 6);

    // NO, then NO again: replaced without saving.
    const auto other = rig.writeLibraryFile ("one.k_l", {recordIn (1, "Solo Line", 9)});
    rig.loadLibraryFile (page, other);
    rig.answer (*page.getPrompt(), "NO");
    EXPECT_EQ (page.getPrompt()->getTitleLabel().getText(), "Save the Current Library?");
    rig.answer (*page.getPrompt(), "NO");
    EXPECT_FALSE (page.isPromptShown());
    ASSERT_EQ (library.getCount(), 1);
    EXPECT_EQ (library.NAME (0).trimEnd(), "Solo Line");

    // CANCEL merges nothing; a cancelled file dialog asks nothing.
    rig.loadLibraryFile (page, file);
    rig.answer (*page.getPrompt(), "CANCEL");
    EXPECT_EQ (library.getCount(), 1);
    rig.chooser.willCancel();
    ASSERT_TRUE (rig.choose (*page.findButton (LibClass::loadId), "From Library File"));
    EXPECT_FALSE (page.isPromptShown());
    EXPECT_EQ (library.getCount(), 1);
}

TEST (LibraryWindow, ImportsBanksPresetSlotsProgramBankAndAllDataFiles)
{
    LibraryRig rig;
    for (int p = 0; p < programsPerBank; ++p)
    {
        rig.hub().bankA->SetData (p, recordIn (p % 26, "A" + juce::String (p), p));
        rig.hub().bankB->SetData (p, recordIn (2, "B" + juce::String (p), 1000 + p));
    }
    rig.open();
    auto& page = rig.libraryPage();
    auto& library = page.getLibrary().getLibrary();

    EXPECT_EQ (page.importMenu().getNumItems(), 5); // and two separators
    ASSERT_TRUE (rig.choose (*page.findButton (LibClass::loadId), "Program Bank A"));
    ASSERT_EQ (library.getCount(), 128);
    EXPECT_EQ (library.NAME (127).trimEnd(), "A127");

    // Bank B appended: category 2 now counts bank B's 128 and bank A's own.
    ASSERT_TRUE (rig.choose (*page.findButton (LibClass::loadId), "Program Bank B"));
    rig.answer (*page.getPrompt(), "YES");
    EXPECT_EQ (library.getCount(), 256);
    EXPECT_EQ (page.getCategories().getLabel (2).getText(), juce::String (128 + 5));
    EXPECT_EQ (page.getCategories().getLabel (CatContainer::listAll).getText(), "Size: 256");

    // The preset slots (all the init program here) are one distinct record.
    ASSERT_TRUE (rig.choose (*page.findButton (LibClass::loadId), "Import from FX Preset Bank"));
    rig.answer (*page.getPrompt(), "YES");
    EXPECT_EQ (library.getCount(), 257);

    // A program-bank file of dumps, read through the file dialog.
    juce::MemoryBlock dumps;
    for (int p = 0; p < 4; ++p)
    {
        const auto dump = Qor_Program::buildDump (recordIn (5, "File " + juce::String (p), 500 + p), true, 0, p);
        dumps.append (dump.begin(), (size_t) dump.size());
    }
    const auto bankFile = rig.folder.getChildFile ("four.syx");
    bankFile.replaceWithData (dumps.getData(), dumps.getSize());
    rig.chooser.willChoose (bankFile);
    ASSERT_TRUE (rig.choose (*page.findButton (LibClass::loadId), "From Program Bank File"));
    rig.answer (*page.getPrompt(), "NO");
    rig.answer (*page.getPrompt(), "NO");
    ASSERT_EQ (library.getCount(), 4);
    EXPECT_EQ (library.NAME (3).trimEnd(), "File 3");

    // An all-data file chosen as a library: its two banks, not records askew.
    const auto image = AllDataFile::build (rig.hub().bankA->bank, rig.hub().bankB->bank);
    const auto allData = rig.folder.getChildFile ("all.k08");
    allData.replaceWithData (image.begin(), (size_t) image.size());
    rig.loadLibraryFile (page, allData);
    EXPECT_EQ (page.getHint(), "256 programs read from both banks of all.k08");
    rig.answer (*page.getPrompt(), "NO");
    rig.answer (*page.getPrompt(), "NO");
    ASSERT_EQ (library.getCount(), 256);
    EXPECT_EQ (library.NAME (0).trimEnd(), "A0");
    EXPECT_EQ (library.NAME (255).trimEnd(), "B127");
}

TEST (LibraryWindow, ARowClickLoadsTheProgramWithoutTouchingThePresetSlots)
{
    LibraryRig rig;
    rig.open();
    auto& page = rig.libraryPage();
    rig.loadLibraryFile (page, rig.writeLibraryFile ("three.k_l", threePrograms));
    const auto slotsBefore = rig.hub().programBank->bank;
    rig.model.sysexReceived.clear();

    rig.clickRow (page.getList(), 2);
    rig.settle();

    EXPECT_EQ (page.getLibrary().getSelectedRow(), 2);
    EXPECT_EQ (rig.hub().programBank->Patch_Get(), threePrograms[2]);
    EXPECT_EQ (rig.hub().programBank->bank, slotsBefore);
    EXPECT_TRUE (CommandRig::modelHolds (rig.model.editBuffer, threePrograms[2]));
    EXPECT_EQ (rig.main().getEditorPanel().getLcd().getName().trimEnd(), "Glass Pad");

    // A double click loads and closes the window.
    const auto at = rig.inWindow (page.getList(), 120.0f, 17.0f);
    rig.windowMouse->doubleClick (at.x, at.y);
    pumpMessages (10);
    EXPECT_EQ (rig.hub().programBank->Patch_Get(), threePrograms[0]);
    EXPECT_FALSE (rig.main().getLibraryWindow()->isVisible());
}

TEST (LibraryWindow, CategoryFilterShowsOnlyThatCategoryWithItsCount)
{
    LibraryRig rig;
    rig.open();
    auto& page = rig.libraryPage();
    rig.loadLibraryFile (page, rig.writeLibraryFile ("three.k_l", threePrograms));

    EXPECT_EQ (page.getCategories().getLabel (3).getText(), "2");
    EXPECT_EQ (page.getCategories().getLabel (7).getText(), "1");
    EXPECT_EQ (page.getCategories().getLabel (4).getText(), "");

    rig.clickOn (page.getCategories().getButton (3));
    EXPECT_EQ (page.getCaption(), ParDes::CategoryName (3));
    EXPECT_EQ (page.getList().getNumRows(), 2);
    EXPECT_EQ (page.getList().getRowText (1).name.trimEnd(), "Horn Stab");
    EXPECT_EQ (page.getList().getRowText (1).number, "2");

    rig.clickOn (page.getCategories().getButton (CatContainer::listAll));
    EXPECT_EQ (page.getCaption(), "");
    EXPECT_EQ (page.getList().getNumRows(), 3);
}

TEST (LibraryWindow, RenameDeleteAndClearAskFirst)
{
    LibraryRig rig;
    rig.open();
    auto& page = rig.libraryPage();
    auto& library = page.getLibrary().getLibrary();
    rig.loadLibraryFile (page, rig.writeLibraryFile ("three.k_l", threePrograms));

    // Rename the second record into category 9, typed over the full name.
    rig.clickRow (page.getList(), 1);
    rig.clickOn (*page.findButton (LibClass::renameId));
    ASSERT_TRUE (page.isPromptShown());
    EXPECT_EQ (page.getPrompt()->getTitleLabel().getText(), "Rename Horn Stab:");
    EXPECT_EQ (page.getPrompt()->getText(), "Horn Stab       ");
    page.getPrompt()->getEditor().setText ("Stab Two");
    ASSERT_TRUE (page.getPrompt()->isCategoryShown());
    const auto strip = page.getPrompt()->getCategoryArea();
    rig.clickAt (*page.getPrompt(), (float) strip.getCentreX(), (float) strip.getCentreY());
    ASSERT_NE (waitForMenu(), nullptr);
    std::vector<juce::String> ticked;
    for (const auto& row : openMenuRows())
        if (row.ticked)
            ticked.push_back (row.text);
    EXPECT_EQ (ticked, std::vector<juce::String>{ParDes::CategoryName (3)});
    ASSERT_TRUE (chooseMenuItem (ParDes::CategoryName (9)));
    LibraryRig::waitForMenusToClose();
    rig.answer (*page.getPrompt(), "OK");
    EXPECT_EQ (library.NAME (1), "Stab Two        ");
    EXPECT_EQ (library.CAT (1), 9);
    // The list stays on all records with the renamed row selected.
    EXPECT_EQ (page.getLibrary().getViewMode(), StsFile::viewAll);
    EXPECT_EQ (page.getLibrary().getSelectedRecord(), 1);

    // Delete asks with the name; CANCEL keeps, OK removes.
    rig.clickOn (page.getCategories().getButton (CatContainer::listAll));
    rig.clickRow (page.getList(), 0);
    rig.clickOn (*page.findButton (LibClass::deleteId));
    EXPECT_EQ (page.getPrompt()->getTitleLabel().getText(), "Delete Brass Wall ?");
    rig.answer (*page.getPrompt(), "CANCEL");
    EXPECT_EQ (library.getCount(), 3);
    rig.clickOn (*page.findButton (LibClass::deleteId));
    rig.answer (*page.getPrompt(), "OK");
    EXPECT_EQ (library.getCount(), 2);

    // CLEAR ALL: YES saves first (a cancelled save empties nothing), NO empties.
    rig.clickOn (*page.findButton (LibClass::clearAllId));
    EXPECT_EQ (page.getPrompt()->getTitleLabel().getText(), "Save Current Library?");
    rig.chooser.willCancel();
    rig.answer (*page.getPrompt(), "YES");
    EXPECT_EQ (library.getCount(), 2);
    rig.clickOn (*page.findButton (LibClass::clearAllId));
    rig.answer (*page.getPrompt(), "NO");
    EXPECT_EQ (library.getCount(), 0);
    EXPECT_FALSE (page.findButton (LibClass::clearAllId)->isVisible());
}

TEST (LibraryWindow, AddCurrentNamesTheProgramAndRefusesADuplicate)
{
    LibraryRig rig;
    rig.open();
    auto& page = rig.libraryPage();
    auto& library = page.getLibrary().getLibrary();
    rig.hub().programBank->Patch_Set (recordIn (4, "Warm Keys", 40));

    rig.clickOn (*page.findButton (LibClass::addCurrentId));
    ASSERT_TRUE (page.isPromptShown());
    EXPECT_EQ (page.getPrompt()->getTitleLabel().getText(), "Program name:");
    EXPECT_EQ (page.getPrompt()->getText(), "Warm Keys");
    EXPECT_EQ (page.getPrompt()->getCategory(), 4);
    page.getPrompt()->getEditor().setText ({});
    rig.answer (*page.getPrompt(), "OK");

    ASSERT_EQ (library.getCount(), 1);
    EXPECT_EQ (library.NAME (0), "Untitled        ");
    // Selected, so it became the current program under its new name.
    EXPECT_EQ (rig.hub().programBank->PatchGetName(), "Untitled        ");

    // The same program under the same name is refused once the name is given ...
    rig.clickOn (*page.findButton (LibClass::addCurrentId));
    EXPECT_EQ (page.getPrompt()->getText(), "Untitled");
    rig.answer (*page.getPrompt(), "OK");
    EXPECT_EQ (page.getPrompt()->getTitleLabel().getText(), "Untitled Program already exists in the library.");
    EXPECT_FALSE (page.getPrompt()->getOkButton().isVisible());
    rig.answer (*page.getPrompt(), "OK");
    EXPECT_FALSE (page.isPromptShown());
    EXPECT_EQ (library.getCount(), 1);

    // ... and under a name no record has, it is a new record.
    rig.clickOn (*page.findButton (LibClass::addCurrentId));
    page.getPrompt()->getEditor().setText ("Warm Keys Two");
    rig.answer (*page.getPrompt(), "OK");
    EXPECT_FALSE (page.isPromptShown());
    ASSERT_EQ (library.getCount(), 2);
    EXPECT_EQ (library.NAME (1), "Warm Keys Two   ");
    EXPECT_EQ (page.getLibrary().getSelectedRecord(), 1);
    EXPECT_EQ (rig.hub().programBank->PatchGetName(), "Warm Keys Two   ");
}

TEST (LibraryWindow, RenameKeepsTheProgramWhereItWas)
{
    LibraryRig rig;
    std::vector<ByteArray> forty;
    for (int i = 0; i < 40; ++i)
        forty.push_back (recordIn (i % 2 == 0 ? 3 : 7, "Prog " + juce::String (i), i));
    LibraryRig::writeDefaultLibrary (libraryImage (forty));
    auto& window = rig.open();
    auto& page = rig.libraryPage();
    auto& library = page.getLibrary();
    auto& list = page.getList();

    // All records shown, far down the list; OK with a new category.
    rig.clickRow (list, 30);
    const int top = list.getTopRow();
    ASSERT_GT (top, 0);
    rig.clickOn (*page.findButton (LibClass::renameId));
    page.getPrompt()->getEditor().setText ("Renamed Thirty");
    rig.choosePromptCategory (*page.getPrompt(), 9);
    rig.answer (*page.getPrompt(), "OK");
    EXPECT_EQ (library.getLibrary().NAME (30), "Renamed Thirty  ");
    EXPECT_EQ (library.getLibrary().CAT (30), 9);
    EXPECT_EQ (library.getViewMode(), StsFile::viewAll);
    EXPECT_EQ (page.getCaption(), "");
    EXPECT_EQ (library.getSelectedRow(), 30);
    EXPECT_EQ (list.getTopRow(), top);

    // One category shown; the name typed and Return pressed: the category is kept.
    rig.clickOn (page.getCategories().getButton (3));
    rig.clickRow (list, 12);
    const int record = library.getSelectedRecord();
    EXPECT_EQ (record, 24);
    rig.clickOn (*page.findButton (LibClass::renameId));
    ASSERT_TRUE (page.isPromptShown());
    page.getPrompt()->getEditor().setText ("By Return");
    rig.windowMouse->bringToFront();
    rig.clickOn (page.getPrompt()->getEditor());
    ASSERT_TRUE (pumpUntilTrue ([&] { return page.getPrompt()->getEditor().hasKeyboardFocus (true); }));
    // Through the window's peer, as the platform hands a key to JUCE.
    window.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (pumpUntilTrue ([&] { return !page.isPromptShown(); })) << "Return did not answer the prompt";
    EXPECT_EQ (library.getLibrary().NAME (record), "By Return       ");
    EXPECT_EQ (library.getLibrary().CAT (record), 3);
    EXPECT_EQ (library.getViewMode(), StsFile::viewOneCategory);
    EXPECT_EQ (library.getFilterCategory(), 3);
    EXPECT_EQ (page.getCaption(), ParDes::CategoryName (3));
    EXPECT_EQ (list.getNumRows(), 19); // record 30 went to category 9 above
    EXPECT_EQ (library.getSelectedRow(), 12);
}

TEST (LibraryWindow, SavedLibraryReadsBackByteForByteAndTheDefaultFileFollowsTheLibrary)
{
    const auto image = libraryImage (threePrograms);
    {
        LibraryRig rig;
        rig.open();
        auto& page = rig.libraryPage();
        rig.loadLibraryFile (page, rig.writeLibraryFile ("three.k_l", threePrograms));

        const auto saved = rig.folder.getChildFile ("saved.k_l");
        rig.chooser.willChoose (saved);
        rig.clickOn (*page.findButton (LibClass::saveId));
        juce::MemoryBlock written;
        ASSERT_TRUE (saved.loadFileAsData (written));
        EXPECT_EQ (written, image);
        EXPECT_EQ (page.getHint(), "Saved saved.k_l");

        // A cancelled save reports nothing about the file saved before.
        rig.chooser.willCancel();
        rig.clickOn (*page.findButton (LibClass::saveId));
        EXPECT_FALSE (page.getHint().startsWith ("Could not write")) << page.getHint();

        // Closing the editor writes the default library.
        EXPECT_EQ (rig.closeEditorAndReadDefaultLibrary(), image);
    }
}

TEST (LibraryWindow, AnEmptiedLibraryStaysEmptyAfterTheNextStart)
{
    LibraryRig rig;
    const auto image = libraryImage (threePrograms);
    LibraryRig::writeDefaultLibrary (image);

    rig.open();
    auto& page = rig.libraryPage();
    ASSERT_EQ (page.getLibrary().getLibrary().getCount(), 3);
    rig.clickOn (*page.findButton (LibClass::clearAllId));
    rig.answer (*page.getPrompt(), "NO");

    rig.windowMouse.reset();
    rig.closeEditor();
    rig.openEditor();
    rig.open();
    EXPECT_EQ (rig.libraryPage().getLibrary().getLibrary().getCount(), 0);

    // A library left as it was read never writes over its file.
    LibraryRig::writeDefaultLibrary (image);
    EXPECT_EQ (rig.closeEditorAndReadDefaultLibrary(), image);
}

TEST (LibraryWindow, BadLibraryFilesAreReportedAndLoseNothing)
{
    LibraryRig rig;
    rig.open();
    auto& page = rig.libraryPage();
    auto& library = page.getLibrary().getLibrary();
    rig.loadLibraryFile (page, rig.writeLibraryFile ("three.k_l", threePrograms));

    // A last record cut short is skipped, with a word in the hint line.
    auto cut = libraryImage ({recordIn (1, "Whole", 11), recordIn (1, "Cut", 12)});
    cut.setSize (cut.getSize() - 13 - 150);
    const auto cutFile = rig.folder.getChildFile ("cut.k_l");
    cutFile.replaceWithData (cut.getData(), cut.getSize());
    rig.loadLibraryFile (page, cutFile);
    EXPECT_EQ (page.getHint(), "cut.k_l: the last program is incomplete and was skipped.");
    rig.answer (*page.getPrompt(), "YES");
    ASSERT_EQ (library.getCount(), 4);
    EXPECT_EQ (library.NAME (3).trimEnd(), "Whole");

    // Random bytes are read as a library too (the markers are not checked),
    // and the hint line says the marker was missing and what came of it.
    juce::MemoryBlock noise (13 + 12 * 400);
    juce::Random random (8);
    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char) random.nextInt (256);
    const auto noiseFile = rig.folder.getChildFile ("noise.k_l");
    noiseFile.replaceWithData (noise.getData(), noise.getSize());
    rig.loadLibraryFile (page, noiseFile);
    EXPECT_EQ (page.getHint(), "No library marker in noise.k_l: 12 programs read.");
    ASSERT_TRUE (page.isPromptShown());
    rig.answer (*page.getPrompt(), "CANCEL");
    EXPECT_EQ (library.getCount(), 4);

    // Nothing but a marker; and a file too large to be a library.
    const auto empty = rig.folder.getChildFile ("empty.k_l");
    empty.replaceWithData (StsFile::H_KORV_LIB_S().getData(), StsFile::markerSize);
    rig.loadLibraryFile (page, empty);
    EXPECT_EQ (page.getHint(), "No programs found in empty.k_l");
    EXPECT_FALSE (page.isPromptShown());

    const auto huge = rig.folder.getChildFile ("huge.k_l");
    huge.replaceWithData (StsFile::H_KORV_LIB_S().getData(), StsFile::markerSize);
    std::filesystem::resize_file (huge.getFullPathName().toStdString(), FileManFunctions::largestFileRead + 400);
    rig.loadLibraryFile (page, huge);
    EXPECT_EQ (page.getHint(), "huge.k_l is too large to be a library.");
    EXPECT_FALSE (page.isPromptShown());
    EXPECT_EQ (library.getCount(), 4);

    // Names with bytes outside 32..126 are shown printable, 16 characters.
    auto odd = recordIn (1, "x", 13);
    const unsigned char badName[16] = {'O', 0x01, 'd', 0xFF, 'N', 0,   'm', 0x7F,
                                       'e', 0x0A, 's', 's',  's', 's', 's', 's'};
    for (int i = 0; i < 16; ++i)
        odd.set (RecordIndex::nameStart + i, badName[i]);
    odd.set (RecordIndex::category, 200);
    rig.loadLibraryFile (page, rig.writeLibraryFile ("odd.k_l", {odd}));
    rig.answer (*page.getPrompt(), "YES");
    ASSERT_EQ (library.getCount(), 5);
    const auto row = page.getList().getRowText (4);
    EXPECT_EQ (row.name.length(), 16);
    EXPECT_TRUE (row.name.containsOnly (" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
                                        "abcdefghijklmnopqrstuvwxyz{|}~"))
        << row.name;
    EXPECT_TRUE (row.name.startsWith ("O")) << row.name;
    EXPECT_EQ (row.category, "");
    rig.clickRow (page.getList(), 4);
    EXPECT_EQ (page.getLibrary().getSelectedRecord(), 4);
}

TEST (LibraryWindow, ABigLibraryScrollsAndPaintsOnlyTheRowsInView)
{
    LibraryRig rig;
    std::vector<ByteArray> many;
    juce::MemoryBlock image = StsFile::H_KORV_LIB_S();
    for (int i = 0; i < 100000; ++i)
    {
        auto r = recordIn (i % 26, "P" + juce::String (i), 0);
        r.set (0, (unsigned char) (i & 0x7F));
        r.set (1, (unsigned char) ((i >> 7) & 0x7F));
        r.set (2, (unsigned char) ((i >> 14) & 0x7F));
        image.append (r.begin(), (size_t) r.size());
    }
    image.append (StsFile::H_KORV_LIB_E().getData(), (size_t) StsFile::markerSize);
    LibraryRig::writeDefaultLibrary (image);

    rig.open();
    auto& page = rig.libraryPage();
    auto& list = page.getList();
    ASSERT_EQ (list.getNumRows(), 100000);
    EXPECT_TRUE (list.getScrollBar().isVisible());

    const auto wheelAt = rig.inWindow (list, 100.0f, 100.0f);
    rig.windowMouse->wheel (wheelAt.x, wheelAt.y, -1);
    rig.windowMouse->wheel (wheelAt.x, wheelAt.y, -1);
    pumpMessages (5);
    EXPECT_EQ (list.getTopRow(), 2);

    // Dragging the thumb to the bottom of the track reaches the last rows.
    auto& bar = list.getScrollBar();
    const auto thumb = bar.getThumbBounds();
    const auto from = rig.inWindow (bar, (float) thumb.getCentreX(), (float) thumb.getCentreY());
    const auto to = rig.inWindow (bar, (float) thumb.getCentreX(), (float) bar.getHeight() + 50.0f);
    rig.windowMouse->press (from.x, from.y);
    rig.windowMouse->drag (to.x, to.y);
    rig.windowMouse->release (to.x, to.y);
    pumpMessages (5);
    EXPECT_EQ (list.getTopRow(), 100000 - list.getVisibleRows());

    auto snapshot = list.createComponentSnapshot (list.getLocalBounds());
    EXPECT_LE (list.rowsLastPainted(), list.getVisibleRows() + 1);
    EXPECT_GT (list.rowsLastPainted(), 0);

    // Numbers of five and six digits are drawn at their size, clear of the
    // names: in each row, the first ink (the number) is as wide as its text
    // and blank columns follow it before the name.
    for (int shown = list.getVisibleRows() - 2; shown < list.getVisibleRows(); ++shown)
    {
        const int row = list.getTopRow() + shown;
        const auto number = juce::String (row + 1);
        SCOPED_TRACE (number);
        const int top = shown * ProgramRowList::rowHeight + 10, bottom = top + 16;
        const auto boxColour = snapshot.getPixelAt (4, top);
        const auto blank = [&] (int x)
        {
            for (int y = top; y < bottom; ++y)
                if (snapshot.getPixelAt (x, y) != boxColour)
                    return false;
            return true;
        };
        int x = 5;
        while (x < list.rowsWidth() && blank (x))
            ++x;
        const int numberLeft = x;
        int gap = 0;
        while (x < list.rowsWidth() && gap < 4)
            gap = blank (x++) ? gap + 1 : 0;
        const int numberInk = x - 4 - numberLeft;
        const float numberWidth = KorvaneLookAndFeel::arial (14.0f).getStringWidthFloat (number);
        EXPECT_GE ((float) numberInk, numberWidth - 3.0f);
        EXPECT_LE ((float) numberInk, numberWidth + 1.0f);
        int nameLeft = x;
        while (nameLeft < list.rowsWidth() && blank (nameLeft))
            ++nameLeft;
        EXPECT_LT (nameLeft, list.rowsWidth() - 60) << "no name after the number";
    }

    rig.clickOn (page.getCategories().getButton (25));
    EXPECT_EQ (list.getNumRows(), page.getLibrary().getCategoryCount (25));
    EXPECT_EQ (list.getTopRow(), 0);
}

//==============================================================================
TEST (PresetBankWindow, ChoosingASlotWritesIntoNoSlot)
{
    LibraryRig rig;
    for (int slot = 0; slot < programsPerBank; ++slot)
        rig.hub().programBank->SetData (slot, recordIn (slot % 26, "Slot " + juce::String (slot), slot));
    rig.processor->setCurrentProgram (0);
    rig.open();
    auto& page = rig.presetPage();
    auto& list = page.getList();
    EXPECT_EQ (list.getNumRows(), 128);
    EXPECT_EQ (list.getRowText (127).number, "128");

    // A preset stored on purpose; then a program chosen on the synthesizer, and edited.
    rig.setCurrent (page, 1, "Glacier Three");
    ASSERT_EQ (rig.processor->getCurrentProgram(), 1);
    const auto stored = rig.hub().programBank->bank;
    rig.hub().bankA->SetData (20, recordIn (5, "From The Panel", 20));
    rig.model.selectProgramOnPanel (0, 20);
    rig.settle();
    ASSERT_EQ (rig.hub().programBank->PatchGetName().trimEnd(), "From The Panel");
    rig.processor->CHANGE_PARAMETER (15, 33, true, false, false);

    rig.clickRow (list, 6);
    EXPECT_EQ (rig.processor->getCurrentProgram(), 6);
    EXPECT_EQ (rig.hub().programBank->PatchGetName().trimEnd(), "Slot 6");
    EXPECT_EQ (rig.hub().programBank->bank, stored);
    EXPECT_EQ (rig.processor->getProgramName (1), "Glacier Three");

    // Clicking the current slot (with any button) reloads nothing. A click
    // on the page between them keeps two clicks from making a double click,
    // which would close the window.
    rig.processor->CHANGE_PARAMETER (15, 44, true, false, false);
    const auto edited = rig.hub().programBank->Patch_Get();
    const auto apart = [&rig, &page] { rig.clickAt (page, (float) page.getWidth() - 250.0f, 200.0f); };
    apart();
    rig.clickRow (list, 6);
    apart();
    rig.clickRow (list, 6, juce::ModifierKeys::rightButtonModifier);
    apart();
    rig.clickRow (list, 6, juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ (rig.hub().programBank->Patch_Get(), edited);
    EXPECT_TRUE (rig.main().getLibraryWindow()->isVisible());

    // A right click on another slot switches to it once; still no slot written.
    rig.clickRow (list, 9, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (rig.processor->getCurrentProgram(), 9);
    EXPECT_EQ (rig.hub().programBank->bank, stored);
}

TEST (PresetBankWindow, SetCurrentStoresTheProgramShownWhateverBroughtIt)
{
    LibraryRig rig;
    const auto fromLibrary = recordIn (3, "Library Pad", 31), fromFile = recordIn (8, "File Bass", 32),
               pasted = recordIn (12, "Pasted Brass", 33), fromPanel = recordIn (24, "Panel Strings", 34);
    LibraryRig::writeDefaultLibrary (libraryImage ({recordIn (1, "Other", 30), fromLibrary}));
    const auto programFile = rig.folder.getChildFile ("in.k_p");
    ASSERT_TRUE (programFile.replaceWithData (Qor_Program::buildDump (fromFile, false, 0, 0).begin(), 444));
    rig.hub().bankB->SetData (40, fromPanel);
    std::copy (fromPanel.begin(), fromPanel.begin() + model::KorvaneSynthModel::programBytes,
               rig.model.program (1, 40).begin());

    const auto fromMenu = [&rig] (int barButton, const juce::String& item)
    {
        rig.mouse->bringToFront();
        ASSERT_TRUE (rig.openMenuWith (rig.barButton (barButton)));
        ASSERT_TRUE (chooseMenuItem (item));
        LibraryRig::waitForMenusToClose();
        rig.settle();
    };

    const struct
    {
        const char* path;
        std::function<void()> bring;
    } paths[] = {
        {"a library row",
         [&]
         {
             rig.open();
             rig.clickRow (rig.libraryPage().getList(), 1);
         }},
        {"a program file",
         [&]
         {
             rig.chooser.willChoose (programFile);
             fromMenu (MainComp::fileButtonId, "Load Single Program");
         }},
        {"paste",
         [&]
         {
             rig.hub().programBank->Patch_Set (pasted);
             fromMenu (MainComp::editButtonId,
                       "Copy Program: " + printableText (rig.hub().programBank->PatchGetName()));
             rig.hub().programBank->Patch_Set (fromFile);
             fromMenu (MainComp::editButtonId,
                       "Paste " + printableText (juce::String ("Pasted Brass").paddedRight (' ', 16)));
         }},
        {"the synthesizer's panel",
         [&]
         {
             rig.model.selectProgramOnPanel (1, 40);
             rig.settle();
         }},
    };

    for (const auto& p : paths)
    {
        SCOPED_TRACE (p.path);
        p.bring();
        const auto shown = rig.hub().programBank->Patch_Get();
        Qor_Program expected;
        expected.CopyFrom (shown);
        ASSERT_NE (expected.GetName().trimEnd(), "Untitled");

        rig.open();
        auto& page = rig.presetPage();
        rig.setCurrent (page, 3, "My Glacier");
        const auto at = rig.inWindow (page.getList(), 120.0f,
                                      (float) ((3 - page.getList().getTopRow()) * ProgramRowList::rowHeight + 17));
        rig.windowMouse->doubleClick (at.x, at.y);
        rig.settle();

        EXPECT_FALSE (rig.main().getLibraryWindow()->isVisible());
        expected.Rename ("My Glacier");
        EXPECT_EQ (rig.hub().programBank->Patch_Get(), expected.record);
        EXPECT_EQ (rig.hub().programBank->GetData (3), expected.record);
        EXPECT_EQ (rig.main().getEditorPanel().getLcd().getName(), "My Glacier      ");
        EXPECT_EQ (rig.main().getEditorPanel().getLcd().getCategoryName(),
                   ParDes::CategoryName (shown[RecordIndex::category]));
    }
}

TEST (PresetBankWindow, SetCurrentStoresTheNamedProgramInTheChosenSlotAndTellsTheHost)
{
    LibraryRig rig;
    HostWatch watch;
    rig.processor->addListener (&watch);
    rig.hub().programBank->Patch_Set (recordIn (6, "Edited Lead", 70));
    rig.open();
    auto& page = rig.presetPage();

    rig.clickOn (*page.findButton (PresetBankPage::setCurrentId));
    auto* dialog = page.getSetCurrentDialog();
    ASSERT_NE (dialog, nullptr);
    ASSERT_TRUE (page.isSetCurrentShown());
    EXPECT_EQ (dialog->getName(), "Edited Lead");
    EXPECT_TRUE (dialog->getSlotText().startsWith ("1    "));
    EXPECT_EQ (dialog->getSlotText().length(), 5 + 16);

    // The slot box opens the 128 slots; slot 12 is chosen.
    const auto box = dialog->getSlotBox();
    rig.clickAt (*dialog, (float) box.getCentreX(), (float) box.getCentreY());
    ASSERT_NE (waitForMenu(), nullptr);
    EXPECT_EQ (openMenuTexts().size(), 128);
    ASSERT_TRUE (chooseMenuItem ("12    " + rig.hub().programBank->get_ProgramName (11)));
    LibraryRig::waitForMenusToClose();
    EXPECT_EQ (dialog->getTargetSlot(), 11);

    dialog->getNameField().setText ("My Lead");
    const int changesBefore = watch.programChanges;
    rig.clickOn (dialog->getOkButton());

    EXPECT_FALSE (page.isSetCurrentShown());
    EXPECT_EQ (rig.processor->getCurrentProgram(), 11);
    EXPECT_EQ (rig.processor->getProgramName (11), "My Lead");
    EXPECT_EQ (page.getList().getSelectedSlot(), 11);
    EXPECT_EQ (page.getList().getRowText (11).name, "My Lead         ");
    EXPECT_GT (watch.programChanges, changesBefore);
    rig.processor->removeListener (&watch);
}

TEST (PresetBankWindow, RenameAndTheSetCurrentDialogOfferUntitledForAnUnnamedProgram)
{
    LibraryRig rig;
    rig.hub().programBank->Patch_Set (recordIn (6, "---", 70));
    rig.open();
    auto& page = rig.presetPage();

    rig.clickOn (*page.findButton (PresetBankPage::setCurrentId));
    EXPECT_EQ (page.getSetCurrentDialog()->getName(), "Untitled");
    rig.clickOn (page.getSetCurrentDialog()->getCancelButton());
    EXPECT_FALSE (page.isSetCurrentShown());

    rig.clickRow (page.getList(), 2);
    rig.clickOn (*page.findButton (PresetBankPage::renameId));
    ASSERT_TRUE (page.isPromptShown());
    page.getPrompt()->getEditor().setText ("Two");
    rig.answer (*page.getPrompt(), "OK");
    EXPECT_EQ (rig.processor->getProgramName (2), "Two");
    EXPECT_EQ (page.getList().getRowText (2).name, "Two             ");
}

//==============================================================================
namespace
{
    /** Chooses an item of the editor's EDIT menu, the editor's window in front. */
    bool chooseEditItem (LibraryRig& rig, const juce::String& text)
    {
        rig.mouse->bringToFront();
        if (!rig.openMenuWith (rig.barButton (MainComp::editButtonId)))
            return false;
        const bool chosen = chooseMenuItem (text);
        if (!chosen)
            dismissMenus();
        LibraryRig::waitForMenusToClose();
        rig.settle();
        if (rig.windowMouse != nullptr)
            rig.windowMouse->bringToFront();
        return chosen;
    }

    juce::MemoryBlock recordsOf (const Lib_Prog_Obj& library)
    {
        return library.copyRecords (0, library.getCount());
    }
} // namespace

TEST (LibraryHistory, EveryLibraryChangeUndoesAndRedoesThroughTheEditMenu)
{
    LibraryRig rig;
    LibraryRig::writeDefaultLibrary (libraryImage (threePrograms));
    rig.open();
    auto& page = rig.libraryPage();
    auto& library = page.getLibrary().getLibrary();
    const auto twoFile = rig.writeLibraryFile ("two.k_l", {recordIn (1, "Solo Line", 9), recordIn (2, "Low Drone", 8)});
    const auto threeFile = rig.writeLibraryFile ("three.k_l", threePrograms);

    const auto renameSelected = [&] (int row, const juce::String& name, int category)
    {
        rig.clickRow (page.getList(), row);
        rig.clickOn (*page.findButton (LibClass::renameId));
        page.getPrompt()->getEditor().setText (name);
        if (category >= 0)
            rig.choosePromptCategory (*page.getPrompt(), category);
        rig.answer (*page.getPrompt(), "OK");
    };

    struct Row
    {
        const char* entry;
        int countAfter;
        std::function<void()> action;
    };

    const std::vector<Row> rows = {
        {"Delete 'Horn Stab'", 2,
         [&]
         {
             rig.clickRow (page.getList(), 1);
             rig.clickOn (*page.findButton (LibClass::deleteId));
             rig.answer (*page.getPrompt(), "OK");
         }},
        {"Rename 'Brass Wall'", 2, [&] { renameSelected (0, "Brass Two", -1); }},
        {"Category 'Glass Pad'", 2, [&] { renameSelected (1, "Glass Pad", 9); }},
        {"Add 'Warm Keys'", 3,
         [&]
         {
             rig.hub().programBank->Patch_Set (recordIn (4, "Warm Keys", 40));
             rig.clickOn (*page.findButton (LibClass::addCurrentId));
             rig.answer (*page.getPrompt(), "OK");
         }},
        {"Merge 2 Programs", 5,
         [&]
         {
             rig.loadLibraryFile (page, twoFile);
             rig.answer (*page.getPrompt(), "YES");
         }},
        {"Replace Library", 3,
         [&]
         {
             rig.loadLibraryFile (page, threeFile);
             rig.answer (*page.getPrompt(), "NO");
             rig.answer (*page.getPrompt(), "NO");
         }},
        {"Clear All", 0,
         [&]
         {
             rig.clickOn (*page.findButton (LibClass::clearAllId));
             rig.answer (*page.getPrompt(), "NO");
         }},
        {"Import 2 Programs", 2, [&] { rig.loadLibraryFile (page, twoFile); }},
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.entry);
        const auto before = recordsOf (library);
        row.action();
        ASSERT_FALSE (page.isPromptShown());
        const auto after = recordsOf (library);
        ASSERT_EQ (library.getCount(), row.countAfter);

        // Undo puts back every record where it was; redo makes the change again.
        ASSERT_TRUE (chooseEditItem (rig, juce::String ("Undo ") + row.entry));
        EXPECT_EQ (recordsOf (library), before);
        EXPECT_EQ (page.getList().getNumRows(), library.getCount());
        ASSERT_TRUE (chooseEditItem (rig, juce::String ("Redo ") + row.entry));
        EXPECT_EQ (recordsOf (library), after);
        EXPECT_EQ (page.getList().getNumRows(), library.getCount());
        // What was found again (an added record, say) is found by content.
        for (int i = 0; i < library.getCount(); ++i)
            EXPECT_EQ (library.indexOfRecord (library.copyRecords (i, 1).getData(), recordSize), i);
    }

    // The library file written at closing is the library as the last redo left it.
    const auto last = recordsOf (library);
    auto image = StsFile::H_KORV_LIB_S();
    image.append (last.getData(), last.getSize());
    image.append (StsFile::H_KORV_LIB_E().getData(), (size_t) StsFile::markerSize);
    EXPECT_EQ (rig.closeEditorAndReadDefaultLibrary(), image);
}

TEST (LibraryHistory, AnEntryFollowsTheLibraryAcrossEditorsAndIsSkippedOnceTheLibraryChangedElsewhere)
{
    LibraryRig rig;
    LibraryRig::writeDefaultLibrary (libraryImage (threePrograms));
    // Closes the editor, lets the library file be changed meanwhile, and opens the library again.
    const auto reopen = [&rig] (const std::function<void()>& whileClosed) -> Lib_Prog_Obj&
    {
        rig.windowMouse.reset();
        rig.closeEditor();
        whileClosed();
        rig.openEditor();
        rig.main().setFileChooser (rig.chooser);
        rig.mouse.reset();
        rig.mouse = std::make_unique<MouseDriver> (*rig.editor, MouseDriver::Focus::take);
        rig.open();
        return rig.libraryPage().getLibrary().getLibrary();
    };
    const auto deleteFirst = [&rig]
    {
        auto& page = rig.libraryPage();
        rig.clickRow (page.getList(), 0);
        rig.clickOn (*page.findButton (LibClass::deleteId));
        rig.answer (*page.getPrompt(), "OK");
    };

    rig.open();
    deleteFirst();

    // The library read back at the next opening is the one the entry left:
    // the entry still applies, putting the record back in first place.
    auto* library = &reopen ([] {});
    ASSERT_EQ (library->getCount(), 2);
    ASSERT_TRUE (chooseEditItem (rig, "Undo Delete 'Brass Wall'"));
    ASSERT_EQ (library->getCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (toByteArray (library->GET_ITEM (i)), threePrograms[(size_t) i]) << i;

    // Deleted again, then the library file emptied by someone else (another
    // instance's CLEAR ALL) before the next opening: the entry is skipped and
    // says so; the empty library stays empty.
    deleteFirst();
    library = &reopen ([] { LibraryRig::writeDefaultLibrary (libraryImage ({})); });
    ASSERT_EQ (library->getCount(), 0);
    ASSERT_TRUE (chooseEditItem (rig, "Undo Delete 'Brass Wall'"));
    EXPECT_EQ (library->getCount(), 0);
    EXPECT_EQ (rig.main().getAppBar().getStatusLabel().getText(),
               "Undo Delete 'Brass Wall' skipped: the library has changed since");
    // Nor does its redo apply to a library that never held what it took out.
    ASSERT_TRUE (chooseEditItem (rig, "Redo Delete 'Brass Wall'"));
    EXPECT_EQ (library->getCount(), 0);
    EXPECT_TRUE (rig.main().getAppBar().getStatusLabel().getText().startsWith ("Redo Delete 'Brass Wall' skipped"));

    // The file holding the same number of programs, the place the entry
    // changed untouched, only in another order: the library is still not the
    // one the entry left.
    const auto threeFile = rig.writeLibraryFile ("three.k_l", threePrograms);
    rig.loadLibraryFile (rig.libraryPage(), threeFile);
    deleteFirst();
    library = &reopen ([] { LibraryRig::writeDefaultLibrary (libraryImage ({threePrograms[2], threePrograms[1]})); });
    ASSERT_TRUE (chooseEditItem (rig, "Undo Delete 'Brass Wall'"));
    ASSERT_EQ (library->getCount(), 2);
    EXPECT_EQ (toByteArray (library->GET_ITEM (0)), threePrograms[2]);
    EXPECT_TRUE (rig.main().getAppBar().getStatusLabel().getText().endsWith ("skipped: the library has changed since"));

    // Changed behind the open window's back (its store read another way),
    // an entry made on it is skipped as well.
    rig.clickOn (*rig.libraryPage().findButton (LibClass::clearAllId));
    rig.answer (*rig.libraryPage().getPrompt(), "NO");
    rig.loadLibraryFile (rig.libraryPage(), threeFile);
    ASSERT_EQ (library->getCount(), 3);
    deleteFirst();
    library->splice (0, 2, {});
    ASSERT_TRUE (chooseEditItem (rig, "Undo Delete 'Brass Wall'"));
    EXPECT_EQ (library->getCount(), 0);
    EXPECT_TRUE (rig.main().getAppBar().getStatusLabel().getText().endsWith ("skipped: the library has changed since"));
}

// The library is read when an entry needs it, as opening its window would:
// an undo after the editor reopened applies without the window, and the
// window shows the library as the undo left it.
TEST (LibraryHistory, AnEntryUndoneBeforeTheLibraryWindowOpensAppliesAndTheWindowShowsIt)
{
    LibraryRig rig;
    LibraryRig::writeDefaultLibrary (libraryImage (threePrograms));
    const auto reopenEditor = [&rig]
    {
        rig.windowMouse.reset();
        rig.closeEditor();
        rig.openEditor();
        rig.main().setFileChooser (rig.chooser);
        rig.mouse.reset();
        rig.mouse = std::make_unique<MouseDriver> (*rig.editor, MouseDriver::Focus::take);
    };

    rig.open();
    auto& page = rig.libraryPage();
    rig.clickRow (page.getList(), 0);
    rig.clickOn (*page.findButton (LibClass::deleteId));
    rig.answer (*page.getPrompt(), "OK");
    ASSERT_EQ (page.getLibrary().getLibrary().getCount(), 2);

    reopenEditor();
    ASSERT_EQ (rig.main().getLibraryWindow(), nullptr);
    ASSERT_TRUE (chooseEditItem (rig, "Undo Delete 'Brass Wall'"));
    EXPECT_FALSE (rig.main().getAppBar().getStatusLabel().getText().contains ("skipped"));
    ASSERT_NE (rig.main().getLibraryWindow(), nullptr);
    EXPECT_FALSE (rig.main().getLibraryWindow()->isVisible()) << "the window stays closed";
    EXPECT_EQ (rig.hub().history().redoText(), "Redo Delete 'Brass Wall'");

    // Closed again, the library file holds the program put back.
    EXPECT_EQ (rig.closeEditorAndReadDefaultLibrary(), libraryImage (threePrograms));

    reopenEditor();
    rig.open();
    auto& library = rig.libraryPage().getLibrary().getLibrary();
    ASSERT_EQ (library.getCount(), 3);
    EXPECT_EQ (rig.libraryPage().getList().getNumRows(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (toByteArray (library.GET_ITEM (i)), threePrograms[(size_t) i]) << i;
    ASSERT_TRUE (chooseEditItem (rig, "Redo Delete 'Brass Wall'"));
    EXPECT_EQ (library.getCount(), 2);
    EXPECT_EQ (rig.libraryPage().getList().getNumRows(), 2);
}

// A preset slot chosen on the PRESET BANK page replaces the program shown:
// undo brings back the program and what the synthesizer played, redo the slot's.
TEST (LibraryHistory, APresetSlotChoiceUndoesAndRedoesThroughTheEditMenu)
{
    LibraryRig rig;
    for (int slot = 0; slot < programsPerBank; ++slot)
        rig.hub().programBank->SetData (slot, recordIn (slot % 26, "Slot " + juce::String (slot), slot));
    rig.processor->setCurrentProgram (0);
    rig.main().SwitchLayers (1);
    rig.processor->CHANGE_PARAMETER (215, 33, true, false, false);
    rig.main().TransmitBuffer();
    rig.settle();
    rig.hub().history().clear();
    const auto edited = rig.hub().programBank->Patch_Get();

    rig.open();
    rig.clickRow (rig.presetPage().getList(), 6);
    rig.settle();
    const auto chosen = rig.hub().programBank->Patch_Get();
    ASSERT_EQ (rig.hub().programBank->PatchGetName().trimEnd(), "Slot 6");
    ASSERT_EQ (rig.hub().history().numEntries(), 1);

    const auto expectShown = [&rig] (const ByteArray& program)
    {
        EXPECT_EQ (rig.hub().programBank->Patch_Get(), program);
        EXPECT_TRUE (CommandRig::modelHolds (rig.model.editBuffer, program)) << "the synthesizer's edit buffer";
        EXPECT_EQ (rig.control (15).value, (int) program[215]) << "layer B's knob";
        EXPECT_EQ (rig.panel().getLcd().getName().trimEnd(),
                   Qor_Program::nameFromBytes (program, RecordIndex::nameStart).trimEnd());
    };
    ASSERT_TRUE (chooseEditItem (rig, "Undo Select 'Slot 6'"));
    expectShown (edited);
    ASSERT_TRUE (chooseEditItem (rig, "Redo Select 'Slot 6'"));
    expectShown (chosen);
    EXPECT_EQ (rig.processor->getCurrentProgram(), 6);
}

TEST (LibraryHistory, AClearAllTooLargeToKeepStillAsksAndSaysItCannotBeUndone)
{
    LibraryRig rig;
    // A library larger than an entry can hold, made as a musician would: a
    // library file read at opening and merged with itself (a file of it
    // alone stays below the largest file read).
    int records = 0;
    while (EditHistory::canKeepLibraryChange (records))
        records += 1000;
    const int half = records / 2 + 1;
    std::vector<ByteArray> programs;
    auto record = recordIn (5, "Big", 1);
    for (int i = 0; i < half; ++i)
    {
        record.set (0, (unsigned char) (i & 0x7F));
        record.set (1, (unsigned char) ((i >> 7) & 0x7F));
        record.set (2, (unsigned char) ((i >> 14) & 0x7F));
        programs.push_back (record);
    }
    records = 2 * half;
    LibraryRig::writeDefaultLibrary (libraryImage (programs));
    const auto halfFile = rig.writeLibraryFile ("half.k_l", programs);
    programs.clear();

    rig.open();
    auto& page = rig.libraryPage();
    auto& library = page.getLibrary().getLibrary();
    rig.loadLibraryFile (page, halfFile);
    rig.answer (*page.getPrompt(), "YES");
    ASSERT_EQ (library.getCount(), records);

    // An earlier entry: a rename.
    rig.clickRow (page.getList(), 0);
    rig.clickOn (*page.findButton (LibClass::renameId));
    page.getPrompt()->getEditor().setText ("First");
    rig.answer (*page.getPrompt(), "OK");
    ASSERT_EQ (rig.hub().history().undoText(), "Undo Rename 'Big'");

    // The question comes first, its hint line says what is at stake ...
    rig.clickOn (*page.findButton (LibClass::clearAllId));
    ASSERT_TRUE (page.isPromptShown());
    EXPECT_EQ (page.getPrompt()->getTitleLabel().getText(), "Save Current Library?");
    EXPECT_EQ (page.getHint(), "CLEAR ALL of " + juce::String (records) + " Programs cannot be undone.");
    // ... CANCEL keeps everything, the history included ...
    rig.answer (*page.getPrompt(), "CANCEL");
    EXPECT_EQ (library.getCount(), records);
    EXPECT_EQ (rig.hub().history().undoText(), "Undo Rename 'Big'");

    // ... NO empties the library, and no undo could bring back what went
    // before it: the history is empty and the hint line says so.
    rig.clickOn (*page.findButton (LibClass::clearAllId));
    rig.answer (*page.getPrompt(), "NO");
    EXPECT_EQ (library.getCount(), 0);
    EXPECT_EQ (page.getHint(), "Clear All cannot be undone");
    EXPECT_FALSE (rig.hub().history().canUndo());
    EXPECT_FALSE (rig.hub().history().canRedo());
}
