/*
 * Exercises the MIDI hub's routing, timing and running NRPN output against a virtual backend, so
 * no real device is needed. A test builds a rig, feeds it through injected port input, a host
 * block or a direct send call, then reads three outlets: the buffer handed back to the host, the
 * bytes on the synthesizer's port with their time stamps, and the update codes for the editor.
 * Reading the port or the codes also empties them, so one rig can check several phases in turn.
 * Time moves through the backend's own clock, which lets stamps be compared exactly. The pure
 * functions for filtering, delay lookup and host recognition are checked from tables without a
 * rig.
 */
#include "support/HubTestSupport.h"
#include "support/ScopedTemporaryHome.h"

#include <algorithm>

using namespace korvane;
using namespace korvane::test;

namespace
{
    using SentMessages = std::vector<VirtualMidiBackend::SentMessage>;

    /** A hub with the synthesizer's input and output and a keyboard
        controller's input open, in a home folder of its own (its settings
        name the ports it chose). */
    struct RoutingRig
    {
        // The ports must exist in the backend before the hub is built and asked to choose them.
        // Chosen port numbers start at 1, so 2 means "Keys In", while the backend's inputPort()
        // counts from 0 and reaches the same port as inputPort (1).
        RoutingRig()
        {
            backend.addInput ("Synth In");
            backend.addInput ("Keys In");
            out = &backend.addOutput ("Synth Out");
            hub = std::make_unique<MidiCntrState> (backend);
            hub->chooseMidiInPort (1);
            hub->chooseKbcPort (2);
            hub->chooseMidiOutPort (1);
            hub->addListener (&editor);
            hub->midiChannel = 1;
            // Drops whatever choosing the ports may have sent, so that a test sees just its own
            // traffic.
            out->takeSent();
        }

        // Members are destroyed in reverse order, so editor goes before hub. Without this call the
        // hub would still have a destroyed listener registered while its own destructor runs.
        ~RoutingRig() { hub->removeListener (&editor); }

        /** One audio block at 48 kHz; returns what the host gets back. */
        juce::MidiBuffer block (juce::MidiBuffer fromHost, int numSamples = 512)
        {
            // The hub rewrites the buffer in place: the host's events go in and what is meant for
            // the host comes out. The rate is read from the hub, so a test that calls
            // setSampleRate() first gets its block processed at that rate.
            hub->NewProcessNextMidiBuffer (fromHost, 0, numSamples, (int) hub->sampleRate.load());
            return fromHost;
        }

        /** What reached the synthesizer's port, in the order it leaves the wire. */
        SentMessages wire()
        {
            // Queued messages have to be pushed to the port before they can be collected. They are
            // collected in sending order, which differs from wire order once delays are in use: a
            // value stamped 64 ms ahead may be sent before an edit that leaves at once. The sort
            // must be stable because the controllers of one NRPN share a stamp and mean something
            // only in their original order.
            hub->midiOut->flushQueued();
            auto sent = out->takeSent();
            std::stable_sort (sent.begin(), sent.end(), [] (auto& a, auto& b) { return a.timeMs < b.timeMs; });
            return sent;
        }

        std::vector<uint32_t> editorCodes()
        {
            std::vector<uint32_t> codes;
            hub->takeUpdates (codes);
            return codes;
        }

        // Declaration order matters here: the home folder outlives everything that may use the
        // settings in it, and the backend outlives the hub built on it. The out pointer refers to
        // a port owned by the backend.
        ScopedTemporaryHome home;
        VirtualMidiBackend backend;
        VirtualMidiBackend::OutputPort* out = nullptr;
        std::unique_ptr<MidiCntrState> hub;
        CountingListener editor;
    };

    juce::MidiBuffer bufferOf (std::initializer_list<std::pair<juce::MidiMessage, int>> events)
    {
        juce::MidiBuffer buffer;
        for (auto& [message, position] : events)
            buffer.addEvent (message, position);
        return buffer;
    }

