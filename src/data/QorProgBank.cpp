/*
 * Keeps 128 fixed-size records back to back in one byte array, with the patch in a second array,
 * and moves data between these, dumps and memory blocks. Incoming dumps pass through a
 * Qor_Program, which unpacks each to a record; outgoing records go through Qor_Program::buildDump.
 * A slot is found by offset arithmetic on the array, so a short bank gives short or empty records.
 * The constructor leaves both arrays empty, and setPatchByte does nothing until the patch has been
 * given bytes, as InitializeMe or Patch_Set does.
 */
#include "QorProgBank.h"
#include "WorkingDataLayout.h"

#include "FactoryData.h"

namespace korvane
{
    namespace
    {

        // 128 program dumps, with up to one dump's worth of trailing bytes tolerated.
        constexpr int fullBankDumpsSize = programDumpSize * programsPerBank;
        // The full size is 446 x 128 = 57088 bytes, so the limit is 57533; one byte more would
        // make room for a 129th dump.
        constexpr int fullBankDumpsLimit = fullBankDumpsSize + programDumpSize - 1;

        // Record offsets are 64-bit so that a wild index can't wrap into the bank.
        juce::int64 recordOffset (int i)
        {
            // The cast comes before the multiplication: with 400-byte records, an int product
            // would overflow from i = 5368710 on.
            return (juce::int64) recordSize * i;
        }

        unsigned char byteAt (const ByteArray& bytes, juce::int64 index)
        {
            // The range test uses the 64-bit index, so the cast to int can't change a value that
            // has passed it.
            return juce::isPositiveAndBelow (index, (juce::int64) bytes.size()) ? bytes.getUnchecked ((int) index) : 0;
        }

        // Array::set semantics: inside the array the byte is replaced, at or past
        // the end it is appended. Clamping keeps a far index from overflowing
        // without changing where the byte lands.
        void setByteAt (ByteArray& bytes, juce::int64 index, unsigned char value)
        {
            // With 51200 bytes held, index 60000 becomes 51200 and the byte is appended there. A
            // negative index is dropped, since juce::Array::set expects zero or more.
            if (index >= 0)
                bytes.set ((int) juce::jmin (index, (juce::int64) bytes.size()), value);
        }
    } // namespace

    Bank_Program::Bank_Program (const juce::String& bankName) : name (bankName) {}

    //==============================================================================
    void Bank_Program::InitializeMe()
    {
        const Qor_Program untitled;
        // Qor_Program's constructor has already named the record, so the patch and all slots start
        // with the same name bytes.
        Patch_Set (untitled.record);

        // clearQuick keeps the storage, so refilling a bank that already has its full size need
        // not allocate.
        bank.clearQuick();
        bank.ensureStorageAllocated (bankSize);

        for (int i = 0; i < programsPerBank; ++i)
            bank.addArray (untitled.record);
    }

    void Bank_Program::LoadBankFromAllData (int which, const juce::MemoryBlock& allData)
    {
        if (which < 0)
            return;

        // For which = 1 this is 14 + 51200 = 51214, so the image must hold at least 102414 bytes.
        const auto offset = (juce::int64) WorkingDataLayout::bankOffset (0) + (juce::int64) bankSize * which;

        // A truncated file keeps what the bank already holds (the factory
        // banks at start-up) rather than a partly filled bank.
        if ((juce::int64) allData.getSize() < offset + bankSize)
            return;

        bank = ByteArray (static_cast<const unsigned char*> (allData.getData()) + offset, bankSize);
    }

    void Bank_Program::PreloadFactoryData (int which)
    {
        auto factoryBank = FactoryData::bank (which);

        // Only an array of exactly one bank's size is taken; with any other size the current
        // records stay.
        if (factoryBank.size() == bankSize)
            bank = std::move (factoryBank);
    }

