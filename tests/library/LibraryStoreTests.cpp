/*
 * Tests the store that holds 400-byte records in two lists: a staging list, filled from raw data
 * or a bank, and the library, which the staged records are merged into. A view maps visible rows
 * to library indexes, either for the whole library or for one category, and the selection is a row
 * of that view. Populate_Lib rebuilds the view, clears the selection and sends the category
 * counts, so it has to run after DistributeData and setFilterCategory. Listeners receive pairs of
 * numbers, and the tests compare the exact list of pairs to catch callbacks that are missing,
 * extra or out of order.
 */
#include "LibraryFixtures.h"

#include <library/StsFile.h>

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::libtest;

namespace
{
    using Calls = std::vector<std::pair<int, int>>;
    // The pair that a view rebuild sends to listeners. The other pair in these tests, 201 with a
    // number, carries a record index and not a row.
    const std::pair<int, int> countsSent{202, 100};

    // Copies the list out in its own order, so one comparison checks count, order and bytes
    // together.
    std::vector<juce::MemoryBlock> contents (const Lib_Prog_Obj& list)
    {
        std::vector<juce::MemoryBlock> result;

        for (int i = 0; i < list.getCount(); ++i)
            result.push_back (list.GET_ITEM (i));

        return result;
    }

    /** A store with one listener; the library holds the given records. */
    class LibraryStore : public ::testing::Test
    {
    protected:
        LibraryStore() { store.addListener (&listener); }

        // Loads the library directly, without staging. The view must be built afterwards, because
        // rows and selection refer to the view and not to the list itself.
        void fillLibrary (std::initializer_list<juce::MemoryBlock> records)
        {
            store.DistributeData (concat (records), 0);
            store.Populate_Lib (StsFile::viewAll);
            // Populate_Lib has just sent the counts; dropping them lets a test compare only the
            // callbacks it causes itself.
            listener.clicks.clear();
        }

        // Must stay declared before the store: members are constructed in declaration order, and
        // the store's initializer uses the chooser.
        ScriptedFileChooser chooser;
        StsFile store{chooser};
        RecordingListener listener;
    };
} // namespace

//==============================================================================
TEST_F (LibraryStore, StagingDropsRepeatsKeepingTheFirstInFileOrder)
{
    const auto a = makeRecord (1), b = makeRecord (2), c = makeRecord (3);

    // The offset 13 skips the 13 characters of the header text. The five whole records b, a, b, c,
    // a reduce to b, a, c, and the 13 bytes left at the end are too few for a record.
    store.m_DistributeData (concat ({text ("header-bytes!"), b, a, b, c, a, juce::MemoryBlock (13, true)}), 13);
    EXPECT_EQ (contents (store.getStaging()), (std::vector<juce::MemoryBlock>{b, a, c}));

    // Each staging starts empty; data without a whole record stages nothing.
    for (int size : {0, 12, 13, 412})
    {
        SCOPED_TRACE (size);
        // Puts one record into staging first, so the empty list checked below shows that the
        // second call cleared it.
        store.m_DistributeData (concat ({text ("header-bytes!"), a}), 13);
        // Sizes 0 and 12 end before the offset, 13 leaves nothing after it, and 412 leaves 399
        // bytes, one short of a record.
        store.m_DistributeData (juce::MemoryBlock ((size_t) size, true), 13);
        EXPECT_TRUE (store.getStaging().isEmpty());
    }

    EXPECT_TRUE (store.getLibrary().isEmpty());
}

TEST_F (LibraryStore, MergeAppendsOrReplacesAndKeepsTheStagedRecords)
{
    const auto a = makeRecord (1), b = makeRecord (2), c = makeRecord (3);

    struct Case
    {
        const char* label;
        bool append;
        std::vector<juce::MemoryBlock> expected;
    };

    // Records already in the library are not filtered out when appending.
    const Case cases[] = {
        {"append", true, {a, c, b, a}},
        {"replace", false, {b, a}},
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.label);
        fillLibrary ({a, c});
        // Selects a row so that the -1 expected below proves the merge cleared it. The last
        // argument is false, which keeps this call out of listener.clicks.
        store.setListIndex (1, false, false);
        // The second b is dropped here at staging, so the merge sees only b and a. Appending to a,
        // c therefore gives a, c, b, a: the repeat of a stays, since only staging filters in this
        // path.
        store.m_DistributeData (concat ({b, a, b}), 0);

        store.from_m_Lib_to_LIB (k.append);

        EXPECT_EQ (contents (store.getLibrary()), k.expected);
        EXPECT_EQ (contents (store.getStaging()), (std::vector<juce::MemoryBlock>{b, a}));
        EXPECT_EQ (store.getViewMode(), StsFile::viewAll);
        EXPECT_EQ (store.getViewRowCount(), (int) k.expected.size());
        EXPECT_EQ (store.getSelectedRow(), -1);
        // One merge rebuilds the view once, so the counts arrive once and no selection is
        // reported.
        EXPECT_EQ (listener.clicks, Calls{countsSent});
    }
}

