#pragma once

#include <data/ByteArray.h>

#include <ostream>

namespace korvane::fixtures
{
    /** A program dump packed by hand from the dump layout, without the code
        under test: every record byte 0..383 is recordValue, so each group's
        top-bits byte is all ones (0x7F, 0x3F for the six-byte last group) or
        zero. It unpacks to bytes 0..383 = recordValue, 384..399 = 0. */
    inline ByteArray uniformProgramDump (int recordValue, int bankByte = 0, int programByte = 0)
    {
        const bool topBit = (recordValue & 0x80) != 0;
        const auto data = (unsigned char) (recordValue & 0x7F);

        ByteArray dump ({0xF0, 0x01, 0x23, 0x02, bankByte, programByte});

        for (int group = 0; group < 55; ++group)
        {
            const int groupLength = group < 54 ? 7 : 6;
            dump.add ((unsigned char) (topBit ? (1 << groupLength) - 1 : 0));

            for (int n = 0; n < groupLength; ++n)
                dump.add (data);
        }

        dump.add (0xF7);
        return dump;
    }

    /** Concatenation, to write fixtures as the sum of their parts. */
    inline ByteArray operator+ (ByteArray a, const ByteArray& b)
    {
        a.addArray (b);
        return a;
    }

    /** A 400-byte record whose bytes 0..383 are value and 384..399 zero. */
    inline ByteArray uniformRecord (int value)
    {
        ByteArray rec;

        for (int i = 0; i < recordSize; ++i)
            rec.add ((unsigned char) (i < transmittedSize ? value : 0));

        return rec;
    }
} // namespace korvane::fixtures

namespace juce
{
    /** Lets GoogleTest show byte arrays as hex when an expectation fails. */
    inline void PrintTo (const Array<unsigned char>& bytes, std::ostream* os)
    {
        *os << bytes.size() << " bytes:";

        // Banks are 51200 bytes: the head is enough to tell which fixture it is.
        for (int i = 0; i < jmin (bytes.size(), 48); ++i)
            *os << ' ' << String::toHexString ((int) bytes[i]).paddedLeft ('0', 2);

        if (bytes.size() > 48)
            *os << " ...";
    }
} // namespace juce
