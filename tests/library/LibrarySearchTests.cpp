// The library's search, sort and near-duplicate views against a generated
// library, each compared with a brute-force reference computed here from the
// names the list shows; and the index behind them after every kind of change,
// an undo and a redo included.

#include "LibraryFixtures.h"

#include <data/PrintableText.h>
#include <device/EditHistory.h>
#include <device/MidiCntrState.h>
#include <device/VirtualMidiBackend.h>
#include <library/StsFile.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

using namespace korvane;
using namespace korvane::libtest;

namespace
{
    // The generator picks from this list with pick (20), so the number there must change with the
    // number of words. The mixed case, such as "Brass" beside "brass", makes searches and sorts
    // depend on case folding.
    const char* const words[] = {"Brass", "brass",   "Pad",   "Warm",  "Slow", "Attack", "Lead",
                                 "Bass",  "Strings", "Glass", "Keys",  "HORN", "Soft",   "Bright",
                                 "Sweep", "Pluck",   "Choir", "Organ", "Bell", "Drone"};

    // The name field is bytes 184 to 199. Longer names are cut at 16 characters and shorter ones
    // filled with blanks; there is no terminator.
    void setName (unsigned char* record, const std::string& name)
    {
        for (int j = 0; j < 16; ++j)
            record[184 + j] = (unsigned char) (j < (int) name.size() ? name[(size_t) j] : ' ');
    }

    /** n records: names of one to three words from the list (mixed case,
        some with double blanks or a leading blank), and planted near
        duplicates of both kinds, exact copies and names with bytes the list
        cannot show. */
    juce::MemoryBlock generatedLibrary (int n, unsigned seed = 24)
    {
        // The fixed seed repeats the same library from run to run, so a failure can be reproduced.
        // Tests that bring in further records pass another seed to get different ones.
        std::mt19937 random (seed);
        const auto pick = [&random] (int below) { return (int) (random() % (unsigned) below); };
        juce::MemoryBlock data ((size_t) n * 400, true);
        auto* bytes = static_cast<unsigned char*> (data.getData());

        for (int i = 0; i < n; ++i)
        {
            auto* record = bytes + (size_t) i * 400;
            // Points at a record from 0 to i - 1, which is already complete. For i = 0 the jmax
            // avoids a modulo by zero and gives the record itself, which is why the first record
            // skips the planting below.
            auto* earlier = bytes + (size_t) pick (juce::jmax (1, i)) * 400;

            for (int b = 0; b < 400; ++b)
                record[b] = (unsigned char) pick (128);
            record[117] = (unsigned char) pick (27); // 26 is beyond the named categories

            std::string name = pick (20) == 0 ? " " : "";
            for (int w = 0, words_ = 1 + pick (3); w < words_; ++w)
                name += std::string (w > 0 ? (pick (5) == 0 ? "  " : " ") : "") + words[pick (20)];
            // Three words can be longer than the field: "Strings Strings Strings" has 23
            // characters and is cut after the 16th, a blank.
            setName (record, name.substr (0, 16));

            if (i == 0)
                continue;
            // The order of the branches decides when two divisors fit: record 391 is 17 * 23 and
            // becomes a renamed copy, not a respelled name.
            if (i % 17 == 0) // the same sound under another name and category
            {
                std::memcpy (record, earlier, 400);
                setName (record, "Copy " + std::to_string (i));
                record[117] = (unsigned char) pick (26);
            }
            else if (i % 23 == 0) // the same name in other letters and blanks, another sound
            {
                // Upper-casing every other position turns "Warm Pad" into "WaRm PAd". Both fold to
                // one name, while the remaining bytes stay as drawn, so the sounds differ.
                for (int j = 0; j < 16; ++j)
                {
                    const auto c = (char) earlier[184 + j];
                    record[184 + j] = (unsigned char) (j % 2 == 0 ? juce::CharacterFunctions::toUpperCase (c) : c);
                }
            }
            else if (i % 29 == 0) // an exact copy, as a merge appends
                std::memcpy (record, earlier, 400);
            else if (i % 31 == 0) // bytes the list shows as 'A' and '?'
            {
                // Name positions 1 to 4 get the codes 7, 200, 127 and 0, all outside the printable
                // range of 32 to 126.
                record[185] = 0x07;
                record[186] = 0xC8;
                record[187] = 127;
                record[188] = 0;
            }
            else if (i % 37 == 0) // one sound and name, another category
            {
                std::memcpy (record, earlier, 400);
                // The result always differs from the source: 25 wraps to 0, and 26 becomes 1.
                // Without a difference this would be an exact copy, which forms no group by
                // itself.
                record[117] = (unsigned char) ((earlier[117] + 1) % 26);
            }
        }
        return data;
    }

