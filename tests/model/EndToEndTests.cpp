// The three roads between the editor and the synthesizer, and the transfers
// built on them, run through the hub against the software synthesizer on
// virtual ports and a virtual clock.

#include "HubModelRig.h"
#include "ModelRig.h"
#include "data/BankTransmitter.h"
#include "device/MIDI_scan.h"
#include "device/MidiCntrState.h"
#include "files/SettingsLayout.h"
#include "support/HubTestSupport.h"
#include "support/MessagePump.h"
#include "support/ScopedTemporaryHome.h"

using namespace korvane;
using namespace korvane::test;
using Model = model::KorvaneSynthModel;

namespace
{
    constexpr double msPerDinByte = 1000.0 / 3125.0;

    /** An editor edit: stored in the current program and sent undelayed. */
    void editOnScreen (MidiCntrState& hub, int index, int value)
    {
        hub.Program_Param_Set (index, value);
        hub.SEND_NRPN (hub.nrpnOfIndex (index), value, true, false);
    }

    bool carriedUnderOtherNumber (int index)
    {
        // Bytes 102/103 (and 302/303) have no control of their own: on the
        // device their NRPN numbers belong to the split point and layer mode.
        return index == 102 || index == 103 || index == 302 || index == 303;
    }
} // namespace

TEST (EndToEndRoads, EditsOnScreenReachTheEditBuffer)
{
    HubAndModel rig;
    rig.backend.setDinPacing (true);
    juce::Random random (11);

    // Every transmitted byte in turn, then runs on one number that exercise
    // the running forms (38 alone, 6 + 38) and the step over 127.
    for (int index = 0; index < Model::programBytes; ++index)
        if (!carriedUnderOtherNumber (index))
            editOnScreen (*rig.hub, index, random.nextInt (128));
    for (int value : {126, 127, 128, 200, 200, 3})
        editOnScreen (*rig.hub, 15, value);
    editOnScreen (*rig.hub, 118, 60);
    rig.settle();

    for (int index = 0; index < Model::programBytes; ++index)
        if (!carriedUnderOtherNumber (index))
            ASSERT_EQ ((int) rig.model.editBuffer[(size_t) index], rig.hub->Program_Param_Get (index)) << index;
    EXPECT_EQ (rig.model.editBuffer[15], 3);
}

TEST (EndToEndRoads, DelayedAutomationAndUndelayedEditsBothLand)
{
    // Host automation leaves 138 ms late (mode LARGE at 44.1 kHz) while the
    // editor's running-form edits leave at once: each must still change its
    // own parameter on the device.
    HubAndModel rig;
    rig.hub->SetSyncModes (403, {});
    ASSERT_EQ (rig.hub->GetOffSet (0), 138);

    editOnScreen (*rig.hub, 20, 10);
    rig.hub->HOST_PARAMETER_CHANGE (30, 77);
    editOnScreen (*rig.hub, 20, 11); // running form on NRPN 20, by call order
    editOnScreen (*rig.hub, 20, 12);
    rig.settle();
    rig.backend.advance (200.0);
    rig.settle();

    EXPECT_EQ (rig.model.editBuffer[20], 12);
    EXPECT_EQ (rig.model.editBuffer[30], 77);

    // And the next running-form edit after the delayed value still hits 20.
    editOnScreen (*rig.hub, 20, 13);
    rig.settle();
    EXPECT_EQ (rig.model.editBuffer[20], 13);
    EXPECT_EQ (rig.model.editBuffer[30], 77);
}

TEST (EndToEndRoads, KnobsTurnedOnTheDeviceReachTheHub)
{
    for (bool running : {false, true})
    {
        SCOPED_TRACE (running ? "running form" : "full form");
        HubAndModel rig;
        rig.model.sendsRunningNrpn = running;
        rig.hub->takePendingParamChanges();

        rig.model.turnKnob (15, 100);
        rig.model.turnKnob (15, 101);
        rig.model.turnKnob (215, 200);
        rig.model.turnKnob (118, 64); // split point, NRPN 102
        rig.model.turnGlobal (4, 2);  // a global addresses no program byte
        rig.settle();

        const auto received = rig.hub->takePendingParamChanges();
        std::vector<std::pair<int, int>> got;
        for (auto& r : received)
            got.emplace_back (r.index, r.value);
        EXPECT_EQ (got, (std::vector<std::pair<int, int>>{{15, 100}, {15, 101}, {215, 200}, {118, 64}}));
    }
}

TEST (EndToEndRoads, ProgramChosenOnTheDeviceIsShownFromTheBankInMemory)
{
    HubAndModel rig;
    rig.codes();
    rig.model.selectProgramOnPanel (1, 17);
    rig.settle();

    EXPECT_EQ (rig.hub->currentBank, 1);
    EXPECT_EQ (rig.hub->currentProgram, 17);
    EXPECT_EQ (rig.hub->programBank->Patch_Get(), rig.hub->bankB->GetData (17));
    const auto codes = rig.codes();
    EXPECT_NE (std::find (codes.begin(), codes.end(), 0x11000000u), codes.end());
}

