#include "FactoryData.h"

#include <KorvaneProgramData.h>

namespace korvane
{
    namespace
    {
        const unsigned char* embeddedBytes()
        {
            return reinterpret_cast<const unsigned char*> (KorvaneProgramData::k08data_k08);
        }
    } // namespace

    juce::MemoryBlock FactoryData::image()
    {
        return juce::MemoryBlock (embeddedBytes(), (size_t) KorvaneProgramData::k08data_k08Size);
    }

    ByteArray FactoryData::bank (int which)
    {
        // The size check guards against a resource built from a stale or
        // damaged file: a short image gives no bank rather than a read past it.
        if (!juce::isPositiveAndBelow (which, numBanks) ||
            KorvaneProgramData::k08data_k08Size < bankOffset (which) + bankSize)
            return {};

        return ByteArray (embeddedBytes() + bankOffset (which), bankSize);
    }
} // namespace korvane
