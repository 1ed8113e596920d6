// Program and bank transfers started from the editor: Recv, bank receive and
// transmit with the progress bar, CANCEL, and a synthesizer that answers
// late, twice or never.

#include "CommandTestSupport.h"

#include "data/BankTransmitter.h"
#include "files/SynthBackup.h"

using namespace korvane;
using namespace korvane::test;

namespace
{
    // A MIDI wire carries 31250 bits a second and ten bits for each byte, so 3125 bytes a second,
    // or 0.32 ms a byte.
    constexpr double msPerDinByte = 1000.0 / 3125.0;

    /** Starts a transfer from the bank browser's MIDI menu, as a musician does. */
    bool startFromMidiMenu (CommandRig& rig, const juce::String& item, const juce::String& bankItem = {})
    {
        // The BANKS button toggles, so it is clicked only while the browser is hidden. A second
        // call in the same test finds the browser open and must not close it.
        if (!rig.main().areBanksShown())
            rig.click (rig.barButton (MainComp::banksButtonId));
        if (!rig.openMenuWith (rig.main().getBankBrowser().getMidiButton()) || !chooseMenuItem (item))
            return false;
        // Without a bankItem the first choice already starts the transfer, as with "Receive All
        // Banks"; otherwise the bank is chosen in a second step.
        return bankItem.isEmpty() || chooseMenuItem (bankItem);
    }

    /** Collects every new text the progress bar shows while the clock runs. */
    struct ProgressWatch
    {
        explicit ProgressWatch (CommandRig& r) : rig (r)
        {
            // Messages are drained before the look, so the bar has taken in the delivery by the
            // time its text is read. The callback holds this object, so the watch must be created
            // before the transfer starts, or the first texts are missed.
            rig.backend.setOnDelivered ([this] { drainMessages(); look(); });
        }
        // Replaces the callback that points at this object with one that only drains, since the
        // rig outlives the watch and goes on delivering.
        ~ProgressWatch() { rig.backend.setOnDelivered ([] { drainMessages(); }); }

        void look()
        {
            // The bar shows no text before the first program.
            if (auto* bar = rig.main().getProgressBar(); bar != nullptr && bar->getText().isNotEmpty())
                if (texts.isEmpty() || texts[texts.size() - 1] != bar->getText())
                    texts.add (bar->getText());
        }

        CommandRig& rig;
        juce::StringArray texts;
    };

    /** Fails with the first text that differs. */
    void expectTexts (const juce::StringArray& seen, const juce::StringArray& expected)
    {
        // Runs to the longer of the two lists. A StringArray gives an empty string past its end,
        // so a missing or surplus text is reported as a difference too.
        for (int i = 0; i < juce::jmax (seen.size(), expected.size()); ++i)
            if (seen[i] != expected[i])
            {
                ADD_FAILURE() << "text " << i << ": saw \"" << seen[i] << "\", expected \"" << expected[i] << "\"";
                // One lost text shifts all that follow, so only the first difference is worth
                // reporting.
                return;
            }
    }

    /** The texts of a transfer from its first program to its last. The
        last one's progress and the end arrive together after a receive, so
        the bar closes without showing it. */
    juce::StringArray expectedTexts (int firstBank, int lastBank, bool lastShown = true)
    {
        juce::StringArray texts;
        for (int bank = firstBank; bank <= lastBank; ++bank)
            for (int program = 1; program <= 128; ++program)
                texts.add (juce::String::charToString ((juce::juce_wchar) ('A' + bank)) + ":" + juce::String (program));
        if (!lastShown)
            texts.remove (texts.size() - 1);
        return texts;
    }
} // namespace

//==============================================================================
TEST (EditorTransfers, RecvFetchesTheSynthesizersEditBuffer)
{
    CommandRig rig;
    // Bank and program both count from 0 here, so this is the one the progress bar would call
    // B:34.
    rig.model.editBuffer = rig.model.program (1, 33);
    rig.click (rig.barButton (MainComp::receiveButtonId));
    rig.settle();

    EXPECT_TRUE (CommandRig::modelHolds (rig.model.editBuffer, rig.hub().programBank->Patch_Get()));
    EXPECT_EQ (rig.panel().getLcd().getName(), rig.hub().programBank->PatchGetName());
}

