// Bank transfers against a synthesizer and a link that misbehave: lost,
// garbled and wrong answers, a synthesizer that falls silent, CANCEL while a
// slot is asked again, and the pacing of each output port on the wire clock.

#include "HubModelRig.h"
#include "data/BankReceiver.h"
#include "data/BankTransmitter.h"
#include "device/EditHistory.h"
#include "files/AllDataFile.h"
#include "files/SettingsLayout.h"
#include "files/SynthBackup.h"

using namespace korvane;
using namespace korvane::test;
using Model = model::KorvaneSynthModel;

namespace
{
    /** Runs the transfers under way (a transmission, the read-back after
        it) to their end, the clock jumping to each moment the transmitter or
        the receiver waits for. */
    void runReceive (HubAndModel& rig)
    {
        // Each round lets everything in flight arrive, then jumps to the next moment the
        // transmitter or the receiver waits for and ticks it there. The bound ends a run that
        // would not finish, so that the caller's checks fail instead of the test hanging.
        for (int guard = 0; guard < 100000; ++guard)
        {
            rig.settle();
            auto* transmitter = rig.hub->bankTransmitter.get();
            if (transmitter != nullptr && transmitter->isRunning())
            {
                // The moment may already have passed during settle, and the clock cannot go back,
                // hence the floor of 0. The advance comes before the tick, which acts on the time
                // it is given.
                rig.backend.advance (juce::jmax (0.0, transmitter->nextSendMs() - rig.backend.nowMs()));
                transmitter->tick (rig.backend.nowMs());
                continue;
            }
            // Asked only once the transmitter is idle, so that a running transmission is not taken
            // for the end before its read-back could start.
            if (!rig.hub->bulkReceiving)
                break;
            auto& receiver = *rig.hub->bankReceiver;
            rig.backend.advance (juce::jmax (0.0, receiver.nextEventMs() - rig.backend.nowMs()));
            receiver.tick (rig.backend.nowMs());
        }
    }

    std::vector<BankReceiver::Slot> plantedSlots (const Model& model)
    {
        // Merges neighbouring entries only: (1, 3), (1, 3), (1, 9) gives two slots, but a slot
        // that came up again later in the list would appear twice.
        std::vector<BankReceiver::Slot> slots;
        for (const auto& p : model.planted)
            if (slots.empty() || !(slots.back() == BankReceiver::Slot{p.bank, p.program}))
                slots.push_back ({p.bank, p.program});
        return slots;
    }

    /** The whole bank copy equals the model's memory. */
    void expectBanksEqualTheModel (HubAndModel& rig, int firstBank = 0, int lastBank = 1)
    {
        // A failed ASSERT leaves this helper but not the calling test, which goes on to its own
        // checks.
        for (int bank = firstBank; bank <= lastBank; ++bank)
            for (int p = 0; p < programsPerBank; ++p)
                ASSERT_TRUE (rig.hubProgramMatches (rig.hub->banks[bank]->GetData (p), rig.model.program (bank, p)))
                    << bank << ":" << p;
    }
} // namespace

TEST (TransferFaults, BothBanksArriveWholeThroughALinkThatLosesOneMessageInAHundred)
{
    const struct
    {
        const char* name;
        Model::Faults faults;
    } cases[] = {
        {"lost both ways", Model::Faults::fromText ("drop=100,seed=5")},
        {"garbled answers", Model::Faults::fromText ("garble=20,seed=6")},
        {"answers for the next slot", Model::Faults::fromText ("other=20,seed=7")},
        {"late answers", Model::Faults::fromText ("delay=1500")},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HubAndModel rig;
        rig.backend.setDinPacing (true);
        rig.model.fillBanks (41);
        rig.model.faults = c.faults;

        rig.hub->startBankTransfer (MidiCntrState::bulkReceiveAll, 0, false);
        runReceive (rig);

        EXPECT_FALSE (rig.hub->bulkReceiving);
        expectBanksEqualTheModel (rig);
        // Shows that the fault did strike, as a run without a retry would prove nothing about
        // recovery. In the late case nothing is lost; the retries come from asking again before
        // the delayed answer is in.
        EXPECT_GT (rig.hub->bankReceiver->retries(), 0);
        EXPECT_TRUE (rig.hub->takeTransferReport().startsWith ("Received 256 of 256"));
    }
}

