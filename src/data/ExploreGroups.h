#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace korvane
{
    /** Which record bytes the Explore operations may change, how (a value on
        a scale or a choice from a list), and the lock groups they fall in:
        the program editor's ten sections and the sequencer steps. Bytes in no
        group (the name, the category, the carried and reserved bytes, layer
        B's copies of the program-wide bytes) are never changed. */
    namespace ExploreGroups
    {
        constexpr int numGroups = 11;
        /** Section 9: the layer mode, the split point, and the pitch-bend range beside them. */
        constexpr int layersGroup = 9;
        constexpr int sequencerStepsGroup = 10;

        /** The lock group of a record index 0..399, or -1 when Explore leaves it alone. */
        int groupOf (int index) noexcept;
        /** The check box caption of a group ("OSCILLATORS", ..., "SEQ STEPS"). */
        juce::String caption (int group);
        /** A choice from a list (switches, menus) rather than a value on a scale. */
        bool isChoice (int index) noexcept;
        /** The lowest and highest value of an index (its catalogue range). */
        int minimum (int index) noexcept;
        int maximum (int index) noexcept;
        /** A value of a choice that names an item of its list. */
        bool isListItem (int index, int value);

        /** Groups that start locked: what changes how the instrument plays
            rather than how it sounds (voice mode, clocking, layering, steps). */
        bool lockedByDefault (int group) noexcept;
    } // namespace ExploreGroups

    /** One check box per lock group. */
    struct ExploreLocks
    {
        std::array<bool, ExploreGroups::numGroups> locked{};

        static ExploreLocks defaults() noexcept;
        static ExploreLocks none() noexcept { return {}; }
        /** Whether an explorable index is locked; false for indices in no group. */
        bool isLocked (int index) const noexcept;
    };
} // namespace korvane
