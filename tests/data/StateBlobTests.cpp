/*
 * Compares the blobs that StateBlobs writes with ones assembled independently by the fixtures,
 * then feeds it good and damaged input to see what it accepts. The layout tests append to an empty
 * block and compare the whole byte run. The recognition table sends each input through both marker
 * checks and the record reader, which have to agree. The apply tests copy the slots or the patch
 * of a bank first, apply one blob, and compare afterwards, so a write to the wrong place or a
 * half-finished write shows up.
 */
#include "data/StateBlobFixtures.h"
#include "data/StateBlobs.h"

using namespace korvane;
using namespace korvane::fixtures::state;

namespace
{
    /** A preset bank as the hub keeps it: 128 init programs and the patch. */
    Bank_Program initialisedBank()
    {
        // Returned by value, so each caller works on a bank of its own and may change it without
        // affecting another case.
        Bank_Program bank ("Program Bank");
        bank.InitializeMe();
        return bank;
    }
} // namespace

//==============================================================================
TEST (StateBlobLayout, ProgramBlobIsMarkerVersionAndRecord)
{
    // 433 bytes are 23 of marker, 10 of version and 400 of record.
    juce::MemoryBlock blob;
    StateBlobs::appendProgramBlob (blob, toArray (record (3)));
    EXPECT_TRUE (sameBytes (toBytes (blob), programBlob (record (3))));
    EXPECT_EQ (blob.getSize(), 433u);

    // A record that is too short is padded with zeros, one that is too long is cut.
    juce::MemoryBlock shortBlob, longBlob;
    // The short input keeps its 150 bytes and gains 250 zeros. The long one is 800 bytes, of which
    // record (6) must vanish completely, leaving the blob at its fixed size.
    StateBlobs::appendProgramBlob (shortBlob, toArray (cut (record (4), 150)));
    StateBlobs::appendProgramBlob (longBlob, toArray (record (5) + record (6)));
    EXPECT_TRUE (sameBytes (toBytes (shortBlob), programBlob (cut (record (4), 150) + Bytes (250, 0))));
    EXPECT_TRUE (sameBytes (toBytes (longBlob), programBlob (record (5))));

    // The record that the basic program's blob holds.
    juce::MemoryBlock basic;
    StateBlobs::appendProgramBlob (basic, Qor_Program().record);
    // The size has to be settled before the header is compared, because cut grows a shorter run
    // with zeros. The 33 bytes compared are marker and version, 23 + 10.
    ASSERT_EQ (basic.getSize(), 433u);
    EXPECT_EQ (cut (toBytes (basic), 33), ascii ("Korvane08PluginSettingsVersion100"));
}

TEST (StateBlobLayout, BankBlobHoldsTheSlotsInOrderAndPadsShortSlots)
{
    // Each slot has a different record, so two swapped slots would show as a difference. The size
    // is 19 + 10 + 128 * 400 = 51229.
    juce::MemoryBlock blob;
    StateBlobs::appendBankBlob (blob, toArray (allSlots()));
    EXPECT_TRUE (sameBytes (toBytes (blob), bankBlob()));
    EXPECT_EQ (blob.getSize(), 51229u);

    // A bank that holds three and a half records.
    const auto partial = cut (allSlots(), 1400);
    // 1400 bytes fill slots 0 to 2 and the first 200 bytes of slot 3. The other 49800 bytes, up to
    // the end of slot 127, have to be zeros.
    juce::MemoryBlock shortBlob;
    StateBlobs::appendBankBlob (shortBlob, toArray (partial));
    EXPECT_TRUE (sameBytes (toBytes (shortBlob), bankBlob (partial + Bytes (51200 - 1400, 0))));
}

TEST (StateBlobLayout, SongStateIsTheBankBlobThenTheTrailer)
{
    // Both calls append to the same block, so the bank must be written first for the trailer to
    // start at offset 51229. Record (200) matches none of the slot records 0 to 127, so a slot
    // copied into the trailer by mistake would be noticed. The host program 0x5A is stored as the
    // bytes 5A 00 00 00.
    juce::MemoryBlock state;
    StateBlobs::appendBankBlob (state, toArray (allSlots()));
    StateBlobs::appendCurrentProgram (state, toArray (record (200)), 0x5A);

    EXPECT_TRUE (sameBytes (toBytes (state), songState (record (200), 0x5A)));
    EXPECT_EQ (state.getSize(), 51229u + 21u + 433u + 4u);
}