TEST (TransferFaults, ASynthesizerThatDiesMidTransferLeavesWhatWasNotReceived)
{
    HubAndModel rig;
    rig.backend.setDinPacing (true);
    rig.model.fillBanks (9);
    const auto bankA = rig.hub->bankA->bank, bankB = rig.hub->bankB->bank;
    // This takes the place of the hook the rig installed, so it has to drain the messages itself;
    // otherwise the hub would not react to each dump at the time of its arrival. The hundredth
    // dump is already sent when the model falls silent.
    rig.backend.setOnDelivered (
        [&rig]
        {
            drainMessages();
            if (rig.model.dumpsSent == 100)
                rig.model.faults.silent = true;
        });

    rig.hub->startBankTransfer (MidiCntrState::bulkReceiveAll, 0, false);
    runReceive (rig);

    // The report covers the 156 slots left, 28 of bank A and 128 of bank B, although the request
    // count below shows that just silentSlotsBeforeGivingUp of them were asked for.
    EXPECT_EQ (rig.hub->takeTransferReport(), "Received 100 of 256: A:101 to B:128 did not answer");
    for (int p = 0; p < 100; ++p)
        ASSERT_TRUE (rig.hubProgramMatches (rig.hub->bankA->GetData (p), rig.model.program (0, p))) << p;
    // The bank image holds its slots one after another, so slot p starts at p * recordSize.
    for (int p = 100; p < programsPerBank; ++p)
        ASSERT_EQ (rig.hub->bankA->GetData (p), ByteArray (bankA.begin() + p * recordSize, recordSize)) << p;
    EXPECT_EQ (rig.hub->bankB->bank, bankB);
    // Each silent slot is asked four times, then the receive gives up.
    EXPECT_EQ (rig.model.requestsReceived,
               100 + BankReceiver::silentSlotsBeforeGivingUp * (1 + BankReceiver::maxRetries));
}

TEST (TransferFaults, CancelDuringARetryAsksNothingMore)
{
    HubAndModel rig;
    rig.model.fillBanks (12);
    rig.hub->startBankTransfer (MidiCntrState::bulkReceiveOne, 1, false);
    // One settle is enough for the whole bank: each delivery runs the hub's reaction, which sends
    // the next request, and no timeout has to pass.
    rig.settle();
    ASSERT_FALSE (rig.hub->bulkReceiving); // a healthy run, to give the history an entry
    const int entries = rig.hub->history().numEntries();

    rig.model.faults.silent = true;
    rig.hub->startBankTransfer (MidiCntrState::bulkReceiveOne, 0, false);
    rig.settle();
    // Stepped by hand, since runReceive would go on to the end. One timeout and one tick bring the
    // receiver to its first retry, and the requests are counted after that one has gone out.
    rig.backend.advance (BankReceiver::defaultTimeoutMs);
    rig.hub->bankReceiver->tick (rig.backend.nowMs());
    rig.settle();
    ASSERT_EQ (rig.hub->bankReceiver->retries(), 1);
    const int requests = rig.model.requestsReceived;

    rig.hub->cancelBankTransfer();
    for (int i = 0; i < 10; ++i)
    {
        rig.backend.advance (BankReceiver::defaultTimeoutMs);
        rig.hub->bankReceiver->tick (rig.backend.nowMs());
    }
    rig.settle();

    EXPECT_EQ (rig.model.requestsReceived, requests);
    EXPECT_FALSE (rig.hub->bulkReceiving);
    EXPECT_FALSE (rig.hub->progressShown);
    // The cancelled receive changed nothing, so it adds no entry.
    EXPECT_EQ (rig.hub->history().numEntries(), entries);
    // Still the entry of the healthy run; the cancelled receive was for bank A and would show that
    // name had it been recorded.
    EXPECT_EQ (rig.hub->history().undoText(), "Undo Receive Bank B");
}

