/*
 * Converts a 400-byte program record to and from the 7-bit form used in MIDI system-exclusive
 * messages, and edits its name and category in place. On the way out, packBytes moves the top bits
 * aside and buildDump adds the header and end byte. On the way in, DataFilter picks the layout by
 * length, cuts out the packed part and has unpackBytes restore the record. The static functions
 * touch no object state, so code without a Qor_Program can call them. SortSysexData uses record as
 * a collecting buffer, so afterwards it holds whole dumps and not one program.
 */
#include "QorProgram.h"
#include "ExchangeMessages.h"

#include <KorvaneProgramData.h>

#include <array>

namespace korvane
{
    namespace
    {
        using ExchangeMessages::sysexStart;
        using ExchangeMessages::sysexEnd;
        using ExchangeMessages::manufacturerId;
        using ExchangeMessages::deviceId;
        constexpr unsigned char programDumpCode = ExchangeMessages::programDump;
        constexpr unsigned char editBufferDumpCode = ExchangeMessages::editBufferDump;

        // The header ends where the packed data begins, so these positions are also the header
        // sizes: 6 + 439 + 1 = 446 bytes for a program dump, 4 + 439 + 1 = 444 for an edit-buffer
        // dump.
        constexpr int programDumpHeaderSize = ExchangeMessages::programDumpDataPos;
        constexpr int editBufferDumpHeaderSize = ExchangeMessages::editBufferDumpDataPos;

        // Seven data bytes ride behind one byte that carries their top bits.
        constexpr int groupDataBytes = 7;
        // The synthesizer's unpacking works in a scratch area larger than a record.
        constexpr int unpackScratchSize = 500;

        // Both ends count, so the table below has 159 - 20 + 1 = 140 entries, and a code's place
        // in it is the code minus 20.
        constexpr int firstNameCode = 20;
        constexpr int lastNameCode = 159;
        constexpr int spaceCode = 32;

        using NameCodeTexts = std::array<juce::String, lastNameCode - firstNameCode + 1>;

        // Built once: Rename compares every character against all of these.
        const NameCodeTexts& nameCodeTexts()
        {
            // C++ initialises a function-local static once, even if several threads get here
            // together.
            static const NameCodeTexts texts = []
            {
                NameCodeTexts result;

                for (int code = firstNameCode; code <= lastNameCode; ++code)
                    result[(size_t) (code - firstNameCode)] = juce::String::charToString ((juce::juce_wchar) code);

                return result;
            }();

            return texts;
        }
    } // namespace

    Qor_Program::Qor_Program()
    {
        // The init program must be loaded before Rename, as loading it afterwards would overwrite
        // the name bytes.
        InitializeMe();
        Rename ("Untitled ");
    }

    void Qor_Program::InitializeMe()
    {
        record = initProgram();
    }

    ByteArray Qor_Program::initProgram()
    {
        return ByteArray (reinterpret_cast<const unsigned char*> (KorvaneProgramData::basicprogram_k_p),
                          KorvaneProgramData::basicprogram_k_pSize);
    }

    //==============================================================================
    juce::String Qor_Program::fitName (const juce::String& newName)
    {
        // "Bass" gains 12 spaces, and a 20-character name loses its last 4 characters.
        return newName.substring (0, RecordIndex::nameLength).paddedRight (' ', RecordIndex::nameLength);
    }

    ByteArray Qor_Program::nameCodes (const juce::String& newName)
    {
        const auto fitted = fitName (newName);
        ByteArray codes;

        for (int position = 0; position < RecordIndex::nameLength; ++position)
            codes.add ((unsigned char) fromASC (fitted.substring (position, position + 1)));

        return codes;
    }

    juce::String Qor_Program::nameFromBytes (const ByteArray& bytes, int nameStart)
    {
        juce::String result;

        for (int position = 0; position < RecordIndex::nameLength; ++position)
            result += toASC (bytes[nameStart + position]);

        return result;
    }

