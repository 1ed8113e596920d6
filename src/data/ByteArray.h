#pragma once

#include <juce_core/juce_core.h>

namespace korvane
{
    /** Bytes as the program code passes them around: by value, and a read past
        the end gives 0 (juce::Array's operator[] returns a default value). */
    using ByteArray = juce::Array<unsigned char>;

    /** One program record: 400 bytes, one per parameter. */
    constexpr int recordSize = 400;
    /** Bytes of one layer; layer B is layer A's layout at +200. */
    constexpr int layerSize = 200;
    /** Bytes of a record that travel in a dump (layer B without its name area). */
    constexpr int transmittedSize = 384;
    /** Packed bytes of one dump: 54 groups of 8 and a last group of 7. */
    constexpr int packedSize = 439;
    constexpr int programDumpSize = 446;
    constexpr int editBufferDumpSize = 444;
    constexpr int programsPerBank = 128;
    constexpr int bankSize = recordSize * programsPerBank;

    /** Record byte positions with a meaning of their own. */
    namespace RecordIndex
    {
        constexpr int category = 117;
        constexpr int splitPoint = 118;
        constexpr int layerMode = 119;
        constexpr int firstSequencerStep = 120;
        constexpr int nameStart = 184;
        constexpr int nameLength = 16;
    }

    inline ByteArray toByteArray (const juce::MemoryBlock& block)
    {
        return ByteArray (static_cast<const unsigned char*> (block.getData()), (int) block.getSize());
    }

    inline juce::MemoryBlock toMemoryBlock (const ByteArray& bytes)
    {
        return juce::MemoryBlock (bytes.getRawDataPointer(), (size_t) bytes.size());
    }
}