TEST (TransferFaults, EachPortsPacingHoldsToTheByteOnTheWireClock)
{
    const struct
    {
        const char* name;
        PortPacing pacing;
    } cases[] = {
        {"DIN", {}},
        {"a pause", {120, PortPacing::dinBytesPerSecond}},
        {"a slow interface", {0, 1000}},
        {"both", {35, 2000}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The model sits behind Out 2. Pacing taken from Out 1 would be easy to notice: at 100
        // bytes a second a 446-byte dump alone needs 4460 ms.
        HubAndModel rig (2, 1, 1, 0);
        // Another port's entry must not apply to this one.
        rig.hub->transfer.setPacing ("Out 1", {500, 100});
        rig.hub->transfer.setPacing ("Out 2", c.pacing);
        auto& port = *rig.backend.outputPort (1);
        rig.settle();
        // Discards what the hub sent while it was set up, so that the next list holds the
        // transmission alone.
        port.takeSent();

        rig.hub->startBankTransfer (MidiCntrState::bulkTransmitOne, 0, false);
        auto& transmitter = *rig.hub->bankTransmitter;
        // The backend's own pacing is not switched on here, so the gaps measured come from the
        // transmitter's schedule: a tick sends what is due, then the clock jumps to the next due
        // time.
        while (transmitter.isRunning())
        {
            transmitter.tick (rig.backend.nowMs());
            rig.backend.advance (juce::jmax (0.0, transmitter.nextSendMs() - rig.backend.nowMs()));
        }

        const auto sent = port.takeSent();
        ASSERT_EQ (sent.size(), (size_t) programsPerBank);
        // The gap before a message depends on the one in front of it, so the expected time is
        // worked out from the size of message i - 1.
        for (size_t i = 1; i < sent.size(); ++i)
            ASSERT_NEAR (sent[i].timeMs - sent[i - 1].timeMs, c.pacing.wireMs ((int) sent[i - 1].bytes.size()), 1e-6)
                << i;

        // The requests of a receive wait for the pause after each answer.
        rig.hub->startBankTransfer (MidiCntrState::bulkReceiveOne, 0, false);
        runReceive (rig);
        std::vector<double> requestTimes;
        // Seven bytes is the length of a program request. Finding exactly one per slot also shows
        // that no slot was asked twice.
        for (const auto& m : port.takeSent())
            if (m.bytes.size() == 7)
                requestTimes.push_back (m.timeMs);
        ASSERT_EQ (requestTimes.size(), (size_t) programsPerBank);
        for (size_t i = 1; i < requestTimes.size(); ++i)
            ASSERT_GE (requestTimes[i] - requestTimes[i - 1], (double) c.pacing.pauseMs) << i;
    }
}

TEST (TransferFaults, VerifyFindsEveryPlantedDifferenceAndTheResendRepairsIt)
{
    HubAndModel rig;
    rig.backend.setDinPacing (true);
    Model source (31);
    for (int p = 0; p < programsPerBank; ++p)
    {
        ByteArray record (source.program (1, p).data(), Model::programBytes);
        // Pads the model's program with zeros to the size of a bank record; an index of -1 appends
        // in a JUCE array.
        record.insertMultiple (-1, 0, recordSize - Model::programBytes);
        rig.hub->bankB->SetData (p, record);
    }
    // About one dump in twelve is damaged as it is stored, so roughly ten of 128. The hub sent
    // them correctly, and only the read-back can show the difference.
    rig.model.faults = Model::Faults::fromText ("corrupt=12,seed=4");
    rig.hub->transfer.verifyAlways = true;

    rig.hub->startBankTransfer (MidiCntrState::bulkTransmitOne, 1, false);
    runReceive (rig);

    const auto planted = plantedSlots (rig.model);
    ASSERT_GE (planted.size(), 3u);
    EXPECT_EQ (rig.hub->slotsDiffering, planted);
    const auto report = rig.hub->takeTransferReport();
    // With ten planted slots, for example, the text would begin "Verified 118 of 128: ".
    EXPECT_TRUE (report.startsWith ("Verified " + juce::String (128 - (int) planted.size()) + " of 128: ")) << report;
    EXPECT_TRUE (report.contains (EditHistory::slotName (planted[0].bank, planted[0].program))) << report;

    // The resend sends just those, and its own read-back finds them right.
    rig.model.faults = {};
    // The read-back's requests are recorded as sysex too, so the count starts at this mark and
    // takes only messages with the length of a program dump.
    const auto sysexBefore = rig.model.sysexReceived.size();
    ASSERT_TRUE (rig.hub->resendDiffering (false));
    runReceive (rig);

    int dumpsResent = 0;
    for (size_t i = sysexBefore; i < rig.model.sysexReceived.size(); ++i)
        dumpsResent += rig.model.sysexReceived[i].size() == (size_t) programDumpSize ? 1 : 0;
    EXPECT_EQ (dumpsResent, (int) planted.size());
    EXPECT_EQ (rig.hub->takeTransferReport(),
               "Verified " + juce::String ((int) planted.size()) + " of " + juce::String ((int) planted.size()));
    EXPECT_TRUE (rig.hub->slotsDiffering.empty());
    for (int p = 0; p < programsPerBank; ++p)
        ASSERT_TRUE (rig.hubProgramMatches (rig.hub->bankB->GetData (p), rig.model.program (1, p))) << p;
    EXPECT_FALSE (rig.hub->resendDiffering (false)); // nothing left to resend
}

TEST (TransferFaults, AWriteIsReadBackAndTheStatusSaysHowItWent)
{
    const struct
    {
        const char* name;
        const char* faults;
        const char* report;
    } cases[] = {
        {"healthy", "", "Written and verified"},
        {"stored wrong", "corrupt=1", "Written to B:006, but the synthesizer holds something else there"},
        {"gone quiet", "silent", "Written to B:006, but the synthesizer did not answer the read-back"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HubAndModel rig;
        rig.model.faults = Model::Faults::fromText (c.faults);
        // Bank 1 and slot 5 appear in the reports as B:006, the slot counted from 1.
        rig.hub->WriteProgram ("Written", 3, 1, 5);
        runReceive (rig);
        EXPECT_EQ (rig.hub->takeTransferReport(), c.report);
        EXPECT_FALSE (rig.hub->bulkReceiving);
    }
}

//==============================================================================
TEST (SynthBackups, BackupThenRestoreIntoAClearedModelGivesItsMemoryBack)
{
    HubAndModel rig;
    rig.backend.setDinPacing (true);
    rig.model.fillBanks (61);
    rig.model.faults = Model::Faults::fromText ("drop=200,seed=8");
    // A second model from the same seed keeps the original memory for comparison, as fillBanks
    // (999) overwrites the one in the rig.
    const Model original (61);
    const auto bankCopy = rig.hub->bankA->bank;

    rig.hub->startBackup (false);
    runReceive (rig);

    const auto report = rig.hub->takeTransferReport();
    EXPECT_EQ (report, "Backup written: " + rig.hub->lastBackup.getFileName());
    ASSERT_TRUE (rig.hub->lastBackup.existsAsFile());
    EXPECT_EQ (rig.hub->lastBackup.getParentDirectory(), SynthBackup::folder());
    EXPECT_EQ (rig.hub->bankA->bank, bankCopy); // a backup leaves the editor's banks alone
    EXPECT_EQ (rig.hub->lastBackup.getSize(),
               (juce::int64) (AllDataFile::fileSize + strlen (SynthBackup::globalsMarker) + SynthBackup::numGlobals));

    rig.model.fillBanks (999);
    rig.model.faults = {};
    const int entries = rig.hub->history().numEntries();
    ASSERT_EQ (rig.hub->restoreBackup (rig.hub->lastBackup, false), "");
    runReceive (rig);

    EXPECT_EQ (rig.hub->takeTransferReport(), "Verified 256 of 256");
    for (int bank = 0; bank < 2; ++bank)
        for (int p = 0; p < programsPerBank; ++p)
            ASSERT_EQ (rig.model.program (bank, p), original.program (bank, p)) << bank << ":" << p;
    // Both banks are restored under a single history entry, so one undo takes the editor back to
    // its state before the restore.
    EXPECT_EQ (rig.hub->history().numEntries(), entries + 1);
    EXPECT_TRUE (rig.hub->history().undoText().startsWith ("Undo Restore Backup "));
    rig.hub->history().undo();
    EXPECT_EQ (rig.hub->bankA->bank, bankCopy);
}

TEST (SynthBackups, ABackupWithHolesIsNotWrittenAndOnlyTheNewestTwentyAreKept)
{
    HubAndModel rig;
    rig.model.faults.silent = true;
    rig.hub->startBackup (false);
    runReceive (rig);
    EXPECT_TRUE (rig.hub->takeTransferReport().startsWith ("Backup not written: Received 0 of 256: A:001 to B:128"));
    EXPECT_TRUE (SynthBackup::list().isEmpty());

    // The contents play no part here: names and the number of files kept are what is tested, so
    // empty banks will do.
    const ByteArray image = SynthBackup::build ({}, {}, {});
    const auto start = juce::Time (2026, 0, 1, 12, 0);
    // 22 files for minutes 0 to 21 and two more for minute 30 make 24. With 20 kept, the four
    // oldest go, which leaves minute 4 as the first in the list.
    for (int i = 0; i < SynthBackup::keepLast + 2; ++i)
        ASSERT_TRUE (SynthBackup::write (image, start + juce::RelativeTime::minutes (i)).existsAsFile());
    // Two in the same second get names of their own.
    ASSERT_TRUE (SynthBackup::write (image, start + juce::RelativeTime::minutes (30)).existsAsFile());
    ASSERT_TRUE (SynthBackup::write (image, start + juce::RelativeTime::minutes (30)).existsAsFile());

    const auto kept = SynthBackup::list();
    ASSERT_EQ (kept.size(), SynthBackup::keepLast);
    EXPECT_EQ (kept.getFirst().getFileName(), SynthBackup::fileNameFor (start + juce::RelativeTime::minutes (4)));
    EXPECT_EQ (kept.getLast().getFileName(), "Backup 2026-01-01 12.30.00 (2).k08");
}

TEST (SynthBackups, AFileThatIsNotAWholeBackupIsRefusedAndChangesNothing)
{
    HubAndModel rig;
    auto whole = SynthBackup::build (rig.hub->bankB->bank, rig.hub->bankA->bank, {});
    auto cut = whole;
    // removeRange stops at the end of the array, so this keeps the first 60000 bytes. The programs
    // of two banks need at least 256 * 384 = 98304, so the cut falls inside them.
    cut.removeRange (60000, cut.size());
    auto headerOnly = whole;
    headerOnly.removeRange (20, headerOnly.size());
    const auto dir = SynthBackup::folder();
    ASSERT_TRUE (dir.createDirectory().wasOk());

    // The opening bytes decide the kind before the length counts: 20 bytes of a real backup are
    // "cut short", while 13 or 14 bytes with another opening are "not a backup". The lengths given
    // leave out the string's terminating zero.
    const struct
    {
        const char* name;
        ByteArray bytes;
        bool exists;
        const char* problem;
    } cases[] = {
        {"cut.k08", cut, true, "is cut short"},
        {"header.k08", headerOnly, true, "is cut short"},
        {"library.k08", ByteArray ((const unsigned char*) "Lumox  Libr >", 13), true, "is not a backup"},
        {"empty.k08", {}, true, "is not a backup"},
        {"working.k08", ByteArray ((const unsigned char*) "*Korv08 Data >", 14), true, "is not a backup"},
        {"gone.k08", {}, false, "cannot be read"},
    };

    const auto bankA = rig.hub->bankA->bank, bankB = rig.hub->bankB->bank;
    const int entries = rig.hub->history().numEntries();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = dir.getChildFile (c.name);
        if (c.exists) // (replaceWithData deletes a file it is given nothing for)
            ASSERT_TRUE (file.create().wasOk() && file.appendData (c.bytes.begin(), (size_t) c.bytes.size()));
        const auto problem = rig.hub->restoreBackup (file, false);
        EXPECT_EQ (problem, "Restore: " + juce::String (c.name) + " " + c.problem);
        EXPECT_FALSE (rig.hub->bankTransmitRunning);
    }
    // Gives anything that was sent after all the time to reach the model, so that a count of 0
    // stored dumps below means something.
    rig.settle();
    EXPECT_EQ (rig.hub->bankA->bank, bankA);
    EXPECT_EQ (rig.hub->bankB->bank, bankB);
    EXPECT_EQ (rig.model.dumpsStored, 0);
    EXPECT_EQ (rig.hub->history().numEntries(), entries);
}
