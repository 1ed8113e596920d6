/*
 * Checks how parameter edits and channel messages turn into MIDI bytes and back, on virtual
 * devices. The sender remembers the last parameter number and value it put on the wire and sends
 * just the controllers that are needed, so the transmit tests depend on the order of calls and on
 * takeSent emptying the record between steps. The receive tests feed controller codes and read the
 * collected parameter changes. The concurrent tests replay the wire through NrpnReceiverModel,
 * because with such shortened messages one misplaced byte lands on the wrong parameter.
 */
#include "support/HubTestSupport.h"

using namespace korvane;
using namespace korvane::test;

namespace
{
    // Channels are 1 to 16 here and 0 to 15 on the wire, so channel 16 gives status 0xBF.
    Bytes cc (int controller, int value, int channel = 1)
    {
        return { (juce::uint8) (0xB0 + channel - 1), (juce::uint8) controller, (juce::uint8) value };
    }

    Bytes concat (std::initializer_list<Bytes> parts)
    {
        Bytes all;
        for (auto& p : parts)
            all.insert (all.end(), p.begin(), p.end());
        return all;
    }
}

TEST (NrpnTransmit, RunningFormFollowsTheStateByteForByte)
{
    HubWithPort h;

    // Controllers 99 and 98 carry the number, 6 and 38 the value, both split as high * 128 + low:
    // 200 = 1 * 128 + 72, sent as 0x01 and 0x48.
    h.hub.Send_PARAM (5, 200, 0, 0.0);
    EXPECT_EQ (wireBytes (h.rig.out.takeSent()), (Bytes { 0xB0, 0x63, 0x00, 0xB0, 0x62, 0x05, 0xB0, 0x06, 0x01, 0xB0, 0x26, 0x48 }));

    // 201 has the same number and high byte, so controller 38 alone is enough. The 60 below
    // changes the high byte to 0, which brings controller 6 back but not 99 and 98.
    h.hub.Send_PARAM (5, 201, 0, 0.0);
    EXPECT_EQ (wireBytes (h.rig.out.takeSent()), (Bytes { 0xB0, 0x26, 0x49 }));

    h.hub.Send_PARAM (5, 60, 0, 0.0);
    EXPECT_EQ (wireBytes (h.rig.out.takeSent()), (Bytes { 0xB0, 0x06, 0x00, 0xB0, 0x26, 0x3C }));
}

TEST (NrpnTransmit, SameValueTwiceSendsNothingAndMsbChangesSendBothDataBytes)
{
    HubWithPort h;
    h.hub.Send_PARAM (20, 126, 0, 0.0);
    h.rig.out.takeSent();

    h.hub.Send_PARAM (20, 126, 0, 0.0);
    EXPECT_TRUE (h.rig.out.takeSent().empty());

    h.hub.Send_PARAM (20, 127, 0, 0.0);
    EXPECT_EQ (wireBytes (h.rig.out.takeSent()), cc (38, 127));

    h.hub.Send_PARAM (20, 128, 0, 0.0);
    EXPECT_EQ (wireBytes (h.rig.out.takeSent()), concat ({ cc (6, 1), cc (38, 0) }));
}

TEST (NrpnTransmit, UsesTheHubChannelAndLayerBNumbers)
{
    HubWithPort h;
    h.hub.midiChannel = 16;
    h.hub.SEND_NRPN (h.hub.nrpnOfIndex (205), 3, true, false);
    EXPECT_EQ (wireBytes (h.rig.out.takeSent()), concat ({ cc (99, 1, 16), cc (98, 77, 16), cc (6, 0, 16), cc (38, 3, 16) }));
}

TEST (NrpnTransmit, GlobalParameterResetsTheRunningNumber)
{
    HubWithPort h;
    h.hub.Send_PARAM (7, 10, 0, 0.0);
    // The global parameter leaves the receiver pointing at 390. A short form for 7 would be
    // applied there, so the sender must forget 7 and send its number again, although 7 and the
    // high byte 0 were sent before.
    h.hub.SEND_NRPN_MAIN (390, 2);
    h.rig.out.takeSent();

    h.hub.Send_PARAM (7, 11, 0, 0.0);
    EXPECT_EQ (wireBytes (h.rig.out.takeSent()), concat ({ cc (99, 0), cc (98, 7), cc (6, 0), cc (38, 11) }));
}