TEST (EditorTransfers, ReceivingBothBanksShowsEveryProgramAndLeavesTheEditAlone)
{
    CommandRig rig;
    rig.model.fillBanks (77);
    const auto edited = rig.hub().programBank->Patch_Get();

    ProgressWatch watch (rig);
    ASSERT_TRUE (startFromMidiMenu (rig, "Receive All Banks"));
    ASSERT_NE (rig.main().getProgressBar(), nullptr);
    rig.settle();

    // 255 texts, from A:1 to B:127, because the last program's text is left out.
    expectTexts (watch.texts, expectedTexts (0, 1, false));
    EXPECT_EQ (rig.main().getProgressBar(), nullptr); // closed by the end code
    for (int bank = 0; bank < 2; ++bank)
        for (int p = 0; p < 128; ++p)
            ASSERT_TRUE (CommandRig::modelHolds (rig.model.program (bank, p), rig.hub().banks[bank]->GetData (p)))
                << bank << ":" << p;
    EXPECT_EQ (rig.hub().programBank->Patch_Get(), edited);
    EXPECT_FALSE (rig.hub().bulkReceiving);
    EXPECT_FALSE (rig.hub().progressShown);
}

TEST (EditorTransfers, ABankIsReceivedWholeWhenTheSynthesizerAnswersTwice)
{
    CommandRig rig;
    rig.model.fillBanks (5);
    rig.model.faults.answerTwice = true;

    ProgressWatch watch (rig);
    ASSERT_TRUE (startFromMidiMenu (rig, "Receive Program Bank ", "Bank B"));
    rig.settle();

    expectTexts (watch.texts, expectedTexts (1, 1, false));
    EXPECT_EQ (rig.main().getProgressBar(), nullptr);
    // The doubled answers must not set off further requests: the count stays at one for each
    // program.
    EXPECT_EQ (rig.model.requestsReceived, 128 + 1); // the bank, and the poll of the opening
    for (int p = 0; p < 128; ++p)
        ASSERT_TRUE (CommandRig::modelHolds (rig.model.program (1, p), rig.hub().bankB->GetData (p))) << p;
}

TEST (EditorTransfers, CancelEndsAReceiveAndTheLateAnswerOnlyFillsItsSlot)
{
    CommandRig rig;
    rig.model.fillBanks (21);
    // The delay opens a gap between a request and its answer, wide enough for CANCEL to fall into
    // it.
    rig.model.faults.answerDelayMs = 300.0;
    const auto edited = rig.hub().programBank->Patch_Get();
    const auto bankBefore = rig.hub().bankA->bank;

    ProgressWatch watch (rig);
    ASSERT_TRUE (startFromMidiMenu (rig, "Receive Program Bank ", "Bank A"));
    // Steps of 10 ms are short beside the 300 ms delay, so the loop stops soon after A:10 appears
    // and well before the next answer. The guard ends a transfer that never gets there, and the
    // assertion after the loop then fails.
    for (int guard = 0; guard < 10000 && !watch.texts.contains ("A:10"); ++guard)
        rig.backend.advance (10.0);
    ASSERT_TRUE (watch.texts.contains ("A:10"));

    // The request for the eleventh program is out; CANCEL comes before its answer.
    auto* bar = rig.main().getProgressBar();
    ASSERT_NE (bar, nullptr);
    rig.click (bar->getCancelButton());
    pumpMessages (20);
    EXPECT_EQ (rig.main().getProgressBar(), nullptr);
    // Counted after CANCEL but before the clock runs on, so any request sent later would show as a
    // difference.
    const int requests = rig.model.requestsReceived;
    rig.settle();

    EXPECT_EQ (rig.model.requestsReceived, requests); // nothing more is asked
    // Index 10 is the eleventh program, the one already asked for when CANCEL came; its answer is
    // still stored.
    EXPECT_TRUE (CommandRig::modelHolds (rig.model.program (0, 10), rig.hub().bankA->GetData (10)));
    EXPECT_EQ (rig.hub().programBank->Patch_Get(), edited);
    EXPECT_EQ (rig.hub().currentProgram, 0);
    // Starts after the slot that the late answer filled. Slot p is the recordSize bytes from p *
    // recordSize in the copy taken before the transfer.
    for (int p = 11; p < 128; ++p)
        ASSERT_EQ (rig.hub().bankA->GetData (p), ByteArray (bankBefore.begin() + p * recordSize, recordSize)) << p;
}

