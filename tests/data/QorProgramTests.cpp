/*
 * Checks a single program record: its initial bytes, packing to and from dumps, recognition of
 * incoming data, naming and copying. A packed block turns every seven record bytes into eight, a
 * leading byte with their top bits and then the low seven bits of each; 384 record bytes make 54
 * such groups and one of six, 439 bytes in all. Several tests prefill the record with a marker
 * value so that stale or wrongly written bytes stand out. The record member has two uses: it holds
 * one 400-byte program, or after SortSysexData the dumps found, one behind another.
 */
#include <data/QorProgram.h>

#include "ProgramDumpFixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace korvane;
using namespace korvane::fixtures;

namespace
{
    // Takes ints so that values above 0x7F can be listed without casts; each is narrowed to a
    // byte.
    ByteArray bytesOf (const std::vector<int>& values)
    {
        ByteArray result;

        for (auto v : values)
            result.add ((unsigned char) v);

        return result;
    }

    // Unchecked copy: the range must lie within the array, though a length of 0 is fine.
    ByteArray slice (const ByteArray& bytes, int start, int length)
    {
        return ByteArray (bytes.begin() + start, length);
    }

    // Fills all 400 bytes, including the last 16 that a dump leaves out, so callers must zero
    // those in what they expect back.
    ByteArray randomRecord (juce::Random& random)
    {
        ByteArray rec;

        for (int i = 0; i < recordSize; ++i)
            rec.add ((unsigned char) random.nextInt (256));

        return rec;
    }

    ByteArray filledRecord (int value)
    {
        ByteArray rec;
        rec.insertMultiple (0, (unsigned char) value, recordSize);
        return rec;
    }

    ByteArray nameBytes (const ByteArray& rec)
    {
        return slice (rec, RecordIndex::nameStart, RecordIndex::nameLength);
    }

    ByteArray spaces (int count)
    {
        ByteArray result;
        result.insertMultiple (0, ' ', count);
        return result;
    }

    // Stops before the terminating zero, so the result has exactly the visible characters.
    ByteArray ascii (const char* text)
    {
        ByteArray result;

        for (auto* c = text; *c != 0; ++c)
            result.add ((unsigned char) *c);

        return result;
    }
} // namespace

//==============================================================================
TEST (QorProgramInit, InitProgramHasTheListedBytes)
{
    // Layer A values of the init program; every other byte of 0..183 is 0.
    const std::map<int, int> layerA{
        {0, 24},   {1, 48},   {2, 1},    {4, 1},    {5, 24},   {6, 52},   {7, 1},    {9, 1},    {12, 2},   {13, 64},
        {15, 126}, {19, 1},   {20, 127}, {24, 40},  {25, 80},  {26, 40},  {29, 127}, {30, 127}, {34, 40},  {35, 127},
        {36, 40},  {37, 72},  {40, 3},   {42, 72},  {47, 72},  {52, 72},  {58, 127}, {62, 40},  {63, 80},  {64, 40},
        {66, 127}, {69, 127}, {72, 127}, {75, 127}, {81, 147}, {82, 19},  {83, 147}, {84, 9},   {85, 127}, {87, 127},
        {89, 127}, {91, 120}, {92, 6},   {93, 5},   {95, 3},   {168, 15},
    };

    const auto init = Qor_Program::initProgram();
    ASSERT_EQ (init.size(), 400);

    for (int i = 0; i < 184; ++i)
    {
        // Bytes missing from the map must be zero, so a stray value fails as surely as a wrong
        // one. Both layers share one list, shifted by 200.
        const auto it = layerA.find (i);
        const int expected = it == layerA.end() ? 0 : it->second;
        EXPECT_EQ (init[i], expected) << "layer A byte " << i;
        EXPECT_EQ (init[200 + i], expected) << "layer B byte " << 200 + i;
    }

    EXPECT_EQ (nameBytes (init), ascii ("Basic Program   "));

    // This is where the second layer would have a name; the program's one name sits in the first
    // layer.
    for (int i = 384; i < 400; ++i)
        EXPECT_EQ (init[i], 0) << "byte " << i;
}

