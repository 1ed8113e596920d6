/*
 * Checks the list of 400-byte program records held by Lib_Prog_Obj, in which byte 117 is the
 * category and bytes 184 to 199 are the name. The tests build records with known contents, change
 * the list through its public calls and compare whole records byte for byte. Single adds refuse a
 * record that is already there, while import, append and splice keep repeats; the look-up by
 * contents has to stay right after each of them. The last tests cover how names and categories are
 * turned into bytes and back.
 */
#include "LibraryFixtures.h"

#include <library/Lib_Prog_Obj.h>

#include <gtest/gtest.h>

#include <cstring>

using namespace korvane;
using namespace korvane::libtest;

namespace
{
    // The record comes in by value, so the caller's block stays as it was. The index is not
    // checked and must lie inside the block; of the value only the low eight bits are kept.
    juce::MemoryBlock withByte (juce::MemoryBlock record, int index, int value)
    {
        static_cast<unsigned char*> (record.getData())[index] = (unsigned char) value;
        return record;
    }

    // Copies the records out in list order, so that one comparison covers count, order and bytes.
    std::vector<juce::MemoryBlock> contents (const Lib_Prog_Obj& list)
    {
        std::vector<juce::MemoryBlock> result;

        for (int i = 0; i < list.getCount(); ++i)
            result.push_back (list.GET_ITEM (i));

        return result;
    }
} // namespace

//==============================================================================
TEST (LibProgObjDuplicates, OnlyAllFourHundredBytesEqualMakeADuplicate)
{
    const auto original = makeRecord (1, 3, "Bass");

    // Each `second` differs from the original in at most one byte, so a count of 2 shows that this
    // byte alone is enough to make a new record.
    struct Case
    {
        const char* label;
        juce::MemoryBlock second;
        int expectedCount;
    };

    // Bytes 117, 184 and 187 are the quick filter of the scan; 399 is past it.
    const Case cases[] = {
        {"identical", original, 1},
        {"first parameter byte", withByte (original, 0, 0x55), 2},
        {"category", withByte (original, 117, 4), 2},
        {"first name character", withByte (original, 184, 'C'), 2},
        {"fourth name character", withByte (original, 187, 'x'), 2},
        {"last name character", withByte (original, 199, '!'), 2},
        {"last byte", withByte (original, 399, 0x7F), 2},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        Lib_Prog_Obj list;
        list.ADD_ITEM (original);
        list.ADD_ITEM (c.second);

        EXPECT_EQ (list.getCount(), c.expectedCount);
        EXPECT_EQ (list.GET_ITEM (0), original);
        // Holds in every case: the record was either added or equal to the one already there.
        EXPECT_TRUE (list.Check_Lib_InCat (c.second));
        // Byte 250 lies outside the name, the category and the quick filter, so only a comparison
        // of the full record can tell this one apart.
        EXPECT_FALSE (list.Check_Lib_InCat (withByte (c.second, 250, 0xEE)));
    }
}

TEST (LibProgObjDuplicates, OnlyWholeRecordsAreTaken)
{
    Lib_Prog_Obj list;

    // 399 and 401 lie on either side of the valid size. 800 would be two whole records, but a
    // single add takes exactly one.
    for (int size : {0, 1, 399, 401, 800})
    {
        SCOPED_TRACE (size);
        juce::MemoryBlock block ((size_t) size, true);
        ByteArray array;
        array.insertMultiple (0, 0, size);

        list.ADD_ITEM (block);
        list.ADD_ITEM_ARR (array);
        EXPECT_FALSE (list.Check_Lib_InCat (block));
        EXPECT_EQ (list.getCount(), 0);
    }

    // The array form follows the duplicate rule too: the second add of equal bytes changes
    // nothing.
    list.ADD_ITEM_ARR (toByteArray (makeRecord (2)));
    list.ADD_ITEM_ARR (toByteArray (makeRecord (2)));
    EXPECT_EQ (list.getCount(), 1);
}

