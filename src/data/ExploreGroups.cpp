/*
 * Sorts the record bytes that may be varied into lock groups and tells how each may vary. An index
 * 0..399 is folded onto layer A's layout with % layerSize, so one range table and one set of
 * ParamTable rows serve both layers. ExploreLocks keeps one flag per group and finds the flag of
 * an index through groupOf, where -1 means the byte belongs to no group and must stay as it is.
 */
#include "ExploreGroups.h"

#include "ByteArray.h"
#include "ParDes.h"
#include "ParamTable.h"

namespace korvane
{
    namespace
    {
        struct GroupRange
        {
            // Both ends are inclusive layer indices, 0..199.
            int first, last, group;
        };

        // Layer indices of each lock group (the program editor's sections;
        // 77..80 are the sequencer's destinations, kept with its steps).
        constexpr GroupRange groupRanges[] = {
            {0, 14, 0},   {15, 26, 1}, {27, 36, 2}, {37, 56, 7},   {57, 64, 3},   {65, 76, 4},
            {77, 80, 10}, {81, 90, 5}, {91, 92, 8}, {93, 93, 9},   {94, 94, 8},   {95, 96, 6},
            {97, 97, 8},  {98, 98, 3}, {99, 99, 6}, {100, 101, 8}, {118, 119, 9}, {120, 183, 10},
        };

        // Indexed by group number, so the order must match the group values in groupRanges.
        constexpr const char* captions[ExploreGroups::numGroups] = {
            "OSCILLATORS", "LOW PASS FILTER", "AMP",           "ENVELOPE 3", "MODULATORS", "CONTROLS", "UNISON",
            "LFO",         "SEQ & ARP",       "LAYERS & BEND", "SEQ STEPS",
        };

        bool isProgramWide (int layerIndex) noexcept
        {
            return layerIndex == RecordIndex::splitPoint || layerIndex == RecordIndex::layerMode;
        }

        // A text kind not listed here counts as a scale, so a new kind that names list items must
        // be added.
        bool isChoiceKind (int kind) noexcept
        {
            switch (kind)
            {
            case 11:
            case 38:
            case 40:
            case 4078:
            case 4080:
            case 65:
            case 92:
            case 94:
            case 95:
            case 96:
            case 97:
            case 119:
            case 333:
                return true;
            default:
                return false;
            }
        }
    } // namespace

    int ExploreGroups::groupOf (int index) noexcept
    {
        if (!juce::isPositiveAndBelow (index, recordSize))
            return -1;

        const int layerIndex = index % layerSize;
        // Layer B's copies of the program-wide bytes are carried, not used.
        if (index >= layerSize && isProgramWide (layerIndex))
            return -1;

        // The ranges do not overlap, so their order is free. Index 295 folds to 95 and gives group
        // 6; 184, in the name, matches no range and gives -1.
        for (const auto& range : groupRanges)
            if (layerIndex >= range.first && layerIndex <= range.last)
                return range.group;
        return -1;
    }

    juce::String ExploreGroups::caption (int group)
    {
        return juce::isPositiveAndBelow (group, numGroups) ? juce::String (captions[group]) : juce::String();
    }

    bool ExploreGroups::isChoice (int index) noexcept
    {
        return isChoiceKind (ParamTable::textKind (index % layerSize));
    }

    int ExploreGroups::minimum (int index) noexcept
    {
        return ParamTable::minimum (index % layerSize);
    }

    int ExploreGroups::maximum (int index) noexcept
    {
        return ParamTable::maximum (index % layerSize);
    }

    // Being in range is not enough: a list can have gaps, which show as values whose text is
    // noValue.
    bool ExploreGroups::isListItem (int index, int value)
    {
        if (value < minimum (index) || value > maximum (index))
            return false;
        return ParDes::SndParDes (ParamTable::textKind (index % layerSize), value) != ParDes::noValue;
    }

    // The bare 6 and 8 are the groups captioned UNISON and SEQ & ARP.
    bool ExploreGroups::lockedByDefault (int group) noexcept
    {
        return group == 6 || group == 8 || group == layersGroup || group == sequencerStepsGroup;
    }

    ExploreLocks ExploreLocks::defaults() noexcept
    {
        ExploreLocks locks;
        for (int group = 0; group < ExploreGroups::numGroups; ++group)
            locks.locked[(size_t) group] = ExploreGroups::lockedByDefault (group);
        return locks;
    }

    bool ExploreLocks::isLocked (int index) const noexcept
    {
        const int group = ExploreGroups::groupOf (index);
        // The sign test must come first, as -1 cast to size_t would index far outside the array.
        return group >= 0 && locked[(size_t) group];
    }
} // namespace korvane