    //==============================================================================
    // The reference: names as the list shows them, folded by the search rule
    // with plain string functions, compared record by record.
    std::string folded (juce::String text)
    {
        text = text.toLowerCase();
        // One pass is not enough for longer runs: four blanks become two, and the second pass
        // makes them one.
        while (text.contains ("  "))
            text = text.replace ("  ", " ");
        // Trims the end and keeps a leading blank. So "pad  " searches for "pad", while " brass"
        // finds "Warm Brass" but not a name that begins with "Brass".
        return text.trimCharactersAtEnd (" ").toStdString();
    }

    std::string shownName (const Lib_Prog_Obj& library, int i)
    {
        // The bytes are made printable before folding, so a search for "?" also finds names where
        // that character stands in for a byte that cannot be shown.
        return folded (printableText (library.NAME (i)));
    }

    bool referenceMatches (const Lib_Prog_Obj& library, int i, const juce::String& typed)
    {
        // Tests the text as typed, before folding could trim or change it. One character outside
        // 32 to 126, such as the tab in "pad\t", means no record matches.
        for (auto p = typed.getCharPointer(); !p.isEmpty();)
            if (const auto c = p.getAndAdvance(); c < 32 || c > 126)
                return false;
        // An empty search is found at position 0 of any name, so it matches the whole library.
        return shownName (library, i).find (folded (typed)) != std::string::npos;
    }

    struct View
    {
        int mode, category;
        StsFile::SortKey key;
        bool descending;
    };

    std::vector<int> referenceView (const Lib_Prog_Obj& library, const juce::String& typed, const View& v)
    {
        std::vector<int> rows;
        // Rows are collected in library order, which the stable sorts below keep for records with
        // equal keys.
        for (int i = 0; i < library.getCount(); ++i)
            if ((v.mode == StsFile::viewAll || library.CAT (i) == v.category) && referenceMatches (library, i, typed))
                rows.push_back (i);

        if (v.key == StsFile::SortKey::name)
            std::stable_sort (rows.begin(), rows.end(),
                              [&] (int a, int b) { return shownName (library, a) < shownName (library, b); });
        else if (v.key == StsFile::SortKey::category)
            std::stable_sort (rows.begin(), rows.end(),
                              [&] (int a, int b) { return library.CAT (a) < library.CAT (b); });
        // Reversing the finished list also reverses ties: if records 3 and 8 share a name they are
        // listed 3, 8 ascending and 8, 3 descending. A sort with a reversed comparison would leave
        // them at 3, 8.
        if (v.descending)
            std::reverse (rows.begin(), rows.end());
        return rows;
    }

    std::string soundOf (const Lib_Prog_Obj& library, int i)
    {
        const auto record = library.GET_ITEM (i);
        // The length is given because a record may hold zero bytes, which would otherwise end the
        // string early.
        std::string sound (static_cast<const char*> (record.getData()), 400);
        // Blanking the category and the 16 name bytes leaves what counts as the sound, so a record
        // and its renamed "Copy 17" get equal keys.
        sound[117] = 0;
        std::fill (sound.begin() + 184, sound.begin() + 200, '\0');
        return sound;
    }