TEST (NrpnTransmit, NoPortSendsNothingAndKeepsTheState)
{
    VirtualRig rig;
    MidiCntrState hub (rig.backend);
    ASSERT_FALSE (hub.midiOut->isActive());

    hub.Send_PARAM (5, 200, 0, 0.0);
    // -1 means no number has been sent. Recording the unsent edit would make the identical send
    // below look like a repeat, and the synthesizer would miss it.
    EXPECT_EQ (hub.lastTxNrpn, -1);

    // Once the port opens the first send is the full form.
    hub.midiOut->Activate_Port (1);
    hub.Send_PARAM (5, 200, 0, 0.0);
    EXPECT_EQ (rig.out.takeSent().size(), 4u);
}

TEST (NrpnTransmit, HostChangeStoresSendsAndPostsOnce)
{
    HubWithPort h;
    CountingListener listener;
    h.hub.addListener (&listener);

    // On the wire 250 is 1 * 128 + 122. The update code packs index * 256 + value: 250 * 256 + 17
    // = 64017, plus the kind 0x10000000.
    h.hub.HOST_PARAMETER_CHANGE (250, 17);

    EXPECT_EQ (h.hub.Program_Param_Get (250), 17);
    EXPECT_EQ (wireBytes (h.rig.out.takeSent()), concat ({ cc (99, 1), cc (98, 122), cc (6, 0), cc (38, 17) }));

    std::vector<uint32_t> codes;
    h.hub.takeUpdates (codes);
    EXPECT_EQ (codes, (std::vector<uint32_t> { 0x10000000u + 250u * 256u + 17u }));
    h.hub.removeListener (&listener);
}

TEST (NrpnTransmit, ConcurrentSendersNeverLeaveTheSynthesizerOnAWrongValue)
{
    // Host automation and editor edits race on the running state; whatever
    // the interleaving, a receiver that applies running status must end with
    // exactly the values each sender sent last.
    HubWithPort h;
    constexpr int rounds = 3000;

    auto sender = [&h] (int firstNrpn)
    {
        // The values range from 0 to 254, so the high data byte keeps switching between 0 and 1.
        // The two threads' numbers differ in their high byte too: 10 = 0 * 128 + 10, 210 = 1 * 128
        // + 82. This exercises the whole running state, not just controller 38.
        for (int i = 0; i < rounds; ++i)
            h.hub.Send_PARAM (firstNrpn + i % 3, (i * 37) % 255, 0, 0.0);
    };

    std::thread host (sender, 10);
    std::thread editor (sender, 210);
    host.join();
    editor.join();

    NrpnReceiverModel synth;
    synth.feed (wireBytes (h.rig.out.takeSent()));

    // The last three rounds hit the three numbers once each, so they hold the final values: i =
    // 2997 gives number 10 the value 2997 * 37 % 255 = 219, then 11 gets 1 and 12 gets 38.
    for (int i = rounds - 3; i < rounds; ++i)
    {
        EXPECT_EQ (synth.values[10 + i % 3], (i * 37) % 255);
        EXPECT_EQ (synth.values[210 + i % 3], (i * 37) % 255);
    }
}

//==============================================================================
struct ReceiveCase
{
    const char* name;
    std::vector<std::pair<int, int>> controllers;
    std::vector<MidiCntrState::ReceivedParam> expected;
};