TEST (EndToEndRoads, EditBufferDumpBecomesTheCurrentProgram)
{
    HubAndModel rig;
    rig.backend.setDinPacing (true);
    rig.model.editBuffer = rig.model.program (1, 99);
    rig.model.turnKnob (16, 201); // bit 7 set: travels in the packed top bits
    rig.settle();
    rig.codes();

    const auto t0 = rig.backend.nowMs();
    rig.hub->Dump_Request (6, 0, 0);
    rig.settle();

    EXPECT_TRUE (rig.hubProgramMatches (rig.hub->programBank->Patch_Get(), rig.model.editBuffer));
    EXPECT_EQ (rig.hub->Program_Param_Get (16), 201);
    EXPECT_NEAR (rig.backend.nowMs() - t0, (5 + 444) * msPerDinByte, 1e-6);
    const auto codes = rig.codes();
    EXPECT_NE (std::find (codes.begin(), codes.end(), 0x11000000u), codes.end());
}

TEST (EndToEndTransfers, ReceivesOneBankAndAllBanksWithProgress)
{
    struct Case
    {
        int mode, bank;
        std::vector<int> banksExpected;
    };

    for (const auto& c : {Case{0, 1, {1}}, Case{7, 0, {0, 1}}})
    {
        SCOPED_TRACE ("mode " + std::to_string (c.mode));
        HubAndModel rig;
        rig.backend.setDinPacing (true);
        rig.codes();

        const auto t0 = rig.backend.nowMs();
        rig.hub->startBankTransfer (c.mode, c.bank, false);
        rig.settle();

        std::vector<uint32_t> expected;
        for (int b : c.banksExpected)
            for (int p = 0; p < 128; ++p)
                expected.push_back (0x17000000u | (uint32_t) (b << 8) | (uint32_t) p);
        expected.push_back (0x19000000u);
        expected.push_back (0x16000000u);

        std::vector<uint32_t> progress;
        for (auto code : rig.codes())
            if ((code >> 24) == 0x17 || (code >> 24) == 0x16 || (code >> 24) == 0x19)
                progress.push_back (code);
        EXPECT_EQ (progress, expected);

        for (int b : c.banksExpected)
            for (int p = 0; p < 128; ++p)
                ASSERT_TRUE (rig.hubProgramMatches (rig.hub->banks[b]->GetData (p), rig.model.program (b, p)))
                    << "bank " << b << " program " << p;

        // One request and one dump per program on the wire, one after the
        // other: nothing waits beyond the bytes' own time.
        const auto wireMs = (double) c.banksExpected.size() * 128 * (7 + 446) * msPerDinByte;
        EXPECT_NEAR (rig.backend.nowMs() - t0, wireMs, 1.0);
    }
}

TEST (EndToEndTransfers, DumpDamagedOnTheWireStoresNothingWrongAndWaitsForCancel)
{
    HubAndModel rig;
    const auto bankBefore = rig.hub->bankA->bank;
    rig.model.dropByteOfDump (5, 200);

    rig.hub->startBankTransfer (0, 0, false);
    rig.settle();

    // Programs 0..4 arrived; 5 lost a byte and is ignored, so no request follows.
    for (int p = 0; p < 5; ++p)
        EXPECT_TRUE (rig.hubProgramMatches (rig.hub->bankA->GetData (p), rig.model.program (0, p)));
    for (int p = 5; p < 128; ++p)
        EXPECT_EQ (rig.hub->bankA->GetData (p), ByteArray (bankBefore.getRawDataPointer() + 400 * p, 400)) << p;
    EXPECT_TRUE (rig.hub->bulkReceiving);
    EXPECT_EQ (rig.model.requestsReceived, 6);

    rig.hub->endBankTransfer();
    EXPECT_FALSE (rig.hub->bulkReceiving);
    EXPECT_FALSE (rig.hub->progressShown);

    // A late repeat of the lost program after the cancel is an ordinary single dump.
    rig.hub->Dump_Request (5, 0, 5);
    rig.settle();
    EXPECT_TRUE (rig.hubProgramMatches (rig.hub->bankA->GetData (5), rig.model.program (0, 5)));
    EXPECT_EQ (rig.model.requestsReceived, 7);
}

TEST (EndToEndTransfers, DoubledAnswersStillFillTheBankOnce)
{
    // An interface that delivers everything twice: if every copy asked for
    // the next program, the requests would double with each program. On the
    // wire (paced) the run stays bounded either way.
    HubAndModel rig;
    rig.backend.setDinPacing (true);
    rig.model.faults.answerTwice = true;
    rig.hub->startBankTransfer (0, 1, false);
    rig.settle (60000.0);

    for (int p = 0; p < 128; ++p)
        ASSERT_TRUE (rig.hubProgramMatches (rig.hub->bankB->GetData (p), rig.model.program (1, p))) << p;
    EXPECT_FALSE (rig.hub->bulkReceiving);
    EXPECT_EQ (rig.model.requestsReceived, 128) << "a repeated dump asked for the next program again";
}

