/*
 * Exercises the 128-record program bank and the single edit patch kept beside it. Numbered or
 * uniformly filled banks are changed through one operation, then compared byte by byte, including
 * neighbouring records, to show where each write lands. Packed data is checked against dumps built
 * by the fixtures, so that packing and unpacking do not merely confirm each other. A record takes
 * 400 bytes in the bank and 446 as a program dump, which gives 51200 and 57088 bytes for a full
 * bank. Every test builds its own bank, so their order does not matter.
 */
#include <data/QorProgBank.h>

#include "ProgramDumpFixtures.h"

#include <gtest/gtest.h>

#include <vector>

using namespace korvane;
using namespace korvane::fixtures;

namespace
{
    // Copies length bytes from start. Nothing is checked here: start + length must not exceed the
    // size of the array.
    ByteArray slice (const ByteArray& bytes, int start, int length)
    {
        return ByteArray (bytes.begin() + start, length);
    }

    ByteArray filled (int value, int count)
    {
        ByteArray result;
        result.insertMultiple (0, (unsigned char) value, count);
        return result;
    }

    /** A full bank whose record i is filled with i + 1 (bytes 384..399 zero),
        so every record is told apart by any of its bytes. */
    Bank_Program numberedBank()
    {
        // Record values run from 1 to 128, so no record looks like zero padding.
        Bank_Program b ("Program Bank A");

        for (int i = 0; i < programsPerBank; ++i)
            b.bank.addArray (fixtures::uniformRecord (i + 1));

        return b;
    }

    /** Concatenated hand-packed dumps with record values firstValue, firstValue + 1, ...
        and the given program bytes. */
    ByteArray dumpSequence (int count, int firstValue, int firstProgramByte = 0)
    {
        ByteArray dumps;

        // Record values wrap at 256 and program bytes at 128, to stay valid bytes. Starting at
        // 0x90, dump 112 carries 0x100 & 0xFF = 0.
        for (int k = 0; k < count; ++k)
            dumps.addArray (fixtures::uniformProgramDump ((firstValue + k) & 0xFF, 0, (firstProgramByte + k) & 0x7F));

        return dumps;
    }

    ByteArray recordOf (const Bank_Program& b, int i)
    {
        // Reads at the fixed offset without going through the accessors under test. The bank must
        // hold at least i + 1 full records.
        return slice (b.bank, 400 * i, 400);
    }
} // namespace

//==============================================================================
TEST (BankProgram, ConstructionIsEmptyAndReadsGiveZero)
{
    Bank_Program b ("Program Bank B");

    EXPECT_EQ (b.name, "Program Bank B");
    EXPECT_TRUE (b.bank.isEmpty());
    EXPECT_TRUE (b.patch.isEmpty());
    EXPECT_TRUE (b.GetData (0).isEmpty());
    // GetData returns nothing for a missing record, while GetDataM keeps its fixed size and fills
    // with zeros.
    EXPECT_EQ (b.GetDataM (0), juce::MemoryBlock (400, true));
    EXPECT_EQ (b.CategoryNo (0), 0);
    EXPECT_EQ (b.PatchGetCat(), 0);
    EXPECT_EQ (b.patchByte (0), 0);
    EXPECT_EQ (b.Patch_Get(), filled (0, 400));
}

TEST (BankProgram, InitializeFillsEveryRecordWithUntitled)
{
    Bank_Program b;
    // A length that is no multiple of 400, with foreign bytes, shows that the old content is
    // replaced and not extended or partly kept.
    b.bank = filled (0x7E, 1000);
    b.InitializeMe();

    const Qor_Program untitled;
    ASSERT_EQ (b.bank.size(), 51200);
    // The edit patch is reset together with the records.
    EXPECT_EQ (b.patch, untitled.record);

    for (int i = 0; i < 128; ++i)
    {
        ASSERT_EQ (recordOf (b, i), untitled.record) << "record " << i;
        EXPECT_EQ (b.get_ProgramName (i), "Untitled        ") << "record " << i;
        EXPECT_EQ (b.CategoryNo (i), 0) << "record " << i;
    }

    EXPECT_EQ (b.PatchGetName(), "Untitled        ");
}

