#pragma once

#include "data/ProgramDumpFixtures.h"

#include <juce_core/juce_core.h>

namespace korvane::fixtures
{
    /** Packs by the dump layout, independently of Qor_Program: seven record
        bytes behind one byte of their top bits, record bytes 0..383 in all,
        between the given header and F7. */
    inline ByteArray packByHand (const ByteArray& record, const ByteArray& header)
    {
        constexpr int transmitted = 384;
        ByteArray dump (header);

        for (int start = 0; start < transmitted; start += 7)
        {
            const int length = juce::jmin (7, transmitted - start);
            int topBits = 0;

            for (int n = 0; n < length; ++n)
                topBits |= (record[start + n] >> 7) << n;

            dump.add ((unsigned char) topBits);

            for (int n = 0; n < length; ++n)
                dump.add ((unsigned char) (record[start + n] & 0x7F));
        }

        dump.add (0xF7);
        return dump;
    }

    inline ByteArray programDumpByHand (const ByteArray& record, int bank, int program)
    {
        return packByHand (record, {0xF0, 0x01, 0x23, 0x02, (unsigned char) bank, (unsigned char) program});
    }

    inline ByteArray editDumpByHand (const ByteArray& record)
    {
        return packByHand (record, {0xF0, 0x01, 0x23, 0x03});
    }

    /** A record with bytes 384..399 set to 0, as a dump brings it back. */
    inline ByteArray withUntransmittedZeroed (ByteArray record)
    {
        for (int i = 384; i < 400; ++i)
            record.set (i, 0);

        return record;
    }

    /** 400 bytes that differ from record to record and from byte to byte, with
        bit 7 set all over (the last packed group's bytes included) and bytes
        384..399 not 0. */
    inline ByteArray variedRecord (int seed)
    {
        ByteArray record;

        for (int i = 0; i < 400; ++i)
            record.add ((unsigned char) ((i * 73 + seed * 151 + 5) & 0xFF));

        return record;
    }

    /** The bytes of a text, without a terminating zero. */
    inline ByteArray textBytes (const char* text)
    {
        return ByteArray (reinterpret_cast<const unsigned char*> (text), (int) std::strlen (text));
    }

    /** n bytes of value. */
    inline ByteArray repeated (int value, int n)
    {
        ByteArray bytes;
        bytes.insertMultiple (0, (unsigned char) value, n);
        return bytes;
    }

    /** An all-data file written out from its layout: a zero byte, the start
        text, bank A, bank B, the end text. */
    inline ByteArray allDataImageByHand (const ByteArray& bankA, const ByteArray& bankB)
    {
        return ByteArray ({0x00}) + textBytes ("Korvane  Data >") + bankA + bankB + textBytes ("< Korvane  Data");
    }
} // namespace korvane::fixtures
