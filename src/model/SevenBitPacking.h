#pragma once

#include <juce_core/juce_core.h>
#include <vector>

namespace korvane::model
{
    /** The synthesizer's own way of carrying 8-bit program bytes in 7-bit
        sysex data: each group of up to 7 bytes becomes a leading byte that
        holds their top bits (bit n for byte n of the group), then the bytes
        with bit 7 cleared. Written separately from the editor's packing on
        purpose, so that the model checks that code instead of repeating it. */
    class SevenBitPacking
    {
    public:
        using Bytes = std::vector<juce::uint8>;

        static Bytes pack (const Bytes& data);
        /** Unpacks as many bytes as the packed groups hold (a short last group gives fewer). */
        static Bytes unpack (const juce::uint8* packed, size_t size);
    };
} // namespace korvane::model