// The content index must follow every change of a record, or the duplicate
// test answers for contents that are no longer (or not yet) in the list.
TEST (LibProgObjDuplicates, IndexFollowsRenameRecategoriseAndRemove)
{
    // The first two share seed and category and differ only in name, so renaming one to the
    // other's name makes them equal in all bytes.
    const auto one = makeRecord (7, 2, "One");
    const auto two = makeRecord (7, 2, "Two");
    const auto three = makeRecord (9, 5, "Three");

    Lib_Prog_Obj list;
    list.ADD_ITEM (one);
    list.ADD_ITEM (two);
    list.ADD_ITEM (three);

    // Renamed into a copy of the first record: its old contents are free
    // again, its new contents are a duplicate.
    list.RENAME (1, "One");
    EXPECT_EQ (list.GET_ITEM (1), one);
    EXPECT_FALSE (list.Check_Lib_InCat (two));
    // The old contents of record 1 are no longer held, so this add is accepted and lands at the
    // end. The list is now One, One, Three, Two.
    list.ADD_ITEM (two);
    EXPECT_EQ (list.getCount(), 4);
    EXPECT_EQ (list.GET_ITEM (3), two);

    list.SETCAT (2, 6);
    EXPECT_FALSE (list.Check_Lib_InCat (three));
    EXPECT_TRUE (list.Check_Lib_InCat (withByte (three, 117, 6)));

    // Two equal records: removing the first leaves the second findable, at its new place.
    list.REMOVE (0);
    EXPECT_TRUE (list.Check_Lib_InCat (one));
    EXPECT_EQ (list.indexOfRecord (one.getData(), one.getSize()), 0);
    // With the last copy gone, the contents must be unknown again; Three and Two are left at 0 and
    // 1.
    list.REMOVE (0);
    EXPECT_FALSE (list.Check_Lib_InCat (one));

    ASSERT_EQ (list.getCount(), 2);
    EXPECT_EQ (list.indexOfRecord (two.getData(), two.getSize()), 1);
    // The contents were removed before, so they can be added as new, at index 2.
    list.ADD_ITEM (one);
    EXPECT_EQ (list.indexOfRecord (one.getData(), one.getSize()), 2);
}

TEST (LibProgObjDuplicates, FirstOfRepeatedRecordsIsFound)
{
    const auto a = makeRecord (1);
    const auto b = makeRecord (2);
    Lib_Prog_Obj list;
    // Import does not apply the duplicate rule, so all four records stay. In the order b, a, b, a
    // the first b is at 0 and the first a at 1.
    list.IMPORT_DATA (concat ({b, a, b, a}), 0);

    EXPECT_EQ (list.getCount(), 4);
    EXPECT_EQ (list.indexOfRecord (a.getData(), a.getSize()), 1);
    EXPECT_EQ (list.indexOfRecord (b.getData(), b.getSize()), 0);
}

//==============================================================================
TEST (LibProgObjList, RemoveKeepsOrderAndIgnoresNonIndices)
{
    Lib_Prog_Obj list;

    for (int seed = 0; seed < 4; ++seed)
        list.ADD_ITEM (makeRecord (seed));

    // -1 lies before the list, 4 is one past its last index and 1000 is far outside; all three
    // must leave it alone.
    for (int invalid : {-1, 4, 1000})
        list.REMOVE (invalid);

    EXPECT_EQ (list.getCount(), 4);

    list.REMOVE (1);
    EXPECT_EQ (contents (list), (std::vector<juce::MemoryBlock>{makeRecord (0), makeRecord (2), makeRecord (3)}));

    // The list holds seeds 0, 2 and 3 here, so index 2 is the last record. The two calls after it
    // each take the front one until nothing is left.
    list.REMOVE (2);
    list.REMOVE (0);
    list.REMOVE (0);
    EXPECT_TRUE (list.isEmpty());
    // Reading from an empty list gives an empty block, an empty name and category 0.
    EXPECT_EQ (list.GET_ITEM (0).getSize(), 0u);
    EXPECT_EQ (list.NAME (0), juce::String());
    EXPECT_EQ (list.CAT (0), 0);
}