TEST_F (LibraryStore, MergeOfNothingChangesNothing)
{
    fillLibrary ({makeRecord (1)});
    store.setListIndex (0, false, false);
    store.m_DistributeData ({}, 0);

    // False asks for a replace, yet an empty staging list must not wipe the library. The selection
    // and the listeners stay untouched too.
    store.from_m_Lib_to_LIB (false);

    EXPECT_EQ (store.getLibrary().getCount(), 1);
    EXPECT_EQ (store.getSelectedRow(), 0);
    EXPECT_TRUE (listener.clicks.empty());
}

TEST_F (LibraryStore, BankStagingReadsSlotsZeroFilled)
{
    Bank_Program bank;
    // Three records fill slots 0 to 2, and slot 2 repeats slot 0, so it adds nothing to staging.
    bank.bank = toByteArray (concat ({makeRecord (1), makeRecord (2), makeRecord (1)}));

    // Slots 3 and 4 are past the bank's data: two zero records, staged once.
    store.Add_From_Bank (&bank, 5);
    EXPECT_EQ (contents (store.getStaging()),
               (std::vector<juce::MemoryBlock>{makeRecord (1), makeRecord (2), juce::MemoryBlock (400, true)}));

    bank.InitializeMe();
    bank.SetDataM (127, makeRecord (5));
    store.Add_From_Bank (&bank, 1000);
    // Of the 1000 slots asked for, slot 127 gives one record and the remaining ones must all
    // collapse into a single other record, which comes first because slot 0 is read first.
    EXPECT_EQ (store.getStaging().getCount(), 2);
    EXPECT_EQ (store.getStaging().GET_ITEM (1), makeRecord (5));

    // A null bank still clears staging, which held two records until now.
    store.Add_From_Bank (nullptr, 5);
    EXPECT_TRUE (store.getStaging().isEmpty());
}

