#pragma once

#include "ByteArray.h"

namespace korvane
{
    /** The working-data file: banks A and B between two marker texts. */
    namespace WorkingDataLayout
    {
        constexpr char header[] = "*Korv08 Data >";
        constexpr char footer[] = "< Korv08 Data";
        constexpr int headerSize = (int) sizeof (header) - 1;
        constexpr int footerSize = (int) sizeof (footer) - 1;
        constexpr int numBanks = 2;
        constexpr int imageSize = headerSize + numBanks * bankSize + footerSize;

        /** Only a file longer than this is taken as holding banks at all. */
        constexpr int smallestUsableSize = 1000;

        constexpr int bankOffset (int which)
        {
            return headerSize + which * bankSize;
        }

        static_assert (headerSize == 14 && footerSize == 13 && imageSize == 102427);
    } // namespace WorkingDataLayout
} // namespace korvane