//==============================================================================
TEST (StateBlobRecognition, FixedSizeAndMarkerDecideVersionDoesNot)
{
    // One input with the answer expected from each check. A row may expect false from both, but no
    // row expects true from both.
    struct Case
    {
        const char* name;
        Bytes bytes;
        bool isProgram, isBank;
    };

    // The program marker takes offsets 0 to 22 and the bank marker 0 to 18, so the damaged rows
    // below hit the first or last marker byte. Offsets 19 and 28 are the first and last bytes of
    // the bank's version. Rows that are one byte short or have bytes added show that 433 and 51229
    // are minimum sizes, not exact ones.
    const auto program = programBlob (record (1));
    const auto bank = bankBlob();

    const Case cases[] = {
        {"program blob", program, true, false},
        {"program blob, other version", programBlob (record (1), "Version999"), true, false},
        {"program blob, version all 0x01", programBlob (record (1), "\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01"), true,
         false},
        {"program blob and 1 byte more", program + Bytes (1, 9), true, false},
        {"program blob and 1000 bytes more", program + randomBytes (1000, 1), true, false},
        {"program blob one byte short", cut (program, 432), false, false},
        {"program marker only", ascii ("Korvane08PluginSettings"), false, false},
        {"program marker, first byte wrong", withByte (program, 0, 'k'), false, false},
        {"program marker, last byte wrong", withByte (program, 22, 'S'), false, false},
        {"bank blob", bank, false, true},
        {"bank blob, other version", withByte (withByte (bank, 19, 'X'), 28, 0), false, true},
        {"bank blob and a trailer of junk", bank + randomBytes (5000, 2), false, true},
        {"bank marker, 30000 bytes", cut (bank, 30000), false, false},
        {"bank blob one byte short", cut (bank, 51228), false, false},
        {"bank marker, last byte wrong", withByte (bank, 18, 'b'), false, false},
        {"bank marker on a program-sized blob", cut (bank, 433), false, false},
        {"empty", {}, false, false},
        {"one byte", Bytes (1, 'K'), false, false},
        {"random, program size", randomBytes (433, 3), false, false},
        {"random, bank size", randomBytes (51229, 4), false, false},
        {"zeros, bank size", Bytes (51229, 0), false, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (StateBlobs::isProgramBlob (c.bytes.data(), c.bytes.size()), c.isProgram);
        EXPECT_EQ (StateBlobs::isBankBlob (c.bytes.data(), c.bytes.size()), c.isBank);

        // The record reader must give a value for exactly the inputs that isProgramBlob accepts.
        // The value is looked at only after that check, since an empty optional has nothing to
        // read.
        const auto rec = StateBlobs::programRecordOf (c.bytes.data(), c.bytes.size());
        ASSERT_EQ (rec.has_value(), c.isProgram);
        if (rec.has_value())
            EXPECT_TRUE (sameBytes (toBytes (*rec), record (1)));
    }

    // The sizes given here would be large enough, so the null pointer alone has to cause the
    // refusal.
    EXPECT_FALSE (StateBlobs::isProgramBlob (nullptr, 433));
    EXPECT_FALSE (StateBlobs::isBankBlob (nullptr, 51229));
}

//==============================================================================
TEST (StateBlobApply, ProgramBlobReplacesOneSlotAndThePatch)
{
    auto bank = initialisedBank();
    // Copied before the blob is applied, as the later comparison needs the old content of the
    // other 127 slots.
    const auto before = toBytes (bank.bank);

    const auto blob = programBlob (record (42), "VersionXYZ");
    ASSERT_TRUE (StateBlobs::applyProgramBlob (bank, 5, blob.data(), blob.size()));

    EXPECT_TRUE (sameBytes (toBytes (bank.GetData (5)), record (42)));
    EXPECT_TRUE (sameBytes (toBytes (bank.Patch_Get()), record (42)));

    // Slot 5 covers bytes 2000 to 2399. The expected bank is the old one with just that range
    // exchanged, so a record written at a wrong offset is caught too.
    EXPECT_TRUE (sameBytes (toBytes (bank.bank), withRecord (before, 5, record (42)))) << "only slot 5 changes";
}

TEST (StateBlobApply, RejectedProgramBlobsChangeNothing)
{
    const auto good = programBlob (record (42));
    // The first three rows have a bad blob with a valid slot. The last two have a good blob with
    // the slots just outside 0 to 127.
    const struct
    {
        const char* name;
        Bytes bytes;
        int slot;
    } cases[] = {
        {"short", cut (good, 432), 0}, {"wrong marker", withByte (good, 3, 'x'), 0},
        {"bank blob", bankBlob(), 0},  {"slot -1", good, -1},
        {"slot 128", good, 128},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto bank = initialisedBank();
        // Slots and patch are both copied, because a refusal that came after one of them was
        // written would still return false.
        const auto slots = toBytes (bank.bank);
        const auto patch = toBytes (bank.patch);

        EXPECT_FALSE (StateBlobs::applyProgramBlob (bank, c.slot, c.bytes.data(), c.bytes.size()));
        EXPECT_TRUE (sameBytes (toBytes (bank.bank), slots));
        EXPECT_TRUE (sameBytes (toBytes (bank.patch), patch));
    }
}

TEST (StateBlobApply, BankBlobReplacesAllSlotsButNotThePatch)
{
    auto bank = initialisedBank();
    // The patch gets a known record before the bank blob is applied, so that leaving it alone can
    // be told from resetting it.
    bank.Patch_Set (toArray (record (300)));

    // Ten bytes beyond the 51229 must be ignored rather than make the blob invalid.
    const auto blob = bankBlob() + Bytes (10, 0xEE);
    ASSERT_TRUE (StateBlobs::applyBankBlob (bank, blob.data(), blob.size()));
    EXPECT_TRUE (sameBytes (toBytes (bank.bank), allSlots()));
    EXPECT_TRUE (sameBytes (toBytes (bank.patch), record (300)));

    // A bank that is not full is made whole, so slot n lands at 400 n.
    Bank_Program shortBank;
    // 1000 bytes are two and a half slots. Slot 127 starts at 50800, so it can be read back
    // correctly only if the bank has grown to its full 51200 bytes.
    shortBank.bank.resize (1000);
    ASSERT_TRUE (StateBlobs::applyBankBlob (shortBank, blob.data(), blob.size()));
    EXPECT_TRUE (sameBytes (toBytes (shortBank.GetData (127)), record (127)));

    // A bank cut short, a broken marker, the wrong kind of blob and no bytes at all. For the empty
    // one data() may be a null pointer, with size 0.
    for (const auto& bad : {cut (blob, 30000), withByte (blob, 0, 0), programBlob (record (1)), Bytes()})
    {
        auto untouched = initialisedBank();
        const auto slots = toBytes (untouched.bank);
        EXPECT_FALSE (StateBlobs::applyBankBlob (untouched, bad.data(), bad.size()));
        EXPECT_TRUE (sameBytes (toBytes (untouched.bank), slots));
    }
}

TEST (StateBlobApply, SongStateRestoresThePatchOnlyFromAValidTrailerAndRepairsItsSlotNumber)
{
    // The trailer is 21 bytes of marker, a 433-byte program blob and 4 bytes of host program. That
    // puts the host program at offset 51683 and the end of the state at 51687.
    constexpr size_t trailerStart = 51229, hostProgramAt = 51229 + 21 + 433;
    const auto intact = songState (record (500), 9);

    struct Case
    {
        const char* name;
        Bytes bytes;
        bool bankApplied;
        // Has a value exactly when the trailer was accepted, so it also tells which patch to
        // expect.
        std::optional<int> hostProgram;
    };

    // A damaged trailer costs the patch and the host program, while the bank is still applied. A
    // host program outside 0 to 127 is different: the trailer stays valid, the patch is restored
    // and the number becomes 0. Setting the second byte to 1 turns 9 into 265, which shows that
    // the number is judged by more than its low byte.
    const Case cases[] = {
        {"intact", intact, true, 9},
        {"host program 0", songState (record (500), 0), true, 0},
        {"host program 127", songState (record (500), 127), true, 127},
        {"more bytes after the trailer", intact + randomBytes (100, 5), true, 9},
        {"other version inside the trailer", withByte (intact, trailerStart + 21 + 23, 'W'), true, 9},
        {"no trailer (an older state)", bankBlob(), true, std::nullopt},
        {"trailer one byte short", cut (intact, intact.size() - 1), true, std::nullopt},
        {"trailer marker wrong", withByte (intact, trailerStart + 20, 'M'), true, std::nullopt},
        {"trailer program marker wrong", withByte (intact, trailerStart + 21, 'X'), true, std::nullopt},
        {"host program 128: slot 0", songState (record (500), 128), true, 0},
        {"host program -1: slot 0", songState (record (500), 0xFFFFFFFFu), true, 0},
        {"host program 0x100 + 9: slot 0", withByte (intact, hostProgramAt + 1, 1), true, 0},
        {"bank marker wrong", withByte (intact, 2, '?'), false, std::nullopt},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto bank = initialisedBank();
        const auto slots = toBytes (bank.bank);
        const auto patch = toBytes (bank.patch);

        const auto result = StateBlobs::applySongState (bank, c.bytes.data(), c.bytes.size());

        EXPECT_EQ (result.bankApplied, c.bankApplied);
        EXPECT_EQ (result.hostProgram, c.hostProgram);
        // When the bank marker is wrong, the intact trailer behind it must not be used either, so
        // slots and patch both keep their old content.
        EXPECT_TRUE (sameBytes (toBytes (bank.bank), c.bankApplied ? allSlots() : slots));
        EXPECT_TRUE (sameBytes (toBytes (bank.patch), c.hostProgram.has_value() ? record (500) : patch));
    }
}