    void Qor_Program::Rename (const juce::String& newName)
    {
        name = fitName (newName);
        // A character that fromASC can't store stays in the name field as given but becomes a
        // space in record; the next GetName brings the field in line with the bytes.
        const auto codes = nameCodes (name);

        // set() rather than a raw write: a short record grows, as it always has.
        for (int position = 0; position < codes.size(); ++position)
            record.set (RecordIndex::nameStart + position, codes[position]);
    }

    juce::String Qor_Program::GetName()
    {
        name = nameFromBytes (record, RecordIndex::nameStart);
        return name;
    }

    int Qor_Program::fromASC (const juce::String& oneChar)
    {
        // Whole-string comparison: an empty or longer string, or a character
        // the synthesizer's display cannot show, is stored as a space.
        const auto& texts = nameCodeTexts();

        // The search runs upward and the first match wins, so "A" gives 65.
        for (int code = firstNameCode; code <= lastNameCode; ++code)
            if (texts[(size_t) (code - firstNameCode)] == oneChar)
                return code;

        return spaceCode;
    }

    juce::String Qor_Program::toASC (int code)
    {
        return juce::String::charToString ((juce::juce_wchar) code);
    }

    //==============================================================================
    int Qor_Program::CategoryNo() const
    {
        // The record must reach past the category byte; a shorter one reports 0.
        return record.size() > RecordIndex::category ? (int) record[RecordIndex::category] : 0;
    }

    void Qor_Program::SetCategory (int category)
    {
        record.set (RecordIndex::category, (unsigned char) category);
    }

    void Qor_Program::CopyFrom (const ByteArray& source)
    {
        // The source is cut at 400 bytes but not padded, so a short source leaves a short record.
        // It has to be a different array, since record is emptied before source is read. The name
        // field stays as it was until GetName is called.
        record.clearQuick();
        record.addArray (source, 0, juce::jmin (source.size(), recordSize));
    }

    void Qor_Program::CopyFromM (const juce::MemoryBlock& block)
    {
        // Unlike CopyFrom, this takes only a block of exactly 400 bytes and otherwise leaves the
        // record unchanged.
        if (block.getSize() == (size_t) recordSize)
            record = toByteArray (block);
    }

    juce::MemoryBlock Qor_Program::getDataM() const
    {
        // The block is 400 bytes in any case: zeros follow a short record, and the excess of a
        // long one, as SortSysexData can leave, is left out.
        juce::MemoryBlock block ((size_t) recordSize, true);
        block.copyFrom (record.begin(), 0, (size_t) juce::jmin (record.size(), recordSize));
        return block;
    }

    //==============================================================================
    ByteArray Qor_Program::packBytes (const ByteArray& recordBytes)
    {
        // Only the transmitted bytes are grouped, so the top-bits byte of the
        // short last group says nothing about the untransmitted byte 384.
        ByteArray result;
        result.ensureStorageAllocated (packedSize);

        // The 384 bytes make 54 full groups and one of 6, so the output is 54 x 8 + 7 = 439 bytes.
        for (int groupStart = 0; groupStart < transmittedSize; groupStart += groupDataBytes)
        {
            const int groupLength = juce::jmin (groupDataBytes, transmittedSize - groupStart);
            // Data bytes in a system-exclusive message must stay below 0x80, so bit n here holds
            // the top bit of the group's byte n. A group of 0x81, 0x02, 0xFF and four small bytes
            // gives 1 + 4 = 5, and its first three bytes go out as 0x01, 0x02, 0x7F.
            unsigned char topBits = 0;

            for (int n = 0; n < groupLength; ++n)
                if ((recordBytes[groupStart + n] & 0x80) != 0)
                    topBits |= (unsigned char) (1 << n);

            result.add (topBits);

            for (int n = 0; n < groupLength; ++n)
                result.add ((unsigned char) (recordBytes[groupStart + n] & 0x7F));
        }

        // This holds for a short record too, because its missing bytes are read as 0.
        jassert (result.size() == packedSize);
        return result;
    }

