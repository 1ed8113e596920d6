/*
 * Checks the embedded factory program image at three levels. The first tests pin the raw layout: a
 * 16-byte head, two banks of 51200 bytes and a 15-byte tail. The middle tests cut the banks into
 * 400-byte records through allFactoryPrograms() and judge the contents: byte ranges, names,
 * categories, and use of layers, arpeggiator and sequencer. The last ones pass the banks through
 * Bank_Program and a new MidiCntrState, and compare the result with slices of the same image.
 * Expected offsets are spelled out here, so a shift in the image shows up as a failure.
 */
#include <data/FactoryData.h>
#include <data/ParDes.h>
#include <data/ParamTable.h>
#include <data/QorProgBank.h>

#include "support/HubTestSupport.h"
#include "support/ScopedTemporaryHome.h"

#include <KorvaneProgramData.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace korvane;

namespace
{
    // The image layout written out by hand: a 0 byte and the head text, bank A,
    // bank B, the tail text.
    const std::string expectedHead ("\0Korvane  Data >", 16);
    const std::string expectedTail ("< Korvane  Data", 15);
    // Head 16, two banks of 128 programs times 400 bytes, tail 15: 16 + 102400 + 15 = 102431.
    constexpr int expectedImageSize = 102431;
    constexpr int bankAOffset = 16;
    constexpr int bankBOffset = 16 + 51200;
    constexpr int tailOffset = 16 + 2 * 51200;

    // Positions inside one 200-byte layer. A record holds layer A at 0..199 and layer B at
    // 200..399, so the layer B twin of index i is 200 + i.
    constexpr int categoryIndex = 117, splitPointIndex = 118, layerModeIndex = 119;
    // Four sequence tracks take four destination bytes from 77 and 4 * 16 step bytes from 120. The
    // steps therefore end at 183, right before the name at 184.
    constexpr int arpSwitchIndex = 100, firstSequenceDestIndex = 77, firstStepIndex = 120, nameIndex = 184;

    const unsigned char* embedded()
    {
        return reinterpret_cast<const unsigned char*> (KorvaneProgramData::k08data_k08);
    }

    // Neither argument is checked, so offset + length must stay within the embedded image.
    ByteArray embeddedSlice (int offset, int length)
    {
        return ByteArray (embedded() + offset, length);
    }

    /** One factory program, as the tests look at it. */
    struct FactoryProgram
    {
        juce::String label; // "A12"
        ByteArray record;

        int operator[] (int index) const { return record[index]; }
    };

    // Labels run from A0 to A127 and then B0 to B127, 256 programs in all. B5, for example, starts
    // at 51216 + 5 * 400 = 53216.
    std::vector<FactoryProgram> allFactoryPrograms()
    {
        std::vector<FactoryProgram> programs;

        for (const auto& [letter, offset] : {std::pair ("A", bankAOffset), std::pair ("B", bankBOffset)})
            for (int i = 0; i < 128; ++i)
                programs.push_back ({juce::String (letter) + juce::String (i), embeddedSlice (offset + 400 * i, 400)});

        return programs;
    }

    /** The allowed range of record byte index, from the parameter table, with
        the bytes the factory data pins down further. */
    std::pair<int, int> allowedRange (int index)
    {
        // Folds layer B onto layer A, so that one set of limits serves both: index 317 becomes 117
        // with layerB set.
        const int layerIndex = index % 200;
        const bool layerB = index >= 200;

        // Has to come before the name test below: 384..399 folds to 184..199, which would
        // otherwise demand printable characters here instead of zeros.
        if (index >= 384)
            return {0, 0}; // never transmitted, so a dump round trip keeps the record
        if (layerB && layerIndex >= categoryIndex && layerIndex <= layerModeIndex)
            return {0, 0}; // program-wide values live in layer A only
        // Only layer A's 184..199 get this far, because the same stretch of layer B has already
        // returned.
        if (layerIndex >= nameIndex)
            return {32, 126}; // printable name characters
        if (layerIndex == categoryIndex)
            return {0, ParDes::numCategories - 1};

        return {ParamTable::minimum (layerIndex), ParamTable::maximum (layerIndex)};
    }

