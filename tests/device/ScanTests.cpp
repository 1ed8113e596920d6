// The connection scan without its window: the order and timing of the port
// pairs, giving up, and the advice from the globals the synthesizer sends.

#include "device/MIDI_scan.h"
#include "files/SettingsLayout.h"
#include "support/HubTestSupport.h"
#include "support/MessagePump.h"
#include "support/ScopedTemporaryHome.h"

using namespace korvane;
using namespace korvane::test;

namespace
{
    const Bytes globalRequest{0xF0, 0x01, 0x23, 0x0E, 0xF7};

    /** A hub on a backend with the given numbers of inputs and outputs, and
        a tick-driven scan of it. */
    struct ScanRig
    {
        ScanRig (int inputs, int outputs)
        {
            for (int i = 0; i < inputs; ++i)
                backend.addInput ("In " + juce::String (i + 1));
            for (int o = 0; o < outputs; ++o)
                outs.push_back (&backend.addOutput ("Out " + juce::String (o + 1)));
            hub = std::make_unique<MidiCntrState> (backend);
            hub->scanActive = true;
            scan = std::make_unique<MIDI_scan> (*hub, false);
        }

        ~ScanRig()
        {
            scan.reset();
            hub.reset();
        }

        /** The global dump the synthesizer answers with: globals g = values[g]. */
        void answer (std::initializer_list<std::pair<int, int>> values)
        {
            ByteArray dump ({0xF0, 0x01, 0x23, 0x0F});
            std::array<int, 24> globals{};
            for (auto [g, v] : values)
                globals[(size_t) g] = v;
            for (int v : globals)
                dump.add ((unsigned char) (v & 15), (unsigned char) (v >> 4));
            dump.add (0xF7);
            hub->MIDIExclRec (toMemoryBlock (dump));
        }

        ScopedTemporaryHome home; // the answer writes the settings file
        VirtualMidiBackend backend;
        std::vector<VirtualMidiBackend::OutputPort*> outs;
        std::unique_ptr<MidiCntrState> hub;
        std::unique_ptr<MIDI_scan> scan;
    };

    // Globals as the scan wants them (controller send / receive on, NRPN, all).
    const std::initializer_list<std::pair<int, int>> goodGlobals{{12, 1}, {8, 0}, {9, 0}};
} // namespace

TEST (ConnectionScan, TriesEveryPairInputByInputAndGivesUpOnTheTenthTick)
{
    ScanRig r (3, 2);
    r.scan->startScan();
    EXPECT_TRUE (r.scan->scanning);
    EXPECT_TRUE (r.scan->started);
    EXPECT_EQ (r.scan->inputNames, juce::StringArray ({"In 1", "In 2", "In 3"}));

    std::vector<std::pair<int, int>> asked;
    int tick = 0;
    while (r.scan->isTicking() && tick < 20)
    {
        const int requestsBefore = (int) (r.outs[0]->sent().size() + r.outs[1]->sent().size());
        r.scan->tick();
        ++tick;
        const int requestsAfter = (int) (r.outs[0]->sent().size() + r.outs[1]->sent().size());
        if (requestsAfter > requestsBefore)
            asked.emplace_back (r.hub->scanInPort, r.hub->scanOutPort);
    }

    const std::vector<std::pair<int, int>> order{{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}};
    EXPECT_EQ (asked, order);
    EXPECT_EQ (tick, 10);
    EXPECT_TRUE (r.scan->gaveUp);
    EXPECT_FALSE (r.scan->scanning);
    EXPECT_TRUE (r.scan->hostSettingsLinkShown);
    EXPECT_TRUE (r.scan->bounds == MIDI_scan::scanningArea);

    // Each output got one global request per input it was tried with.
    for (auto* out : r.outs)
    {
        const auto sent = out->takeSent();
        ASSERT_EQ (sent.size(), (size_t) 3) << out->name;
        for (auto& m : sent)
            EXPECT_EQ (m.bytes, globalRequest);
    }
}

TEST (ConnectionScan, NoDevicesGivesUpOnTheFirstTick)
{
    ScanRig r (0, 0);
    r.scan->startScan();
    r.scan->tick();
    EXPECT_TRUE (r.scan->gaveUp);
    EXPECT_FALSE (r.scan->isTicking());
}