TEST (QorProgramInit, NewProgramIsInitNamedUntitled)
{
    Qor_Program program;
    auto expected = Qor_Program::initProgram();

    // A default-constructed program differs from the init program in these 16 bytes and nowhere
    // else.
    for (int i = 0; i < 16; ++i)
        expected.set (184 + i, (unsigned char) "Untitled        "[i]);

    EXPECT_EQ (program.record, expected);
    EXPECT_EQ (program.name, "Untitled        ");
    EXPECT_EQ (program.GetName(), "Untitled        ");

    // Wiping the record first shows that InitializeMe writes all of it. It brings back the init
    // program's own name, not "Untitled".
    program.record.fill (0);
    program.InitializeMe();
    EXPECT_EQ (program.record, Qor_Program::initProgram());
}

//==============================================================================
TEST (QorProgramPacking, HandPackedFirstAndLastGroups)
{
    auto rec = filledRecord (0);

    // Bit 7 is set on data bytes 0, 2 and 5 of each group: top-bits byte 0x25.
    const auto firstGroup = bytesOf ({0x81, 0x02, 0xFF, 0x00, 0x7F, 0x80, 0x10});
    const auto lastGroup = bytesOf ({0x80, 0x01, 0xFF, 0x00, 0x00, 0x90});

    for (int n = 0; n < firstGroup.size(); ++n)
        rec.set (n, firstGroup[n]);

    // 378 = 54 * 7 is the start of the last group, which has six bytes left.
    for (int n = 0; n < lastGroup.size(); ++n)
        rec.set (378 + n, lastGroup[n]);

    // Byte 384 is not transmitted: its top bit must not leak into the last group.
    rec.set (384, 0xFF);

    Qor_Program program;
    const auto dump = program.PackData (rec, true, 1, 5);

    ASSERT_EQ (dump.size(), 446);
    EXPECT_EQ (slice (dump, 0, 6), bytesOf ({0xF0, 0x01, 0x23, 0x02, 0x01, 0x05}));
    EXPECT_EQ (slice (dump, 6, 8), bytesOf ({0x25, 0x01, 0x02, 0x7F, 0x00, 0x7F, 0x00, 0x10}));
    EXPECT_EQ (slice (dump, 6 + 8, 8), bytesOf ({0, 0, 0, 0, 0, 0, 0, 0}));
    // The last group starts at 54 * 8 = 432 in the packed block and takes seven bytes, not eight,
    // because just six data bytes follow its leading byte.
    EXPECT_EQ (slice (dump, 6 + 432, 7), bytesOf ({0x25, 0x00, 0x01, 0x7F, 0x00, 0x00, 0x10}));
    EXPECT_EQ (dump[445], 0xF7);
    // PackData also keeps its result in packed, replacing the previous one, as the second check
    // below shows.
    EXPECT_EQ (program.packed, dump);

    const auto editDump = program.PackData (rec, false, 1, 5);
    ASSERT_EQ (editDump.size(), 444);
    EXPECT_EQ (slice (editDump, 0, 4), bytesOf ({0xF0, 0x01, 0x23, 0x03}));
    // The packed block is the same in both forms; it starts at 4 instead of 6, as this header has
    // no bank and program bytes.
    EXPECT_EQ (slice (editDump, 4, 439), slice (dump, 6, 439));
    EXPECT_EQ (editDump[443], 0xF7);
    EXPECT_EQ (program.packed, editDump);
}

TEST (QorProgramPacking, ShortRecordPacksMissingBytesAsZero)
{
    Qor_Program program;
    const auto dump = program.PackData (bytesOf ({0x90}), true, 0, 0);

    ASSERT_EQ (dump.size(), 446);
    // 0x90 splits into top bit 1 and low bits 0x10. A record shorter than 384 bytes still gives a
    // dump of full length.
    EXPECT_EQ (slice (dump, 6, 8), bytesOf ({0x01, 0x10, 0, 0, 0, 0, 0, 0}));

    for (int i = 14; i < 445; ++i)
        ASSERT_EQ (dump[i], 0) << "byte " << i;
}