    /** Groups of records with one key, where two of a group differ, groups in
        the order of their first record; the rows and where groups start. */
    std::pair<std::vector<int>, std::vector<bool>> referenceGroups (const Lib_Prog_Obj& library, bool bySound,
                                                                    const juce::String& typed)
    {
        // The map orders by key, which is not the order wanted, so the groups are sorted again at
        // the end. Within a group the record numbers are already ascending.
        std::map<std::string, std::vector<int>> byKey;
        for (int i = 0; i < library.getCount(); ++i)
            byKey[bySound ? soundOf (library, i) : shownName (library, i)].push_back (i);

        std::vector<std::vector<int>> groups;
        for (auto& [key, members] : byKey)
        {
            // Compares all 400 bytes. Two identical records count as one here and form no group,
            // but if a third differs in name or category, all three are listed.
            std::set<std::string> distinct;
            bool found = false;
            for (const int r : members)
            {
                const auto record = library.GET_ITEM (r);
                distinct.insert (std::string (static_cast<const char*> (record.getData()), 400));
                // One matching member is enough to show its whole group, including members whose
                // own names do not match the search.
                found = found || referenceMatches (library, r, typed);
            }
            if (distinct.size() > 1 && found)
                groups.push_back (members);
        }
        // Vectors compare by their first element, and no record is in two groups, so this orders
        // the groups by their first record.
        std::sort (groups.begin(), groups.end());

        std::pair<std::vector<int>, std::vector<bool>> rows;
        for (const auto& g : groups)
            for (size_t k = 0; k < g.size(); ++k)
            {
                // Must come before the row is added, since it asks whether any row exists yet. The
                // groups {2, 9} and {5, 7} give the rows 2, 9, 5, 7 with a start at 5 alone; the
                // first group is not marked.
                rows.second.push_back (k == 0 && !rows.first.empty());
                rows.first.push_back (g[k]);
            }
        return rows;
    }

    std::vector<bool> groupStarts (const StsFile& store)
    {
        std::vector<bool> starts;
        for (int row = 0; row < store.getViewRowCount(); ++row)
            starts.push_back (store.startsGroup (row));
        return starts;
    }

    /** Whether the index holds what a fresh one built from the records would. */
    ::testing::AssertionResult indexIsFresh (const Lib_Prog_Obj& library)
    {
        const auto& index = library.searchIndex();
        // Compared first, because the loop below reads one index entry for each record.
        if (index.size() != library.getCount())
            return ::testing::AssertionFailure() << index.size() << " entries for " << library.getCount() << " records";

        for (int i = 0; i < library.getCount(); ++i)
        {
            const auto record = library.GET_ITEM (i);
            const auto fresh = LibraryIndex::entryOf (static_cast<const unsigned char*> (record.getData()));
            const auto& held = index[i];
            // Comparing with a fresh entry finds stale data but would miss a mistake in entryOf
            // itself, so the held name is also checked against the separately computed reference.
            if (held.sound != fresh.sound || held.name != fresh.name || held.length != fresh.length ||
                held.category != fresh.category ||
                std::string (held.name.data(), held.length) != shownName (library, i))
                return ::testing::AssertionFailure() << "entry " << i << " is out of date";
        }
        return ::testing::AssertionSuccess();
    }

    std::array<int, 30> referenceCounts (const Lib_Prog_Obj& library, const juce::String& typed)
    {
        // The counts depend on the search alone, not on the mode or the chosen category, so they
        // hold for each view in these tests. Categories of 30 and above have no slot and are
        // skipped.
        std::array<int, 30> counts{};
        for (int i = 0; i < library.getCount(); ++i)
            if (library.CAT (i) < 30 && referenceMatches (library, i, typed))
                ++counts[(size_t) library.CAT (i)];
        return counts;
    }

    std::array<int, 30> countsOf (const StsFile& store)
    {
        std::array<int, 30> counts{};
        for (int c = 0; c < 30; ++c)
            counts[(size_t) c] = store.getCategoryCount (c);
        return counts;
    }

