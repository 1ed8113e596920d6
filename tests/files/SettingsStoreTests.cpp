/*
 * Checks how MidiCntrState turns its settings into text and back, and what it makes of a settings
 * file that is missing, short, damaged or usable. The text tests call the static converters
 * directly. The file tests set up a temporary home, put a file there if the case needs one, and
 * only then construct a Hub, because the settings are read during construction. Destroying a Hub
 * writes the slots out again, so the shut-down test ends the Hub's scope before it looks at the
 * file. Slots 0 to 49 come from the file; 50 to 81 are run-time slots that start as "0".
 */
#include "files/FileMan.h"
#include "support/HubTestSupport.h"
#include "support/ScopedTemporaryHome.h"

using namespace korvane;
using namespace korvane::test;

namespace
{
    // The settings file of a first start, written out from the slot table.
    const juce::String defaultsText =
        juce::String ("^|1.4.5|^^|-1|^^|-1|^^|100|^^|0|^^|0|^^|0|^^|1|^") + juce::String::repeatedString ("^|0|^", 42);

    // The array form of defaultsText: eight leading values, then "0" up to 50 slots. The two must
    // be changed together, since tests compare the hub with one and its file with the other.
    juce::StringArray defaultSlots()
    {
        juce::StringArray s{"1.4.5", "-1", "-1", "100", "0", "0", "0", "1"};
        while (s.size() < 50)
            s.add ("0");
        return s;
    }

    juce::StringArray firstSlots (const juce::StringArray& all, int n)
    {
        // The limit keeps the copied range inside the array when n is larger than its size.
        return juce::StringArray (all.begin(), juce::jmin (n, all.size()));
    }

    /** A hub on virtual ports, in whatever HOME is current. */
    struct Hub
    {
        // The rig has to be declared before the hub: the hub is constructed from rig.backend, and
        // members are destroyed in reverse order, so the backend is still there while the hub
        // shuts down.
        VirtualRig rig;
        MidiCntrState hub{rig.backend};
    };

    // A failed ASSERT only leaves this helper; the calling test is marked as failed but carries
    // on.
    void writeSettingsFile (const juce::String& text)
    {
        ASSERT_TRUE (FileMan::SettingsFolder().createDirectory().wasOk());
        // The two false arguments give UTF-8 without a byte-order mark, and nullptr leaves line
        // endings as they are, so the file holds just the bytes of the text.
        ASSERT_TRUE (FileMan::SettingsFile().replaceWithText (text, false, false, nullptr));
    }
} // namespace

//==============================================================================
TEST (SettingsText, SlotsAreWrappedWithoutSeparators)
{
    // An empty value still gets its pair of markers, "^||^", so the values after it keep their
    // slot numbers.
    EXPECT_EQ (MidiCntrState::ArrayToString ({"1.4.5", "3", "", "2"}), "^|1.4.5|^^|3|^^||^^|2|^");
    EXPECT_EQ (MidiCntrState::ArrayToString ({}), "");
    EXPECT_EQ (MidiCntrState::ArrayToString (MidiCntrState::DefaultSettings()), defaultsText);
}

