// The transfer settings kept after the settings file's slots: pacing per
// output port, verify always, the receive time-out; files without them, and
// entries that are not ours.

#include "files/FileMan.h"
#include "files/TransferSettings.h"
#include "support/HubTestSupport.h"
#include "support/ScopedTemporaryHome.h"

using namespace korvane;
using namespace korvane::test;

namespace
{
    struct Hub
    {
        VirtualRig rig;
        MidiCntrState hub{rig.backend};
    };

    // Fills the slots before TransferSettings::firstSlot with "0", so the given values land where
    // fromValues looks for them: verify first, then the time-out, then one value for each port
    // entry.
    juce::StringArray fileValues (const juce::StringArray& transferValues)
    {
        juce::StringArray values;
        while (values.size() < TransferSettings::firstSlot)
            values.add ("0");
        values.addArray (transferValues);
        return values;
    }
} // namespace

TEST (TransferSettings, AnOlderSettingsFileReadsAsBeforeAndIsWrittenAsBefore)
{
    ScopedTemporaryHome home;
    // 82 slots, as the editor has always written them, with a channel and a port set.
    auto slots = MidiCntrState::DefaultSettings();
    slots.set (41, "7");
    slots.set (20, "Out 1");
    while (slots.size() < TransferSettings::firstSlot)
        slots.add ("0");
    // Made before any hub exists, with exactly firstSlot values, so there is nothing in it for the
    // transfer settings to read.
    const auto oldText = MidiCntrState::ArrayToString (slots);
    ASSERT_TRUE (FileMan::SettingsFolder().createDirectory().wasOk());
    ASSERT_TRUE (FileMan::SettingsFile().replaceWithText (oldText, false, false, nullptr));

    {
        Hub h;
        EXPECT_EQ (h.hub.midiChannel.load(), 7);
        EXPECT_FALSE (h.hub.transfer.verifyAlways);
        EXPECT_EQ (h.hub.transfer.receiveTimeoutMs, TransferSettings::defaultTimeoutMs);
        EXPECT_EQ (h.hub.currentPacing(), PortPacing{});
        EXPECT_EQ (h.hub.settings.size(), TransferSettings::firstSlot);
    }
    // With nothing set, the file keeps its old form.
    EXPECT_FALSE (FileMan::SettingsFile().loadFileAsString().contains ("Out 1,"));
    // The hub has shut down and saved by now. Transfer settings that are all at their defaults add
    // no values, so the count is still firstSlot.
    EXPECT_EQ (MidiCntrState::StringToArray (FileMan::SettingsFile().loadFileAsString()).size(),
               TransferSettings::firstSlot);
}

TEST (TransferSettings, SurviveTheSettingsFileAndLeaveTheSlotsAlone)
{
    ScopedTemporaryHome home;
    {
        // The changes below are only made in memory; the end of this scope destroys the hub, which
        // writes them for the second one to read.
        Hub h;
        h.hub.transfer.verifyAlways = true;
        h.hub.transfer.receiveTimeoutMs = 2500;
        ASSERT_TRUE (h.hub.transfer.setPacing ("USB MIDI 1", {40, 1500}));
        ASSERT_TRUE (h.hub.transfer.setPacing ("Out 1", {10, 3125}));
        h.hub.settings.set (41, "5");
    }

    Hub h;
    EXPECT_TRUE (h.hub.transfer.verifyAlways);
    EXPECT_EQ (h.hub.transfer.receiveTimeoutMs, 2500);
    EXPECT_EQ (h.hub.transfer.pacingFor ("USB MIDI 1"), (PortPacing{40, 1500}));
    EXPECT_EQ (h.hub.transfer.pacingFor ("Out 1"), (PortPacing{10, 3125}));
    // A port without an entry of its own gets the default pacing.
    EXPECT_EQ (h.hub.transfer.pacingFor ("Out 2"), PortPacing{});
    EXPECT_EQ (h.hub.midiChannel.load(), 5);
    // The run-time slots are still 50..81 and nothing else.
    EXPECT_EQ (h.hub.settings.size(), TransferSettings::firstSlot);
}

TEST (TransferSettings, EntriesOutOfRangeOrNotOursAreLimitedOrSkipped)
{
    // Numbers that are merely too large or too small are moved to the nearest limit: a time-out of
    // "5" becomes 200, "99999" becomes 10000, and "9999,99999,A" becomes {500, 3125}. Negative
    // numbers and text are not limited: the time-out goes back to 1000, and a port entry is
    // skipped.
    const struct
    {
        const char* name;
        juce::StringArray values;
        bool verify;
        int timeout;
        // The name is everything after an entry's second comma, so "20,2000,A, B,C" belongs to the
        // port "A, B,C". An entry with no name, or with only two parts, is skipped.
        juce::String port;
        PortPacing pacing;
        // Counts the entries that were kept. "0,3125,A" is the default pacing and does not count,
        // and a name given twice counts once.
        int ports;
    } cases[] = {
        {"none", {}, false, 1000, "A", {}, 0},
        {"plain", {"1", "1500", "20,2000,A"}, true, 1500, "A", {20, 2000}, 1},
        {"a name with commas", {"0", "1000", "20,2000,A, B,C"}, false, 1000, "A, B,C", {20, 2000}, 1},
        {"limits", {"0", "99999", "9999,99999,A"}, false, 10000, "A", {500, 3125}, 1},
        {"too low", {"0", "5", "0,5,A"}, false, 200, "A", {0, 100}, 1},
        {"negative", {"1", "-5", "-1,2000,A"}, true, 1000, "A", {}, 0},
        {"not numbers", {"yes", "soon", "x,y,A", "10,1000"}, false, 1000, "A", {}, 0},
        {"the defaults are no entry", {"0", "1000", "0,3125,A"}, false, 1000, "A", {}, 0},
        {"a repeated name keeps the first", {"0", "1000", "1,2000,A", "2,2000,A"}, false, 1000, "A", {1, 2000}, 1},
        {"no name", {"0", "1000", "1,2000,"}, false, 1000, "", {}, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto settings = TransferSettings::fromValues (fileValues (c.values));
        EXPECT_EQ (settings.verifyAlways, c.verify);
        EXPECT_EQ (settings.receiveTimeoutMs, c.timeout);
        EXPECT_EQ (settings.pacingFor (c.port), c.pacing);
        EXPECT_EQ (settings.numPorts(), c.ports);
    }

    // Names the file cannot hold are refused, and so is a port beyond the last entry.
    TransferSettings settings;
    // The name contains the settings file's close marker, "|^", which would end the value after
    // the "A" when the text is split again.
    EXPECT_FALSE (settings.setPacing ("A|^B", {10, 2000}));
    EXPECT_FALSE (settings.setPacing ({}, {10, 2000}));
    // No port gets the default pacing here, as fromValues would not count such an entry and the
    // last check would come out short.
    for (int i = 0; i < TransferSettings::maxPorts; ++i)
        ASSERT_TRUE (settings.setPacing ("Port " + juce::String (i), {i + 1, 2000}));
    // The table is full, so a new name is refused and the entries already there stay.
    EXPECT_FALSE (settings.setPacing ("One more", {10, 2000}));
    // toValues gives only the transfer part, so fileValues has to put the slots in front of it
    // again before it can be read.
    EXPECT_EQ (TransferSettings::fromValues (fileValues (settings.toValues())).numPorts(), TransferSettings::maxPorts);
}
