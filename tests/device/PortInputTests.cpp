// The direct MIDI inputs: how messages are encoded and queued on the MIDI
// thread, and what the hub does with them on the message thread.

#include "data/ProgramDumpFixtures.h"
#include "support/HubTestSupport.h"
#include "support/MessagePump.h"
#include "support/ScopedTemporaryHome.h"

#include <thread>

using namespace korvane;
using namespace korvane::test;

namespace
{
    // The bytes go into the message exactly as given, so the tests can also build truncated or
    // malformed messages that JUCE's named factories would not produce.
    juce::MidiMessage raw (const Bytes& bytes)
    {
        return juce::MidiMessage (bytes.data(), (int) bytes.size());
    }

    /** An edit-buffer dump (444 bytes) whose record bytes 0..383 are value. */
    Bytes editBufferDump (int value)
    {
        const auto dump = fixtures::uniformProgramDump (value);
        Bytes bytes (dump.begin(), dump.end());
        // The fixture is a full program dump of 446 bytes; dropping bytes 4 and 5 leaves the 444
        // of an edit-buffer dump. Byte 3 lies before the gap, so its index is the same after the
        // erase.
        bytes.erase (bytes.begin() + 4, bytes.begin() + 6); // no bank and program bytes
        bytes[3] = 0x03;
        return bytes;
    }

    // Members are built top to bottom and destroyed in reverse, so the temporary home and the
    // ports exist before the hub and outlive it. The port choices must be stored before
    // ActivatePorts reads them, and the listener is removed while it and the hub still exist.
    struct HubRig
    {
        HubRig()
        {
            hub.settings.set (1, "1");
            hub.settings.set (3, "2");
            hub.ActivatePorts();
            hub.addListener (&listener);
        }

        ~HubRig() { hub.removeListener (&listener); }

        std::vector<uint32_t> updates()
        {
            std::vector<uint32_t> codes;
            hub.takeUpdates (codes);
            return codes;
        }

        // Copies and clears the queue under one hold of the hub's lock, so nothing can slip in
        // between and be lost. Each call returns only what was added since the last one, joined
        // into one byte string without message boundaries or times.
        Bytes hostBytes()
        {
            Bytes all;
            const juce::ScopedLock sl (hub.lock);
            for (const auto metadata : hub.hostOutQueue)
                all.insert (all.end(), metadata.data, metadata.data + metadata.numBytes);
            hub.hostOutQueue.clear();
            return all;
        }

        ScopedTemporaryHome home;
        VirtualRig rig;
        VirtualMidiBackend::InputPort& keyboard = rig.backend.addInput ("Keys");
        MidiCntrState hub{rig.backend};
        CountingListener listener;
    };
} // namespace

TEST (PortInput, ChannelMessagesAreEncodedAsTheHubReadsThem)
{
    struct Case
    {
        const char* name;
        Bytes message;
        uint32_t code;
    };
    // The expected code has the status nibble from bit 24, the channel from bit 20 (1 to 15, with
    // 16 wrapping to 0) and the data below. Note-on 0x90, 60, 100 gives 60 << 7 | 100 = 0x1E64, so
    // 0x09101E64. Pitch bend sends its low seven bits first: 0x40 << 7 | 0x01 = 0x2001. A code of
    // 0 means the message has none.
    const Case cases[] = {
        {"note-on", {0x90, 60, 100}, 0x09100000 | 60 << 7 | 100},
        {"note-on channel 16 has field 0", {0x9F, 60, 100}, 0x09000000 | 60 << 7 | 100},
        {"note-on velocity 0 is a note-off", {0x92, 61, 0}, 0x08300000 | 61},
        {"note-off keeps the note, not the velocity", {0x80, 62, 64}, 0x08100000 | 62},
        {"controller", {0xB0, 7, 99}, 0x0B100000 | 7 << 7 | 99},
        {"key pressure", {0xA0, 40, 3}, 0x0A100000 | 40 << 7 | 3},
        {"pitch bend is 14 bits", {0xE0, 0x01, 0x40}, 0x0E100000 | 0x2001},
        {"program change", {0xC0, 5}, 0x0C100000 | 5},
        {"channel pressure", {0xD0, 77}, 0x0D100000 | 77},
        {"clock", {0xF8}, 0},
        {"song position", {0xF2, 1, 2}, 0},
        {"sysex", {0xF0, 0x01, 0xF7}, 0},
        {"truncated note-on", {0x91, 60}, 0},
        {"status byte as data", {0x91, 60, 0x90}, 0},
    };
    for (auto& c : cases)
        EXPECT_EQ (MIDI_IN_Control::codeOf (raw (c.message)), c.code) << c.name;
}

