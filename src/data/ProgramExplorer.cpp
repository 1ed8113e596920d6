/*
 * Derives new program records from existing ones by random mutation, by interpolation between two
 * records and by a random mix of two. Each way first clamps its sources, then changes explorable
 * indices only, so the other bytes come from the first source as they are. Mutation and mixing
 * draw from one shared generator, so their results depend on the seed and on the draws made
 * before; interpolation uses no random numbers.
 */
#include "ProgramExplorer.h"

#include <cmath>

namespace korvane
{
    namespace
    {
        std::vector<int> indicesOf (int layer)
        {
            std::vector<int> indices;
            for (int index = 0; index < recordSize; ++index)
            {
                if (ExploreGroups::groupOf (index) < 0)
                    continue;
                // These two belong to the whole program, so they are listed for either layer,
                // whichever half of the record holds them.
                const bool programWide = index == RecordIndex::splitPoint || index == RecordIndex::layerMode;
                if (layer == ProgramExplorer::bothLayers || programWide || index / layerSize == layer)
                    indices.push_back (index);
            }
            return indices;
        }

        int clampedValue (int index, int value) noexcept
        {
            return juce::jlimit (ExploreGroups::minimum (index), ExploreGroups::maximum (index), value);
        }
    } // namespace

    ProgramExplorer::ProgramExplorer (juce::int64 seedToUse) : seed (seedToUse), random (seedToUse) {}

    void ProgramExplorer::setSeed (juce::int64 newSeed)
    {
        seed = newSeed;
        random.setSeed (newSeed);
    }

    // The lists are built once, on the first call, so the returned reference stays valid. A layer
    // that is neither bothLayers nor 1 gives layer A's list.
    const std::vector<int>& ProgramExplorer::explorableIndices (int layer)
    {
        static const std::vector<int> layerA = indicesOf (0), layerB = indicesOf (1), both = indicesOf (bothLayers);
        return layer == bothLayers ? both : (layer == 1 ? layerB : layerA);
    }

    ByteArray ProgramExplorer::clampedIntoRange (const ByteArray& record)
    {
        ByteArray result;
        result.resize (recordSize);
        for (int index = 0; index < recordSize; ++index)
            result.set (index, record[index]);
        for (auto index : explorableIndices (bothLayers))
            result.set (index, (unsigned char) clampedValue (index, result[index]));
        return result;
    }

    int ProgramExplorer::mutatedValue (int index, int value, float amount)
    {
        const int low = ExploreGroups::minimum (index), high = ExploreGroups::maximum (index);

        if (ExploreGroups::isChoice (index))
        {
            // Another item of the list, each as likely as the next.
            std::vector<int> others;
            for (int v = low; v <= high; ++v)
                if (v != value && ExploreGroups::isListItem (index, v))
                    others.push_back (v);
            // Without another item the value stays and no random number is drawn.
            return others.empty() ? value : others[(size_t) random.nextInt ((int) others.size())];
        }

        // For a range of 0..127 and amount 0.1 the reach is 12.7, so the rounded step lies within
        // -13..13. A step of 0.3 rounds to 0 and becomes 1 or -1.
        const double reach = amount * (double) (high - low);
        const double step = (random.nextDouble() * 2.0 - 1.0) * reach;
        // At least one step, so that a parameter chosen to change does.
        const int moved = (int) std::lround (step);
        const int delta = moved != 0 ? moved : (random.nextBool() ? 1 : -1);
        return juce::jlimit (low, high, value + delta);
    }

    // The amount is used twice: as the chance that an unlocked index changes and as the reach of a
    // continuous change. Amount 0 returns the clamped source without advancing the generator.
    ByteArray ProgramExplorer::mutate (const ByteArray& source, float amount, int layer)
    {
        const auto start = clampedIntoRange (source);
        amount = juce::jlimit (0.0f, 1.0f, amount);
        if (amount <= 0.0f)
            return start;

        const auto& indices = explorableIndices (layer);
        auto result = start;

        // A small amount may pick no index at all, so an unchanged result is drawn again. The
        // limit ends the loop when nothing can change, as with every index locked.
        for (int attempt = 0; attempt <= maxRedraws; ++attempt)
        {
            result = start;
            // The lock is tested first, so a locked index uses up no random number; changing the
            // locks therefore shifts the draws of later indices.
            for (auto index : indices)
                if (!locks.isLocked (index) && random.nextFloat() < amount)
                    result.set (index, (unsigned char) mutatedValue (index, start[index], amount));

            if (result != start)
                break;
        }
        return result;
    }

    ByteArray ProgramExplorer::morph (const ByteArray& a, const ByteArray& b, float position, const ByteArray& base,
                                      const ExploreLocks& locks)
    {
        const auto from = clampedIntoRange (a), to = clampedIntoRange (b);
        position = juce::jlimit (0.0f, 1.0f, position);

        auto result = from;
        for (auto index : explorableIndices (bothLayers))
        {
            if (locks.isLocked (index))
            {
                // A locked index takes its byte from base, unclamped, whatever the position.
                result.set (index, base[index]);
                continue;
            }

            // A choice has no values in between and switches to b at 0.5. Otherwise 10 to 21 at
            // 0.25 gives 12.75, rounded to 13.
            int value;
            if (ExploreGroups::isChoice (index))
                value = position < 0.5f ? from[index] : to[index];
            else
                value = (int) std::lround (from[index] + (to[index] - from[index]) * (double) position);
            result.set (index, (unsigned char) value);
        }
        return result;
    }

    ByteArray ProgramExplorer::blend (const ByteArray& a, const ByteArray& b)
    {
        const auto first = clampedIntoRange (a), second = clampedIntoRange (b);
        auto result = first;
        // Each unlocked index has an even chance of coming from b; locked ones keep the clamped
        // value of a.
        for (auto index : explorableIndices (bothLayers))
            if (!locks.isLocked (index) && random.nextBool())
                result.set (index, second[index]);
        return result;
    }

    std::vector<ByteArray> ProgramExplorer::variations (const ByteArray& parent, float amount, int layer)
    {
        std::vector<ByteArray> children;
        children.reserve (numVariations);
        // Every child starts from the parent, not from the child before it; they differ because
        // the generator moves on between calls.
        for (int i = 0; i < numVariations; ++i)
            children.push_back (mutate (parent, amount, layer));
        return children;
    }
} // namespace korvane