//==============================================================================
TEST (BankProgram, AddPackedDumpsByCount)
{
    // Record values of the bank before loading are i + 1; dumps carry 0x90 + k
    // (top bits set), so every record shows whether it was replaced.
    struct Case
    {
        const char* label;
        ByteArray dumps;
        int replaced;
    };

    const auto full = dumpSequence (128, 0x90);

    // A dump counts only when all its 446 bytes are present, so 445 bytes load nothing, and the
    // same number left over behind complete dumps is ignored.
    const std::vector<Case> cases{
        {"445 bytes: nothing", slice (full, 0, 445), 0},
        {"one dump", dumpSequence (1, 0x90), 1},
        {"three dumps", dumpSequence (3, 0x90), 3},
        {"three dumps and a partial fourth", dumpSequence (3, 0x90) + slice (full, 0, 300), 3},
        {"127 dumps", dumpSequence (127, 0x90), 127},
        {"full bank", full, 128},
        {"full bank plus 445 trailing bytes", full + filled (0x01, 445), 128},
        {"129 dumps: the last one ignored", dumpSequence (129, 0x90), 128},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        auto b = numberedBank();
        b.AddPBankPackedData (c.dumps);

        ASSERT_EQ (b.bank.size(), 51200);

        for (int i = 0; i < 128; ++i)
        {
            // uniformRecord narrows to a byte, which wraps as dumpSequence does. Old and new
            // values differ in each record, i + 1 against 0x90 + i, so an unreplaced one cannot
            // pass for a replaced one.
            const auto expected = fixtures::uniformRecord (i < c.replaced ? 0x90 + i : i + 1);
            ASSERT_EQ (recordOf (b, i), expected) << "record " << i;
        }
    }
}

TEST (BankProgram, FullBankOfDumpsReplacesAShortBank)
{
    // The full-bank form clears first, so a bank of any length ends with 128 records.
    for (int startSize : {0, 400, 60000})
    {
        // Covers an empty bank, one with a single record and one longer than a full bank.
        SCOPED_TRACE (startSize);
        Bank_Program b;
        b.bank = filled (0x22, startSize);
        b.AddPBankPackedData (dumpSequence (128, 5));

        ASSERT_EQ (b.bank.size(), 51200);
        EXPECT_EQ (recordOf (b, 0), fixtures::uniformRecord (5));
        EXPECT_EQ (recordOf (b, 127), fixtures::uniformRecord (132));
    }
}

TEST (BankProgram, DumpPositionNotProgramByteDecidesTheRecord)
{
    auto b = numberedBank();
    // The dumps claim programs 5, 6 and 7 but come first in the data, so they must fill records 0,
    // 1 and 2 and leave 5 to 7 as they were.
    b.AddPBankPackedData (dumpSequence (3, 0x40, 5));

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (recordOf (b, i), fixtures::uniformRecord (0x40 + i)) << "record " << i;

    for (int i = 5; i < 8; ++i)
        EXPECT_EQ (recordOf (b, i), fixtures::uniformRecord (i + 1)) << "record " << i;
}

TEST (BankProgram, PackBankWritesOneDumpPerRecord)
{
    juce::Random random (4242);
    Bank_Program source;

    // Bytes 384..399 are left zero because a dump does not carry them; random values there would
    // be lost and break the final comparison.
    for (int i = 0; i < 128 * 400; ++i)
        source.bank.add ((unsigned char) ((i % 400) < 384 ? random.nextInt (256) : 0));

    const auto packed = source.PackBank (1);
    ASSERT_EQ (packed.size(), 57088);

    for (int k = 0; k < 128; ++k)
    {
        const auto dump = slice (packed, 446 * k, 446);
        // The fifth byte is the bank passed to PackBank, and the sixth counts the records.
        ASSERT_EQ (slice (dump, 0, 6), ByteArray ({0xF0, 0x01, 0x23, 0x02, 0x01, k})) << "dump " << k;
        ASSERT_EQ (dump[445], 0xF7) << "dump " << k;
        ASSERT_EQ (dump, source.PackData (true, 1, k)) << "dump " << k;
    }

    // Loading into an empty bank works because 128 dumps are a full bank; it proves that nothing
    // is lost on the way out and back.
    Bank_Program loaded;
    loaded.AddPBankPackedData (packed);
    EXPECT_EQ (loaded.bank, source.bank);
}