TEST (NrpnReceive, ControllerStreamsBecomeParameterChanges)
{
    // Controller 38 is what applies a value; 99, 98 and 6 just set state that starts at 0, which
    // is why a lone 38 reaches index 0. Number 2 * 128 + 46 = 302 maps to index 318, while 3 * 128
    // + 0 = 384 is past the parameters and yields no entry.
    const ReceiveCase cases[] = {
        { "split point via NRPN 102", { { 99, 0 }, { 98, 102 }, { 6, 0 }, { 38, 64 } }, { { 118, 64 } } },
        { "layer mode via NRPN 103", { { 99, 0 }, { 98, 103 }, { 6, 0 }, { 38, 2 } }, { { 119, 2 } } },
        { "layer B twin of 102", { { 99, 2 }, { 98, 46 }, { 6, 0 }, { 38, 5 } }, { { 318, 5 } } },
        { "global number 384 is no parameter", { { 99, 3 }, { 98, 0 }, { 6, 0 }, { 38, 1 } }, {} },
        { "255/255 opener maps to nothing", { { 99, 127 }, { 98, 127 }, { 6, 0 }, { 38, 1 } }, {} },
        { "a lone 38 at start completes NRPN 0", { { 38, 9 } }, { { 0, 9 } } },
        { "controller 6 alone applies nothing", { { 99, 0 }, { 98, 7 }, { 6, 1 } }, {} },
        { "running status: 38 reuses number and MSB", { { 99, 0 }, { 98, 20 }, { 6, 1 }, { 38, 0 }, { 38, 5 } },
          { { 20, 128 }, { 20, 133 } } },
        { "a 14-bit value never spills into the index", { { 99, 0 }, { 98, 3 }, { 6, 127 }, { 38, 127 } },
          { { 3, 16383 } } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Number and high byte persist between messages, so each case needs a new hub; the lone 38
        // would otherwise complete the number of the case before.
        VirtualRig rig;
        MidiCntrState hub (rig.backend);

        for (auto [controller, value] : c.controllers)
            hub.MIDI_MESS_dis (codeOf (0xB0, 1, controller, value));

        const auto received = hub.takePendingParamChanges();
        ASSERT_EQ (received.size(), c.expected.size());
        for (size_t i = 0; i < received.size(); ++i)
        {
            EXPECT_EQ (received[i].index, c.expected[i].index);
            EXPECT_EQ (received[i].value, c.expected[i].value);
        }
    }
}

TEST (NrpnReceive, IndexTableMapsEveryRange)
{
    VirtualRig rig;
    MidiCntrState hub (rig.backend);

    // 102 and 103 are redirected to 118 and 119, and 302 and 303 to 318 and 319, while the
    // neighbours tested map to themselves. 999 is the answer for a number outside 0 to 383; the
    // reverse lookup below uses -1 instead.
    const std::pair<int, int> cases[] = { { 0, 0 },     { 101, 101 }, { 102, 118 }, { 103, 119 }, { 104, 104 },
                                          { 199, 199 }, { 200, 200 }, { 302, 318 }, { 303, 319 }, { 383, 383 },
                                          { 384, 999 }, { -1, 999 },  { 16383, 999 } };
    for (auto [nrpn, index] : cases)
        EXPECT_EQ (hub.FromNRPNtoINDEX (nrpn), index) << "NRPN " << nrpn;

    EXPECT_EQ (hub.nrpnOfIndex (205), 205);
    EXPECT_EQ (hub.nrpnOfIndex (400), -1);
    EXPECT_EQ (hub.nrpnOfIndex (-1), -1);
}

TEST (ProgramSelect, BankNeedsController0AndProgramChangeLoadsTheSlot)
{
    VirtualRig rig;
    MidiCntrState hub (rig.backend);
    hub.bankB->set_ProgramName (9, "Glass Choir");

    hub.MIDI_MESS_dis (codeOf (0xB0, 1, 32, 1));
    EXPECT_EQ (hub.currentBank, 0) << "controller 32 without 0 selects nothing";

    hub.MIDI_MESS_dis (codeOf (0xB0, 1, 0, 0));
    hub.MIDI_MESS_dis (codeOf (0xB0, 1, 32, 1));
    EXPECT_EQ (hub.currentBank, 1);

    // codeOf takes the program number as its last argument, with 0 in the place before it.
    hub.MIDI_MESS_dis (codeOf (0xC0, 1, 0, 9));
    EXPECT_EQ (hub.currentProgram, 9);
    EXPECT_EQ (hub.programBank->PatchGetName(), juce::String ("Glass Choir     "));
}

TEST (ProgramSelect, ProgramMessageSendsBankAndProgramAndAsksWhatPlaysUnlessTheBankCopyMatches)
{
    HubWithPort h;
    h.hub.midiChannel = 3;
    const auto before = h.hub.programBank->Patch_Get();
    const Bytes editBufferRequest{0xF0, 0x01, 0x23, 0x06, 0xF7};

    // A bank the editor holds no copy of: the patch stays, the synthesizer is asked.
    h.hub.PROGRAM_MESSAGE (7, 4, false, true, false, false);
    EXPECT_EQ (h.hub.programBank->Patch_Get(), before);
    auto expected = Bytes{0xB2, 32, 7, 0xC2, 4};
    expected.insert (expected.end(), editBufferRequest.begin(), editBufferRequest.end());
    EXPECT_EQ (wireBytes (h.rig.out.takeSent()), expected);

    h.hub.PROGRAM_MESSAGE (0, 1, false, false, false, true);
    EXPECT_EQ (wireBytes (h.rig.out.takeSent()), editBufferRequest);

    // Bank A known slot for slot (as a whole receive leaves it): no question,
    // until one slot of the copy changes.
    for (int p = 0; p < 128; ++p)
        h.hub.synthMemory.remember (0, p, h.hub.bankA->GetData (p));
    ASSERT_TRUE (h.hub.bankMatchesSynth (0));
    h.hub.PROGRAM_MESSAGE (0, 1, false, true, false, false);
    EXPECT_EQ (wireBytes (h.rig.out.takeSent()), (Bytes{0xB2, 32, 0, 0xC2, 1}));

    // The match covers the bank as a whole: slot 100 now differs, so choosing slot 2 asks again
    // even though slot 2 itself is unchanged.
    h.hub.bankA->set_ProgramName (100, "Edited Here");
    EXPECT_FALSE (h.hub.bankMatchesSynth (0));
    h.hub.PROGRAM_MESSAGE (0, 2, false, true, false, false);
    expected = Bytes{0xB2, 32, 0, 0xC2, 2};
    expected.insert (expected.end(), editBufferRequest.begin(), editBufferRequest.end());
    EXPECT_EQ (wireBytes (h.rig.out.takeSent()), expected);
}

TEST (ChannelMessages, HostCopiesUseTheirChannelAndAreDroppedWithoutHostChannel)
{
    HubWithPort h;

    h.hub.Send_CC_Message (1, 1, 64, true, true);      // host channel is 0xFFFF: no host copy
    h.hub.Send_NoteOn_Message (5, 60, 100, true, true); // notes keep their own channel
    h.hub.Send_NoteOn_Message (5, 128, 100, true, true);

    EXPECT_EQ (wireBytes (h.rig.out.takeSent()), (Bytes { 0xB0, 1, 64, 0x94, 60, 100 }));

    // The queue is read under the hub's lock. Its one event is the copy of note 60: the controller
    // copy had no host channel and note 128 was refused.
    const juce::ScopedLock sl (h.hub.lock);
    ASSERT_EQ (h.hub.hostOutQueue.getNumEvents(), 1);
    EXPECT_TRUE ((*h.hub.hostOutQueue.begin()).getMessage().isNoteOn());
}

TEST (NrpnTransmit, ConcurrentHostAutomationAndEditorEditsAgreeWithTheWire)
{
    // The two roads of one parameter edit, run at once: host automation
    // (store, send, post) on its own thread, and editor edits (store, send,
    // post) on this one, while the editor drains update codes. The
    // synthesizer must end on the stored program's values.
    HubWithPort h;
    CountingListener editor;
    h.hub.addListener (&editor);
    constexpr int rounds = 2000;

    std::thread automation ([&h]
    {
        for (int i = 0; i < rounds; ++i)
            h.hub.HOST_PARAMETER_CHANGE (3 + i % 4, i % 128);
    });

    std::vector<uint32_t> codes;
    for (int i = 0; i < rounds; ++i)
    {
        // The threads use separate indices, 3 to 6 and 203 to 206, so the last write to each is
        // known: i = 1996 leaves 1996 * 7 % 128 = 20 at index 203.
        const int index = 203 + i % 4, value = (i * 7) % 128;
        h.hub.Program_Param_Set (index, value);
        h.hub.SEND_NRPN (h.hub.nrpnOfIndex (index), value, true, false);
        h.hub.Internal_UpdInt (UpdateCode::parameterChange (index, value));
        if (i % 64 == 0)
            h.hub.takeUpdates (codes);
    }
    automation.join();
    h.hub.takeUpdates (codes);

    // One code per edit, 4000 in total. An overflow would have swapped the backlog for a single
    // wholeProgram code and left the count short, hence the regular draining in the loop.
    EXPECT_EQ (codes.size(), (size_t) (2 * rounds));

    NrpnReceiverModel synth;
    synth.feed (wireBytes (h.rig.out.takeSent()));
    for (int index : { 3, 4, 5, 6, 203, 204, 205, 206 })
        EXPECT_EQ (synth.values[index], h.hub.Program_Param_Get (index)) << "index " << index;

    h.hub.removeListener (&editor);
}
