#pragma once

#include <data/ByteArray.h>

#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

/** Plug-in state blobs assembled byte by byte from their layout tables,
    without the code under test: marker texts, version text, records. */
namespace korvane::fixtures::state
{
    using Bytes = std::vector<unsigned char>;

    inline Bytes ascii (const char* text)
    {
        return Bytes (text, text + std::strlen (text));
    }

    inline Bytes operator+ (Bytes a, const Bytes& b)
    {
        a.insert (a.end(), b.begin(), b.end());
        return a;
    }

    /** A 400-byte record that differs from the record of every other seed. */
    inline Bytes record (int seed)
    {
        Bytes r (400);
        for (size_t j = 0; j < r.size(); ++j)
            r[j] = (unsigned char) ((seed * 31 + (int) j * 7 + 1) & 0xFF);
        return r;
    }

    inline Bytes programBlob (const Bytes& rec, const char* version = "Version100")
    {
        return ascii ("Korvane08PluginSettings") + ascii (version) + rec;
    }

    /** 128 slots holding record (0) .. record (127). */
    inline Bytes allSlots()
    {
        Bytes slots;
        for (int n = 0; n < 128; ++n)
            slots = slots + record (n);
        return slots;
    }

    inline Bytes bankBlob (const Bytes& slots = allSlots())
    {
        return ascii ("Korvane08PluginBank") + ascii ("Version100") + slots;
    }

    inline Bytes littleEndian (juce::uint32 value)
    {
        return {(unsigned char) value, (unsigned char) (value >> 8), (unsigned char) (value >> 16),
                (unsigned char) (value >> 24)};
    }

    /** slots with slot n's 400 bytes replaced by rec. */
    inline Bytes withRecord (Bytes slots, int slot, const Bytes& rec)
    {
        std::copy (rec.begin(), rec.end(), slots.begin() + slot * 400);
        return slots;
    }

    /** What the host stores for a song: the bank blob of allSlots, then the
        trailer with the current program and the host program number. */
    inline Bytes songState (const Bytes& current, juce::uint32 hostProgram, const Bytes& slots = allSlots())
    {
        return bankBlob (slots) + ascii ("KorvaneCurrentProgram") + programBlob (current) + littleEndian (hostProgram);
    }

    inline Bytes toBytes (const juce::MemoryBlock& block)
    {
        const auto* p = static_cast<const unsigned char*> (block.getData());
        return Bytes (p, p + block.getSize());
    }

    inline Bytes toBytes (const ByteArray& bytes)
    {
        return Bytes (bytes.begin(), bytes.end());
    }

    inline ByteArray toArray (const Bytes& bytes)
    {
        return ByteArray (bytes.data(), (int) bytes.size());
    }

    inline Bytes randomBytes (size_t size, unsigned seed)
    {
        std::mt19937 generator (seed);
        Bytes bytes (size);
        for (auto& b : bytes)
            b = (unsigned char) generator();
        return bytes;
    }

    inline Bytes withByte (Bytes bytes, size_t index, unsigned char value)
    {
        bytes.at (index) = value;
        return bytes;
    }

    inline Bytes cut (Bytes bytes, size_t size)
    {
        bytes.resize (size);
        return bytes;
    }

    /** Equality of long byte runs, reported as sizes and the first differing offset. */
    inline ::testing::AssertionResult sameBytes (const Bytes& actual, const Bytes& expected)
    {
        if (actual == expected)
            return ::testing::AssertionSuccess();

        size_t i = 0;
        while (i < actual.size() && i < expected.size() && actual[i] == expected[i])
            ++i;

        auto failure = ::testing::AssertionFailure() << actual.size() << " bytes, expected " << expected.size();
        if (i < actual.size() && i < expected.size())
            failure << "; first difference at offset " << i << ": " << (int) actual[i] << " instead of "
                    << (int) expected[i];
        return failure;
    }
} // namespace korvane::fixtures::state
