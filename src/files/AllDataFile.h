#pragma once

#include <data/FactoryData.h>

namespace korvane
{
    /** The all-data file (.k08): both program banks between two marker texts,
        the layout of the embedded factory data (FactoryData). A zero byte and
        the start marker open it, so a file of another kind (the working-data
        file has the same banks at other offsets) is refused, not misread. */
    class AllDataFile
    {
    public:
        static constexpr int numBanks = FactoryData::numBanks;
        static constexpr int fileSize = FactoryData::imageSize;
        static constexpr const char* startMarker = FactoryData::headMarker;

        /** Where bank which (0 = A, 1 = B) starts in the file. */
        static constexpr int bankOffset (int which) { return FactoryData::bankOffset (which); }

        /** The file image of two banks; each bank is taken as exactly 51200
            bytes (a shorter one reads as zeros past its end). */
        static ByteArray build (const ByteArray& bankA, const ByteArray& bankB);

        /** The two banks of a file image, 51200 bytes each. False, and both
            banks untouched, unless the image starts with the zero byte and the
            start marker and holds both banks; what follows the banks (the end
            marker, normally) is not checked. */
        static bool read (const ByteArray& image, ByteArray& bankA, ByteArray& bankB);

    private:
        AllDataFile() = delete;
    };
} // namespace korvane
