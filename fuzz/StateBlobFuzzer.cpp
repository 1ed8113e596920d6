// The readers of host state and preset files on arbitrary bytes: the two
// recognisers, the program and bank appliers and the song-state trailer.
// Besides the sanitizers, each run checks that an applier either takes
// exactly the bytes the layout names or changes nothing at all.

#include "data/StateBlobs.h"

#include <cstdint>
#include <cstring>

using namespace korvane;

namespace
{
    const Bank_Program& initialisedBank()
    {
        static const Bank_Program bank = []
        {
            Bank_Program b ("Program Bank");
            b.InitializeMe();
            return b;
        }();
        return bank;
    }

    void check (bool condition)
    {
        if (!condition)
            __builtin_trap();
    }

    bool holds (const ByteArray& bytes, int offset, const uint8_t* expected, int size)
    {
        return offset >= 0 && offset + size <= bytes.size() &&
               std::memcmp (bytes.begin() + offset, expected, (size_t) size) == 0;
    }

    void programBlob (const uint8_t* data, size_t size)
    {
        const bool isProgram = StateBlobs::isProgramBlob (data, size);
        check (!(isProgram && StateBlobs::isBankBlob (data, size)));

        // The last byte picks a slot, including the two just outside 0..127.
        const int slot = size > 0 ? data[size - 1] % (programsPerBank + 2) - 1 : 0;
        auto bank = initialisedBank();
        const bool applied = StateBlobs::applyProgramBlob (bank, slot, data, size);

        check (applied == (isProgram && juce::isPositiveAndBelow (slot, programsPerBank)));

        if (!applied)
        {
            check (bank.bank == initialisedBank().bank && bank.patch == initialisedBank().patch);
            return;
        }

        const auto* rec = data + StateBlobs::programRecordOffset;
        check (holds (bank.patch, 0, rec, recordSize));
        check (holds (bank.bank, slot * recordSize, rec, recordSize));
        check (bank.bank.size() == bankSize);
    }

    void songState (const uint8_t* data, size_t size)
    {
        auto bank = initialisedBank();
        const auto result = StateBlobs::applySongState (bank, data, size);

        check (result.bankApplied == StateBlobs::isBankBlob (data, size));
        check (result.bankApplied || !result.hostProgram.has_value());

        if (!result.bankApplied)
        {
            check (bank.bank == initialisedBank().bank && bank.patch == initialisedBank().patch);
            return;
        }

        check (holds (bank.bank, 0, data + StateBlobs::bankRecordsOffset, bankSize));
        check (bank.bank.size() == bankSize);

        if (result.hostProgram.has_value())
        {
            check (juce::isPositiveAndBelow (*result.hostProgram, programsPerBank));
            check (holds (bank.patch, 0, data + StateBlobs::trailerProgramOffset + StateBlobs::programRecordOffset,
                          recordSize));
        }
        else
        {
            check (bank.patch == initialisedBank().patch);
        }
    }
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    programBlob (data, size);
    songState (data, size);
    return 0;
}