TEST (QorProgramPacking, UnpackRestoresTopBitsIncludingTheLastPartialGroup)
{
    // 54 full groups of zeros except group 0, then a last group of 6 with
    // every top bit set; bit 6 of that leading byte has no data byte behind it.
    ByteArray packedBytes;
    // This is the bare block that UnPackData expects, without header and end byte.
    packedBytes.insertMultiple (0, 0, 439);
    packedBytes.set (0, 0x7F);

    for (int n = 0; n < 7; ++n)
        packedBytes.set (1 + n, (unsigned char) (0x10 + n));

    packedBytes.set (432, 0x7F);

    for (int n = 0; n < 6; ++n)
        packedBytes.set (433 + n, (unsigned char) (0x01 + n));

    Qor_Program program;
    // Marker bytes from the old record would show up in any place that unpacking fails to write.
    program.record = filledRecord (0xAA);
    program.UnPackData (packedBytes);

    ASSERT_EQ (program.record.size(), 400);
    // With every top bit set, 0x10 + n comes back as 0x90 + n.
    EXPECT_EQ (slice (program.record, 0, 7), bytesOf ({0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96}));
    EXPECT_EQ (slice (program.record, 378, 6), bytesOf ({0x81, 0x82, 0x83, 0x84, 0x85, 0x86}));

    for (int i = 7; i < 378; ++i)
        ASSERT_EQ (program.record[i], 0) << "byte " << i;

    // These bytes are not in the packed block and must end as zero, not as the old 0xAA.
    for (int i = 384; i < 400; ++i)
        EXPECT_EQ (program.record[i], 0) << "byte " << i;
}

TEST (QorProgramPacking, RandomRecordsRoundTripThroughBothDumpForms)
{
    juce::Random random (0x4b0a);
    Qor_Program packer;

    for (int trial = 0; trial < 25; ++trial)
    {
        const auto original = randomRecord (random);
        auto expected = original;

        // The tail is not transmitted, so the record that comes back has zeros here whatever went
        // in.
        for (int i = 384; i < 400; ++i)
            expected.set (i, 0);

        for (bool asProgramDump : {true, false})
        {
            SCOPED_TRACE (juce::String ("trial ") + juce::String (trial) + (asProgramDump ? " program" : " edit"));
            // The trial number serves as program byte; at 24 or less it stays within the seven
            // bits checked next.
            const auto dump = packer.PackData (original, asProgramDump, 1, trial);

            // Leaves out the first and last byte, 0xF0 and 0xF7, which frame the message and are
            // the only ones allowed to have the top bit.
            for (int i = 1; i < dump.size() - 1; ++i)
                ASSERT_LT (dump[i], 0x80) << "dump byte " << i << " is not MIDI data";

            Qor_Program loader;
            loader.record = filledRecord (0x55);
            ASSERT_TRUE (loader.DataFilter (dump));
            EXPECT_EQ (loader.record, expected);
        }
    }
}

//==============================================================================
TEST (QorProgramRecognition, AcceptsByLengthOnly)
{
    // The value has its top bit set, so skipping the unpacking step could not give the expected
    // record.
    const auto dump = fixtures::uniformProgramDump (0x9C);
    const auto uniform = fixtures::uniformRecord (0x9C);

    // Garbage in every header byte and the end byte: only the length counts.
    auto noisyProgramDump = dump;
    for (int i : {0, 1, 2, 3, 4, 5, 445})
        noisyProgramDump.set (i, 0x55);

    ByteArray noisyEditDump;
    noisyEditDump.insertMultiple (0, 0x66, 4);
    // Drops the six-byte header and the end byte of the program dump, then rebuilds the 444-byte
    // form around the same packed block: 4 + 439 + 1.
    noisyEditDump.addArray (dump, 6, 439);
    noisyEditDump.add (0x00);

    auto rawRecord = fixtures::uniformRecord (0x9C);
    // Unlike a dump, a raw record does carry its tail, so these marker bytes have to survive.
    for (int i = 384; i < 400; ++i)
        rawRecord.set (i, 0xEE);

    struct Case
    {
        const char* label;
        ByteArray message;
        bool accepted;
        ByteArray expected;
    };

    const auto untouched = filledRecord (0x11);
    // 446, 444 and 400 bytes are accepted. The refused lengths are mostly their direct neighbours,
    // plus the packed block alone and no data at all.
    const std::vector<Case> cases{
        {"446 program dump, any header", noisyProgramDump, true, uniform},
        {"444 edit-buffer dump, any header", noisyEditDump, true, uniform},
        {"400 raw record kept whole", rawRecord, true, rawRecord},
        {"445", slice (dump, 0, 445), false, untouched},
        {"447", dump + bytesOf ({0}), false, untouched},
        {"443", slice (dump, 0, 443), false, untouched},
        {"439 bare packed block", slice (dump, 6, 439), false, untouched},
        {"399", slice (rawRecord, 0, 399), false, untouched},
        {"401", rawRecord + bytesOf ({0}), false, untouched},
        {"empty", {}, false, untouched},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        Qor_Program program;
        program.record = untouched;
        program.name = "before";

        EXPECT_EQ (program.DataFilter (c.message), c.accepted);
        EXPECT_EQ (program.record, c.expected);
        // An accepted message also refreshes the name from bytes 184 onwards; a refused one leaves
        // name and record as they were.
        EXPECT_EQ (program.name, c.accepted ? Qor_Program::nameFromBytes (c.expected, 184) : juce::String ("before"));
    }
}