TEST (ConnectionScan, AnswerKeepsTheWorkingPairAndRightGlobalsCloseTheWindow)
{
    ScanRig r (3, 2);
    r.scan->startScan();
    for (int i = 0; i < 5; ++i) // (1,1) (1,2) idle (2,1) (2,2)
        r.scan->tick();
    ASSERT_EQ (r.hub->scanInPort, 2);
    ASSERT_EQ (r.hub->scanOutPort, 2);

    r.answer (goodGlobals);
    EXPECT_EQ (r.hub->settings[SettingsLayout::Slot::midiInPort], "2");
    EXPECT_EQ (r.hub->settings[SettingsLayout::Slot::midiOutPort], "2");
    EXPECT_EQ (r.hub->settings[SettingsLayout::Slot::midiInPortName], "In 2");
    EXPECT_EQ (r.hub->settings[SettingsLayout::Slot::midiOutPortName], "Out 2");

    r.scan->tick();
    EXPECT_FALSE (r.scan->isTicking());
    EXPECT_TRUE (r.scan->advice.isEmpty());
    EXPECT_TRUE (r.scan->closeRequested);
    EXPECT_EQ (r.hub->scanInPort, 2); // no further pair was tried
}

TEST (ConnectionScan, AdviceFollowsTheGlobalsTheScanReads)
{
    const struct
    {
        const char* name;
        std::initializer_list<std::pair<int, int>> globals;
        juce::StringArray lines;
    } cases[] = {
        {"parameter send is CC", {{12, 1}, {8, 1}, {9, 0}}, {"- Parameter send = NRPN"}},
        {"all three wrong",
         {{12, 0}, {8, 2}, {9, 3}},
         {"- MIDI Controller Send/Receive = ON", "- Parameter send = NRPN", "- Parameter Receive = ALL"}},
        // The table's positions of the same settings are not what the scan reads.
        {"right only at 10, 6, 7", {{10, 1}, {12, 0}, {6, 0}, {7, 0}}, {"- MIDI Controller Send/Receive = ON"}},
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScanRig r (1, 1);
        r.scan->startScan();
        r.answer (c.globals);
        r.scan->tick();

        EXPECT_EQ (r.scan->advice, c.lines);
        EXPECT_EQ (r.scan->bounds.height, 20 * c.lines.size() + 50);
        EXPECT_FALSE (r.scan->closeRequested);
        EXPECT_FALSE (r.scan->isTicking());

        // The user's click closes it.
        r.scan->dismiss();
        EXPECT_TRUE (r.scan->closeRequested);
    }
}

TEST (ConnectionScan, AdviceAccumulatesWithinOneWindow)
{
    ScanRig r (1, 1);
    r.scan->startScan();
    r.answer ({{12, 1}, {8, 1}});
    r.scan->checkGlobals();
    r.scan->checkGlobals();
    EXPECT_EQ (r.scan->advice.size(), 2);
    EXPECT_EQ (r.scan->bounds.height, 90);
    EXPECT_TRUE (r.scan->sendAdvice);
    EXPECT_FALSE (r.scan->controllerAdvice);
}

TEST (ConnectionScan, LateAnswerAfterGivingUpStillCountsAsOnLine)
{
    ScanRig r (1, 1);
    r.scan->startScan();
    for (int i = 0; i < 3; ++i)
        r.scan->tick();
    ASSERT_TRUE (r.scan->gaveUp);

    r.answer (goodGlobals);
    r.scan->tick();
    EXPECT_TRUE (r.hub->globalsAnswered);
    EXPECT_TRUE (r.scan->gaveUp);
    EXPECT_FALSE (r.scan->closeRequested);

    // Told of the answer (the window's owner does so), it checks the globals
    // as for an answer in time: good ones close it.
    r.scan->answeredAfterGivingUp();
    EXPECT_FALSE (r.scan->gaveUp);
    EXPECT_FALSE (r.scan->hostSettingsLinkShown);
    EXPECT_TRUE (r.scan->closeRequested);
}

TEST (ConnectionScan, StartPollsThroughThePortsInUseAndTheTimerDrivesIt)
{
    ScanRig r (1, 2);
    r.hub->settings.set (SettingsLayout::Slot::midiOutPort, "2");
    r.hub->midiOut->Activate_Port (2);
    r.outs[1]->takeSent();

    MIDI_scan timed (*r.hub);
    timed.startScan();
    EXPECT_EQ (r.hub->scanOutPort, 2);
    EXPECT_FALSE (r.hub->globalsAnswered);
    EXPECT_EQ (r.outs[1]->takeSent().size(), (size_t) 1); // the poll

    // Pair (1, 1) is tried from the timer.
    EXPECT_TRUE (pumpUntilTrue ([&] { return !r.outs[0]->sent().empty(); }));
    timed.dismiss();
    EXPECT_FALSE (timed.isTicking());
}
