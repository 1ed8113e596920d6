// The working-data file as the hub reads it at start-up: both banks loaded
// from an arbitrary image.

#include "data/QorProgBank.h"
#include "data/WorkingDataLayout.h"

#include <cstdlib>
#include <cstring>

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const juce::MemoryBlock image (data, size);
    // Built once and reused, since every input needs the same known contents to start from.
    static const ByteArray start = []
    {
        Bank_Program b;
        b.InitializeMe();
        return b.bank;
    }();

    for (int which = 0; which < WorkingDataLayout::numBanks; ++which)
    {
        Bank_Program bank;
        bank.bank = start;
        bank.LoadBankFromAllData (which, image);

        if (bank.bank.size() != bankSize)
            std::abort();

        const auto offset = (size_t) WorkingDataLayout::bankOffset (which);
        // Each bank is judged by itself: an image may hold one bank whole and cut the other short.
        // A bank that fits must match the image byte for byte; one that doesn't must keep its
        // starting contents.
        const bool fits = size >= offset + (size_t) bankSize;

        if (fits ? std::memcmp (bank.bank.getRawDataPointer(), data + offset, (size_t) bankSize) != 0
                 : bank.bank != start)
            std::abort();
    }

    return 0;
}