//==============================================================================
TEST_F (LibraryStore, ViewFiltersByCategoryInLibraryOrderAndCounts)
{
    fillLibrary ({makeRecord (1, 4), makeRecord (2, 0), makeRecord (3, 4), makeRecord (4, 29), makeRecord (5, 30),
                  makeRecord (6, 255)});
    // Gives Populate_Lib a selection to clear; without it the -1 checks below would pass on a
    // fresh store.
    store.setListIndex (2, true, false);

    store.setFilterCategory (4);
    store.Populate_Lib (StsFile::viewOneCategory);
    // The view stores library indexes: the two records of category 4 sit at 0 and 2.
    EXPECT_EQ (store.getView(), (std::vector<int>{0, 2}));
    EXPECT_EQ (store.getSelectedRow(), -1);
    EXPECT_EQ (store.getSelectedRecord(), -1);
    EXPECT_EQ (store.getTopRow(), 0);

    // Counters cover category numbers 0..29; larger category bytes count nowhere.
    const std::pair<int, int> expectedCounts[] = {{0, 1}, {4, 2}, {29, 1}, {1, 0}, {30, 0}, {255, 0}};

    // The counts cover the whole library and not the filtered view: category 0 counts 1 although
    // only category 4 is shown.
    for (auto [category, count] : expectedCounts)
        EXPECT_EQ (store.getCategoryCount (category), count) << category;

    store.setFilterCategory (7);
    store.Populate_Lib (StsFile::viewOneCategory);
    EXPECT_TRUE (store.getView().empty());
    // With no rows in the view even row 0 is out of range, so nothing is selected and, despite the
    // true, nothing is reported.
    store.setListIndex (0, false, true);
    EXPECT_EQ (store.getSelectedRow(), -1);

    store.Populate_Lib (5); // any mode but 1 shows everything
    EXPECT_EQ (store.getView(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // One entry for each of the three Populate_Lib calls.
    EXPECT_EQ (listener.clicks, (Calls{countsSent, countsSent, countsSent}));
}

TEST_F (LibraryStore, SelectionScrollsWithinTheRowsAndReportsTheRecord)
{
    juce::MemoryBlock all;

    // Record i gets category i % 2, so category 1 holds the odd indexes. The filtered part at the
    // end relies on this.
    for (int i = 0; i < 20; ++i)
        all.append (makeRecord (i, i % 2).getData(), 400);

    store.DistributeData (all, 0);
    store.Populate_Lib (StsFile::viewAll);
    listener.clicks.clear();

    struct Case
    {
        int row;
        int expectedTopRow;
    };

    // 20 rows, 15 visible: the top row stops at 5.
    for (auto [row, top] : {Case{3, 3}, {18, 5}, {19, 5}, {0, 0}})
    {
        // The selected row becomes the top row until the last page is reached: row 3 gives 3,
        // while 18 and 19 give 20 - 15 = 5.
        store.setListIndex (row, true, false);
        EXPECT_EQ (store.getTopRow(), top) << row;
        EXPECT_EQ (store.getScrollPosition(), top) << row;
    }

    // Out-of-range rows leave the selection alone.
    store.setListIndex (7, false, false);

    for (int row : {-1, 20})
        store.setListIndex (row, true, true);

    EXPECT_EQ (store.getSelectedRow(), 7);
    EXPECT_TRUE (listener.clicks.empty());

    // In a filtered view the row and the record index differ.
    store.setFilterCategory (1);
    store.Populate_Lib (StsFile::viewOneCategory);
    listener.clicks.clear();
    // Category 1 shows records 1, 3, 5 and so on up to 19, so row 9 is record 2 * 9 + 1 = 19. Its
    // ten rows fit into the 15 visible ones, so the top row stays 0.
    store.setListIndex (9, true, true);
    EXPECT_EQ (store.getSelectedRecord(), 19);
    EXPECT_EQ (store.getTopRow(), 0);
    EXPECT_EQ (listener.clicks, (Calls{{201, 19}}));
}

//==============================================================================
TEST_F (LibraryStore, AddItemRenamesAddsAndSelectsTheNewRow)
{
    fillLibrary ({makeRecord (1), makeRecord (2)});

    store.addItem ("A name longer than sixteen", makeRecord (3, 6, "Whatever"));

    ASSERT_EQ (store.getLibrary().getCount(), 3);
    // The name passed to addItem replaces the one in the record and is cut to 16 characters.
    EXPECT_EQ (store.getLibrary().GET_ITEM (2), makeRecord (3, 6, "A name longer th"));
    EXPECT_EQ (store.getSelectedRow(), 2);
    EXPECT_EQ (store.getSelectedRecord(), 2);
    // The counts come before the selection, because the view is rebuilt before the new row can be
    // found in it.
    EXPECT_EQ (listener.clicks, (Calls{countsSent, {201, 2}}));
}

TEST_F (LibraryStore, AddItemOfAHeldRecordSelectsThatRecordNotTheLastRow)
{
    fillLibrary ({makeRecord (1, 0, "Kept"), makeRecord (2)});

    // The renaming happens before the search for a duplicate. Once named "Kept" the record equals
    // record 0, so that one is selected and nothing is added.
    store.addItem ("Kept", makeRecord (1, 0, "Other name"));

    EXPECT_EQ (store.getLibrary().getCount(), 2);
    EXPECT_EQ (store.getSelectedRecord(), 0);
    EXPECT_EQ (listener.clicks, (Calls{countsSent, {201, 0}}));
}

TEST_F (LibraryStore, AddItemInACategoryViewSelectsOnlyWhenTheCategoryIsShown)
{
    fillLibrary ({makeRecord (1, 2), makeRecord (2, 5)});
    store.setFilterCategory (2);
    store.Populate_Lib (StsFile::viewOneCategory);
    listener.clicks.clear();

    // Category 5 is not shown, so the record joins the library at index 2 but has no row to
    // select, and only the counts are sent.
    store.addItem ("Elsewhere", makeRecord (3, 5));
    EXPECT_EQ (store.getLibrary().getCount(), 3);
    EXPECT_EQ (store.getView(), (std::vector<int>{0}));
    EXPECT_EQ (store.getSelectedRow(), -1);
    EXPECT_EQ (listener.clicks, Calls{countsSent});

    listener.clicks.clear();
    store.addItem ("Here", makeRecord (4, 2));
    EXPECT_EQ (store.getView(), (std::vector<int>{0, 3}));
    EXPECT_EQ (store.getSelectedRow(), 1);
    // The callback carries the record index 3, although the selected row is 1.
    EXPECT_EQ (listener.clicks, (Calls{countsSent, {201, 3}}));
}

TEST_F (LibraryStore, AddItemIgnoresARecordOfTheWrongSize)
{
    fillLibrary ({makeRecord (1)});

    // 399 and 401 lie one byte to either side of the accepted size of 400.
    for (size_t size : {0, 399, 401})
        store.addItem ("Odd", juce::MemoryBlock (size, true));

    EXPECT_EQ (store.getLibrary().getCount(), 1);
    EXPECT_TRUE (listener.clicks.empty());
}

TEST_F (LibraryStore, RemoveItemNeedsAValidSelection)
{
    fillLibrary ({makeRecord (1, 3), makeRecord (2, 0), makeRecord (3, 3)});

    // Nothing has been selected yet, so there is nothing to remove.
    store.removeItem();
    EXPECT_EQ (store.getLibrary().getCount(), 3);

    store.setListIndex (1, false, false);
    store.removeItem();
    EXPECT_EQ (contents (store.getLibrary()), (std::vector<juce::MemoryBlock>{makeRecord (1, 3), makeRecord (3, 3)}));
    EXPECT_EQ (store.getSelectedRow(), -1);

    // A selection left pointing past the library (the library changed under it) removes nothing.
    store.setListIndex (1, false, false);
    // Changes the list behind the store's back: the view is not rebuilt, and the selected row
    // still leads to record 1 when only record 0 is left.
    store.getLibrary().REMOVE (1);
    store.removeItem();
    EXPECT_EQ (store.getLibrary().getCount(), 1);
}

TEST_F (LibraryStore, RemovingTheLastRecordOfAFilteredViewStillSendsTheCounts)
{
    fillLibrary ({makeRecord (1, 0), makeRecord (2, 8)});
    store.setFilterCategory (8);
    store.Populate_Lib (StsFile::viewOneCategory);
    // Row 0 of this view is record 1, the only one in category 8.
    store.setListIndex (0, false, false);
    listener.clicks.clear();

    store.removeItem();

    EXPECT_TRUE (store.getView().empty());
    // The store stays in the category view even though it is now empty; it does not fall back to
    // showing everything.
    EXPECT_EQ (store.getViewMode(), StsFile::viewOneCategory);
    EXPECT_EQ (store.getCategoryCount (8), 0);
    EXPECT_EQ (store.getCategoryCount (0), 1);
    EXPECT_EQ (listener.clicks, Calls{countsSent});
}

TEST_F (LibraryStore, RenamedRecordsKeepTheDuplicateRuleRight)
{
    fillLibrary ({makeRecord (1, 0, "First"), makeRecord (1, 0, "Second")});

    // Now both records are identical and none is called "Second". The duplicate check must see the
    // bytes as they are after the rename, so "Second" is added below while "First" is refused.
    store.getLibrary().RENAME (1, "First");
    store.addItem ("Second", makeRecord (1, 0, "x"));
    store.addItem ("First", makeRecord (1, 0, "x"));
    EXPECT_EQ (contents (store.getLibrary()),
               (std::vector<juce::MemoryBlock>{makeRecord (1, 0, "First"), makeRecord (1, 0, "First"),
                                               makeRecord (1, 0, "Second")}));

    // A changed category makes a different record too: the "Second" at index 2 no longer equals
    // one of category 0, so the next call adds a fourth record.
    store.getLibrary().SETCAT (2, 4);
    store.addItem ("Second", makeRecord (1, 0, "x"));
    EXPECT_EQ (store.getLibrary().getCount(), 4);
}

//==============================================================================
TEST_F (LibraryStore, ListenersAreCalledNewestFirstAndCanLeave)
{
    RecordingListener second;
    std::vector<const StsFileListener*> order;

    struct Ordering final : public StsFileListener
    {
        Ordering (std::vector<const StsFileListener*>& o, StsFile& s, bool leave) : log (o), store (s), leaves (leave)
        {
        }

        void Action_LibClick (int, int) override
        {
            // Logs before leaving. The removal below happens inside the store's own callback loop,
            // which must go on to the older listeners after its list has shrunk.
            log.push_back (this);

            if (leaves)
                store.removeListener (this);
        }

        void Action_LibDblClick (int, int) override {}

        std::vector<const StsFileListener*>& log;
        StsFile& store;
        bool leaves;
    };

    Ordering older (order, store, false), newer (order, store, true);
    store.addListener (&older);
    store.addListener (&newer);

    store.setAllCategories();
    store.setAllCategories();
    // The first call reaches newer, which then leaves, and older; the second reaches only older.
    EXPECT_EQ (order, (std::vector<const StsFileListener*>{&newer, &older, &older}));

    store.removeListener (&older);
    fillLibrary ({makeRecord (1)});
    store.setListIndex (0, false, true);
    store.sendDoubleClick();
    // Still the three entries from before: neither removed listener heard the new counts or the
    // selection.
    EXPECT_EQ (order.size(), 3u);
    EXPECT_EQ (listener.doubleClicks, (Calls{{201, 0}}));
}