TEST (LibProgObjList, SpliceReplacesARunInPlaceAndRefusesRangesOutsideTheList)
{
    Lib_Prog_Obj list;
    for (int seed = 0; seed < 4; ++seed)
        list.ADD_ITEM (makeRecord (seed));
    const auto two = list.copyRecords (1, 2);
    const auto seeds = [] (std::initializer_list<int> s)
    {
        std::vector<juce::MemoryBlock> records;
        for (int seed : s)
            records.push_back (makeRecord (seed));
        return records;
    };

    // In turn: a negative start, a negative count, a run of two from index 3 that would end past
    // the fourth record, and a start beyond the end. Start 4 with nothing removed is allowed and
    // used below to append.
    for (auto [first, removed] : {std::pair{-1, 0}, {0, -1}, {3, 2}, {5, 0}})
        EXPECT_FALSE (list.splice (first, removed, two)) << first << " " << removed;
    // A refused splice must not have done half its work, such as inserting without removing.
    EXPECT_EQ (contents (list), seeds ({0, 1, 2, 3}));
    EXPECT_EQ (list.copyRecords (3, 2).getSize(), 0u);
    // Two records from index 3 would need an index 4, so the answer is false rather than a
    // comparison past the end.
    EXPECT_FALSE (list.holdsRecords (3, two));

    // Taken out in the middle, put back there, and put in at the end.
    ASSERT_TRUE (list.splice (1, 2, {}));
    EXPECT_EQ (contents (list), seeds ({0, 3}));
    ASSERT_TRUE (list.splice (1, 0, two));
    EXPECT_EQ (contents (list), seeds ({0, 1, 2, 3}));
    EXPECT_TRUE (list.holdsRecords (1, two));
    // Puts a second copy of record 0 at the end, which shows that splice does not apply the
    // duplicate rule.
    ASSERT_TRUE (list.splice (4, 0, list.copyRecords (0, 1)));
    EXPECT_EQ (contents (list), seeds ({0, 1, 2, 3, 0}));

    // The content index follows: each record is found where it now is.
    ASSERT_TRUE (list.splice (0, 1, makeRecord (9)));
    for (int seed : {9, 1, 2, 3})
        EXPECT_GE (list.indexOfRecord (makeRecord (seed).getData(), recordSize), 0) << seed;
    // The copy of record 0 at the front has just been replaced, so the look-up has to move on to
    // the one at index 4.
    EXPECT_EQ (list.indexOfRecord (makeRecord (0).getData(), recordSize), 4);
}

