/*
 * Joins two program banks and the marker texts into one file image, and splits such an image back
 * into its banks after checking its start.
 */
#include "AllDataFile.h"

namespace korvane
{
    namespace
    {
        // The zero byte in front of the start marker.
        constexpr int leadSize = 1;
        // headSize counts the leading zero byte, which build adds and read checks separately from
        // the text.
        constexpr int headMarkerSize = FactoryData::headSize - leadSize;

        void addBank (ByteArray& image, const ByteArray& bank)
        {
            for (int i = 0; i < bankSize; ++i)
                image.add (bank[i]);
        }
    } // namespace

    ByteArray AllDataFile::build (const ByteArray& bankA, const ByteArray& bankB)
    {
        ByteArray image;
        image.ensureStorageAllocated (fileSize);
        image.add (0);
        image.addArray (reinterpret_cast<const unsigned char*> (FactoryData::headMarker), headMarkerSize);
        addBank (image, bankA);
        addBank (image, bankB);
        image.addArray (reinterpret_cast<const unsigned char*> (FactoryData::tailMarker), FactoryData::tailSize);
        return image;
    }

    bool AllDataFile::read (const ByteArray& image, ByteArray& bankA, ByteArray& bankB)
    {
        // The size test comes first, so that the byte and marker comparisons stay inside the
        // image. bankOffset (2) is where the second bank ends.
        if (image.size() < bankOffset (numBanks) || image[0] != 0 ||
            std::memcmp (image.begin() + leadSize, FactoryData::headMarker, (size_t) headMarkerSize) != 0)
            return false;

        bankA = ByteArray (image.begin() + bankOffset (0), bankSize);
        bankB = ByteArray (image.begin() + bankOffset (1), bankSize);
        return true;
    }
} // namespace korvane
