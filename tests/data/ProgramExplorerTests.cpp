// Mutate, morph and blend over the parameter catalogue, with fixed seeds:
// ranges, locks, the bytes never touched, and the exact ends of a morph.

#include "data/ExploreGroups.h"
#include "data/ProgramExplorer.h"

#include <gtest/gtest.h>

using namespace korvane;

namespace
{
    /** A record of known values: every explorable byte somewhere inside its
        range (varied by salt), a name and a category. */
    ByteArray sampleRecord (int salt)
    {
        ByteArray record;
        record.resize (recordSize);
        // Gives every byte a value 0..99 first, so that the bytes outside all groups are not
        // simply zero; the explorable ones are overwritten below.
        for (int index = 0; index < recordSize; ++index)
            record.set (index, (unsigned char) ((index * 7 + salt) % 100));
        for (auto index : ProgramExplorer::explorableIndices (ProgramExplorer::bothLayers))
        {
            const int low = ExploreGroups::minimum (index), high = ExploreGroups::maximum (index);
            // The remainder is taken over the number of values, both ends included. With a range
            // of 30..250, index 91 and salt 1 this is 30 + 1214 % 221 = 139.
            int value = low + (index * 13 + salt * 31) % (high - low + 1);
            // A choice may have gaps in its list, so a value that is not an item falls back to the
            // minimum. This relies on the minimum being an item, as the loop ends only then.
            while (!ExploreGroups::isListItem (index, value) && ExploreGroups::isChoice (index))
                value = low;
            record.set (index, (unsigned char) value);
        }
        return record;
    }

    // A negative group marks a byte that exploring must leave alone. Locks do not cover these
    // bytes, so callers test both conditions.
    bool neverExplored (int index)
    {
        return ExploreGroups::groupOf (index) < 0;
    }

    // Checks that every explorable byte is within its limits and, for a choice, is a real list
    // item. A failing ASSERT leaves only this helper, so the calling test runs on; what names the
    // operation in the message.
    void expectInRange (const ByteArray& record, const char* what)
    {
        for (auto index : ProgramExplorer::explorableIndices (ProgramExplorer::bothLayers))
        {
            ASSERT_GE ((int) record[index], ExploreGroups::minimum (index)) << what << " index " << index;
            ASSERT_LE ((int) record[index], ExploreGroups::maximum (index)) << what << " index " << index;
            if (ExploreGroups::isChoice (index))
                ASSERT_TRUE (ExploreGroups::isListItem (index, record[index])) << what << " index " << index;
        }
    }
} // namespace

