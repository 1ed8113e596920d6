/*
 * Checks how the two banks are saved as one working-data image and read back: a 14-byte head, bank
 * A, bank B and a 13-byte foot. The expected images are put together by patternBank and imageOf,
 * independently of CollectAllData. A Hub loads the file when it is constructed and saves when it
 * is destroyed, so a test writes its file first, and looks at saved data after the Hub's scope has
 * ended. Each bank is taken from the file only if all its bytes are there.
 */
#include "files/FileMan.h"
#include "support/HubTestSupport.h"
#include "support/ScopedTemporaryHome.h"

using namespace korvane;
using namespace korvane::test;

namespace
{
    constexpr int bankBytes = 128 * 400;
    // 14 + 2 * 51,200 + 13 = 102,427 bytes.
    constexpr int fullImage = 14 + 2 * bankBytes + 13;

    /** A bank whose every byte tells where it came from. */
    ByteArray patternBank (int seed)
    {
        ByteArray bytes;
        // Neighbouring bytes differ by 7 (modulo 256), so data shifted by one byte matches
        // nowhere, and banks made from seeds 1 to 6 differ from each other at each position.
        for (int i = 0; i < bankBytes; ++i)
            bytes.add ((unsigned char) ((i * 7 + seed) & 0xff));
        return bytes;
    }

    /** A working-data image put together from the file layout. */
    juce::MemoryBlock imageOf (const ByteArray& a, const ByteArray& b, const char* head = "*Korv08 Data >",
                               const char* foot = "< Korv08 Data")
    {
        juce::MemoryBlock image;
        // Exactly 14 bytes are taken here and 13 for the foot, without the terminating zero. A
        // caller's own markers must be at least that long.
        image.append (head, 14);
        image.append (a.getRawDataPointer(), (size_t) a.size());
        image.append (b.getRawDataPointer(), (size_t) b.size());
        image.append (foot, 13);
        return image;
    }

    juce::MemoryBlock firstBytes (const juce::MemoryBlock& image, int n)
    {
        juce::MemoryBlock part;
        part.append (image.getData(), (size_t) juce::jmin (n, (int) image.getSize()));
        return part;
    }

    struct Hub
    {
        VirtualRig rig;
        MidiCntrState hub{rig.backend};
    };

    /** What banks A and B hold when there is no working data at all. */
    std::pair<ByteArray, ByteArray> startBanks()
    {
        // The home is declared first so that it outlives the hub, whose shut-down then saves into
        // the temporary folder. The banks are copied into the result before either is destroyed.
        ScopedTemporaryHome home;
        Hub h;
        return {h.hub.bankA->bank, h.hub.bankB->bank};
    }
} // namespace

//==============================================================================
TEST (WorkingData, ImageIsMarkersAroundBothBanks)
{
    ScopedTemporaryHome home;
    Hub h;
    h.hub.bankA->bank = patternBank (1);
    h.hub.bankB->bank = patternBank (2);

    const auto image = h.hub.CollectAllData();

    ASSERT_EQ ((int) image.getSize(), fullImage);
    EXPECT_EQ (image, imageOf (patternBank (1), patternBank (2)));
}

TEST (WorkingData, ShortBankIsPaddedSoOffsetsHold)
{
    ScopedTemporaryHome home;
    Hub h;
    h.hub.bankA->bank = ByteArray (patternBank (1).getRawDataPointer(), 1000);
    h.hub.bankB->bank = patternBank (2);

    auto paddedA = ByteArray (patternBank (1).getRawDataPointer(), 1000);
    // Adds 50,200 zeros behind the 1,000 bytes, so bank B still begins at offset 14 + 51,200 =
    // 51,214.
    paddedA.insertMultiple (1000, 0, bankBytes - 1000);

    EXPECT_EQ (h.hub.CollectAllData(), imageOf (paddedA, patternBank (2)));
}

TEST (WorkingData, BanksSurviveShutDownAndStart)
{
    ScopedTemporaryHome home;
    {
        Hub h;
        h.hub.bankA->bank = patternBank (3);
        h.hub.bankB->bank = patternBank (4);
    }

    ASSERT_EQ (FileMan::DataFile().getSize(), fullImage);
    juce::MemoryBlock onDisk;
    ASSERT_TRUE (FileMan::DataFile().loadFileAsData (onDisk));
    EXPECT_EQ (onDisk, imageOf (patternBank (3), patternBank (4)));

    Hub again;
    EXPECT_EQ (again.hub.bankA->bank, patternBank (3));
    EXPECT_EQ (again.hub.bankB->bank, patternBank (4));
}