    // Compares the sound bytes only. Indices 117..119 are skipped because layer B holds zeros
    // there, so a stack with layer mode 1 would otherwise count as different even with two equal
    // sounds. The name bytes from 184 on are left out as well.
    bool layersDiffer (const FactoryProgram& p)
    {
        for (int i = 0; i < 184; ++i)
            if (i < categoryIndex || i > layerModeIndex)
                if (p[i] != p[200 + i])
                    return true;

        return false;
    }

    /** A track that really plays: a destination and at least three different steps. */
    bool usesTheSequencer (const FactoryProgram& p)
    {
        for (int track = 0; track < 4; ++track)
        {
            // A set keeps one copy of each value, so its size is the number of different steps:
            // 10, 10, 40, 40 counts as two and does not reach the required three.
            std::set<int> steps;

            for (int step = 0; step < 16; ++step)
                steps.insert (p[firstStepIndex + 16 * track + step]);

            if (p[firstSequenceDestIndex + track] != 0 && steps.size() >= 3)
                return true;
        }

        return false;
    }
} // namespace

//==============================================================================
TEST (FactoryData, ImageHasTheSizeAndMarkersOfTheLayout)
{
    // Fatal on purpose: the comparisons below read at fixed offsets up to the last byte, which
    // needs an image of exactly this size.
    ASSERT_EQ (KorvaneProgramData::k08data_k08Size, expectedImageSize);
    ASSERT_EQ ((int) FactoryData::image().getSize(), expectedImageSize);
    EXPECT_EQ (FactoryData::image(), juce::MemoryBlock (embedded(), (size_t) expectedImageSize));

    EXPECT_EQ (std::string (reinterpret_cast<const char*> (embedded()), 16), expectedHead);
    EXPECT_EQ (std::string (reinterpret_cast<const char*> (embedded()) + tailOffset, 15), expectedTail);
}

TEST (FactoryData, BankAccessorGivesTheSlicesAndNothingElse)
{
    EXPECT_EQ (FactoryData::bank (0), embeddedSlice (bankAOffset, 51200));
    EXPECT_EQ (FactoryData::bank (1), embeddedSlice (bankBOffset, 51200));

    // A bank number other than 0 or 1 has to give an empty block, with no clamping to a
    // neighbouring bank.
    for (int which : {-1, 2, 1000})
        EXPECT_TRUE (FactoryData::bank (which).isEmpty()) << which;
}

//==============================================================================
TEST (FactoryPrograms, EveryByteIsInsideItsRange)
{
    // Faults are gathered over all 256 programs and reported together, so one run lists each byte
    // that is out of range.
    juce::StringArray faults;

    for (const auto& p : allFactoryPrograms())
        for (int index = 0; index < 400; ++index)
        {
            const auto [low, high] = allowedRange (index);

            if (p[index] < low || p[index] > high)
                faults.add (p.label + " byte " + juce::String (index) + " = " + juce::String (p[index]) + ", allowed " +
                            juce::String (low) + ".." + juce::String (high));
        }

    EXPECT_TRUE (faults.isEmpty()) << faults.joinIntoString ("\n");
}

TEST (FactoryPrograms, NamesAreDistinctAndNotBlank)
{
    // Shared by both banks, so a name in bank B may not repeat one from bank A. Case and outer
    // blanks do not make a name different, since the key is trimmed and in lower case.
    std::set<juce::String> seen;

    for (const auto& p : allFactoryPrograms())
    {
        const auto name = Qor_Program::nameFromBytes (p.record, nameIndex);
        const auto key = name.trim().toLowerCase();

        EXPECT_TRUE (key.isNotEmpty()) << p.label;
        EXPECT_TRUE (seen.insert (key).second) << p.label << " repeats \"" << name << "\"";
    }
}