    void Bank_Program::AddPBankPackedData (const ByteArray& dumps)
    {
        const int size = dumps.size();

        // Fewer than 446 bytes can't hold a complete dump, so the bank stays as it is.
        if (size < programDumpSize)
            return;

        // Integer division drops a trailing partial dump; within the full-bank range the result is
        // exactly 128.
        const int dumpCount = size / programDumpSize;
        // One object serves all dumps in turn, because DataFilter replaces its record for each
        // slice of program-dump length.
        Qor_Program program;

        // A dump's own bank and program bytes are ignored: its position decides the record.
        if (size >= fullBankDumpsSize && size <= fullBankDumpsLimit)
        {
            // A full bank is rebuilt from empty, so the records land in order whatever size the
            // bank had before.
            bank.clearQuick();
            bank.ensureStorageAllocated (bankSize);

            for (int k = 0; k < dumpCount; ++k)
            {
                program.DataFilter (ByteArray (dumps.begin() + k * programDumpSize, programDumpSize));
                bank.addArray (program.record);
            }

            return;
        }

        // Other sizes overwrite slots from 0 up and leave the rest alone: 1000 bytes hold two
        // dumps and replace slots 0 and 1. Dumps beyond the 128th are ignored.
        for (int k = 0; k < juce::jmin (dumpCount, programsPerBank); ++k)
        {
            program.DataFilter (ByteArray (dumps.begin() + k * programDumpSize, programDumpSize));
            SetData (k, program.record);
        }
    }

    ByteArray Bank_Program::PackBank (int bankByte)
    {
        // The 128 dumps make 57088 bytes, which AddPBankPackedData takes as a full bank. Record
        // bytes 384 to 399 are not transmitted and come back as 0.
        ByteArray result;
        result.ensureStorageAllocated (fullBankDumpsSize);

        for (int i = 0; i < programsPerBank; ++i)
            result.addArray (Qor_Program::buildDump (GetData (i), true, bankByte, i));

        return result;
    }

    //==============================================================================
    void Bank_Program::SetData (int i, const ByteArray& rec)
    {
        // Without this test, a record longer than 400 bytes given slot -1 would spill into slot 0.
        if (i < 0)
            return;

        const auto offset = recordOffset (i);

        // The length comes from rec: a short one leaves the slot's tail untouched, and one over
        // 400 bytes runs on into the next slot.
        for (int j = 0; j < rec.size(); ++j)
            setByteAt (bank, offset + j, rec.getUnchecked (j));
    }

    void Bank_Program::SetDataM (int i, const juce::MemoryBlock& rec)
    {
        SetData (i, toByteArray (rec));
    }

    ByteArray Bank_Program::GetData (int i) const
    {
        const auto offset = recordOffset (i);

        // A slot outside the bank gives an empty array, not 400 zeros.
        if (!juce::isPositiveAndBelow (offset, (juce::int64) bank.size()))
            return {};

        // If the bank ends inside the slot, only the bytes present are returned: with 51000 held,
        // slot 127 starts at 50800 and gives 200.
        return ByteArray (bank.begin() + offset, (int) juce::jmin ((juce::int64) recordSize, bank.size() - offset));
    }

    juce::MemoryBlock Bank_Program::GetDataM (int i) const
    {
        const auto rec = GetData (i);
        // Zeroed at full size first, so a short record is followed by zeros and the block is 400
        // bytes in any case.
        juce::MemoryBlock block ((size_t) recordSize, true);
        block.copyFrom (rec.begin(), 0, (size_t) rec.size());
        return block;
    }

    juce::String Bank_Program::get_ProgramName (int i) const
    {
        return Qor_Program::nameFromBytes (GetData (i), RecordIndex::nameStart);
    }

    void Bank_Program::set_ProgramName (int i, const juce::String& newName)
    {
        if (i < 0)
            return;

        // There are 16 codes for any name, so a shorter name also overwrites the tail of the old
        // one with spaces.
        const auto codes = Qor_Program::nameCodes (newName);
        const auto nameOffset = recordOffset (i) + RecordIndex::nameStart;

        for (int position = 0; position < codes.size(); ++position)
            setByteAt (bank, nameOffset + position, codes.getUnchecked (position));
    }

    int Bank_Program::CategoryNo (int i) const
    {
        if (i < 0)
            return 0;

        return byteAt (bank, recordOffset (i) + RecordIndex::category);
    }