    struct SearchStore : public ::testing::Test
    {
        SearchStore()
        {
            // 2000 records make 800,000 bytes. Each test gets its own fixture, so changes made to
            // the library in one do not reach the next.
            store.DistributeData (generatedLibrary (2000), 0);
            store.Populate_Lib (StsFile::viewAll);
        }

        Lib_Prog_Obj& library() { return store.getLibrary(); }

        /** The store's view for this search and view equals the reference's. */
        void expectView (const juce::String& typed, const View& v)
        {
            // The search, sort and category are set before Populate_Lib, which sets the mode, and
            // the view is read after that.
            store.setSearch (typed);
            store.setSort (v.key, v.descending);
            store.setFilterCategory (v.category);
            store.Populate_Lib (v.mode);
            EXPECT_EQ (store.getView(), referenceView (library(), typed, v));
            EXPECT_EQ (countsOf (store), referenceCounts (library(), typed));
        }

        ScriptedFileChooser chooser;
        StsFile store{chooser};
    };

    // The entries cover case, runs of blanks, a leading blank, replaced bytes, texts too long to
    // fit in a name and characters that a name cannot show. With the eight views below they make
    // 120 combinations.
    const juce::String searches[] = {"",
                                     "brass",
                                     "BRASS",
                                     "pad  ",
                                     "warm   pad",
                                     " brass",
                                     "a",
                                     "?",
                                     "aaa",
                                     "copy 1",
                                     "glass keys",
                                     "Strings Strings!",  // 16 characters that no name holds
                                     "brass brass brass", // longer than a name
                                     juce::String::fromUTF8 ("p\xc3\xa9"),
                                     "pad\t"};
} // namespace

//==============================================================================
TEST_F (SearchStore, EverySearchSortAndCategoryEqualsTheReference)
{
    using Key = StsFile::SortKey;
    // Category 3 stands beside the view of all records, whose category value is ignored, and 26
    // checks a category beyond the named ones.
    const View views[] = {
        {StsFile::viewAll, 0, Key::none, false},        {StsFile::viewAll, 0, Key::name, false},
        {StsFile::viewAll, 0, Key::name, true},         {StsFile::viewAll, 0, Key::category, false},
        {StsFile::viewAll, 0, Key::category, true},     {StsFile::viewOneCategory, 3, Key::none, false},
        {StsFile::viewOneCategory, 0, Key::name, true}, {StsFile::viewOneCategory, 26, Key::none, false}};

    for (const auto& typed : searches)
        for (const auto& v : views)
        {
            SCOPED_TRACE (("search \"" + typed + "\" mode " + juce::String (v.mode) + " sort " +
                           juce::String ((int) v.key) + (v.descending ? " reversed" : ""))
                              .toStdString());
            expectView (typed, v);
        }

    // The generated names do hold what the searches look for.
    store.setSearch ("brass");
    store.setSort (Key::none, false);
    store.Populate_Lib (StsFile::viewAll);
    // Guards against agreement by accident: if the generator stopped producing such names, store
    // and reference would both return empty lists and still be equal.
    EXPECT_GT (store.getViewRowCount(), 50);
    EXPECT_LT (store.getViewRowCount(), library().getCount());
}

TEST_F (SearchStore, SixteenCharactersOfAnyCodeFindWhatTheListShows)
{
    std::mt19937 random (7);
    for (int round = 0; round < 200; ++round)
    {
        juce::String typed;
        // Even rounds draw codes 1 to 255 and odd rounds 1 to 0x2fff. Starting at 1 keeps out the
        // zero that would end the string.
        for (int c = 0; c < 16; ++c)
            typed += (juce::juce_wchar) (1 + random() % (round % 2 == 0 ? 255u : 0x2fffu));
        // The appended code is 127, just above the printable range, so in these 50 rounds the
        // reference expects no match whatever characters were kept.
        if (round % 4 == 1) // mostly what names hold, with a stray byte
            typed = typed.retainCharacters ("abglrsw ") + "\x7f";
        SCOPED_TRACE (typed.toStdString());
        expectView (typed, {StsFile::viewAll, 0, StsFile::SortKey::name, false});
    }
}