TEST (PortInput, SysexIsQueuedWholeInArrivalOrderAndNothingIsAppendedToIt)
{
    VirtualRig rig;
    MIDI_IN_Control in (rig.backend);
    const auto dump = editBufferDump (9);

    in.handleIncomingMidiMessage (nullptr, raw ({0x90, 60, 1}));
    in.handleIncomingMidiMessage (nullptr, raw (dump));
    in.handleIncomingMidiMessage (nullptr, raw ({0xFE})); // active sensing
    in.handleIncomingMidiMessage (nullptr, raw ({0xF8}));
    // The first 100 bytes of the same dump arrive as a partial sysex. They must neither become an
    // entry of their own nor be joined to the complete dump, which is compared byte for byte
    // below.
    in.handlePartialSysexMessage (nullptr, dump.data(), 100, 0.0);
    in.handleIncomingMidiMessage (nullptr, raw ({0xB0, 7, 2}));
    in.handleIncomingMidiMessage (nullptr, raw ({0xF0, 0x7E, 0xF7}));

    const auto received = in.takeReceived();
    ASSERT_EQ (received.size(), 4u);
    EXPECT_EQ (received[0].code, MIDI_IN_Control::codeOf (raw ({0x90, 60, 1})));
    ASSERT_TRUE (received[1].isSysex());
    EXPECT_EQ (received[1].sysex, juce::MemoryBlock (dump.data(), dump.size()));
    EXPECT_EQ (received[2].code, MIDI_IN_Control::codeOf (raw ({0xB0, 7, 2})));
    EXPECT_EQ (received[3].sysex.getSize(), 3u);
    EXPECT_TRUE (in.takeReceived().empty());
}

TEST (PortInput, BrokenSysexIsDroppedAndAFullQueueDropsTheExcess)
{
    VirtualRig rig;
    MIDI_IN_Control in (rig.backend);

    // What the MIDI system hands over when a sysex is cut short by a new status byte.
    const Bytes broken[] = {{0xF0}, {0xF0, 0x01, 0x23}, {0xF0, 0x01, 0x90, 0xF7}, {0x01, 0x23, 0xF7}};
    // In turn: a lone start byte, no end byte, a status byte among the data, and no start byte.
    // None may leave an entry behind.
    for (auto& bytes : broken)
        in.handleIncomingMidiMessage (nullptr, raw (bytes));
    EXPECT_TRUE (in.takeReceived().empty());

    for (size_t i = 0; i < MIDI_IN_Control::maxQueuedEntries + 10; ++i)
        in.handleIncomingMidiMessage (nullptr, raw ({0xB0, 1, 1}));
    EXPECT_EQ (in.takeReceived().size(), MIDI_IN_Control::maxQueuedEntries);
    // The first maxQueuedEntries messages stay and the 10 after them are refused and counted. The
    // four broken sysexes above do not show in this count.
    EXPECT_EQ (in.droppedCount(), 10);

    // Each sysex is half the byte limit, so two fit and the third goes over it. The queue was
    // emptied just before, so the limit on entries plays no part.
    const Bytes big ((size_t) MIDI_IN_Control::maxQueuedSysexBytes / 2, 0);
    Bytes sysex = big;
    sysex.front() = 0xF0;
    sysex.back() = 0xF7;
    for (int i = 0; i < 3; ++i)
        in.handleIncomingMidiMessage (nullptr, raw (sysex));
    EXPECT_EQ (in.takeReceived().size(), 2u);
}