    void Bank_Program::SetCategory (int i, int category)
    {
        if (i >= 0)
            setByteAt (bank, recordOffset (i) + RecordIndex::category, (unsigned char) category);
    }

    ByteArray Bank_Program::PackData (bool asProgramDump, int bankByte, int i)
    {
        return Qor_Program::buildDump (GetData (i), asProgramDump, bankByte, i);
    }

    //==============================================================================
    void Bank_Program::Patch_Set (const ByteArray& rec)
    {
        // Overwrite in place once the patch has its size, so the storage the
        // audio thread reads through patchByte is never reallocated.
        if (patch.size() != recordSize)
            patch.resize (recordSize);

        auto* bytes = patch.getRawDataPointer();

        // rec[j] gives 0 past the end, so a short record is filled up with zeros and a long one is
        // cut at 400.
        for (int j = 0; j < recordSize; ++j)
            __atomic_store_n (bytes + j, rec[j], __ATOMIC_RELAXED);
    }

    ByteArray Bank_Program::Patch_Get() const
    {
        ByteArray result;
        result.ensureStorageAllocated (recordSize);

        // Each byte is read atomically, the record as a whole is not: a write from another thread
        // midway can show in part of the copy.
        for (int j = 0; j < recordSize; ++j)
            result.add (patchByte (j));

        return result;
    }

    juce::MemoryBlock Bank_Program::CollectPatch() const
    {
        return toMemoryBlock (Patch_Get());
    }

    juce::String Bank_Program::PatchGetName() const
    {
        return Qor_Program::nameFromBytes (patch, RecordIndex::nameStart);
    }

    void Bank_Program::PatchSetName (const juce::String& newName)
    {
        const auto codes = Qor_Program::nameCodes (newName);

        for (int position = 0; position < codes.size(); ++position)
            patch.set (RecordIndex::nameStart + position, codes.getUnchecked (position));
    }

    int Bank_Program::PatchGetCat() const
    {
        return patch.size() > RecordIndex::category ? (int) patch[RecordIndex::category] : 0;
    }

    void Bank_Program::PatchSetCat (int category)
    {
        patch.set (RecordIndex::category, (unsigned char) category);
    }

    juce::MemoryBlock Bank_Program::PatchGetCollect (int i)
    {
        // One copy feeds both the slot and the returned block, so they agree even if the patch
        // changes meanwhile.
        const auto current = Patch_Get();
        SetData (i, current);
        return toMemoryBlock (current);
    }

    void Bank_Program::PatchSetCollect (int i, const juce::MemoryBlock& rec)
    {
        const auto bytes = toByteArray (rec);
        // The slot takes the bytes at their given length, while Patch_Set pads or cuts to 400;
        // only a 400-byte block is sure to fill both alike.
        SetData (i, bytes);
        Patch_Set (bytes);
    }

    ByteArray Bank_Program::PatchPackData (bool asProgramDump, int bankByte, int programByte)
    {
        return Qor_Program::buildDump (Patch_Get(), asProgramDump, bankByte, programByte);
    }

    //==============================================================================
    unsigned char Bank_Program::patchByte (int index) const noexcept
    {
        // Each byte is read and written whole by the host's threads and the
        // message thread; relaxed atomics make that explicit (and visible to
        // the thread sanitizer) at no cost.
        return juce::isPositiveAndBelow (index, patch.size())
                   ? __atomic_load_n (patch.getRawDataPointer() + index, __ATOMIC_RELAXED)
                   : (unsigned char) 0;
    }

    void Bank_Program::setPatchByte (int index, int value) noexcept
    {
        // An index outside the patch is ignored, because growing the array here could move the
        // storage patchByte reads. Only the low 8 bits are kept: 300 is stored as 44.
        if (juce::isPositiveAndBelow (index, patch.size()))
            __atomic_store_n (patch.getRawDataPointer() + index, (unsigned char) (value & 0xFF), __ATOMIC_RELAXED);
    }
} // namespace korvane