TEST (LibProgObjList, ImportTakesWholeRecordsAfterTheSkip)
{
    const auto a = makeRecord (1);
    const auto b = makeRecord (2);
    const auto header = text ("0123456789abc");

    struct Case
    {
        const char* label;
        juce::MemoryBlock data;
        std::vector<juce::MemoryBlock> expected;
    };

    // With the 13 skipped bytes, a header and 399 bytes make 412, one short of the 413 that a
    // first record needs. In the last case 1212 bytes hold two whole records and 399 left-over
    // bytes, which are ignored.
    const Case cases[] = {
        {"empty", {}, {b}},
        {"one byte short of a record", concat ({header, juce::MemoryBlock (399, true)}), {b}},
        {"one record", concat ({header, a}), {a}},
        {"repeated records stay", concat ({header, a, a, b}), {a, a, b}},
        {"a partial record is dropped", concat ({header, a, b, juce::MemoryBlock (399, true)}), {a, b}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        Lib_Prog_Obj list;
        // The list starts with one record to tell the outcomes apart: data without a whole record
        // leaves it in place, any other import replaces it.
        list.ADD_ITEM (b);
        list.IMPORT_DATA (c.data, 13);
        EXPECT_EQ (contents (list), c.expected);
    }
}

TEST (LibProgObjList, AppendAllKeepsRepeatsIncludingItself)
{
    Lib_Prog_Obj list, other;
    list.ADD_ITEM (makeRecord (1));
    other.ADD_ITEM (makeRecord (1));
    other.ADD_ITEM (makeRecord (2));

    list.appendAll (other);
    // Appending the list to itself takes the three records held when the call begins, so 3 become
    // 6.
    list.appendAll (list);

    const std::vector<juce::MemoryBlock> expected{makeRecord (1), makeRecord (1), makeRecord (2),
                                                  makeRecord (1), makeRecord (1), makeRecord (2)};
    EXPECT_EQ (contents (list), expected);
    EXPECT_EQ (list.indexOfRecord (expected[2].getData(), 400), 2);
}

// A list of thousands of records is held in several pieces with an index that
// grows and shrinks: order, look-ups, the duplicate rule and the saved bytes
// must not change where one piece ends and the next begins.
TEST (LibProgObjList, LargeListKeepsOrderLookUpsAndBytesAcrossItsPieces)
{
    // With 5242 records to a piece, 12000 fill two pieces and put 1516 into a third.
    constexpr int n = 12000;
    std::vector<juce::MemoryBlock> model;

    for (int i = 0; i < n; ++i)
    {
        auto record = makeRecord (i, i % 26, "Many");
        // The category repeats every 26 records and the name is the same throughout, so the
        // running number in bytes 300 to 303 makes each record unique. The look-ups below need
        // that to expect exactly index i.
        std::memcpy (static_cast<unsigned char*> (record.getData()) + 300, &i, sizeof (i));
        model.push_back (std::move (record));
    }

    juce::MemoryBlock image;
    for (const auto& r : model)
        image.append (r.getData(), r.getSize());

    Lib_Prog_Obj list;
    list.IMPORT_DATA (image, 0);

    // Reads the list in two ways, through the runs of bytes and through the look-up by contents. A
    // failed ASSERT in here leaves only this lambda, not the test.
    auto expectMatchesModel = [&list, &model] (const char* step)
    {
        SCOPED_TRACE (step);
        ASSERT_EQ (list.getCount(), (int) model.size());

        juce::MemoryBlock runs;
        list.forEachRun ([&runs] (const unsigned char* bytes, size_t numBytes) { runs.append (bytes, numBytes); });
        // The comparison below reads 400 bytes per record from `runs`, so the size has to be right
        // first.
        ASSERT_EQ (runs.getSize(), model.size() * 400);

        for (int i = 0; i < (int) model.size(); ++i)
        {
            ASSERT_EQ (std::memcmp (static_cast<const char*> (runs.getData()) + (size_t) i * 400,
                                    model[(size_t) i].getData(), 400),
                       0)
                << "record " << i;
            ASSERT_EQ (list.indexOfRecord (model[(size_t) i].getData(), 400), i) << "record " << i;
        }
    };

    expectMatchesModel ("imported");

    // Nothing already held comes in again, from any piece.
    for (const auto& r : model)
        list.ADD_ITEM (r);
    expectMatchesModel ("added again");

    // Removing across the ends of the pieces (5242 records each) and at both ends.
    for (int index : {5242, 5241, 10483, 0, n - 5})
    {
        list.REMOVE (index);
        model.erase (model.begin() + index);
    }
    expectMatchesModel ("removed");

    // Refilled in place and doubled onto itself: every record is found at its first copy.
    list.IMPORT_DATA (image, 0);
    list.appendAll (list);
    ASSERT_EQ (list.getCount(), 2 * n);

    // Covers both ends of the list, the last record of the first piece, the first of the second
    // and one in between.
    for (int i : {0, 5241, 5242, 7000, n - 1})
    {
        const auto original = juce::MemoryBlock (static_cast<const char*> (image.getData()) + (size_t) i * 400, 400);
        EXPECT_EQ (list.GET_ITEM (n + i), original) << "record " << i;
        EXPECT_EQ (list.indexOfRecord (original.getData(), 400), i) << "record " << i;
    }
}

//==============================================================================
TEST (LibProgObjNaming, NameReadsPrintableBytesAndShowsOthersAsA)
{
    auto record = makeRecord (1, 0, "");
    auto* name = static_cast<unsigned char*> (record.getData()) + 184;
    // The bytes cover both edges of the range that is read as it stands: 0x20 and 0x7F come
    // through, while 0x1F and 0x80 turn into an A. The zero byte becomes an A as well and does not
    // end the name.
    const unsigned char bytes[16] = {'L',  'e',  'a',  'd',  ' ',  0x07, 0xC8, 0x1F,
                                     0x20, 0x7F, 0x80, 0xFF, 0x00, 'z',  '~',  '0'};
    memcpy (name, bytes, 16);

    Lib_Prog_Obj list;
    list.ADD_ITEM (record);

    const auto read = list.NAME (0);
    EXPECT_EQ (read.length(), 16);
    EXPECT_EQ (read, juce::String ("Lead AAA ") + juce::String::charToString (0x7F) + "AAAz~0");
}

TEST (LibProgObjNaming, RenameCutsPadsAndStoresUnknownCharactersAsSpaces)
{
    struct Case
    {
        const char* label;
        juce::String name;
        const char* stored;
    };

    // Each character fills one byte of the name, however many it takes in UTF-8: the e-acute (two
    // bytes) and the euro sign (three) each become a single space. The 5 stands in a literal of
    // its own, as it would otherwise be read as part of the hex escape before it.
    const Case cases[] = {
        {"short", "Pad", "Pad             "},
        {"cut at 16", "ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNOP"},
        {"e-acute", juce::String::fromUTF8 ("Caf\xc3\xa9 Lead"), "Caf  Lead       "},
        {"euro sign",
         juce::String::fromUTF8 ("\xe2\x82\xac"
                                 "5"),
         " 5              "},
        {"empty", "", "                "},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        Lib_Prog_Obj list;
        list.ADD_ITEM (makeRecord (3, 9, "Old"));
        list.RENAME (0, c.name);

        const auto record = list.GET_ITEM (0);
        const auto* bytes = static_cast<const unsigned char*> (record.getData());
        EXPECT_EQ (juce::String::createStringFromData (bytes + 184, 16), c.stored);
        EXPECT_EQ (list.CAT (0), 9);
        // The name comes back with its padding, all 16 characters of it.
        EXPECT_EQ (list.NAME (0), c.stored);

        // Nothing outside the name area moves.
        EXPECT_EQ (juce::MemoryBlock (bytes, 184), juce::MemoryBlock (makeRecord (3, 9).getData(), 184));
        // Together with the check above this covers bytes 0 to 183 and 200 to 399, all but the 16
        // of the name.
        EXPECT_EQ (juce::MemoryBlock (bytes + 200, 200),
                   juce::MemoryBlock (static_cast<const char*> (makeRecord (3, 9).getData()) + 200, 200));
    }
}

TEST (LibProgObjNaming, CategoryStoresTheLowEightBits)
{
    Lib_Prog_Obj list;
    list.ADD_ITEM (makeRecord (1));

    // 300 is 256 + 44 and is stored as 44; -1 has all low bits set and reads back as 255, since a
    // category is never negative.
    for (auto [given, stored] : {std::pair{25, 25}, {200, 200}, {300, 44}, {-1, 255}})
    {
        list.SETCAT (0, given);
        EXPECT_EQ (list.CAT (0), stored) << given;
    }

    EXPECT_EQ (Lib_Prog_Obj::fromASC ("A"), 65);
    // The e-acute gives 32, a space, in line with what RENAME stores for it.
    EXPECT_EQ (Lib_Prog_Obj::fromASC (juce::String::fromUTF8 ("\xc3\xa9")), 32);
}