TEST (PortInput, TheHubTakesEverythingThatArrivedInOneCallbackInOrder)
{
    HubRig r;
    r.hub.thruInToHost = true;
    auto& synth = *r.rig.backend.inputPort (0);
    ASSERT_TRUE (synth.isStarted());

    // Delivered on another thread, as the MIDI system does, before the hub runs.
    std::thread midiThread (
        [&]
        {
            synth.inject (raw ({0x9F, 60, 100}));
            synth.inject (raw (editBufferDump (33)));
            synth.inject (raw ({0xFE}));
            synth.inject (raw ({0x8F, 60, 0}));
        });
    // Joining before the first pump means all four messages are already waiting when the hub first
    // looks, which is the case under test.
    midiThread.join();
    pumpUntilTrue ([&] { return r.hub.Program_Param_Get (0) == 33; });
    // The wait above ends as soon as the dump is in. The note-off came after it, so the extra time
    // lets that one through as well.
    pumpMessages (50);

    EXPECT_EQ (r.hub.Program_Param_Get (0), 33) << "the dump arrived whole despite the active sensing after it";
    EXPECT_EQ (r.hostBytes(), (Bytes{0x9F, 60, 100, 0x8F, 60, 0})) << "channel 16 reaches the host as 16";

    const auto codes = r.updates();
    // Only the first and last codes are checked, because the dump between the two notes may post
    // codes of its own. Channel 16 shows as field 0 here, yet went to the host as 0x9F and 0x8F.
    ASSERT_FALSE (codes.empty());
    EXPECT_EQ (codes.front(), 0x09000000u | 60 << 7 | 100);
    EXPECT_EQ (codes.back(), 0x08000000u | 60);

    r.hub.thruInToHost = false;
    synth.inject (raw ({0x90, 61, 100}));
    pumpMessages (30);
    EXPECT_TRUE (r.hostBytes().empty()) << "without thru the host gets nothing";
}

TEST (PortInput, KeyboardControllerGoesToTheSynthesizerAlwaysAndToTheHostWithThru)
{
    struct Case
    {
        const char* name;
        Bytes message;
        bool toSynth, toHostWithThru, postsCode;
    };
    // The three destinations are independent: volume reaches both outputs but posts no code, and
    // bank select reaches the synthesizer alone.
    const Case cases[] = {
        {"note-on", {0x90, 60, 100}, true, true, true},      {"note-off", {0x80, 60, 9}, true, true, true},
        {"mod wheel", {0xB0, 1, 64}, true, true, true},      {"volume", {0xB0, 7, 64}, true, true, false},
        {"nrpn select", {0xB0, 98, 1}, false, false, false}, {"data entry", {0xB0, 6, 1}, false, false, false},
        {"bank select", {0xB0, 0, 1}, true, false, false},   {"pitch bend", {0xE0, 0, 0x40}, true, true, true},
        {"program change", {0xC0, 3}, false, false, false},  {"channel pressure", {0xD0, 3}, false, false, false},
        {"sysex", {0xF0, 0x01, 0xF7}, false, false, false},
    };

    for (const bool thru : {false, true})
    {
        HubRig r;
        ASSERT_TRUE (r.hub.midiKbc->isActive());
        r.hub.midiOut->Activate_Port (1);
        r.hub.thruKbcToHost = thru;

        for (auto& c : cases)
        {
            // The message is queued and then handled by a direct call on this thread, so the
            // results can be read at once without pumping.
            r.hub.midiKbc->handleIncomingMidiMessage (nullptr, raw (c.message));
            r.hub.Receive_CNT_MESS();

            const auto toSynth = wireBytes (r.rig.out.takeSent());
            EXPECT_EQ (toSynth == c.message, c.toSynth) << c.name;
            // Being unequal to the original would also be true of an altered message, so a blocked
            // one must leave no bytes at all.
            if (!c.toSynth)
                EXPECT_TRUE (toSynth.empty()) << c.name;

            const auto toHost = r.hostBytes();
            EXPECT_EQ (!toHost.empty(), thru && c.toHostWithThru) << c.name << " thru " << thru;
            EXPECT_EQ (r.updates().size(), c.postsCode ? 1u : 0u) << c.name;
        }
    }
}