    std::vector<Bytes> bytesOf (const juce::MidiBuffer& buffer)
    {
        std::vector<Bytes> all;
        for (const auto m : buffer)
            all.emplace_back (m.data, m.data + m.numBytes);
        return all;
    }

    std::vector<Bytes> bytesOf (const SentMessages& sent)
    {
        std::vector<Bytes> all;
        for (auto& m : sent)
            all.push_back (m.bytes);
        return all;
    }

    bool contains (const std::vector<Bytes>& all, const Bytes& one)
    {
        // Matches whole messages, so a note with the same number but another velocity doesn't
        // count.
        return std::find (all.begin(), all.end(), one) != all.end();
    }
} // namespace

//==============================================================================
TEST (HostFilter, BlocksBankProgramAndNrpnControllersOnly)
{
    struct Case
    {
        juce::MidiMessage message;
        bool passes;
    };

    // The blocked controllers are bank select (0, 32), data entry (6, 38) and NRPN select (98,
    // 99), tried on channels 1 and 16. Controllers 96 and 101 do pass, which is why the hub must
    // watch for them when it shortens NRPN output; see the RunningNrpn tests.
    const Case cases[] = {
        {juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), true},
        {juce::MidiMessage::noteOn (1, 60, (juce::uint8) 0), true},
        {juce::MidiMessage::noteOff (3, 60, (juce::uint8) 64), true},
        {juce::MidiMessage::controllerEvent (1, 7, 100), true},
        {juce::MidiMessage::controllerEvent (1, 1, 10), true},
        {juce::MidiMessage::controllerEvent (1, 96, 1), true},
        {juce::MidiMessage::controllerEvent (1, 101, 0), true},
        {juce::MidiMessage::controllerEvent (1, 0, 1), false},
        {juce::MidiMessage::controllerEvent (1, 32, 1), false},
        {juce::MidiMessage::controllerEvent (1, 6, 1), false},
        {juce::MidiMessage::controllerEvent (1, 38, 1), false},
        {juce::MidiMessage::controllerEvent (16, 98, 1), false},
        {juce::MidiMessage::controllerEvent (16, 99, 1), false},
        {juce::MidiMessage::programChange (1, 5), false},
        {juce::MidiMessage::programChange (16, 0), false},
        {juce::MidiMessage::pitchWheel (1, 9000), true},
        {juce::MidiMessage::channelPressureChange (1, 9), true},
        {juce::MidiMessage::aftertouchChange (1, 60, 9), true},
        {juce::MidiMessage::midiClock(), true},
        {juce::MidiMessage::createSysExMessage ("\x01\x02", 2), true},
    };

    for (auto& c : cases)
        EXPECT_EQ (MidiCntrState::Filter_MM_From_Host (c.message), c.passes) << c.message.getDescription();

    // The raw-byte overload has to refuse a null pointer with length 0.
    EXPECT_FALSE (MidiCntrState::Filter_MM_From_Host (nullptr, 0));
}

