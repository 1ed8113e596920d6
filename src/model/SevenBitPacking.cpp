/*
 * Converts between 8-bit bytes and groups made of one byte of top bits and up to seven 7-bit
 * bytes. Neither direction keeps state, and both use the same bit order, so unpack reverses pack.
 */
#include "SevenBitPacking.h"

namespace korvane::model
{
    SevenBitPacking::Bytes SevenBitPacking::pack (const Bytes& data)
    {
        Bytes packed;
        // One extra byte per started group: 10 data bytes need 10 + 16 / 7 = 12.
        packed.reserve (data.size() + (data.size() + 6) / 7);

        for (size_t start = 0; start < data.size(); start += 7)
        {
            const auto groupSize = std::min<size_t> (7, data.size() - start);
            juce::uint8 topBits = 0;
            for (size_t n = 0; n < groupSize; ++n)
                if ((data[start + n] & 0x80) != 0)
                    topBits = (juce::uint8) (topBits | (1u << n));

            packed.push_back (topBits);
            for (size_t n = 0; n < groupSize; ++n)
                packed.push_back ((juce::uint8) (data[start + n] & 0x7f));
        }
        return packed;
    }

    SevenBitPacking::Bytes SevenBitPacking::unpack (const juce::uint8* packed, size_t size)
    {
        Bytes data;
        // A leading byte with nothing after it ends the loop, so sizes 0 and 1 give no data.
        for (size_t lead = 0; lead + 1 < size; lead += 8)
        {
            const auto topBits = packed[lead];
            const auto groupSize = std::min<size_t> (7, size - lead - 1);
            for (size_t n = 0; n < groupSize; ++n)
                data.push_back ((juce::uint8) ((packed[lead + 1 + n] & 0x7f) | (((topBits >> n) & 1) << 7)));
        }
        return data;
    }
} // namespace korvane::model