TEST (FactoryPrograms, EveryCategoryIsUsed)
{
    std::set<int> categories;

    for (const auto& p : allFactoryPrograms())
        categories.insert (p[categoryIndex]);

    // The three checks together prove that there are no gaps: numCategories different integers
    // with smallest 0 and largest numCategories - 1 must be all the values between.
    EXPECT_EQ ((int) categories.size(), ParDes::numCategories);
    EXPECT_EQ (*categories.begin(), 0);
    EXPECT_EQ (*categories.rbegin(), ParDes::numCategories - 1);
}

TEST (FactoryPrograms, LayeringArpeggiatorAndSequencerAreShown)
{
    const int arpeggiatorCategory = 25, sequenceCategory = 20;
    // The checks inside the loop run only for programs that match, so they would pass if no
    // program did. These counters close that gap: the test asks for at least two of each kind.
    int stacks = 0, splits = 0, arpeggios = 0, sequences = 0;

    for (const auto& p : allFactoryPrograms())
    {
        if (p[layerModeIndex] == 1)
        {
            EXPECT_TRUE (layersDiffer (p)) << p.label << ": a stack of one sound twice";
            ++stacks;
        }

        if (p[layerModeIndex] == 2)
        {
            EXPECT_GT (p[splitPointIndex], 0) << p.label << ": a split at the lowest key";
            EXPECT_TRUE (layersDiffer (p)) << p.label;
            ++splits;
        }

        // What a category promises, the program must do.
        if (p[categoryIndex] == arpeggiatorCategory)
        {
            EXPECT_EQ (p[arpSwitchIndex], 1) << p.label << ": an arpeggio program with the arpeggiator off";
            ++arpeggios;
        }

        if (p[categoryIndex] == sequenceCategory)
        {
            EXPECT_TRUE (usesTheSequencer (p)) << p.label << ": a sequence program without a playing track";
            ++sequences;
        }
    }

    EXPECT_GE (stacks, 2);
    EXPECT_GE (splits, 2);
    EXPECT_GE (arpeggios, 2);
    EXPECT_GE (sequences, 2);
}

//==============================================================================
TEST (FactoryBanks, PreloadLoadsTheChosenFactoryBank)
{
    struct Case
    {
        int which;
        int expectedOffset; // -1: the bank keeps its init programs
    };

    const Case cases[] = {{0, bankAOffset}, {1, bankBOffset}, {-1, -1}, {2, -1}};

    for (const auto& c : cases)
    {
        Bank_Program bank ("Program Bank B");
        bank.InitializeMe();
        // Taken after InitializeMe and before the preload, so that the cases with -1 and 2 can
        // show that a bank number out of range leaves the contents as they were.
        const auto before = bank.bank;

        bank.PreloadFactoryData (c.which);

        EXPECT_EQ (bank.bank, c.expectedOffset < 0 ? before : embeddedSlice (c.expectedOffset, 51200)) << c.which;
    }
}

TEST (FactoryBanks, SurviveADumpRoundTrip)
{
    for (int which : {0, 1})
    {
        // The receiver is never preloaded, so what it ends up with beyond its own starting state
        // comes from the packed dump. Bytes that the dump leaves out must already agree on both
        // sides.
        Bank_Program factory, received;
        factory.PreloadFactoryData (which);
        received.AddPBankPackedData (factory.PackBank (which));

        EXPECT_EQ (received.bank, factory.bank) << which;
    }
}

TEST (FactoryBanks, NewHubStartsWithThem)
{
    // Order matters: the hub is built on rig.backend, and locals are destroyed in reverse, so the
    // hub goes first while the rig and the home still exist.
    test::ScopedTemporaryHome home;
    test::VirtualRig rig;
    MidiCntrState hub (rig.backend);

    EXPECT_EQ (hub.bankA->bank, embeddedSlice (bankAOffset, 51200));
    EXPECT_EQ (hub.bankB->bank, embeddedSlice (bankBOffset, 51200));
}