//==============================================================================
TEST (Thru, SwitchesRouteEachSourceAsTheTableSays)
{
    // host -> port, port -> host, host -> host, controller -> host; the
    // controller always reaches the port.
    for (int switches = 0; switches < 16; ++switches)
    {
        // Each bit of the counter is one switch, so the 16 passes cover every combination. For
        // example, 5 is binary 0101: host to port and monitor on, the other two off.
        const bool hostToOut = (switches & 1) != 0, inToHost = (switches & 2) != 0;
        const bool hostMonitor = (switches & 4) != 0, kbcToHost = (switches & 8) != 0;
        SCOPED_TRACE ("hostToOut " + juce::String ((int) hostToOut) + " inToHost " + juce::String ((int) inToHost) +
                      " monitor " + juce::String ((int) hostMonitor) + " kbcToHost " + juce::String ((int) kbcToHost));

        // A fresh rig for each combination keeps messages queued in one pass out of the next.
        RoutingRig r;
        r.hub->thruHostToOut = hostToOut;
        r.hub->thruInToHost = inToHost;
        r.hub->thruHostMonitor = hostMonitor;
        r.hub->thruKbcToHost = kbcToHost;

        // Source-specific note numbers and velocities make it possible to tell from the bytes
        // alone where a message came from.
        const Bytes fromHost{0x90, 60, 100}, fromSynth{0x90, 61, 101}, fromKeys{0x90, 62, 102};

        // Injecting only delivers the bytes to the inputs; the two Receive calls then let the hub
        // route them. Both have to run before the block, since the block is what carries the
        // routed messages to the host.
        r.backend.inputPort (0)->inject (juce::MidiMessage (fromSynth.data(), 3));
        r.backend.inputPort (1)->inject (juce::MidiMessage (fromKeys.data(), 3));
        r.hub->Receive_MIDI_MESS();
        r.hub->Receive_CNT_MESS();

        const auto toHost = bytesOf (r.block (bufferOf ({{juce::MidiMessage (fromHost.data(), 3), 0}})));
        const auto toPort = bytesOf (r.wire());

        EXPECT_EQ (contains (toPort, fromHost), hostToOut);
        EXPECT_EQ (contains (toHost, fromHost), hostMonitor);
        EXPECT_EQ (contains (toHost, fromSynth), inToHost);
        EXPECT_EQ (contains (toHost, fromKeys), kbcToHost);
        EXPECT_TRUE (contains (toPort, fromKeys));
        // Synthesizer input must never be echoed to the synthesizer's own port, whichever switches
        // are on.
        EXPECT_FALSE (contains (toPort, fromSynth));

        // Every host message is shown in the editor, whatever the switches.
        const auto codes = r.editorCodes();
        // A note-on code packs type, channel, note and velocity into one number: the note is
        // shifted by 7 bits, so 60 and 100 add 60 * 128 + 100 = 7780 to the type and channel
        // fields.
        const auto shown = UpdateCode::noteOn + UpdateCode::channelField (1) + 60u * 128u + 100u;
        EXPECT_NE (std::find (codes.begin(), codes.end(), shown), codes.end());
    }
}

TEST (Thru, HostToPortPassesTheFilterAndShowsEverythingInTheEditor)
{
    RoutingRig r;
    const auto now = r.backend.nowMs();
    // Fetches and discards codes left from building the rig, because the list is compared for
    // exact equality below.
    r.editorCodes();

    // Relies on the hub's initial switches, with host to port on. The sysex passes
    // Filter_MM_From_Host in the table test above, yet it appears neither on the port nor among
    // the editor codes expected here.
    r.block (bufferOf ({{juce::MidiMessage::controllerEvent (1, 7, 100), 0},
                        {juce::MidiMessage::controllerEvent (1, 0, 1), 1},
                        {juce::MidiMessage::controllerEvent (1, 32, 1), 2},
                        {juce::MidiMessage::controllerEvent (1, 99, 0), 3},
                        {juce::MidiMessage::programChange (1, 9), 4},
                        {juce::MidiMessage::pitchWheel (2, 0x2000), 5},
                        {juce::MidiMessage::noteOff (1, 64, (juce::uint8) 0), 6},
                        {juce::MidiMessage::createSysExMessage ("\x7e\x00", 2), 7}}));

    const auto sent = r.wire();
    // Three of the eight messages reach the port. The pitch bend of 0x2000 travels as two 7-bit
    // halves, low one first: 0x2000 = 64 * 128 + 0, hence 0x00, 0x40.
    ASSERT_EQ (bytesOf (sent), (std::vector<Bytes>{{0xB0, 7, 100}, {0xE1, 0x00, 0x40}, {0x80, 64, 0}}));
    EXPECT_DOUBLE_EQ (sent[0].timeMs, now) << "no delay is set up";

    const auto one = UpdateCode::channelField (1);
    // The codes differ in layout by type: controllers carry number * 128 + value, pitch bend its
    // full 14-bit value, and program change and note off just one number. The bank and NRPN
    // controllers are listed although the filter kept them from the port.
    const std::vector<uint32_t> expected{
        UpdateCode::controller + one + 7u * 128u + 100u,
        UpdateCode::controller + one + 0u * 128u + 1u,
        UpdateCode::controller + one + 32u * 128u + 1u,
        UpdateCode::controller + one + 99u * 128u + 0u,
        UpdateCode::programChange + one + 9u,
        UpdateCode::pitchBend + UpdateCode::channelField (2) + 0x2000u,
        UpdateCode::noteOff + one + 64u,
    };
    EXPECT_EQ (r.editorCodes(), expected);
}