TEST (QorProgramRecognition, CollectsDumpsFromNoisyData)
{
    // The dumps differ in value, bank and program byte, so their order in the result can be
    // checked.
    const auto dumpA = fixtures::uniformProgramDump (0x12, 0, 3);
    const auto dumpB = fixtures::uniformProgramDump (0x34, 1, 9);

    ByteArray noisy;
    // An F0 whose byte 445 places later lands inside dump A's data: skipped,
    // and the scan resumes at the next byte, so dump A right behind it is found.
    noisy.addArray (bytesOf ({0x33, 0xF0, 0x44}));
    // Dump A occupies 3..448. The stray F0 at index 1 would need its end byte at 446, which is a
    // data byte of this dump.
    noisy.addArray (dumpA);
    noisy.addArray (bytesOf ({0xF7, 0x55}));
    noisy.addArray (dumpB);
    // A dump cut short at the end of the data is not counted.
    noisy.addArray (slice (dumpA, 0, 300));

    Qor_Program program;
    EXPECT_EQ (program.SortSysexData (noisy), 2);
    EXPECT_EQ (program.count, 2);
    // The complete dumps are stored with header and end byte and still packed, in the order found,
    // while the noise between them is dropped.
    EXPECT_EQ (program.record, dumpA + dumpB);

    // Back to back; a second call starts from an empty record.
    EXPECT_EQ (program.SortSysexData (dumpB + dumpA), 2);
    ASSERT_EQ (program.record.size(), 892);
    EXPECT_EQ (program.record, dumpB + dumpA);

    // Both markers are present but not 445 places apart. Finding nothing also clears what the
    // previous call had collected.
    EXPECT_EQ (program.SortSysexData (bytesOf ({0xF0, 0xF7})), 0);
    EXPECT_EQ (program.count, 0);
    EXPECT_TRUE (program.record.isEmpty());
}

TEST (QorProgramRecognition, ScanResumesAfterTheEndOfAFoundDump)
{
    // F0 at 0 and 5, F7 at 445 and 450: the second pair starts inside the
    // first dump, so it must not be taken once the first one is.
    ByteArray data;
    data.insertMultiple (0, 0, 460);
    data.set (0, 0xF0);
    data.set (5, 0xF0);
    data.set (445, 0xF7);
    data.set (450, 0xF7);

    Qor_Program program;
    EXPECT_EQ (program.SortSysexData (data), 1);
    // The inner F0 stays in the result as an ordinary byte. The zeros elsewhere show that the rest
    // of the header plays no part in finding a dump.
    EXPECT_EQ (program.record, slice (data, 0, 446));
}

//==============================================================================
TEST (QorProgramNaming, RenameCutsPadsAndMapsCharacters)
{
    struct Case
    {
        // storedName is the text kept in the name field and codes are the 16 bytes in the record;
        // the two part ways when a character cannot be stored.
        juce::String input;
        juce::String storedName;
        ByteArray codes;
    };

    const auto accented = juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 Bar"));

    const std::vector<Case> cases{
        {"Pad", "Pad             ", ascii ("Pad") + spaces (13)},
        {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOP", ascii ("ABCDEFGHIJKLMNOP")},
        {"", "                ", spaces (16)},
        {"lower Case", "lower Case      ", ascii ("lower Case") + spaces (6)},
        // The accented letter is outside 20..159 and is stored as a space,
        // while the name field keeps the text as given.
        {accented, accented + "        ", ascii ("Caf  Bar") + spaces (8)},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.input);
        Qor_Program program;
        program.Rename (c.input);

        EXPECT_EQ (program.name, c.storedName);
        EXPECT_EQ (nameBytes (program.record), c.codes);

        // Nothing outside the name area moves.
        auto rest = program.record;
        rest.removeRange (184, 16);
        // A new program differs from the init program by name alone, so with the name area cut
        // from both, the remaining 384 bytes must be equal.
        auto init = Qor_Program::initProgram();
        init.removeRange (184, 16);
        EXPECT_EQ (rest, init);
    }
}