TEST (BankProgram, PackDataOfOneRecord)
{
    auto b = numberedBank();

    // The first 9 is the program byte's value, while the record at index 9 is filled with 10.
    EXPECT_EQ (b.PackData (true, 0, 9), fixtures::uniformProgramDump (10, 0, 9));

    const auto edit = b.PackData (false, 1, 9);
    // The edit form has a four-byte header without bank and program: 4 + 439 packed bytes + the
    // end byte = 444.
    ASSERT_EQ (edit.size(), 444);
    EXPECT_EQ (slice (edit, 0, 4), ByteArray ({0xF0, 0x01, 0x23, 0x03}));
    // The 440 bytes are the packed block and the end byte, which both forms share; just the header
    // differs.
    EXPECT_EQ (slice (edit, 4, 440), slice (fixtures::uniformProgramDump (10), 6, 440));
}

//==============================================================================
TEST (BankProgram, RecordAccess)
{
    auto b = numberedBank();

    const auto last = b.GetDataM (127);
    ASSERT_EQ (last.getSize(), (size_t) 400);
    EXPECT_EQ (toByteArray (last), fixtures::uniformRecord (128));
    EXPECT_EQ (b.GetData (127), fixtures::uniformRecord (128));

    // Past the end: nothing, or 400 zero bytes in the fixed-size form.
    EXPECT_TRUE (b.GetData (128).isEmpty());
    // A negative index is treated like one past the end.
    EXPECT_TRUE (b.GetData (-1).isEmpty());
    EXPECT_EQ (b.GetDataM (128), juce::MemoryBlock (400, true));
    EXPECT_EQ (b.CategoryNo (128), 0);
    EXPECT_EQ (b.CategoryNo (-1), 0);

    const auto rec = filled (0xA5, 400);
    b.SetData (3, rec);
    b.SetDataM (4, toMemoryBlock (filled (0x5A, 400)));
    EXPECT_EQ (b.GetData (3), rec);
    EXPECT_EQ (b.GetData (4), filled (0x5A, 400));
    // The neighbours on both sides of the two written records must keep their values.
    EXPECT_EQ (recordOf (b, 2), fixtures::uniformRecord (3));
    EXPECT_EQ (recordOf (b, 5), fixtures::uniformRecord (6));

    // A shorter source writes only its own bytes.
    b.SetData (6, filled (0x33, 10));
    // The remaining 390 bytes keep the old value 7; a short source does not pad with zeros.
    EXPECT_EQ (b.GetData (6), filled (0x33, 10) + slice (fixtures::uniformRecord (7), 10, 390));

    b.SetCategory (7, 19);
    EXPECT_EQ (b.CategoryNo (7), 19);
    // The category is byte 117 of its record, so record 7 keeps it at bank offset 2917.
    EXPECT_EQ (b.bank[400 * 7 + 117], 19);
    EXPECT_EQ (b.bank.size(), 51200);
}

