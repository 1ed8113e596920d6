#pragma once

#include "ByteArray.h"
#include "ExploreGroups.h"

#include <vector>

namespace korvane
{
    /** New programs from existing ones: a mutation by an amount, a morph
        between two programs, a blend of two parents, and rounds of
        variations. Works on records only (nothing is sent or shown) and
        draws every random choice from one generator seeded at construction,
        so the same seed, program and steps give the same results.
        Message thread only. */
    class ProgramExplorer
    {
    public:
        /** Both layers, for mutate and variations. */
        static constexpr int bothLayers = -1;
        static constexpr int numVariations = 8;
        /** A mutation that equals its source is drawn again at most this often. */
        static constexpr int maxRedraws = 64;

        explicit ProgramExplorer (juce::int64 seed);

        juce::int64 getSeed() const noexcept { return seed; }
        /** Starts the generator again from seed. */
        void setSeed (juce::int64 newSeed);

        ExploreLocks locks = ExploreLocks::defaults();

        /** The indices an operation may change: those of layer 0 or 1 (the
            program-wide ones with either) or of both, locked or not. */
        static const std::vector<int>& explorableIndices (int layer);
        /** The record with every explorable byte moved into its range (a dump
            can carry values outside); exactly 400 bytes. */
        static ByteArray clampedIntoRange (const ByteArray& record);

        /** Each unlocked parameter of the layer changes with probability
            amount (0..1): a value moves by up to amount times its range, a
            choice takes another item of its list. Name, category and locked
            bytes stay. A result equal to the source is drawn again. */
        ByteArray mutate (const ByteArray& source, float amount, int layer);

        /** A program between a (position 0) and b (1): values interpolate,
            rounded; choices are a's below the middle and b's from it on.
            Locked bytes keep base's value; everything Explore never changes
            (the name, the category) comes from a. */
        static ByteArray morph (const ByteArray& a, const ByteArray& b, float position, const ByteArray& base,
                                const ExploreLocks& locks);

        /** Each unlocked parameter from a or b at random; the rest from a. */
        ByteArray blend (const ByteArray& a, const ByteArray& b);

        /** numVariations mutations of parent. */
        std::vector<ByteArray> variations (const ByteArray& parent, float amount, int layer);

    private:
        int mutatedValue (int index, int value, float amount);

        juce::int64 seed;
        juce::Random random;
    };
} // namespace korvane
