// The library page's search field, column captions and near-duplicate views
// in the real library window: keys typed through the X server, clicks through
// the window, and every action after a search or a sort checked against the
// program the musician clicked.

#include "EditorTestSupport.h"
#include "KeyboardTestSupport.h"
#include "LibraryTestSupport.h"

#include "device/EditHistory.h"
#include "widgets/WidgetTestSupport.h"

using namespace korvane;
using namespace korvane::test;

namespace
{
    constexpr unsigned long backSpace = 0xff08, returnKey = 0xff0d;

    /** 60 programs, named so that searches and sorts have work to do: every
        fifth a brass, the names' order unlike the library's. */
    std::vector<ByteArray> sixtyPrograms()
    {
        const char* const kinds[] = {"Warm Pad", "Soft Keys", "Slow Strings", "Bright Lead", "Brass"};
        std::vector<ByteArray> records;
        for (int i = 0; i < 60; ++i)
            records.push_back (recordIn (i % 7, juce::String (kinds[i % 5]) + " " + juce::String (59 - i), 100 + i));
        return records;
    }

    /** Which record of the library holds these bytes (-1: none). */
    int recordHolding (const Lib_Prog_Obj& library, const ByteArray& record)
    {
        return library.indexOfRecord (record.begin(), (size_t) record.size());
    }

    juce::String shownName (LibClass& page, int row)
    {
        return page.getList().getRowText (row).name.trimEnd();
    }