TEST (BankProgram, WritesPastTheEndAppend)
{
    // Array::set semantics: a record written beyond a short bank lands at its
    // end rather than at 400 i.
    Bank_Program b;
    b.bank = filled (1, 400);
    // Record 5 would start at 2000, but the bank ends at 400, so the 400 bytes go to 400..799 and
    // become record 1.
    b.SetData (5, filled (9, 400));

    ASSERT_EQ (b.bank.size(), 800);
    EXPECT_EQ (b.GetData (1), filled (9, 400));
    EXPECT_TRUE (b.GetData (5).isEmpty());

    // A short bank gives a short record.
    b.bank.removeRange (700, 100);
    // Of the 700 bytes left, record 1 owns 400..699. GetData returns just these 300, and GetDataM
    // adds 100 zeros.
    EXPECT_EQ (b.GetData (1), filled (9, 300));
    EXPECT_EQ (b.GetDataM (1), toMemoryBlock (filled (9, 300) + filled (0, 100)));

    // Unlike an index past the end, a negative one writes nothing at all.
    b.SetData (-1, filled (7, 400));
    EXPECT_EQ (b.bank.size(), 700);
}

TEST (BankProgram, ProgramNames)
{
    auto b = numberedBank();
    const ByteArray lead ({'L', 'e', 'a', 'd', ' ', '1', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '});

    // The name is written at its raw offset, 184 within the record, so that reading is tested
    // apart from renaming.
    for (int i = 0; i < 16; ++i)
        b.bank.set (400 * 20 + 184 + i, lead[i]);

    EXPECT_EQ (b.get_ProgramName (20), "Lead 1          ");

    // Renaming follows Rename: cut to 16, characters outside 20..159 become spaces.
    b.set_ProgramName (21, juce::String (juce::CharPointer_UTF8 ("Str\xc3\xaf ngs Ensemble 2")));
    // The accented letter becomes one space and the real space follows it, hence two in a row; the
    // cut at 16 drops the final "e 2".
    EXPECT_EQ (b.get_ProgramName (21), "Str  ngs Ensembl");
    // Bytes 183 and 200 border the name field 184..199 and must still hold the record's fill
    // value, 21 + 1.
    EXPECT_EQ (b.bank[400 * 21 + 183], 22);
    EXPECT_EQ (b.bank[400 * 21 + 200], 22);
    EXPECT_EQ (b.get_ProgramName (22), Qor_Program::nameFromBytes (fixtures::uniformRecord (23), 184));

    b.set_ProgramName (127, "Bass");
    EXPECT_EQ (b.get_ProgramName (127), "Bass            ");
    // Naming the last record must not lengthen the bank.
    EXPECT_EQ (b.bank.size(), 51200);
}

TEST (BankProgram, LoadBankFromWorkingDataImage)
{
    // A working-data image: 14 header bytes, bank A filled with 0xAA, bank B with 0xBB.
    const auto image = filled (0x01, 14) + filled (0xAA, 51200) + filled (0xBB, 51200) + filled (0x02, 30);

    struct Case
    {
        const char* label;
        int which;
        int imageSize;
        int expectedValue; // 0: bank unchanged
    };

    // Bank n starts at 14 + 51200 n and is loaded only if it fits completely. Bank B thus needs
    // 102414 bytes, whereas bank A loads even when nothing follows it.
    const std::vector<Case> cases{
        {"bank A", 0, image.size(), 0xAA},
        {"bank B", 1, image.size(), 0xBB},
        {"bank B exactly fits", 1, 14 + 2 * 51200, 0xBB},
        {"bank B one byte short", 1, 14 + 2 * 51200 - 1, 0},
        {"bank A with bank B cut off", 0, 14 + 51200, 0xAA},
        {"bank A one byte short", 0, 14 + 51200 - 1, 0},
        {"empty image", 0, 0, 0},
        {"negative bank", -1, image.size(), 0},
        {"third bank", 2, image.size(), 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        auto b = numberedBank();
        // A copy taken beforehand, to prove that a refused image leaves no partly written bank.
        const auto before = b.bank;

        b.LoadBankFromAllData (c.which, toMemoryBlock (slice (image, 0, c.imageSize)));

        if (c.expectedValue == 0)
            EXPECT_EQ (b.bank, before);
        else
            EXPECT_EQ (b.bank, filled (c.expectedValue, 51200));
    }
}

//==============================================================================
TEST (BankProgram, PatchIsAlwaysFourHundredBytes)
{
    Bank_Program b;

    for (int size : {0, 10, 400, 450})
    {
        SCOPED_TRACE (size);
        const auto rec = filled (0x44, size);
        b.Patch_Set (rec);

        ASSERT_EQ (b.patch.size(), 400);
        // Short input is padded with zeros and long input cut: 10 bytes give 10 + 390 zeros, and
        // 450 keep their first 400.
        const auto expected = slice (rec, 0, juce::jmin (size, 400)) + filled (0, juce::jmax (0, 400 - size));
        EXPECT_EQ (b.patch, expected);
        EXPECT_EQ (b.Patch_Get(), expected);
        EXPECT_EQ (b.CollectPatch(), toMemoryBlock (expected));
    }
}

TEST (BankProgram, PatchNameCategoryAndDump)
{
    Bank_Program b;
    b.InitializeMe();

    b.PatchSetName ("Warm Pad");
    b.PatchSetCat (12);
    EXPECT_EQ (b.PatchGetName(), "Warm Pad        ");
    EXPECT_EQ (b.PatchGetCat(), 12);
    EXPECT_EQ (b.patch[117], 12);
    EXPECT_EQ (b.patch.size(), 400);

    // The bank's records are untouched by patch edits.
    EXPECT_EQ (b.get_ProgramName (0), "Untitled        ");

    // 0x85 has its top bit set, so the comparison also covers the top-bits bytes of the dump.
    b.Patch_Set (fixtures::uniformRecord (0x85));
    EXPECT_EQ (b.PatchPackData (true, 1, 77), fixtures::uniformProgramDump (0x85, 1, 77));

    const auto edit = b.PatchPackData (false, 1, 77);
    EXPECT_EQ (slice (edit, 0, 4), ByteArray ({0xF0, 0x01, 0x23, 0x03}));
    EXPECT_EQ (edit.size(), 444);
}

TEST (BankProgram, PatchCollectMovesBetweenPatchAndRecord)
{
    auto b = numberedBank();
    b.Patch_Set (fixtures::uniformRecord (0x70));

    // Copies the patch into record 9 and returns the same bytes. PatchSetCollect below goes the
    // other way, writing the given block to both the record and the patch.
    const auto collected = b.PatchGetCollect (9);
    EXPECT_EQ (collected, toMemoryBlock (fixtures::uniformRecord (0x70)));
    EXPECT_EQ (recordOf (b, 9), fixtures::uniformRecord (0x70));
    EXPECT_EQ (recordOf (b, 10), fixtures::uniformRecord (11));

    b.PatchSetCollect (40, toMemoryBlock (filled (0x0C, 400)));
    EXPECT_EQ (recordOf (b, 40), filled (0x0C, 400));
    EXPECT_EQ (b.patch, filled (0x0C, 400));
    EXPECT_EQ (b.bank.size(), 51200);
}

TEST (BankProgram, PatchByteAccessStaysInsideThePatch)
{
    Bank_Program b;
    b.InitializeMe();
    // Remembered to detect a reallocation at the end of the test. It is compared with the later
    // pointer and not read through.
    const auto* storage = b.patch.getRawDataPointer();

    // Only the low eight bits are kept: 0x1FE becomes 0xFE.
    b.setPatchByte (15, 0x1FE);
    EXPECT_EQ (b.patchByte (15), 0xFE);
    EXPECT_EQ (b.patch[15], 0xFE);

    for (int index : {-1, 400, 1000})
    {
        // Indices outside 0..399 are ignored on writing and read as 0. The size check after the
        // loop shows that they do not append either, as writes to a short bank would.
        b.setPatchByte (index, 5);
        EXPECT_EQ (b.patchByte (index), 0) << "index " << index;
    }

    EXPECT_EQ (b.patch.size(), 400);

    // Loading a new patch reuses the storage the parameter path reads.
    b.Patch_Set (filled (3, 400));
    EXPECT_EQ (b.patch.getRawDataPointer(), storage);
    EXPECT_EQ (b.patchByte (399), 3);
}