TEST (Thru, HostMessagesKeepTheirSpacingAfterTheDelay)
{
    RoutingRig r;
    r.hub->SetSyncModes (MIDI_Sync::smallMode, {});
    r.hub->setSampleRate (96000.0);
    const auto now = r.backend.nowMs();

    r.block (bufferOf ({{juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 0},
                        {juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90), 10}}));

    const auto sent = r.wire();
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_DOUBLE_EQ (sent[0].timeMs, now + 32.0) << "mode 401 at 96 kHz";
    // The sample position becomes time on top of the fixed delay: 10 samples at 96 kHz are about
    // 0.104 ms, so the second note leaves at about now + 32.104 ms.
    EXPECT_DOUBLE_EQ (sent[1].timeMs, now + 32.0 + 10.0 * 1000.0 / 96000.0);
}

TEST (Thru, NothingReachesAClosedPort)
{
    RoutingRig r;
    r.hub->midiOut->Deactivate_Port();
    const auto toHost = r.block (bufferOf ({{juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 0}}));
    EXPECT_TRUE (r.wire().empty());
    // With the monitor left at its initial state the host's note is consumed, so it doesn't come
    // back either.
    EXPECT_TRUE (toHost.isEmpty());
}

//==============================================================================
TEST (HostQueue, PlacesStampsAcrossTheBlock)
{
    struct Case
    {
        const char* name;
        std::vector<int> stamps;
        int startSample, numSamples;
        std::vector<int> positions;
    };

    // The expected positions fit startSample + (stamp - first) * numSamples / (last - first + 1),
    // rounded and held within the block. In the first case the stamps span 11, so 1010 lands at 10
    // * 512 / 11 = 465.45, which gives 465. In the last the scale is 4 / 8: stamp 5 gives 2.5 and
    // rounds to 2, stamp 7 gives 3.5, rounds to 4 and is pulled back to 3.
    const Case cases[] = {
        {"scale 512 / 11", {1000, 1000, 1010}, 0, 512, {0, 0, 465}},
        {"one message at the start", {4321}, 100, 256, {100}},
        {"last stamp at the last sample", {0, 1}, 0, 64, {0, 32}},
        {"ties to even: 2.5 to 2, 3.5 to 4 (then the last sample)", {0, 5, 7}, 0, 4, {0, 2, 3}},
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RoutingRig r;
        r.hub->thruHostToOut = false;
        r.hub->hostOutQueue.clear();
        // Events go straight into the queue so that the test controls their stamps. The controller
        // value is the running index, which the loop over the result reads back as data[2] to
        // check the order.
        for (size_t i = 0; i < c.stamps.size(); ++i)
            r.hub->hostOutQueue.addEvent (juce::MidiMessage::controllerEvent (1, 20, (int) i), c.stamps[i]);

        juce::MidiBuffer host;
        host.addEvent (juce::MidiMessage::noteOn (1, 1, (juce::uint8) 1), 0); // consumed
        r.hub->NewProcessNextMidiBuffer (host, c.startSample, c.numSamples, 48000);

        std::vector<int> positions;
        int order = 0;
        for (const auto m : host)
        {
            positions.push_back (m.samplePosition);
            EXPECT_EQ (m.data[2], order++) << "equal stamps keep their order";
        }
        EXPECT_EQ (positions, c.positions);
        EXPECT_TRUE (r.hub->hostOutQueue.isEmpty());
    }
}