TEST (SettingsText, SplittingFollowsTheMarkers)
{
    struct Case
    {
        const char* name;
        juce::String text;
        juce::StringArray expected;
    };

    // A value runs from an open marker to the next close marker, so a second open marker inside it
    // is plain text: "^|a^|b|^^|c|^" gives "a^|b" and "c". A last value without its close marker
    // is dropped. Text between values is skipped, even a loose close marker, but a close marker as
    // the first two characters ends the reading with no values at all.
    const std::vector<Case> cases{
        {"three values", "^|1.4.5|^^|3|^^|2|^", {"1.4.5", "3", "2"}},
        {"empty text", "", {}},
        {"empty value", "^||^^|7|^", {"", "7"}},
        {"value holding an open marker", "^|a^|b|^^|c|^", {"a^|b", "c"}},
        {"close marker at position 0 stops at once", "|^^|1|^^|2|^^|3|^", {}},
        {"last value without close marker", "^|1|^^|2|^^|3", {"1", "2"}},
        {"no open marker", "1|^2|^", {}},
        {"wrong markers", "<|1|><|2|><|3|>", {}},
        {"garbage between values is skipped", "^|1|^junk^|2|^ \n more ^|3|^tail", {"1", "2", "3"}},
        {"stray close marker between values shifts nothing", "^|1|^ x|^ ^|2|^|^^|3|^", {"1", "2", "3"}},
        {"text before the first value", "header^|5|^^|6|^", {"5", "6"}},
        {"non-ASCII values",
         juce::String::fromUTF8 ("^|\xc3\xa9t\xc3\xa9|^^|\xe2\x82\xac|^"),
         {juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9"), juce::String::fromUTF8 ("\xe2\x82\xac")}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (MidiCntrState::StringToArray (c.text), c.expected);
    }
}

TEST (SettingsText, ValuesSurviveARoundTrip)
{
    juce::StringArray slots = MidiCntrState::DefaultSettings();
    // These values hold pieces of the markers, but none holds a whole close marker, which would
    // end it early. The value "^" is the hard one: it is written as "^|^|^", where a "|^" already
    // overlaps the open marker, so the search for the end must start after that marker.
    slots.addArray ({"", "^|", "a|", "^b", "|", "^", "x^|y", "-12", juce::String::fromUTF8 ("\xc3\xa9")});
    // With the 50 defaults and the 9 values above this makes 91 slots, so the converters
    // themselves must not cut at 50 or 82.
    for (int i = 0; i < 32; ++i)
        slots.add ("0");

    EXPECT_EQ (MidiCntrState::StringToArray (MidiCntrState::ArrayToString (slots)), slots);
}

// SettingsFromText gives 50 slots whatever the text holds. With one or two values even those are
// thrown away and the whole default table is used; from three on, the given values are kept.
TEST (SettingsText, FewerThanThreeValuesGiveTheDefaults)
{
    juce::StringArray sixty;
    // Each value is its own index, so the cut after fifty must leave "49" as the last one.
    for (int i = 0; i < 60; ++i)
        sixty.add (juce::String (i));

    struct Case
    {
        const char* name;
        juce::String text;
        bool defaulted;
        juce::StringArray expectedStart; // then "0" up to 50 slots
    };

    const std::vector<Case> cases{
        {"nothing", "", true, defaultSlots()},
        {"one value", "^|1.4.5|^", true, defaultSlots()},
        {"two values", "^|1.4.5|^^|3|^", true, defaultSlots()},
        {"three values", "^|1.4.5|^^|3|^^|2|^", false, {"1.4.5", "3", "2"}},
        {"sixty values keep the first fifty", MidiCntrState::ArrayToString (sixty), false, firstSlots (sixty, 50)},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Starting from the opposite of the expected answer makes the test fail if the call leaves
        // the flag untouched.
        bool defaulted = !c.defaulted;
        const auto slots = MidiCntrState::SettingsFromText (c.text, defaulted);

        EXPECT_EQ (defaulted, c.defaulted);
        ASSERT_EQ (slots.size(), 50);
        EXPECT_EQ (firstSlots (slots, c.expectedStart.size()), c.expectedStart);
        // This loop only has work in the "three values" case, where slots 3 to 49 must be "0". The
        // other cases list all 50 slots in expectedStart.
        for (int i = c.expectedStart.size(); i < 50; ++i)
            EXPECT_EQ (slots[i], "0") << "slot " << i;
    }
}

TEST (SettingsText, ShortOrUndecodableFileBytes)
{
    struct Case
    {
        const char* name;
        // A std::string can carry a zero byte. The case that needs one passes its length, 13, as 6
        // + 1 + 6 bytes, because a plain literal would end at the zero.
        std::string bytes;
        juce::String expected;
    };

    // Text of five characters is treated as no text, while six are enough: "^|1|^" gives "" and
    // "^|12|^" comes back whole. Bytes that do not decode as UTF-8 are not lost: 0xff and 0xfe
    // become the characters with those same codes.
    const std::vector<Case> cases{
        {"five characters", "^|1|^", ""},
        {"six characters", "^|12|^", "^|12|^"},
        {"byte-order mark is dropped", "\xef\xbb\xbf^|12|^", "^|12|^"},
        {"bytes that are not UTF-8 are taken one per character", "^|\xff\xfe|^",
         juce::String ("^|") + juce::String::charToString (0xff) + juce::String::charToString (0xfe) + "|^"},
        {"text ends at a zero byte", std::string ("^|12|^\0^|34|^", 13), "^|12|^"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (MidiCntrState::SettingsTextFromBytes (c.bytes.data(), c.bytes.size()), c.expected);
    }
}

//==============================================================================
TEST (SettingsStore, FilesLiveInOneFolderBesideTheApplicationDataFolder)
{
    // The expected paths hang off home.path(), so the temporary home must be in force before
    // FileMan is asked for them.
    ScopedTemporaryHome home;
    const auto folder = home.path().getChildFile ("TonexaSettings");

    EXPECT_EQ (FileMan::SettingsFolder(), folder);
    EXPECT_EQ (FileMan::SettingsFile(), folder.getChildFile ("kvplugsts.dat"));
    EXPECT_EQ (FileMan::DataFile(), folder.getChildFile ("K08_data.dat"));
    EXPECT_EQ (FileMan::DefaultObjectLib(), folder.getChildFile ("k08Lib.k_l"));
    EXPECT_EQ (FileMan::InitialFolder(), folder);
}

TEST (SettingsStore, FirstStartUsesAndWritesTheDefaults)
{
    ScopedTemporaryHome home;
    Hub h;

    EXPECT_TRUE (h.hub.settingsDefaulted);
    // The hub is still alive here, so this text was written at start-up and not by the shut-down.
    // It holds the 50 file slots, with slot 41 still "0": the corrected channel below is only in
    // memory.
    EXPECT_EQ (FileMan::SettingsFile().loadFileAsString(), defaultsText);

    // Then the 32 run-time slots; channel 0 is replaced by 1.
    ASSERT_EQ (h.hub.settings.size(), 82);
    EXPECT_EQ (h.hub.settings[41], "1");
    EXPECT_EQ (h.hub.midiChannel.load(), 1);
    for (int i = 50; i < 82; ++i)
        EXPECT_EQ (h.hub.settings[i], "0");
}

TEST (SettingsStore, ThreeValuesAreEnoughAndTheRestIsZero)
{
    ScopedTemporaryHome home;
    writeSettingsFile ("^|1.4.5|^^|3|^^|2|^");
    Hub h;

    EXPECT_FALSE (h.hub.settingsDefaulted);
    ASSERT_EQ (h.hub.settings.size(), 82);
    EXPECT_EQ (firstSlots (h.hub.settings, 3), juce::StringArray ({"1.4.5", "3", "2"}));
    // Slots missing from a usable file become "0", not their default, which for slot 3 would be
    // "100".
    EXPECT_EQ (h.hub.settings[3], "0");
    EXPECT_EQ (h.hub.settings[41], "1");
    // A usable file is not rewritten at start-up.
    EXPECT_EQ (FileMan::SettingsFile().loadFileAsString(), "^|1.4.5|^^|3|^^|2|^");
}

TEST (SettingsStore, UnusableFilesGiveTheDefaultsAndAreRepaired)
{
    juce::MemoryBlock random;
    // The fixed seed gives the same 700 bytes on each run, so a failure can be repeated.
    juce::Random rng (42);
    for (int i = 0; i < 700; ++i)
    {
        const auto b = (juce::uint8) rng.nextInt (256);
        random.append (&b, 1);
    }

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
    };

    // The block copies the characters without their terminating zero, so it does not depend on the
    // string it was made from.
    const auto text = [] (const char* t) { return juce::MemoryBlock (t, strlen (t)); };
    // Two rows hold three good values and must still be refused: one because a close marker comes
    // first, the other because of its size, as 1 << 20 adds 1,048,576 spaces after the values.
    const std::vector<Case> cases{
        {"empty", {}},
        {"one value", text ("^|1.4.5|^")},
        {"two values", text ("^|1.4.5|^^|7|^")},
        {"under six characters", text ("^|1|^")},
        {"wrong markers", text ("[1.4.5][3][2][4]")},
        {"starts with a close marker", text ("|^^|1.4.5|^^|3|^^|2|^")},
        {"random bytes", random},
        {"far larger than a settings file",
         text ((juce::String ("^|1.4.5|^^|3|^^|2|^") + juce::String::repeatedString (" ", 1 << 20)).toRawUTF8())},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScopedTemporaryHome home;
        ASSERT_TRUE (FileMan::SettingsFolder().createDirectory().wasOk());
        ASSERT_TRUE (FileMan::SettingsFile().replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        Hub h;
        EXPECT_TRUE (h.hub.settingsDefaulted);
        // Slots 0 to 7 hold all the defaults that are not "0". A comparison of all fifty would
        // fail at slot 41, where the hub has put "1".
        EXPECT_EQ (firstSlots (h.hub.settings, 8), firstSlots (defaultSlots(), 8));
        EXPECT_EQ (FileMan::SettingsFile().loadFileAsString(), defaultsText);
    }
}

TEST (SettingsStore, AFolderWhereTheFileShouldBeGivesTheDefaults)
{
    ScopedTemporaryHome home;
    // A folder at the file's path can be neither read nor replaced as a file, so both the start
    // and the shut-down meet an error.
    ASSERT_TRUE (FileMan::SettingsFile().createDirectory().wasOk());
    {
        // The inner scope makes the hub shut down before the last check, so its attempt to save
        // has also been made and must have left the folder in place.
        Hub h;
        EXPECT_TRUE (h.hub.settingsDefaulted);
        EXPECT_EQ (h.hub.settings[3], "100");
    }
    EXPECT_TRUE (FileMan::SettingsFile().isDirectory());
}

TEST (SettingsStore, MidiChannelOutsideOneToSixteenBecomesOne)
{
    // Both ends of the range count: "16" stays 16. A value outside is not moved to the nearer end,
    // so "17" becomes 1, and text that is no number is treated the same way.
    const std::vector<std::pair<juce::String, int>> cases{
        {"0", 1}, {"17", 1}, {"-3", 1}, {"abc", 1}, {"", 1}, {"1", 1}, {"16", 16}, {"9", 9},
    };

    for (const auto& [stored, expected] : cases)
    {
        SCOPED_TRACE (stored);
        ScopedTemporaryHome home;
        auto slots = defaultSlots();
        slots.set (41, stored);
        writeSettingsFile (MidiCntrState::ArrayToString (slots));

        Hub h;
        EXPECT_EQ (h.hub.midiChannel.load(), expected);
        // The slot's text is corrected along with the number, so the next save writes the channel
        // in use.
        EXPECT_EQ (h.hub.settings[41], juce::String (expected));
    }
}

// The block is slots 10 to 18, and slot 10 is its mark. Only the exact text "333" keeps the block;
// "333 " with a space does not. A reset writes the mark, "402" in slot 17 and "0" in the others.
TEST (SettingsStore, DelayBlockIsResetUnlessMarkedValid)
{
    const juce::StringArray kept{"333", "1", "2", "3", "4", "5", "6", "400", "9"};
    const juce::StringArray reset{"333", "0", "0", "0", "0", "0", "0", "402", "0"};

    for (const auto& [mark, expected] : std::vector<std::pair<juce::String, juce::StringArray>>{
             {"333", kept}, {"0", reset}, {"332", reset}, {"3330", reset}, {"333 ", reset}})
    {
        SCOPED_TRACE (mark);
        ScopedTemporaryHome home;
        auto slots = defaultSlots();
        for (int i = 0; i < kept.size(); ++i)
            slots.set (10 + i, kept[i]);
        // This must follow the loop, which has just put the valid mark "333" from kept into slot
        // 10.
        slots.set (10, mark);
        writeSettingsFile (MidiCntrState::ArrayToString (slots));

        Hub h;
        EXPECT_EQ (juce::StringArray (h.hub.settings.begin() + 10, 9), expected);
    }
}

TEST (SettingsStore, ShutDownWritesEverySlotAndTheNextStartReadsFifty)
{
    ScopedTemporaryHome home;
    juce::StringArray written;
    {
        Hub h;
        h.hub.settings.set (41, "7");
        h.hub.settings.set (46, "1");
        h.hub.settings.set (60, "run-time");
        // Copied while the hub exists, to be compared with what its destructor writes.
        written = h.hub.settings;
    }

    ASSERT_EQ (written.size(), 82);
    // Built by hand and not with ArrayToString, so a mistake in that function cannot cancel itself
    // out.
    juce::String expected;
    for (const auto& v : written)
        expected << "^|" << v << "|^";
    EXPECT_EQ (FileMan::SettingsFile().loadFileAsString(), expected);

    Hub again;
    EXPECT_FALSE (again.hub.settingsDefaulted);
    EXPECT_EQ (again.hub.midiChannel.load(), 7);
    EXPECT_TRUE (again.hub.thruInToHost.load());
    ASSERT_EQ (again.hub.settings.size(), 82);
    // All 82 slots are in the file, but a start takes only the first fifty from it.
    EXPECT_EQ (firstSlots (again.hub.settings, 50), firstSlots (written, 50));
    EXPECT_EQ (again.hub.settings[60], "0"); // run-time slots are not read back
}

TEST (SettingsStore, WritingKeepsTheSlotsEvenWhenTheFileWentMissing)
{
    ScopedTemporaryHome home;
    Hub h;
    h.hub.settings.set (2, "5");
    // The folder goes along with the file, so the write below has to create both again.
    ASSERT_TRUE (FileMan::SettingsFolder().deleteRecursively());

    // With 1 the call writes. It must not read first, or slot 2 would lose its "5".
    h.hub.ReadWriteIni (1);

    EXPECT_EQ (h.hub.settings[2], "5");
    EXPECT_EQ (h.hub.settings.size(), 82);
    EXPECT_EQ (MidiCntrState::StringToArray (FileMan::SettingsFile().loadFileAsString()), h.hub.settings);
}

TEST (SettingsStore, FileHelpers)
{
    ScopedTemporaryHome home;
    // Neither a nor b exists yet, so SaveFileStr has to create the parent folders itself.
    const auto file = home.path().getChildFile ("a/b/text.dat");

    EXPECT_EQ (MidiCntrState::OpenFileStr (file), ""); // missing
    ASSERT_TRUE (MidiCntrState::SaveFileStr (file, "^|12|^"));
    EXPECT_EQ (MidiCntrState::OpenFileStr (file), "^|12|^");
    // Three characters are saved without complaint, but OpenFileStr gives back "" for text this
    // short. The size check shows that nothing of the longer text before it is left.
    ASSERT_TRUE (MidiCntrState::SaveFileStr (file, "abc"));
    EXPECT_EQ (file.getSize(), 3);
    EXPECT_EQ (MidiCntrState::OpenFileStr (file), "");

    // FromStrToMem keeps the low byte of each character: 0x100 becomes 0x00, 0x141 becomes 0x41
    // and 0x20ac becomes 0xac. The zero in the middle also shows that the later steps go by size
    // and do not stop at it.
    const juce::uint8 expected[] = {0x41, 0x00, 0xe9, 0x41, 0xac};
    EXPECT_EQ (MidiCntrState::FromStrToMem (juce::String ("A") + juce::String::charToString (0x100) +
                                            juce::String::charToString (0xe9) + juce::String::charToString (0x141) +
                                            juce::String::charToString (0x20ac)),
               juce::MemoryBlock (expected, sizeof (expected)));
    EXPECT_EQ (MidiCntrState::FromArrToMem (ByteArray (expected, 5)), juce::MemoryBlock (expected, sizeof (expected)));

    const auto data = home.path().getChildFile ("c/data.bin");
    ASSERT_TRUE (MidiCntrState::SaveFiles (juce::MemoryBlock (expected, sizeof (expected)), data));
    juce::MemoryBlock back;
    ASSERT_TRUE (data.loadFileAsData (back));
    EXPECT_EQ (back, juce::MemoryBlock (expected, sizeof (expected)));
}