TEST_F (SearchStore, NearDuplicateViewsListTheGroupsOfTheReference)
{
    for (const bool bySound : {true, false})
        for (const juce::String typed : {"", "copy", "brass", "nothing at all"})
        {
            SCOPED_TRACE ((bySound ? "same sound, search \"" : "same name, search \"") + typed.toStdString() + "\"");
            store.setSearch (typed);
            // A descending name sort is set on purpose: the reference groups take no sort key, so
            // a view that obeyed the sort would differ.
            store.setSort (StsFile::SortKey::name, true); // the groups keep their order
            store.Populate_Lib (bySound ? StsFile::viewSameSound : StsFile::viewSameName);
            const auto expected = referenceGroups (library(), bySound, typed);
            EXPECT_EQ (store.getView(), expected.first);
            EXPECT_EQ (groupStarts (store), expected.second);
            // The counts stay those of records that match by themselves, although the groups also
            // list members that do not match.
            EXPECT_EQ (countsOf (store), referenceCounts (library(), typed));
            // The first group carries no mark, so more than 20 marks mean at least 22 groups.
            if (typed.isEmpty())
                EXPECT_GT (std::count (expected.second.begin(), expected.second.end(), true), 20);
        }
}

TEST_F (SearchStore, TheSelectionFollowsTheRecordAcrossSearchesAndSorts)
{
    store.setSearch ("brass");
    store.refreshView();
    ASSERT_GT (store.getViewRowCount(), 3);
    // Selects by row, while getSelectedRecord returns the position in the library. The two differ
    // as soon as a search hides records.
    store.setListIndex (3, false, false);
    const int record = store.getSelectedRecord();

    store.setSort (StsFile::SortKey::name, true);
    store.refreshView();
    EXPECT_EQ (store.getSelectedRecord(), record);
    // Looks the record up through its new row, so a selection that kept the record number but
    // pointed at the wrong row would fail.
    EXPECT_EQ (store.getView()[(size_t) store.getSelectedRow()], record);

    // A search that no longer finds it leaves nothing selected.
    store.setSearch ("zzz");
    store.refreshView();
    EXPECT_EQ (store.getSelectedRow(), -1);
    EXPECT_FALSE (store.hasValidSelection());
}

TEST_F (SearchStore, TheIndexFollowsEveryChangeOfTheLibrary)
{
    ASSERT_TRUE (indexIsFresh (library()));
    std::mt19937 random (3);
    // The changes run in this order on one library, each starting from what the one before left.
    // The removal at 700 needs a large library, and the last entry needs the clear before it.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"add", [&] { library().ADD_ITEM (makeRecord (9001, 4, "New  BRASS")); }},
        {"add a copy (refused)", [&] { library().ADD_ITEM (library().GET_ITEM (5)); }},
        {"remove the first", [&] { library().REMOVE (0); }},
        {"remove in the middle", [&] { library().REMOVE (700); }},
        {"remove the last", [&] { library().REMOVE (library().getCount() - 1); }},
        {"rename", [&] { library().RENAME (10, "Renamed Brass"); }},
        {"category", [&] { library().SETCAT (11, 300); }},
        {"merge",
         [&]
         {
             // Staging is filled first and then merged, so records from another seed reach the
             // library in one step rather than through single adds.
             store.m_DistributeData (generatedLibrary (300, 5), 0);
             store.from_m_Lib_to_LIB (true);
         }},
        {"import", [&] { library().IMPORT_DATA (generatedLibrary (500, 6), 0); }},
        {"splice",
         [&] {
             library().splice (20, 3, concat ({makeRecord (1, 2, "Spliced"), makeRecord (2, 2, "Two")}));
         }},
        {"clear", [&] { library().clear(); }},
        {"add to empty", [&] { library().ADD_ITEM (makeRecord (3, 1, "Only One")); }},
    };

    for (const auto& [name, change] : changes)
    {
        SCOPED_TRACE (name);
        library().searchIndex(); // an index in use is changed in step, not rebuilt
        change();
        // Checked before the view, so that a wrong entry is reported as such and not just as a
        // list that differs.
        EXPECT_TRUE (indexIsFresh (library()));
        expectView ("brass", {StsFile::viewAll, 0, StsFile::SortKey::name, false});
    }
}