// The host's own messages come back (monitor on) after what the editor
// queued, whole and in their order, whatever their length: one byte, two,
// three, and a sysex.
TEST (HostQueue, MessagesOfEveryLengthComeBackWholeAndInOrder)
{
    RoutingRig r;
    r.hub->thruHostToOut = false;
    r.hub->thruHostMonitor = true;
    // Queued before the block is processed, so this note has to come out ahead of all the host's
    // own events, even the one at sample 0.
    r.hub->SendH_NoteOn (1, 60, 100);

    // The length is given explicitly because the payload contains a zero byte. JUCE adds the F0
    // and F7 framing, so the expected bytes below are taken from the raw message rather than from
    // the payload.
    const auto sysex = juce::MidiMessage::createSysExMessage ("\x7e\x00", 2);
    const auto back = r.block (bufferOf ({{juce::MidiMessage::controllerEvent (1, 74, 5), 0},
                                          {sysex, 10},
                                          {juce::MidiMessage::midiClock(), 20},
                                          {juce::MidiMessage::channelPressureChange (1, 9), 30},
                                          {juce::MidiMessage::noteOff (1, 61, (juce::uint8) 0), 40}}));

    const Bytes sysexBytes (sysex.getRawData(), sysex.getRawData() + sysex.getRawDataSize());
    EXPECT_EQ (bytesOf (back),
               (std::vector<Bytes>{{0x90, 60, 100}, {0xB0, 74, 5}, sysexBytes, {0xF8}, {0xD0, 9}, {0x80, 61, 0}}));
    int previous = 0;
    for (const auto m : back)
    {
        // Positions may be equal but must never go backwards.
        EXPECT_GE (m.samplePosition, previous);
        previous = m.samplePosition;
    }
}

TEST (HostQueue, AnEmptyBlockKeepsTheQueueForTheNext)
{
    RoutingRig r;
    r.hub->SendH_NoteOn (1, 60, 100);
    // A block of zero samples has no position to place a message at, so the queued note must wait
    // instead of being lost. The next block of normal length delivers it exactly once.
    EXPECT_TRUE (r.block ({}, 0).isEmpty());

    const auto next = r.block ({});
    EXPECT_EQ (bytesOf (next), (std::vector<Bytes>{{0x90, 60, 100}}));
}

//==============================================================================
TEST (Delays, ByModeAndSampleRateIndex)
{
    // Milliseconds by sample-rate index 0..5, as the latency window's modes list them.
    const int builtIn[3][6] = {{66, 62, 34, 32, 22, 20}, {67, 64, 34, 31, 23, 20}, {138, 128, 70, 64, 45, 40}};
    for (int mode = 401; mode <= 403; ++mode)
        for (int index = 0; index < 6; ++index)
            EXPECT_EQ (MIDI_Sync::offsetMs (mode, {}, index), builtIn[mode - 401][index]) << mode << " " << index;

    // The list holds six values by sample-rate index and then the single user value at position 6.
    // Mode 400 therefore gives 70 from seven whatever the index, and 0 from short3, which has no
    // position 6.
    const juce::Array<int> seven{5, 6, 7, 8, 9, 10, 70}, short3{5, 6, 7};
    struct Case
    {
        int mode;
        const juce::Array<int>* values;
        int index, expected;
    };

    const Case cases[] = {
        {0, &seven, 3, 8},    // below 100: the user value of the index
        {99, &seven, 5, 10},  //
        {-1, &seven, 0, 5},   //
        {0, &short3, 3, 0},   // the list is shorter
        {0, &seven, 6, 70},   // index 6 is still a position of the list
        {400, &seven, 2, 70}, // USER: the single value
        {400, &short3, 2, 0}, //
        {401, &seven, 6, 0},  // no such rate
        {401, &seven, -1, 0}, //
        {100, &seven, 0, 0},  // any other mode
        {404, &seven, 0, 0},  //
    };

    for (auto& c : cases)
        EXPECT_EQ (MIDI_Sync::offsetMs (c.mode, *c.values, c.index), c.expected) << c.mode << " " << c.index;
}