TEST (ExploreGroups, SectionsStepsAndUntouchedBytes)
{
    struct Case
    {
        int index, group;
    };
    // Second-layer bytes belong to the group of their first-layer twin: 215 goes with 15. The
    // exceptions are 318 and 319, which have no group although 118 and 119 are in group 9.
    const Case cases[] = {
        {0, 0},    {14, 0},   {15, 1},   {26, 1},   {27, 2},   {37, 7},   {56, 7},   {57, 3},
        {98, 3},   {65, 4},   {81, 5},   {93, 9},   {95, 6},   {99, 6},   {91, 8},   {101, 8},
        {77, 10},  {120, 10}, {183, 10}, {118, 9},  {119, 9},  {215, 1},  {383, 10}, {102, -1},
        {117, -1}, {184, -1}, {199, -1}, {318, -1}, {319, -1}, {317, -1}, {-1, -1},  {400, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ (ExploreGroups::groupOf (c.index), c.group) << "index " << c.index;

    const auto locks = ExploreLocks::defaults();
    EXPECT_TRUE (locks.isLocked (130)) << "sequencer steps";
    EXPECT_TRUE (locks.isLocked (95)) << "unison mode";
    EXPECT_TRUE (locks.isLocked (119)) << "layer mode";
    EXPECT_TRUE (locks.isLocked (91)) << "tempo";
    EXPECT_FALSE (locks.isLocked (15)) << "filter frequency";
    // isLocked answers false for a byte without a group, so an unlocked byte is not necessarily
    // one that may change.
    EXPECT_FALSE (locks.isLocked (184)) << "name bytes are in no group";
}

TEST (ProgramExplorer, TenThousandMutationsStayInRangeAndLeaveLockedNameAndCategory)
{
    const float amounts[] = {0.0f, 0.01f, 0.5f, 1.0f};
    const int layers[] = {0, 1, ProgramExplorer::bothLayers};

    for (const auto amount : amounts)
    {
        // Each amount starts from the same seed and the same program, so a failure can be repeated
        // from the amount and run number in the trace.
        ProgramExplorer explorer (1234);
        explorer.locks = ExploreLocks::none();
        explorer.locks.locked[1] = true; // the filter
        explorer.locks.locked[ExploreGroups::sequencerStepsGroup] = true;

        auto program = sampleRecord (3);
        int changedRuns = 0;
        // 2500 runs for each of the four amounts make up the ten thousand.
        for (int run = 0; run < 10000 / 4; ++run)
        {
            const int layer = layers[run % 3];
            const auto result = explorer.mutate (program, amount, layer);
            SCOPED_TRACE ("amount " + juce::String (amount) + " run " + juce::String (run));
            expectInRange (result, "mutation");

            for (int index = 0; index < recordSize; ++index)
            {
                // The split point and the layer mode belong to the program as a whole, so they may
                // change whichever layer is chosen. For other bytes the integer division gives the
                // layer.
                const bool mayChange = !neverExplored (index) && !explorer.locks.isLocked (index) &&
                                       (layer == ProgramExplorer::bothLayers || index / layerSize == layer ||
                                        index == RecordIndex::splitPoint || index == RecordIndex::layerMode);
                if (!mayChange)
                    ASSERT_EQ (result[index], program[index]) << "index " << index;
            }

            // Amount zero must give back the identical record, not merely one whose values are in
            // range.
            if (amount == 0.0f)
                ASSERT_EQ (result, program);
            else
                changedRuns += result != program ? 1 : 0;
            // Walk on from the result, as a musician mutating again does.
            program = result;
        }
        if (amount > 0.0f)
            EXPECT_EQ (changedRuns, 10000 / 4) << "a mutation equal to its source is drawn again";
    }
}

TEST (ProgramExplorer, SameSeedSameResults)
{
    const auto program = sampleRecord (5);
    ProgramExplorer first (42), second (42), other (43);
    // Both explorers have made the same calls since construction, which is what makes their random
    // sequences comparable.
    EXPECT_EQ (first.variations (program, 0.3f, 0), second.variations (program, 0.3f, 0));
    EXPECT_NE (first.mutate (program, 0.3f, 0), other.mutate (program, 0.3f, 0));
}

TEST (ProgramExplorer, AmountScalesHowManyAndHowFar)
{
    const auto program = sampleRecord (9);
    // Sums the absolute byte changes over 200 mutations. Each starts from the same program instead
    // of the previous result, and each amount gets a fresh explorer with one seed, so the totals
    // differ through the amount alone.
    auto distance = [&] (float amount)
    {
        ProgramExplorer explorer (7);
        explorer.locks = ExploreLocks::none();
        double total = 0;
        for (int run = 0; run < 200; ++run)
        {
            const auto result = explorer.mutate (program, amount, ProgramExplorer::bothLayers);
            for (int index = 0; index < recordSize; ++index)
                total += std::abs ((int) result[index] - (int) program[index]);
        }
        return total;
    };
    // A tenfold amount must move the bytes more than four times as far in total; the margin leaves
    // room for rounding and chance.
    EXPECT_LT (distance (0.05f) * 4, distance (0.5f));
    EXPECT_LT (distance (0.5f), distance (1.0f));
}

TEST (ProgramExplorer, OutOfRangeValuesAreClampedBeforeUse)
{
    auto program = sampleRecord (1);
    program.set (15, 250); // filter frequency goes to 164
    program.set (38, 9);   // LFO shape goes to 4
    program.set (91, 3);   // tempo starts at 30

    ProgramExplorer explorer (99);
    explorer.locks = ExploreLocks::none();
    // With so small an amount the mutation itself is unlikely to bring these three bytes back into
    // range, so the clamping has to do it, in every run.
    for (int run = 0; run < 200; ++run)
        expectInRange (explorer.mutate (program, 0.01f, ProgramExplorer::bothLayers), "mutation");

    const auto b = sampleRecord (2);
    for (const float position : {0.0f, 0.3f, 0.5f, 1.0f})
        expectInRange (ProgramExplorer::morph (program, b, position, program, ExploreLocks::none()), "morph");
    // Position 0 would otherwise copy the first program's 250 unchanged.
    EXPECT_EQ (ProgramExplorer::morph (program, b, 0.0f, program, ExploreLocks::none())[15], 164);
}

TEST (ProgramExplorer, MorphEndsAreExactAndTheMiddleRoundsValuesAndTakesBsChoices)
{
    // The names and categories are set apart below, so that a byte wrongly taken from the second
    // program can be recognised.
    auto a = sampleRecord (11), b = sampleRecord (40);
    for (int i = 0; i < RecordIndex::nameLength; ++i)
    {
        a.set (RecordIndex::nameStart + i, (unsigned char) 'a');
        b.set (RecordIndex::nameStart + i, (unsigned char) 'b');
    }
    a.set (RecordIndex::category, 4);
    b.set (RecordIndex::category, 9);
    const auto none = ExploreLocks::none();

    // Equality of the whole record holds here because sampleRecord keeps its explorable values in
    // range; nothing needs clamping.
    EXPECT_EQ (ProgramExplorer::morph (a, b, 0.0f, a, none), a);
    const auto atB = ProgramExplorer::morph (a, b, 1.0f, a, none);
    // Only explorable bytes are compared: even at position 1 the rest does not come from the
    // second program.
    for (auto index : ProgramExplorer::explorableIndices (ProgramExplorer::bothLayers))
        ASSERT_EQ (atB[index], b[index]) << "index " << index;

    const auto middle = ProgramExplorer::morph (a, b, 0.5f, a, none);
    // Choices cannot be averaged, so they switch in one step. This position and the one above pin
    // the switch: 0.49 still gives A, 0.5 already B.
    const auto justBefore = ProgramExplorer::morph (a, b, 0.49f, a, none);
    for (auto index : ProgramExplorer::explorableIndices (ProgramExplorer::bothLayers))
    {
        if (ExploreGroups::isChoice (index))
        {
            ASSERT_EQ (middle[index], b[index]) << "choice " << index;
            ASSERT_EQ (justBefore[index], a[index]) << "choice " << index;
        }
        else
        {
            // lround takes halves away from zero, so 10 and 13 meet at 11.5 and give 12.
            ASSERT_EQ ((int) middle[index], (int) std::lround ((a[index] + b[index]) / 2.0)) << "value " << index;
        }
    }
    for (int index = 0; index < recordSize; ++index)
        if (neverExplored (index))
            ASSERT_EQ (middle[index], a[index]) << "name, category and carried bytes stay A's: " << index;

    auto locks = none;
    locks.locked[0] = true;
    // A third record, separate from both ends, shows that locked bytes come from the fourth
    // argument and not from A.
    const auto base = sampleRecord (77);
    const auto locked = ProgramExplorer::morph (a, b, 1.0f, base, locks);
    EXPECT_EQ (locked[2], base[2]) << "a locked oscillator keeps the program's value";
    EXPECT_EQ (locked[15], b[15]);
}

TEST (ProgramExplorer, BlendTakesEachValueFromAParent)
{
    const auto a = sampleRecord (2), b = sampleRecord (50);
    ProgramExplorer explorer (5);
    explorer.locks = ExploreLocks::defaults();

    int fromA = 0, fromB = 0;
    for (int run = 0; run < 50; ++run)
    {
        const auto child = explorer.blend (a, b);
        for (int index = 0; index < recordSize; ++index)
        {
            // Whatever blending may not touch is inherited from the first parent, so the order of
            // the arguments matters.
            if (neverExplored (index) || explorer.locks.isLocked (index))
            {
                ASSERT_EQ (child[index], a[index]) << index;
                continue;
            }
            ASSERT_TRUE (child[index] == a[index] || child[index] == b[index]) << index;
            // Positions where the parents agree say nothing about the source and are left out of
            // both counts.
            fromA += child[index] == a[index] && a[index] != b[index] ? 1 : 0;
            fromB += child[index] == b[index] && a[index] != b[index] ? 1 : 0;
        }
    }
    EXPECT_GT (fromA, 0);
    EXPECT_GT (fromB, 0);
}

TEST (ProgramExplorer, EverythingLockedChangesNothing)
{
    ProgramExplorer explorer (3);
    // An unchanged mutation is normally drawn again, but with all groups locked no draw can
    // differ. The call must still return, with the program as it was.
    explorer.locks.locked.fill (true);
    const auto program = sampleRecord (4);
    EXPECT_EQ (explorer.mutate (program, 1.0f, ProgramExplorer::bothLayers), program);
}