    ByteArray Qor_Program::unpackBytes (const ByteArray& packedBytes)
    {
        ByteArray scratch;
        // The zeros remain wherever nothing is unpacked; for 439 packed bytes that includes 384 to
        // 399 of the record.
        scratch.insertMultiple (0, 0, unpackScratchSize);

        const int inputSize = packedBytes.size();
        int out = 0;

        // Full groups first, then a short last group (a leading byte and at
        // least one data byte) the same way: a 439-byte dump ends with six.
        for (int lead = 0; lead + 1 < inputSize; lead += groupDataBytes + 1)
        {
            const int groupLength = juce::jmin (groupDataBytes, inputSize - lead - 1);

            // Stops before a group that would not fit: 71 full groups fill 497 places, and one
            // more would need 504.
            if (out + groupLength > unpackScratchSize)
                break;

            const unsigned char topBits = packedBytes[lead];

            for (int n = 0; n < groupLength; ++n)
            {
                auto value = packedBytes[lead + 1 + n];

                // Reverses packBytes: with top bits 5, the group's bytes 0 and 2 get 0x80 back, so
                // 0x01 and 0x7F become 0x81 and 0xFF.
                if ((topBits & (1 << n)) != 0)
                    value |= 0x80;

                scratch.set (out++, value);
            }
        }

        // Dropping the last 100 places makes the result 400 bytes for any input length.
        scratch.removeRange (recordSize, unpackScratchSize - recordSize);
        return scratch;
    }

    ByteArray Qor_Program::buildDump (const ByteArray& recordBytes, bool asProgramDump, int bank, int program)
    {
        ByteArray dump;
        dump.ensureStorageAllocated (programDumpSize);
        dump.add (sysexStart, manufacturerId, deviceId);

        // The bytes added here must match the header sizes DataFilter skips: six before the data
        // with bank and program, four without. Both numbers are added unmasked, so they have to be
        // 0 to 127 to be valid data bytes.
        if (asProgramDump)
            dump.add (programDumpCode, (unsigned char) bank, (unsigned char) program);
        else
            dump.add (editBufferDumpCode);

        dump.addArray (packBytes (recordBytes));
        dump.add (sysexEnd);
        return dump;
    }

    ByteArray Qor_Program::PackData (const ByteArray& recordBytes, bool asProgramDump, int bank, int program)
    {
        // The argument is what gets packed; this object's own record is neither read nor changed.
        packed = buildDump (recordBytes, asProgramDump, bank, program);
        return packed;
    }

    void Qor_Program::UnPackData (const ByteArray& packedBytes)
    {
        record = unpackBytes (packedBytes);
    }

    //==============================================================================
    bool Qor_Program::DataFilter (const ByteArray& message)
    {
        // The synthesizer is the only sender we talk to, so the length alone
        // tells the carrier form; the header bytes are not checked.
        const int size = message.size();

        // The lengths 446, 444 and 400 differ, so at most one branch applies. Taking exactly 439
        // bytes behind the header also leaves off the end byte.
        if (size == programDumpSize)
            UnPackData (ByteArray (message.begin() + programDumpHeaderSize, packedSize));
        else if (size == editBufferDumpSize)
            UnPackData (ByteArray (message.begin() + editBufferDumpHeaderSize, packedSize));
        else if (size == recordSize)
            record = message;
        else
            return false;

        // The new record brings its own name, so the field is refreshed here. A refused length
        // returns earlier, with record and name unchanged.
        GetName();
        return true;
    }

    int Qor_Program::SortSysexData (const ByteArray& data)
    {
        record.clear();
        count = 0;

        const int size = data.size();
        int position = 0;

        while (position < size)
        {
            // A dump starting at 0 must have its end byte at 445. The test end < size comes before
            // that byte is read, so a start byte with too little data behind it is passed over.
            const int end = position + programDumpSize - 1;

            if (data[position] == sysexStart && end < size && data[end] == sysexEnd)
            {
                record.addArray (data, position, programDumpSize);
                ++count;
                // The search goes on behind an accepted dump, so dumps can't overlap; after a
                // mismatch it moves one byte, which finds a dump behind stray bytes.
                position = end + 1;
            }
            else
            {
                ++position;
            }
        }

        return count;
    }
} // namespace korvane