TEST (Delays, OnlyLogicFollowsTheStoredMode)
{
    RoutingRig r;
    auto& settings = r.hub->settings;
    // Slot 10 marks the block as valid with "333". With any other text there, reading the modes as
    // Logic rewrites the block, including mode 402 in slot 17.
    settings.set (10, "0"); // not a valid block: the defaults are written

    r.hub->GetSyncModes (MIDI_Sync::HostType::logic);
    EXPECT_EQ (settings[10], juce::String ("333"));
    EXPECT_EQ (settings[17], juce::String ("402"));
    EXPECT_EQ (r.hub->hostIsLogic, 1);
    EXPECT_EQ (r.hub->GetOffSet (1), 64) << "MEDIUM at 48 kHz";

    // Fills slots 11 to 16 with 5 to 10 and slot 18 with 77, leaving the stored mode at 402. Slot
    // 13 is index 2 and so holds 7.
    for (int slot = 11; slot <= 16; ++slot)
        settings.set (slot, juce::String (slot - 6));
    settings.set (18, "77");

    // For a host other than Logic the stored mode is passed over and the per-rate values apply.
    // Switching back to Logic below brings mode 402 into force again, with 34 ms at index 2.
    r.hub->GetSyncModes (MIDI_Sync::HostType::reaper);
    EXPECT_EQ (r.hub->hostIsLogic, 0);
    EXPECT_EQ (r.hub->GetOffSet (2), 7) << "the user value of index 2 (setting 13)";
    EXPECT_EQ (r.hub->syncValues, (juce::Array<int>{5, 6, 7, 8, 9, 10, 77}));

    r.hub->GetSyncModes (MIDI_Sync::HostType::logic);
    EXPECT_EQ (r.hub->GetOffSet (2), 34);
}

TEST (Delays, SetSyncModesStoresTheBlock)
{
    RoutingRig r;
    // In user mode the last value counts for every rate, so index 4 gives 70 and not 5. The stored
    // order differs from the argument's: marker, six values, mode, then the single value.
    r.hub->SetSyncModes (MIDI_Sync::userMode, {1, 2, 3, 4, 5, 6, 70});
    EXPECT_EQ (r.hub->GetOffSet (4), 70);

    juce::StringArray block;
    for (int slot = 10; slot <= 18; ++slot)
        block.add (r.hub->settings[slot]);
    EXPECT_EQ (block.joinIntoString (" "), juce::String ("333 1 2 3 4 5 6 400 70"));

    // A list that is too short is filled with zeros, which also overwrites the values stored
    // before. The delay itself comes from mode 403, 138 ms at index 0, and not from the 9.
    r.hub->SetSyncModes (MIDI_Sync::largeMode, {9});
    block.clear();
    for (int slot = 10; slot <= 18; ++slot)
        block.add (r.hub->settings[slot]);
    EXPECT_EQ (block.joinIntoString (" "), juce::String ("333 9 0 0 0 0 0 403 0"));
    EXPECT_EQ (r.hub->GetOffSet (0), 138);
}