TEST (EndToEndTransfers, WritesAProgramAndSendsTheEditBuffer)
{
    HubAndModel rig;
    editOnScreen (*rig.hub, 15, 150);
    rig.hub->WriteProgram ("Written Here", 4, 1, 33);
    rig.settle();

    const auto written = rig.hub->bankB->GetData (33);
    EXPECT_TRUE (rig.hubProgramMatches (written, rig.model.program (1, 33)));
    EXPECT_EQ (rig.model.program (1, 33)[15], 150);
    EXPECT_EQ (juce::String ((const char*) rig.model.program (1, 33).data() + 184, 16),
               juce::String ("Written Here    "));

    editOnScreen (*rig.hub, 15, 151);
    rig.hub->TransmitBuffer();
    rig.settle();
    EXPECT_TRUE (rig.hubProgramMatches (rig.hub->programBank->Patch_Get(), rig.model.editBuffer));
}

TEST (EndToEndTransfers, TransmitsABankNoFasterThanTheWire)
{
    HubAndModel rig;
    rig.backend.setDinPacing (true);
    auto& port = *rig.backend.outputPort (0);
    port.takeSent();
    rig.codes();

    rig.hub->startBankTransfer (100, 1, false);
    ASSERT_NE (rig.hub->bankTransmitter, nullptr);
    for (int guard = 0; guard < 10000 && rig.hub->bankTransmitter->isRunning(); ++guard)
    {
        rig.hub->bankTransmitter->tick (rig.backend.nowMs());
        rig.backend.advance (juce::jmax (0.1, rig.hub->bankTransmitter->nextSendMs() - rig.backend.nowMs()));
        drainMessages();
    }
    rig.settle();

    for (int p = 0; p < 128; ++p)
        ASSERT_TRUE (rig.hubProgramMatches (rig.hub->bankB->GetData (p), rig.model.program (1, p))) << p;

    const auto sent = port.takeSent();
    ASSERT_EQ (sent.size(), 128u);
    for (size_t i = 1; i < sent.size(); ++i)
        ASSERT_GE (sent[i].timeMs - sent[i - 1].timeMs, sent[i - 1].bytes.size() * msPerDinByte - 1e-9) << i;

    const auto codes = rig.codes();
    EXPECT_NE (std::find (codes.begin(), codes.end(), 0x16000000u), codes.end());
}

TEST (EndToEndScan, FindsTheModelBehindTheThirdInputAndSecondOutput)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, int>> globals;
        int adviceLines;
    };

    const Case cases[] = {
        {"set up right", {}, 0},
        {"controllers off and parameters by CC", {{10, 0}, {12, 0}, {6, 1}, {8, 1}}, 2},
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HubAndModel rig (2, 3, 1, 2, false);
        rig.backend.setDinPacing (true);
        for (auto [g, v] : c.globals)
            rig.model.globals[(size_t) g] = (juce::uint8) v;

        MIDI_scan scan (*rig.hub, false);
        rig.hub->scanActive = true;
        scan.startScan();
        int ticks = 0;
        while (scan.isTicking() && ticks < 20)
        {
            rig.backend.advance (MIDI_scan::stepMs);
            drainMessages();
            scan.tick();
            ++ticks;
        }
        rig.hub->scanActive = false;

        // Only the polls through its own output reached it: (1, 2), (2, 2), (3, 2).
        EXPECT_EQ (rig.model.requestsReceived, 3);
        EXPECT_FALSE (scan.gaveUp);
        EXPECT_TRUE (rig.hub->globalsAnswered);
        EXPECT_EQ (rig.hub->settings[SettingsLayout::Slot::midiInPort], juce::String ("3"));
        EXPECT_EQ (rig.hub->settings[SettingsLayout::Slot::midiOutPort], juce::String ("2"));
        // (3, 2) is the sixth pair; an idle tick follows each input's outputs.
        EXPECT_EQ (ticks, 9);
        EXPECT_EQ (scan.advice.size(), c.adviceLines) << scan.advice.joinIntoString ("|");
        EXPECT_EQ (scan.closeRequested, c.adviceLines == 0);
        for (int g = 0; g < Model::numGlobals; ++g)
            EXPECT_EQ ((int) (juce::uint8) rig.hub->globals[g], (int) rig.model.globals[(size_t) g]) << g;
    }
}

TEST (EndToEndScan, SilentDeviceMakesTheScanGiveUp)
{
    HubAndModel rig (2, 3, 1, 2, false);
    rig.model.faults.silent = true;

    MIDI_scan scan (*rig.hub, false);
    scan.startScan();
    for (int ticks = 0; scan.isTicking() && ticks < 20; ++ticks)
    {
        rig.backend.advance (MIDI_scan::stepMs);
        drainMessages();
        scan.tick();
    }
    EXPECT_TRUE (scan.gaveUp);
    EXPECT_FALSE (rig.hub->globalsAnswered);
    EXPECT_EQ (rig.model.requestsReceived, 3); // (1, 2), (2, 2), (3, 2) reached it
}