TEST (WorkingData, EachBankFallsBackOnItsOwn)
{
    // Without working data each bank starts as its factory bank.
    const auto [startA, startB] = startBanks();
    Bank_Program factoryA, factoryB;
    factoryA.PreloadFactoryData (0);
    factoryB.PreloadFactoryData (1);
    ASSERT_EQ (startA.size(), bankBytes);
    EXPECT_EQ (startA, factoryA.bank);
    EXPECT_EQ (startB, factoryB.bank);

    const auto a = patternBank (5), b = patternBank (6);
    const auto image = imageOf (a, b);
    juce::MemoryBlock oversized (image);
    // Grows the copy with zeros from 102,427 to 200,000 bytes; the image at its start is
    // unchanged.
    oversized.setSize (200000, true);

    enum Source
    {
        fromStart,
        fromFile
    };

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        Source bankA, bankB;
    };

    // Bank A needs 14 + 51,200 = 51,214 bytes and bank B needs 102,414. With one byte less, the
    // bank is not filled in part but starts as its factory bank, while a complete bank A is still
    // used. The foot is not needed, so a file that ends right after bank B gives both banks.
    const std::vector<Case> cases{
        {"empty file", {}, fromStart, fromStart},
        {"1000 bytes", firstBytes (image, 1000), fromStart, fromStart},
        {"1001 bytes", firstBytes (image, 1001), fromStart, fromStart},
        {"bank A one byte short", firstBytes (image, 14 + bankBytes - 1), fromStart, fromStart},
        {"bank A only", firstBytes (image, 14 + bankBytes), fromFile, fromStart},
        {"bank B one byte short", firstBytes (image, 14 + 2 * bankBytes - 1), fromFile, fromStart},
        {"no end marker", firstBytes (image, 14 + 2 * bankBytes), fromFile, fromFile},
        {"full", image, fromFile, fromFile},
        {"wrong markers are not checked", imageOf (a, b, "Something else", "not a marker!"), fromFile, fromFile},
        {"bytes past the image are ignored", oversized, fromFile, fromFile},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScopedTemporaryHome home;
        ASSERT_TRUE (FileMan::SettingsFolder().createDirectory().wasOk());
        ASSERT_TRUE (FileMan::DataFile().replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        Hub h;
        EXPECT_EQ (h.hub.bankA->bank, c.bankA == fromFile ? a : startA);
        EXPECT_EQ (h.hub.bankB->bank, c.bankB == fromFile ? b : startB);
    }
}

TEST (WorkingData, LoadingReadsAtMostOneImage)
{
    ScopedTemporaryHome home;
    Hub h;

    // Starting without working data does not create the file; it appears only when something
    // saves.
    EXPECT_EQ (h.hub.LoadAllData().getSize(), 0u); // no file yet

    juce::MemoryBlock big (300000, true);
    ASSERT_TRUE (FileMan::DataFile().replaceWithData (big.getData(), big.getSize()));
    // LoadAllData goes to the file again on each call, so it sees the file replaced under a
    // running hub and stops reading after one image.
    EXPECT_EQ ((int) h.hub.LoadAllData().getSize(), fullImage);

    ASSERT_TRUE (FileMan::DataFile().replaceWithData ("abc", 3));
    // A short file comes back at its own length, without padding; judging whether a bank is
    // complete is left to the loading of the banks.
    EXPECT_EQ (h.hub.LoadAllData(), juce::MemoryBlock ("abc", 3));
}

TEST (WorkingData, AFolderInTheWayCostsNeitherBanksNorSettings)
{
    // Runs before this test makes its own home, so the two temporary homes do not overlap.
    const auto [startA, startB] = startBanks();
    ScopedTemporaryHome home;
    ASSERT_TRUE (FileMan::DataFile().createDirectory().wasOk());

    {
        Hub h;
        EXPECT_EQ (h.hub.bankA->bank, startA);
        EXPECT_EQ (h.hub.bankB->bank, startB);
        h.hub.settings.set (41, "5");
        // SaveAllData reports the failure through its result. The shut-down that follows meets the
        // same folder again and must still go on to save the settings.
        EXPECT_FALSE (h.hub.SaveAllData());
    }

    // The working data could not be written; the settings still were.
    EXPECT_TRUE (FileMan::DataFile().isDirectory());
    EXPECT_EQ (MidiCntrState::StringToArray (FileMan::SettingsFile().loadFileAsString())[41], "5");
}
