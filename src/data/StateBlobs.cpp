/*
 * Writes and reads the byte layouts for a program, for a bank, and for a bank followed by the
 * current program and the host program number. The append functions add to the end of dest, so a
 * song state is a bank blob with the current-program part appended after it. Reading checks length
 * and marker, then copies records from fixed offsets, and the apply functions put them into a
 * Bank_Program. The version text is written but not compared on reading.
 */
#include "StateBlobs.h"

#include <cstring>

namespace korvane::StateBlobs
{
    namespace
    {
        const unsigned char* bytesOf (const void* data)
        {
            return static_cast<const unsigned char*> (data);
        }

        bool startsWith (const void* data, size_t size, const char* marker, int markerSize, int fixedSize)
        {
            // The size test must come before memcmp to keep the comparison inside the data. It
            // asks for at least fixedSize, so a bank blob with more data behind it still passes.
            return data != nullptr && size >= (size_t) fixedSize &&
                   std::memcmp (data, marker, (size_t) markerSize) == 0;
        }

        void appendText (juce::MemoryBlock& dest, const char* text, int size)
        {
            dest.append (text, (size_t) size);
        }

        void appendZeros (juce::MemoryBlock& dest, int count)
        {
            if (count <= 0)
                return;

            const auto start = dest.getSize();
            // The true makes setSize zero the added bytes, which would otherwise be uninitialised.
            dest.setSize (start + (size_t) count, true);
        }

        void appendLimited (juce::MemoryBlock& dest, const ByteArray& bytes, int size)
        {
            // The field comes out at exactly size bytes, so what follows keeps its fixed offset: a
            // 300-byte record gets 100 zeros, and a longer array is cut.
            const int available = juce::jlimit (0, size, bytes.size());

            if (available > 0)
                dest.append (bytes.begin(), (size_t) available);

            appendZeros (dest, size - available);
        }
    } // namespace

    //==============================================================================
    void appendProgramBlob (juce::MemoryBlock& dest, const ByteArray& record)
    {
        appendText (dest, programMarker, programMarkerSize);
        appendText (dest, versionText, versionSize);
        appendLimited (dest, record, recordSize);
    }

    void appendBankBlob (juce::MemoryBlock& dest, const ByteArray& slots)
    {
        appendText (dest, bankMarker, bankMarkerSize);
        appendText (dest, versionText, versionSize);
        appendLimited (dest, slots, bankSize);
    }

    void appendCurrentProgram (juce::MemoryBlock& dest, const ByteArray& record, int hostProgram)
    {
        appendText (dest, currentProgramMarker, currentProgramMarkerSize);
        // The program blob goes in whole, with its own marker, which lets currentProgramOf check
        // it through programRecordOf.
        appendProgramBlob (dest, record);

        // As an unsigned value, a negative number is stored by its bit pattern. The low byte comes
        // first on any machine: 300 becomes 0x2C, 0x01, 0, 0.
        const auto value = (juce::uint32) hostProgram;
        const unsigned char field[hostProgramFieldSize] = {
            (unsigned char) (value & 0xFF), (unsigned char) ((value >> 8) & 0xFF),
            (unsigned char) ((value >> 16) & 0xFF), (unsigned char) ((value >> 24) & 0xFF)};
        dest.append (field, sizeof (field));
    }

    //==============================================================================
    bool isProgramBlob (const void* data, size_t size)
    {
        return startsWith (data, size, programMarker, programMarkerSize, programBlobSize);
    }

    bool isBankBlob (const void* data, size_t size)
    {
        return startsWith (data, size, bankMarker, bankMarkerSize, bankBlobSize);
    }

    std::optional<ByteArray> programRecordOf (const void* data, size_t size)
    {
        if (!isProgramBlob (data, size))
            return std::nullopt;

        return ByteArray (bytesOf (data) + programRecordOffset, recordSize);
    }

    std::optional<CurrentProgram> currentProgramOf (const void* data, size_t size)
    {
        // A bank blob alone passes the first test, so the second makes sure the whole trailer is
        // there before its offsets are read.
        if (!isBankBlob (data, size) || size < (size_t) songStateSize)
            return std::nullopt;

        const auto* bytes = bytesOf (data);

        if (std::memcmp (bytes + bankBlobSize, currentProgramMarker, (size_t) currentProgramMarkerSize) != 0)
            return std::nullopt;

        auto record = programRecordOf (bytes + trailerProgramOffset, (size_t) programBlobSize);

        if (!record.has_value())
            return std::nullopt;

        const auto hostProgram = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + trailerHostProgramOffset);

        // A number outside 0 to 127 becomes 0 and does not reject the record.
        return CurrentProgram{std::move (*record),
                              juce::isPositiveAndBelow (hostProgram, programsPerBank) ? (int) hostProgram : 0};
    }

    //==============================================================================
    bool applyProgramBlob (Bank_Program& bank, int slot, const void* data, size_t size)
    {
        // Both checks come before any change, so false means slot and patch are as before. The
        // upper limit matters because SetData would append for a slot past the end.
        if (!juce::isPositiveAndBelow (slot, programsPerBank))
            return false;

        const auto record = programRecordOf (data, size);

        if (!record.has_value())
            return false;

        bank.PatchSetCollect (slot, toMemoryBlock (*record));
        return true;
    }

    bool applyBankBlob (Bank_Program& bank, const void* data, size_t size)
    {
        if (!isBankBlob (data, size))
            return false;

        const auto* records = bytesOf (data) + bankRecordsOffset;

        // A full bank is overwritten in place: another thread may be reading a
        // slot name, and the storage must not move under it.
        if (bank.bank.size() == bankSize)
            std::memcpy (bank.bank.getRawDataPointer(), records, (size_t) bankSize);
        else
            bank.bank = ByteArray (records, bankSize);

        return true;
    }

    SongStateResult applySongState (Bank_Program& bank, const void* data, size_t size)
    {
        SongStateResult result;
        // The bank counts as applied even when no valid current program follows; the patch then
        // stays as it was.
        result.bankApplied = applyBankBlob (bank, data, size);

        if (!result.bankApplied)
            return result;

        if (auto current = currentProgramOf (data, size))
        {
            // Only the patch is replaced here, so it may differ from the records just loaded.
            bank.Patch_Set (current->record);
            result.hostProgram = current->hostProgram;
        }

        return result;
    }
} // namespace korvane::StateBlobs
