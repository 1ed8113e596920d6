#pragma once

#include "ByteArray.h"

namespace korvane
{
    /** The two factory banks embedded in the binary (k08data.k08): bank A and
        bank B, 128 records each, between two marker texts. The bytes are made
        by tools/factory/make_factory_banks.py. */
    class FactoryData
    {
    public:
        /** The image starts with a 0 byte and then this text. */
        static constexpr char headMarker[] = "Korvane  Data >";
        static constexpr char tailMarker[] = "< Korvane  Data";
        static constexpr int headSize = 1 + (int) sizeof (headMarker) - 1;
        static constexpr int tailSize = (int) sizeof (tailMarker) - 1;
        static constexpr int numBanks = 2;
        static constexpr int imageSize = headSize + numBanks * bankSize + tailSize;

        static constexpr int bankOffset (int which) { return headSize + which * bankSize; }

        /** The whole embedded image, imageSize bytes. */
        static juce::MemoryBlock image();
        /** The bankSize bytes of factory bank which (0 = A, 1 = B); empty for
            any other number. */
        static ByteArray bank (int which);

        static_assert (headSize == 16 && tailSize == 15 && imageSize == 102431);
    };
} // namespace korvane