TEST (HostType, FirstMatchingRuleDecides)
{
    using HT = MIDI_Sync::HostType;
    // Rule order and letter case both matter. A path with "Live 6.0" that ends in "Logic" is still
    // live6, because the Live rules win. Lower-case "logic pro" and "digital performer" stay
    // unknown, whereas lower-case "cubase" and "wavelab" are recognised.
    const std::pair<const char*, HT> cases[] = {
        {"/Applications/Ableton Live 8.2.2.app/Contents/MacOS/Live", HT::live8},
        {"/opt/ableton/live 7.0.1/program/Live", HT::live7},
        {"/Applications/Live 6.0.app/Contents/MacOS/Logic", HT::live6},
        {"/usr/bin/LiveHost", HT::live},
        {"/Applications/Adobe Premiere Pro.app/Contents/MacOS/Adobe Premiere Pro", HT::premiere},
        {"/Applications/Logic Pro X.app/Contents/MacOS/Logic Pro X", HT::logic},
        {"/usr/local/bin/logic pro", HT::unknown},
        {"/Applications/Pro Tools.app/Contents/MacOS/pro tools", HT::proTools},
        {"/Applications/Cubase 5.app/Contents/MacOS/Cubase 5", HT::cubase},
        {"/opt/steinberg/cubase", HT::cubase},
        {"/Applications/WaveLab 7/bin/editor", HT::wavelab},
        {"/opt/wavelab", HT::wavelab},
        {"/Applications/WaveBurner.app/Contents/MacOS/WaveBurner", HT::waveBurner},
        {"/Applications/Digital Performer.app/Contents/MacOS/Digital Performer", HT::digitalPerformer},
        {"/opt/digital performer", HT::unknown},
        {"/opt/REAPER/REAPER", HT::reaper},
        {"/Applications/Studio One 5.app/Contents/MacOS/host", HT::studioOne},
        {"/usr/bin/ardour", HT::unknown},
        {"", HT::unknown},
    };

    for (auto& [path, type] : cases)
        EXPECT_EQ (MIDI_Sync::hostTypeOf (path), type) << path;

    // This test program is no known host, and asking twice gives the same answer.
    EXPECT_EQ (MidiCntrState::getHostType(), HT::unknown);
    EXPECT_EQ (MidiCntrState::getHostType(), HT::unknown);
}

//==============================================================================
TEST (RunningNrpn, DelayedAutomationNeverLeavesTheSynthesizerOnAnotherNumber)
{
    RoutingRig r;
    // Mode 0 uses the per-rate values, and all six are 64, so the delay doesn't depend on the
    // sample rate.
    r.hub->SetSyncModes (0, {64, 64, 64, 64, 64, 64, 0});
    const int automated = 7, edited = 5;
    // Automation addresses a parameter by its index and direct edits use the NRPN number, so the
    // number has to be converted first.
    const int automatedIndex = r.hub->FromNRPNtoINDEX (automated);

    r.hub->SEND_NRPN (edited, 10, true, false);
    r.hub->HOST_SEND_PARAM (automatedIndex, 20); // leaves 64 ms from now
    r.hub->SEND_NRPN (edited, 11, true, false);  // at once: before the automation
    r.backend.advanceMs (30);
    r.hub->SEND_NRPN (edited, 12, true, false);

    auto sent = r.wire();
    ASSERT_GE (sent.size(), 4u);
    // The clock has moved on 30 ms since the automation was queued, so its stamp is now only 34 ms
    // ahead, and it must still be the last message on the wire.
    EXPECT_DOUBLE_EQ (sent.back().timeMs, r.backend.nowMs() + 64.0 - 30.0);

    NrpnReceiverModel synth;
    // The model receives the bytes in wire order. If edit 12 or the automation had relied on a
    // number selected earlier in sending order, its value would end up in the wrong parameter
    // here.
    synth.feed (wireBytes (sent));
    EXPECT_EQ (synth.values[edited], 12);
    EXPECT_EQ (synth.values[automated], 20);

    // Once the automation is out, the next edit restores the running form.
    r.backend.advanceMs (64);
    r.hub->SEND_NRPN (edited, 13, true, false);
    r.hub->SEND_NRPN (edited, 14, true, false);
    sent = r.wire();
    // The delayed automation left the synthesizer on number 7, so the first edit needs the full
    // form: number high and low (99, 98), then value high and low (6, 38). The second finds number
    // and high part unchanged and sends controller 38 alone.
    EXPECT_EQ (wireBytes (sent), (Bytes{0xB0, 99, 0, 0xB0, 98, 5, 0xB0, 6, 0, 0xB0, 38, 13, 0xB0, 38, 14}));
    synth.feed (wireBytes (sent));
    EXPECT_EQ (synth.values[edited], 14);
    EXPECT_EQ (synth.values[automated], 20);
}