TEST (QorProgramNaming, FromAscAcceptsOneCharacterInTwentyToOneFiftyNine)
{
    const auto ch = [] (int code) { return juce::String::charToString ((juce::juce_wchar) code); };

    // Both limits are tested with their outer neighbours: 20 and 159 pass, 19 and 160 give 32. A
    // string that is not exactly one character long gives 32 too.
    const std::vector<std::pair<juce::String, int>> cases{
        {"A", 65},      {"a", 97},      {"~", 126},        {ch (20), 20}, {ch (159), 159}, {ch (19), 32},
        {ch (160), 32}, {ch (233), 32}, {ch (0x263A), 32}, {"", 32},      {"AB", 32},      {" ", 32},
    };

    for (const auto& [text, code] : cases)
    {
        EXPECT_EQ (Qor_Program::fromASC (text), code) << "character code " << (text.isEmpty() ? -1 : (int) text[0]);

        // 32 also stands for everything refused, so it does not lead back to the input; the way
        // back is checked for the other codes.
        if (code != 32)
            EXPECT_EQ (Qor_Program::toASC (code), text);
    }
}

TEST (QorProgramNaming, GetNameReadsOneCharacterPerByteUntrimmed)
{
    Qor_Program program;
    // 6 + 1 + 9 = 16 codes. 0x9F is 159, the highest code that is stored as it is.
    const auto codes = ascii ("Lead 1") + bytesOf ({0x9F}) + spaces (9);

    for (int i = 0; i < 16; ++i)
        program.record.set (184 + i, codes[i]);

    const auto expected = juce::String ("Lead 1") + juce::String::charToString ((juce::juce_wchar) 0x9F) + "         ";

    EXPECT_EQ (program.GetName(), expected);
    EXPECT_EQ (program.GetName().length(), 16);
    // GetName does more than read: it also updates the name field with the text it returns.
    EXPECT_EQ (program.name, expected);

    // What GetName reads back, Rename stores unchanged.
    Qor_Program copy;
    // The trailing spaces and the 0x9F must both survive, so reading a name and storing it again
    // changes no byte.
    copy.Rename (expected);
    EXPECT_EQ (nameBytes (copy.record), codes);
}

//==============================================================================
TEST (QorProgramRecord, CategoryNeedsByte117)
{
    Qor_Program program;

    program.record.clear();
    EXPECT_EQ (program.CategoryNo(), 0);

    program.record = filledRecord (9);
    // Cuts everything from byte 117 on, leaving 0..116: one byte too few to contain a category, so
    // the answer is 0.
    program.record.removeRange (117, 400);
    EXPECT_EQ (program.record.size(), 117);
    EXPECT_EQ (program.CategoryNo(), 0);

    program.record = filledRecord (9);
    program.SetCategory (21);
    EXPECT_EQ (program.CategoryNo(), 21);
    // The bytes on either side keep their fill value, so exactly one byte was written.
    EXPECT_EQ (program.record[116], 9);
    EXPECT_EQ (program.record[118], 9);
}

TEST (QorProgramRecord, CopyingInAndOut)
{
    juce::Random random (77);
    const auto source = randomRecord (random);

    for (int size : {0, 1, 399, 400, 401, 1000})
    {
        SCOPED_TRACE (size);
        ByteArray input;
        // Narrowing makes the pattern wrap at 256: index 37 gives 259, stored as 3.
        for (int i = 0; i < size; ++i)
            input.add ((unsigned char) (i * 7));

        Qor_Program program;
        program.record = source;
        // All or nothing: a block of any size other than 400 leaves the record alone.
        program.CopyFromM (toMemoryBlock (input));
        EXPECT_EQ (program.record, size == 400 ? input : source) << "CopyFromM takes exactly 400 bytes";

        program.CopyFrom (input);
        // CopyFrom takes what it is given, up to 400 bytes, so the record can end up shorter than
        // a full program or even empty.
        EXPECT_EQ (program.record, slice (input, 0, juce::jmin (size, 400)));

        // getDataM makes up for a short record with zeros, so its callers can count on 400 bytes.
        const auto block = program.getDataM();
        ASSERT_EQ (block.getSize(), (size_t) 400);
        for (int i = 0; i < 400; ++i)
            ASSERT_EQ ((unsigned char) block[i], i < size ? input[i] : 0) << "byte " << i;
    }
}