    struct SearchRig : LibraryRig
    {
        SearchRig()
        {
            writeDefaultLibrary (libraryImage (programs));
            auto& w = open();
            page = &libraryPage();
            if (auto* peer = w.getPeer())
                keys.setTargetWindow ((unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle());
        }

        LibrarySearchField& field() { return page->getSearchField(); }
        const Lib_Prog_Obj& library() { return page->getLibrary().getLibrary(); }

        void type (const char* text)
        {
            for (auto* c = text; *c != 0; ++c)
                keys.tap ((unsigned long) (unsigned char) *c);
        }

        /** Clicks the field and waits until it holds the keys. The window
            takes the X focus a round trip after the click, and JUCE then
            hands the keys to what the window had last, for a moment. */
        bool clickField()
        {
            clickOn (field());
            const auto held = [this] { return field().hasKeyboardFocus (false); };
            if (!pumpUntil (held))
                return false;
            pumpMessages (500);
            return pumpUntil (held);
        }

        /** Types and waits until the field shows what it should. */
        bool typeInto (const char* text, const juce::String& expected)
        {
            type (text);
            return pumpUntil ([&]
                              { return field().getText() == expected && page->getLibrary().getSearch() == expected; });
        }

        /** The rows the list shows, as record indices. */
        std::vector<int> rows() { return page->getLibrary().getView(); }

        std::vector<int> expectedRows (const juce::String& contains)
        {
            std::vector<int> found;
            for (int i = 0; i < library().getCount(); ++i)
                if (library().NAME (i).toLowerCase().contains (contains.toLowerCase()))
                    found.push_back (i);
            return found;
        }

        std::vector<ByteArray> programs = sixtyPrograms();
        LibClass* page = nullptr;
        FakeKeys keys;
    };
} // namespace

//==============================================================================
TEST (LibrarySearch, TheFieldTakesTheKeysOnlyWhenClickedAndHandsThemBack)
{
    SearchRig rig;
    ASSERT_TRUE (rig.keys.ok()) << "no XTEST on the test's display";
    HostKeys host;
    ASSERT_TRUE (host.take()) << "the display gave the host's field no keyboard focus";
    auto& page = *rig.page;

    // Typed before the field is clicked: the host's keys, not a search.
    rig.type ("ab");
    pumpMessages (50);
    EXPECT_TRUE (host.held());
    EXPECT_TRUE (rig.field().getText().isEmpty());
    EXPECT_EQ (page.getLibrary().getViewRowCount(), 60);

    // Scrolled down before searching: clearing the search comes back here.
    page.getList().setTopRow (30);

    ASSERT_TRUE (rig.clickField()) << "the field did not get the keys";
    EXPECT_FALSE (host.held());

    ASSERT_TRUE (rig.typeInto ("brass", "brass")) << rig.field().getText();
    EXPECT_EQ (rig.rows(), rig.expectedRows ("brass"));
    EXPECT_EQ (rig.rows().size(), 12u);
    EXPECT_EQ (page.getCategories().getLabel (0).getText(), "2"); // programs 14 and 49
    ASSERT_TRUE (rig.typeInto (" 2", "brass 2"));
    EXPECT_EQ (rig.rows(), rig.expectedRows ("brass 2"));
    rig.keys.tap (backSpace);
    ASSERT_TRUE (pumpUntil ([&] { return rig.field().getText() == "brass "; }));
    ASSERT_TRUE (pumpUntil ([&] { return rig.rows() == rig.expectedRows ("brass"); }));

    // Escape gives the keys up, with the search still shown.
    rig.keys.tap (FakeKeys::escape);
    ASSERT_TRUE (pumpUntil ([&] { return !rig.field().hasKeyboardFocus (false); })) << "Escape kept the keys";
    rig.type ("x");
    pumpMessages (50);
    EXPECT_EQ (rig.field().getText(), "brass ");

    // Clicks on the page's other parts never make it the field's keys.
    rig.clickRow (page.getList(), 2);
    auto& captions = page.getListCaptions();
    for (int click = 0; click < 3; ++click) // sorted, reversed, library order
        rig.clickAt (captions, (float) captions.areaOf (StsFile::SortKey::name).getX() + 10.0f, 9.0f);
    rig.clickAt (page, 700.0f, 100.0f); // the page's background
    rig.clickOn (page.getCategories().getButton (CatContainer::listAll));
    rig.type ("q");
    pumpMessages (50);
    EXPECT_FALSE (rig.field().hasKeyboardFocus (false));
    EXPECT_EQ (rig.field().getText(), "brass ");

    // Enter hands them back too; the field emptied shows all programs where they were.
    ASSERT_TRUE (rig.clickField());
    for (int i = 0; i < 6; ++i)
        rig.keys.tap (backSpace);
    ASSERT_TRUE (pumpUntil ([&] { return page.getLibrary().getViewRowCount() == 60; }));
    EXPECT_TRUE (rig.field().getText().isEmpty());
    EXPECT_EQ (page.getList().getTopRow(), 30);
    EXPECT_EQ (page.getCategories().getLabel (0).getText(), "9");
    rig.keys.tap (returnKey);
    ASSERT_TRUE (pumpUntil ([&] { return !rig.field().hasKeyboardFocus (false); })) << "Enter kept the keys";
}

TEST (LibrarySearch, ActionsAfterASearchAndASortActOnTheProgramClicked)
{
    SearchRig rig;
    auto& page = *rig.page;
    auto& store = page.getLibrary();
    auto& captions = page.getListCaptions();

    // Sorted by name, reversed, and only the brass and pads.
    const auto nameArea = captions.areaOf (StsFile::SortKey::name);
    for (int click = 0; click < 2; ++click)
        rig.clickAt (captions, (float) nameArea.getX() + 10.0f, 9.0f);
    ASSERT_EQ (store.getSortKey(), StsFile::SortKey::name);
    ASSERT_TRUE (store.isSortDescending());
    rig.field().setSearch ("a");
    ASSERT_EQ (store.getSearch(), "a");
    ASSERT_GT (store.getViewRowCount(), 20);
    for (int row = 1; row < store.getViewRowCount(); ++row)
        EXPECT_GE (shownName (page, row - 1).compareIgnoreCase (shownName (page, row)), 0) << row;

    // A click loads the program of the row clicked.
    const int row = 7;
    const auto clicked = shownName (page, row);
    const auto clickedRecord = toByteArray (store.getLibrary().GET_ITEM (store.getView()[(size_t) row]));
    rig.clickRow (page.getList(), row);
    EXPECT_EQ (printableText (rig.hub().programBank->PatchGetName()).trimEnd(), clicked);

    // RENAME renames that program, wherever the sort puts it afterwards.
    rig.clickOn (*page.findButton (LibClass::renameId));
    ASSERT_TRUE (page.isPromptShown());
    EXPECT_EQ (page.getPrompt()->getText().trimEnd(), clicked);
    page.getPrompt()->getEditor().setText ("Aardvark Brass");
    rig.answer (*page.getPrompt(), "OK");
    auto renamed = clickedRecord;
    Qor_Program program;
    program.CopyFrom (renamed);
    program.Rename ("Aardvark Brass");
    const int renamedIndex = recordHolding (store.getLibrary(), program.record);
    ASSERT_GE (renamedIndex, 0);
    EXPECT_EQ (recordHolding (store.getLibrary(), clickedRecord), -1);
    EXPECT_EQ (store.getSelectedRecord(), renamedIndex);
    EXPECT_EQ (shownName (page, store.getSelectedRow()), "Aardvark Brass");
    EXPECT_EQ (store.getSelectedRow(), store.getViewRowCount() - 1); // last in a reversed name order

    // DELETE takes out the program selected, none other.
    rig.clickRow (page.getList(), 3);
    const auto doomed = toByteArray (store.getLibrary().GET_ITEM (store.getView()[3]));
    rig.clickOn (*page.findButton (LibClass::deleteId));
    rig.answer (*page.getPrompt(), "OK");
    EXPECT_EQ (store.getLibrary().getCount(), 59);
    EXPECT_EQ (recordHolding (store.getLibrary(), doomed), -1);
    EXPECT_GE (recordHolding (store.getLibrary(), program.record), 0);

    // Undo brings it back into the searched, sorted view at its place by name.
    ASSERT_TRUE (rig.hub().history().undo());
    pumpMessages (20);
    EXPECT_EQ (store.getLibrary().getCount(), 60);
    const int back = recordHolding (store.getLibrary(), doomed);
    ASSERT_GE (back, 0);
    EXPECT_EQ (store.getView()[3], back);

    // A third click on the caption returns to library order, search kept.
    rig.clickAt (captions, (float) nameArea.getX() + 10.0f, 9.0f);
    EXPECT_EQ (store.getSortKey(), StsFile::SortKey::none);
    EXPECT_TRUE (std::is_sorted (store.getView().begin(), store.getView().end()));
    EXPECT_EQ (store.getView(), rig.expectedRows ("a"));

    // The preset slots never followed the library's order.
    EXPECT_NE (printableText (rig.hub().programBank->get_ProgramName (0)).trimEnd(), "Aardvark Brass");
}

TEST (LibrarySearch, NearDuplicateViewsGroupTheProgramsAndTheButtonsActOnThem)
{
    SearchRig rig;
    auto& page = *rig.page;
    auto& store = page.getLibrary();

    // Two sounds under other names, and one name with another sound.
    const auto twin = rig.programs[4];
    Qor_Program renamed;
    renamed.CopyFrom (twin);
    renamed.Rename ("Brass Twin");
    const auto otherName = rig.programs[12];
    const auto sameName = recordIn (2, "warm  PAD 59", 64); // as record 0's "Warm Pad 59"
    store.getLibrary().ADD_ITEM_ARR (renamed.record);
    store.getLibrary().ADD_ITEM_ARR (sameName);
    Qor_Program second;
    second.CopyFrom (otherName);
    second.Rename ("Second Name");
    store.getLibrary().ADD_ITEM_ARR (second.record);
    page.Action_CatCon (CatContainer::listAll);

    ASSERT_TRUE (rig.choose (page.getDuplicatesButton(), "Same Sound, Other Names"));
    EXPECT_EQ (page.getCaption(), "Same Sound, Other Names");
    EXPECT_EQ (store.getView(), (std::vector<int>{4, 60, 12, 62}));
    EXPECT_TRUE (store.startsGroup (2));
    EXPECT_FALSE (store.startsGroup (1));

    // The line between the groups is drawn where the second group begins.
    const auto image = snapshot (page.getList());
    const int lineY = 2 * ProgramRowList::rowHeight - 1;
    EXPECT_EQ (image.getPixelAt (150, lineY), juce::Colour (0xffcebdbd));
    EXPECT_NE (image.getPixelAt (150, ProgramRowList::rowHeight - 1), juce::Colour (0xffcebdbd));

    // The captions do not sort a view of groups.
    auto& captions = page.getListCaptions();
    rig.clickAt (captions, (float) captions.areaOf (StsFile::SortKey::name).getX() + 10.0f, 9.0f);
    EXPECT_EQ (store.getSortKey(), StsFile::SortKey::none);

    // DELETE on the last row removes that program; its group goes with it.
    rig.clickRow (page.getList(), 3);
    rig.clickOn (*page.findButton (LibClass::deleteId));
    rig.answer (*page.getPrompt(), "OK");
    EXPECT_EQ (recordHolding (store.getLibrary(), second.record), -1);
    EXPECT_EQ (store.getView(), (std::vector<int>{4, 60}));

    ASSERT_TRUE (rig.choose (page.getDuplicatesButton(), "Same Name, Other Sounds"));
    EXPECT_EQ (store.getView(), (std::vector<int>{0, 61}));

    // A search keeps the groups it finds a program of.
    rig.field().setSearch ("zzz");
    EXPECT_TRUE (store.getView().empty());
    rig.field().setSearch ("warm");
    EXPECT_EQ (store.getView(), (std::vector<int>{0, 61}));

    // LIST ALL leaves the groups for the library, searched.
    rig.clickOn (page.getCategories().getButton (CatContainer::listAll));
    EXPECT_EQ (store.getViewMode(), StsFile::viewAll);
    EXPECT_EQ (store.getView(), rig.expectedRows ("warm"));

    // CLEAR ALL while the search shows: nothing listed, nothing counted.
    rig.clickOn (*page.findButton (LibClass::clearAllId));
    rig.answer (*page.getPrompt(), "NO");
    EXPECT_EQ (store.getLibrary().getCount(), 0);
    EXPECT_EQ (page.getList().getNumRows(), 0);
    EXPECT_TRUE (page.getCategories().getLabel (0).getText().isEmpty());
    EXPECT_FALSE (page.getDuplicatesButton().isVisible());

    // Bank A imported while it shows: the programs found in it.
    ASSERT_TRUE (rig.choose (*page.findButton (LibClass::loadId), rig.hub().bankA->name));
    EXPECT_EQ (store.getLibrary().getCount(), programsPerBank);
    EXPECT_EQ (store.getView(), rig.expectedRows ("warm"));
}