TEST (RunningNrpn, DelayedValuesGoInFullFormEvenWhenRepeated)
{
    RoutingRig r;
    r.hub->SetSyncModes (0, {20, 20, 20, 20, 20, 20, 0});
    const int index = r.hub->FromNRPNtoINDEX (9);

    // An immediate edit may still slip in between queueing a delayed value and its departure. Each
    // delayed value therefore selects its number again, even for the same parameter and value:
    // twice 12 bytes.
    r.hub->HOST_SEND_PARAM (index, 3);
    r.hub->HOST_SEND_PARAM (index, 3);
    const auto one = Bytes{0xB0, 99, 0, 0xB0, 98, 9, 0xB0, 6, 0, 0xB0, 38, 3};
    auto twice = one;
    twice.insert (twice.end(), one.begin(), one.end());
    EXPECT_EQ (wireBytes (r.wire()), twice);
}

TEST (RunningNrpn, HostDataAndSelectControllersThroughThePortEndTheRunningForm)
{
    // By the MIDI standard 96 and 97 step the current value and 100 and 101 select a registered
    // parameter. After any of them, controller 38 alone could no longer be relied on to give the
    // intended value.
    for (int controller : {96, 97, 100, 101})
    {
        SCOPED_TRACE (controller);
        RoutingRig r;
        r.hub->SEND_NRPN (5, 10, true, false);
        r.hub->SEND_NRPN (5, 11, true, false);
        // Four controllers of 3 bytes for the full form plus one for the running form make 15.
        EXPECT_EQ (wireBytes (r.wire()).size(), 15u) << "full, then running form";

        r.block (bufferOf ({{juce::MidiMessage::controllerEvent (1, controller, 0), 0}}));
        r.backend.advanceMs (50);
        r.hub->SEND_NRPN (5, 12, true, false);
        EXPECT_EQ (wireBytes (r.wire()), (Bytes{(juce::uint8) 0xB0, (juce::uint8) controller, 0, 0xB0, 99, 0, 0xB0, 98,
                                                5, 0xB0, 6, 0, 0xB0, 38, 12}));
    }

    // Other controllers through the port, and NRPN controllers the filter
    // keeps from it, change nothing.
    RoutingRig r;
    r.hub->SEND_NRPN (5, 10, true, false);
    // Controller 99 would select another number if it reached the synthesizer. The filter holds it
    // back, so the hub may keep the running form and the last edit is just three bytes.
    r.block (bufferOf (
        {{juce::MidiMessage::controllerEvent (1, 7, 0), 0}, {juce::MidiMessage::controllerEvent (1, 99, 3), 1}}));
    r.wire();
    r.hub->SEND_NRPN (5, 11, true, false);
    EXPECT_EQ (wireBytes (r.wire()), (Bytes{0xB0, 38, 11}));
}

TEST (RunningNrpn, WithoutHostTimingAutomationLeavesAtOnceInRunningForm)
{
    RoutingRig r;
    r.hub->hostTimedOutput = false; // the MIDI-effect build
    // This mode would mean 128 ms at 48 kHz. The stamps below must equal now all the same, since
    // the delay is skipped when output isn't timed by the host. Nothing can then overtake the
    // automation, so it may use the running form.
    r.hub->SetSyncModes (MIDI_Sync::largeMode, {});
    const int index = r.hub->FromNRPNtoINDEX (5);
    const auto now = r.backend.nowMs();

    r.hub->HOST_SEND_PARAM (index, 10);
    r.hub->HOST_SEND_PARAM (index, 11);
    const auto sent = r.wire();
    EXPECT_EQ (wireBytes (sent), (Bytes{0xB0, 99, 0, 0xB0, 98, 5, 0xB0, 6, 0, 0xB0, 38, 10, 0xB0, 38, 11}));
    for (auto& m : sent)
        EXPECT_DOUBLE_EQ (m.timeMs, now);
}