TEST (EditorTransfers, ASilentSynthesizerLeavesTheEditorUsableAndCancelChangesNothing)
{
    CommandRig rig;
    rig.model.faults.silent = true;
    const auto bankA = rig.hub().bankA->bank, bankB = rig.hub().bankB->bank;

    ASSERT_TRUE (startFromMidiMenu (rig, "Receive All Banks"));
    rig.settle();
    rig.backend.advance (5000.0);
    pumpMessages (20);

    auto* bar = rig.main().getProgressBar();
    ASSERT_NE (bar, nullptr);
    EXPECT_EQ (bar->getValue(), 0);
    // With no modal component open, nothing keeps the clicks below from reaching the bar and the
    // BANKS button.
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    rig.click (bar->getCancelButton());
    pumpMessages (20);

    EXPECT_EQ (rig.main().getProgressBar(), nullptr);
    EXPECT_FALSE (rig.hub().progressShown);
    EXPECT_EQ (rig.hub().bankA->bank, bankA);
    EXPECT_EQ (rig.hub().bankB->bank, bankB);

    // The editor answers again: the bank browser closes with BANKS.
    rig.click (rig.barButton (MainComp::banksButtonId));
    EXPECT_FALSE (rig.main().areBanksShown());
}

TEST (EditorTransfers, TransmittingABankKeepsToTheWiresPaceWhileTheBarAdvances)
{
    CommandRig rig;
    rig.backend.setDinPacing (true);
    // Each record gets its own name and number, so a program that lands in the wrong slot cannot
    // pass for the right one.
    for (int p = 0; p < 128; ++p)
        rig.hub().bankB->SetData (p, CommandRig::recordNamed ("Sent " + juce::String (p), p));
    auto& port = *rig.backend.outputPort (0);
    rig.settle();
    // Throws away what the port has sent up to now, so that the count of 128 further down covers
    // the transfer alone.
    port.takeSent();

    ProgressWatch watch (rig);
    ASSERT_TRUE (startFromMidiMenu (rig, "Transmit Program Bank ", "Bank B"));
    ASSERT_NE (rig.hub().bankTransmitter, nullptr);

    // The test runs the wire's clock; the transmitter looks at it on every step.
    for (int guard = 0; guard < 100000 && rig.main().getProgressBar() != nullptr; ++guard)
    {
        // The transmitter is driven by hand with the virtual time: tick first, then let the wire
        // run 20 ms, then drain the messages so the bar is up to date for the look. The loop ends
        // when the bar closes.
        rig.hub().bankTransmitter->tick (rig.backend.nowMs());
        rig.backend.advance (20.0);
        drainMessages();
        watch.look();
    }
    rig.settle();

    // Unlike a receive, a transmission does show its last program, so all 128 texts up to B:128
    // are expected.
    expectTexts (watch.texts, expectedTexts (1, 1));
    const auto sent = port.takeSent();
    ASSERT_EQ (sent.size(), 128u);
    // A message may start only when the one before it has left the wire: after one of 100 bytes
    // the gap must be at least 32 ms. The 1e-9 absorbs floating-point rounding.
    for (size_t i = 1; i < sent.size(); ++i)
        ASSERT_GE (sent[i].timeMs - sent[i - 1].timeMs, (double) sent[i - 1].bytes.size() * msPerDinByte - 1e-9) << i;
    for (int p = 0; p < 128; ++p)
        ASSERT_TRUE (CommandRig::modelHolds (rig.model.program (1, p), rig.hub().bankB->GetData (p))) << p;
    EXPECT_FALSE (rig.hub().bankTransmitRunning);
}

namespace
{
    /** Lets the virtual clock run (the receiver's timer reads it) until the bar closes. */
    bool runUntilTheBarCloses (CommandRig& rig)
    {
        // At most 2000 passes of 250 ms, or 500 seconds of virtual time. The messages are pumped
        // after each advance so that timers get to run and see the new time.
        for (int guard = 0; guard < 2000 && rig.main().getProgressBar() != nullptr; ++guard)
        {
            // Looked up again on each pass and ticked only while running, so the same loop serves
            // receives, where there may be no transmitter at all.
            if (auto* transmitter = rig.hub().bankTransmitter.get(); transmitter != nullptr && transmitter->isRunning())
                transmitter->tick (rig.backend.nowMs());
            rig.backend.advance (250.0);
            pumpMessages (25);
        }
        rig.settle();
        // False means the guard ran out with the bar still open.
        return rig.main().getProgressBar() == nullptr;
    }
} // namespace