TEST_F (SearchStore, AnUndoAndRedoOfALibraryChangeKeepTheIndexRight)
{
    VirtualMidiBackend backend;
    MidiCntrState hub (backend);
    auto& history = hub.history();
    // Undo and redo change the library through the history, not through the store. This callback
    // rebuilds the view afterwards; without it the view would still show the rows from before.
    history.attachLibrary (library(), [this] (int) { store.refreshView(); });

    store.setSearch ("brass");
    store.setSort (StsFile::SortKey::name, false);
    store.Populate_Lib (StsFile::viewAll);
    // Row 1 is about to be deleted, and more than two rows ensure that matching records remain for
    // the comparison.
    ASSERT_GT (store.getViewRowCount(), 2);

    // DELETE of the second row found, as the page records it.
    store.setListIndex (1, false, false);
    const int record = store.getSelectedRecord();
    // The entry is opened while the record is still in the library and recorded once the delete is
    // done. It takes the record number, not the row, because the history works on the library and
    // knows nothing of the search.
    auto entry = history.beginLibraryChange (record, 1);
    store.removeItem();
    history.recordLibraryChange ("Delete", std::move (entry), 0);

    // Does not refresh the view itself, so it also proves that the delete, the undo and the redo
    // each left the view up to date.
    const auto check = [&] (const char* when)
    {
        SCOPED_TRACE (when);
        EXPECT_TRUE (indexIsFresh (library()));
        EXPECT_EQ (store.getView(),
                   referenceView (library(), "brass", {StsFile::viewAll, 0, StsFile::SortKey::name, false}));
        EXPECT_EQ (countsOf (store), referenceCounts (library(), "brass"));
    };
    check ("after the delete");
    ASSERT_TRUE (history.undo());
    check ("after the undo");
    ASSERT_TRUE (history.redo());
    check ("after the redo");
    // The hub is local to this test while the library belongs to the fixture, so the two are
    // separated while both still exist.
    history.detachLibrary (library());
}

TEST_F (SearchStore, ASearchOutlivesAnImportAndAnEmptiedLibrary)
{
    store.setSearch ("pad");
    store.refreshView();
    ASSERT_GT (store.getViewRowCount(), 0);

    // A bank file staged and merged while the search shows.
    store.m_DistributeData (generatedLibrary (128, 11), 0);
    ASSERT_TRUE (store.from_m_Lib_to_LIB (false));
    // The search text was set before the import and is not set again, so equality here shows that
    // it is still applied.
    EXPECT_EQ (store.getView(), referenceView (library(), "pad", {StsFile::viewAll, 0, StsFile::SortKey::none, false}));
    // Passing false replaced the library instead of adding to it. The count comes from staging and
    // not from the 128 generated records, since some of those are exact copies.
    EXPECT_EQ (library().getCount(), store.getStaging().getCount());

    // Empties the library behind the store's back, so the view follows with the next Populate_Lib.
    library().clear();
    // A group view over no records is tried first, since it takes a different path from the plain
    // list.
    store.Populate_Lib (StsFile::viewSameName);
    EXPECT_TRUE (store.getView().empty());
    store.Populate_Lib (StsFile::viewAll);
    EXPECT_TRUE (store.getView().empty());
    EXPECT_EQ (countsOf (store), (std::array<int, 30>{}));
    // Row 0 does not exist in an empty view, so asking for it must not leave a selection.
    store.setListIndex (0, true, true);
    EXPECT_FALSE (store.hasValidSelection());
}