TEST (EditorTransfers, AReceiveThatSkippedASlotSaysWhichInTheStatus)
{
    CommandRig rig;
    rig.model.fillBanks (8);
    rig.model.faults = model::KorvaneSynthModel::Faults::fromText ("other=15,seed=2");

    ASSERT_TRUE (startFromMidiMenu (rig, "Receive Program Bank ", "Bank A"));
    ASSERT_TRUE (runUntilTheBarCloses (rig));

    const auto status = rig.main().getAppBar().getStatusLabel().getText();
    // Only the start and the end of the status are fixed here; the part between them depends on
    // which slots were skipped. The count is still 128, and the loop below checks that the bank is
    // complete.
    EXPECT_TRUE (status.startsWith ("Received 128 of 128; ")) << status;
    EXPECT_TRUE (status.endsWith (" refused")) << status;
    for (int p = 0; p < 128; ++p)
        ASSERT_TRUE (CommandRig::modelHolds (rig.model.program (0, p), rig.hub().bankA->GetData (p))) << p;
}

TEST (EditorTransfers, VerifyFromTheMidiMenuReadsTheBankBackAndOffersTheResend)
{
    CommandRig rig;
    rig.model.faults = model::KorvaneSynthModel::Faults::fromText ("corrupt=30,seed=5");
    ASSERT_TRUE (startFromMidiMenu (rig, "Transmit Program Bank ", "Bank A"));
    ASSERT_TRUE (runUntilTheBarCloses (rig));
    // Without at least one planted fault the verify would find nothing to report and the resend
    // nothing to send.
    ASSERT_FALSE (rig.model.planted.empty());

    ASSERT_TRUE (startFromMidiMenu (rig, "Verify"));
    ASSERT_NE (rig.main().getProgressBar(), nullptr);
    ASSERT_TRUE (runUntilTheBarCloses (rig));
    const auto status = rig.main().getAppBar().getStatusLabel().getText();
    // With 4 planted faults the status must start with "Verified 124 of 128: ".
    EXPECT_TRUE (status.startsWith ("Verified " + juce::String (128 - (int) rig.model.planted.size()) + " of 128: "))
        << status;

    // Faults are switched off so that the resend arrives intact. The planted list is kept, and its
    // size gives the expected count: 4 faults lead to "Verified 4 of 4", as only the resent
    // programs are checked.
    rig.model.faults = {};
    ASSERT_TRUE (startFromMidiMenu (rig, "Resend Differing"));
    ASSERT_TRUE (runUntilTheBarCloses (rig));
    EXPECT_EQ (rig.main().getAppBar().getStatusLabel().getText(),
               "Verified " + juce::String ((int) rig.model.planted.size()) + " of " +
                   juce::String ((int) rig.model.planted.size()));
    for (int p = 0; p < 128; ++p)
        ASSERT_TRUE (CommandRig::modelHolds (rig.model.program (0, p), rig.hub().bankA->GetData (p))) << p;
}

TEST (EditorTransfers, BackupSynthesizerFromTheFileMenuWritesABackupFile)
{
    CommandRig rig;
    rig.model.fillBanks (14);
    ASSERT_TRUE (rig.openMenuWith (rig.barButton (MainComp::fileButtonId)));
    // The ellipsis is not ASCII, so the caption has to go through fromUTF8 to match the menu's
    // text.
    ASSERT_TRUE (chooseMenuItem (juce::String::fromUTF8 ("Backup Synthesizer\u2026")));
    ASSERT_NE (rig.main().getProgressBar(), nullptr);
    ASSERT_TRUE (runUntilTheBarCloses (rig));

    const auto backups = SynthBackup::list();
    // Exactly one file, so backups[0] is surely the one just written.
    ASSERT_EQ (backups.size(), 1);
    EXPECT_EQ (rig.main().getAppBar().getStatusLabel().getText(), "Backup written: " + backups[0].getFileName());

    // Restore Backup… asks for a file in the backup folder and sends it back.
    rig.model.fillBanks (15);
    // The answer has to be in place before the menu item is chosen, because choosing it opens the
    // file chooser.
    rig.chooser.willChoose (backups[0]);
    ASSERT_TRUE (rig.openMenuWith (rig.barButton (MainComp::fileButtonId)));
    ASSERT_TRUE (chooseMenuItem (juce::String::fromUTF8 ("Restore Backup\u2026")));
    ASSERT_TRUE (runUntilTheBarCloses (rig));
    EXPECT_EQ (rig.chooser.requests.back().initialFile, SynthBackup::folder());
    EXPECT_EQ (rig.main().getAppBar().getStatusLabel().getText(), "Verified 256 of 256");
    // A fresh model built from 14 holds the same banks as fillBanks (14) made above, which gives a
    // reference that never went through the backup file.
    const model::KorvaneSynthModel original (14);
    for (int bank = 0; bank < 2; ++bank)
        for (int p = 0; p < 128; ++p)
            ASSERT_EQ (rig.model.program (bank, p), original.program (bank, p)) << bank << ":" << p;
}
