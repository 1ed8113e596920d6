// The edit history on the hub, against the synthesizer model on virtual
// ports: what undo and redo restore here and in the synthesizer, what they
// send, and the bounds.

#include "HubModelRig.h"
#include "ModelRig.h"
#include "data/QorProgram.h"
#include "device/EditHistory.h"
#include "device/MidiCntrState.h"
#include "support/HubTestSupport.h"
#include "support/MessagePump.h"
#include "support/ScopedTemporaryHome.h"

using namespace korvane;
using namespace korvane::test;
using Model = model::KorvaneSynthModel;

namespace
{
    /** The hub with the model behind its ports, and its history. */
    struct HistoryRig : HubAndModel
    {
        HistoryRig()
        {
            // Lets messages that are still under way arrive first, so that they do not land on top
            // of the state set below.
            settle();
            // Both sides start from the same program, and agree on the slot the writes go to.
            model.editBuffer = toModel (hub->programBank->Patch_Get());
            // Only these two slots are made equal. The bank receive test needs another slot of
            // bank 1, number 7, to differ from the model's.
            model.program (0, 11) = toModel (history().slotRecord (0, 11));
            model.program (1, 5) = toModel (history().slotRecord (1, 5));
        }

        // Runs before the members of the base class are destroyed, so the model is detached while
        // both it and the hub still exist.
        ~HistoryRig() { model.detach(); }

        // Reads the record at each index below Model::programBytes, so it must be at least that
        // long.
        static Model::Program toModel (const ByteArray& record)
        {
            Model::Program program{};
            for (int i = 0; i < Model::programBytes; ++i)
                program[(size_t) i] = (juce::uint8) record[i];
            return program;
        }

        /** A parameter edit as the editor's controls make it. */
        void edit (int index, int value)
        {
            // Must come before Program_Param_Set: the old value is read from the hub, and after
            // the set it would equal the new one, leaving undo nothing to go back to.
            history().recordParameter (index, hub->Program_Param_Get (index), value);
            hub->Program_Param_Set (index, value);
            hub->SEND_NRPN (hub->nrpnOfIndex (index), value, true, false);
        }

        /** A program loaded into the edit buffer, as a file load or paste makes it. */
        void load (const ByteArray& record)
        {
            // A named object and not a temporary, so that it lives until the function ends and
            // encloses both hub calls. The history adds the loaded program's name to the label, as
            // in "Load 'Velvet Horizon'".
            const ProgramReplacement entry (history(), "Load");
            hub->SEND_PROGRAM (true, false, 0, 0, record, true, true, true);
            hub->SendRecord (record, false, 0, 0);
        }

        void write (int bank, int program, const juce::String& name)
        {
            // The label starts empty because setName supplies the whole text below.
            ProgramReplacement entry (history(), {});
            // Names the slot before WriteProgram changes it, since undo has to bring back the
            // record it held until then.
            entry.addSlot (bank, program, true);
            // Slot names count from A and 1, so bank 0, program 11 reads "Write A:012".
            entry.setName ("Write " + EditHistory::slotName (bank, program));
            hub->WriteProgram (name, 3, bank, program);
        }

        /** Bytes the editor sent to the synthesizer while f ran. */
        size_t bytesSentBy (const std::function<void()>& f)
        {
            // Earlier traffic is flushed and thrown away first, so only what f causes is counted.
            // The second settle gives that traffic time to go out before it is taken.
            settle();
            backend.outputPort (0)->takeSent();
            f();
            settle();
            return wireBytes (backend.outputPort (0)->takeSent()).size();
        }

        bool modelEditBufferIs (const ByteArray& record)
        {
            for (int i = 0; i < Model::programBytes; ++i)
                if ((int) model.editBuffer[(size_t) i] != (int) record[i])
                {
                    // Reports the position and both values itself, because a bare EXPECT_TRUE on
                    // the result would only say false. Stopping at the first difference keeps the
                    // log short.
                    ADD_FAILURE() << "edit buffer differs first at byte " << i << ": "
                                  << (int) model.editBuffer[(size_t) i] << " instead of " << (int) record[i];
                    return false;
                }
            return true;
        }

        EditHistory& history() { return hub->history(); }
    };

    // A valid initial program with a name and a recognisable pattern in its first 100 bytes. With
    // fill 7 they run 7, 8 and so on up to 99, then 0 to 6. Neighbouring fill values give records
    // that differ in all the pattern bytes the name does not cover.
    ByteArray namedRecord (const juce::String& name, int fill)
    {
        auto record = Qor_Program::initProgram();
        for (int i = 0; i < 100; ++i)
            record.set (i, (unsigned char) ((fill + i) % 100));
        const auto codes = Qor_Program::nameCodes (name);
        // Written after the pattern, so the name wins should the two ranges meet.
        for (int i = 0; i < codes.size(); ++i)
            record.set (RecordIndex::nameStart + i, codes[i]);
        return record;
    }
} // namespace

//==============================================================================
TEST (EditHistory, EachKindOfEntryUndoesAndRedoesHereAndInTheSynthesizer)
{
    struct Case
    {
        const char* name;
        std::function<void (HistoryRig&)> action;
        const char* undoText;
    };

    // Index 215 is 15 + 200, the same parameter on the second layer, hence the same name with L2
    // in place of L1.
    const Case cases[] = {
        {"knob on layer A", [] (HistoryRig& r) { r.edit (15, 77); }, "Undo L1 Filter Frequency"},
        {"knob on layer B", [] (HistoryRig& r) { r.edit (215, 3); }, "Undo L2 Filter Frequency"},
        {"program load", [] (HistoryRig& r) { r.load (namedRecord ("Velvet Horizon", 7)); },
         "Undo Load 'Velvet Horizon'"},
        {"write", [] (HistoryRig& r) { r.write (0, 11, "Written Here"); }, "Undo Write A:012"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh rig for each case, since the check for exactly one entry would fail with entries
        // left over from the case before.
        HistoryRig rig;
        const auto programBefore = rig.hub->programBank->Patch_Get();
        // Compared in all the cases, not just the write: a knob or a load must leave the stored
        // slot alone through undo and redo.
        const auto slotBefore = rig.history().slotRecord (0, 11);
        const auto modelSlotBefore = rig.model.program (0, 11);

        c.action (rig);
        rig.settle();
        const auto programAfter = rig.hub->programBank->Patch_Get();
        const auto slotAfter = rig.history().slotRecord (0, 11);
        ASSERT_EQ (rig.history().numEntries(), 1);
        EXPECT_EQ (rig.history().undoText(), c.undoText);

        ASSERT_TRUE (rig.history().undo());
        rig.settle();
        EXPECT_EQ (rig.hub->programBank->Patch_Get(), programBefore);
        // Undo has to reach both sides. Restoring only the hub's copy would leave the synthesizer
        // playing the edited sound.
        EXPECT_TRUE (rig.modelEditBufferIs (programBefore));
        EXPECT_EQ (rig.history().slotRecord (0, 11), slotBefore);
        EXPECT_EQ (rig.model.program (0, 11), modelSlotBefore) << "the synthesizer's memory is back too";
        EXPECT_EQ (rig.history().redoText(), juce::String (c.undoText).replace ("Undo", "Redo"));

        ASSERT_TRUE (rig.history().redo());
        rig.settle();
        EXPECT_EQ (rig.hub->programBank->Patch_Get(), programAfter);
        EXPECT_TRUE (rig.modelEditBufferIs (programAfter));
        EXPECT_EQ (rig.history().slotRecord (0, 11), slotAfter);
        EXPECT_EQ (rig.history().undoText(), c.undoText);
    }
}

TEST (EditHistory, AGestureIsOneEntryAndItsUndoSendsOneParameter)
{
    HistoryRig rig;
    const int start = rig.hub->Program_Param_Get (15);

    rig.history().beginGesture();
    // The 60 values run from start + 1 to start + 60, wrapped at 128, so none of them equals start
    // and the value restored below can only come from before the gesture.
    for (int v = 1; v <= 60; ++v)
        rig.edit (15, (start + v) % 128);
    rig.edit (16, 5); // a second parameter in the same gesture (an envelope handle)
    rig.history().endGesture();
    rig.edit (17, 9); // after the release: an entry of its own

    // The whole gesture counts as one entry, and the edit of parameter 17 as the second.
    EXPECT_EQ (rig.history().numEntries(), 2);
    // Takes back parameter 17 only. The gesture is then next, labelled after the first parameter
    // it touched.
    ASSERT_TRUE (rig.history().undo());
    EXPECT_EQ (rig.history().undoText(), "Undo L1 Filter Frequency");

    const auto bytes = rig.bytesSentBy ([&] { rig.history().undo(); });
    EXPECT_EQ (rig.hub->Program_Param_Get (15), start);
    EXPECT_EQ ((int) rig.model.editBuffer[15], start);
    // One NRPN goes out as four controller messages of three bytes, so 12 bytes. Parameters 15 and
    // 16 need one each, and the 59 values in between are not replayed.
    EXPECT_LE (bytes, 2u * 12u) << "two NRPN, not a dump";
    EXPECT_FALSE (rig.history().canUndo());
}

TEST (EditHistory, AKnobTurnedOnTheSynthesizerSurvivesTheUndoOfAnotherEdit)
{
    HistoryRig rig;
    const int before = rig.hub->Program_Param_Get (15);
    rig.edit (15, 90);
    rig.settle();

    // Arrives as the processor takes it: a value, not an entry.
    rig.model.turnKnob (20, 33);
    rig.settle();
    // Does the processor's part by hand: the received value goes into the hub without
    // recordParameter, which is why the history still holds one entry.
    for (const auto& received : rig.hub->takePendingParamChanges())
        rig.hub->Program_Param_Set (received.index, received.value);
    ASSERT_EQ (rig.hub->Program_Param_Get (20), 33);
    EXPECT_EQ (rig.history().numEntries(), 1);

    rig.history().undo();
    rig.settle();
    EXPECT_EQ (rig.hub->Program_Param_Get (15), before);
    // Undo puts back only the parameter named in its entry. Restoring a copy of the whole program
    // would turn parameter 20 back as well.
    EXPECT_EQ (rig.hub->Program_Param_Get (20), 33);
    EXPECT_EQ ((int) rig.model.editBuffer[20], 33);
}

TEST (EditHistory, AProgramReplacementUndoesWithOneDumpAndARequestedReceiveIsAnEntry)
{
    HistoryRig rig;
    rig.load (namedRecord ("Velvet Horizon", 1));
    const auto bytes = rig.bytesSentBy ([&] { rig.history().undo(); });
    EXPECT_EQ (bytes, (size_t) editBufferDumpSize);

    // Recv: only the answer to the request is an entry.
    const auto before = rig.hub->programBank->Patch_Get();
    rig.model.editBuffer = HistoryRig::toModel (namedRecord ("From Synth", 40));
    // Announces the answer before the request goes out. The history records an incoming program
    // only when it has been told to expect one, as the second request below shows.
    rig.history().expectProgram ("Receive", rig.hub->clockMs());
    rig.hub->Dump_Request (6, 0, 0);
    rig.settle();
    ASSERT_EQ (rig.history().undoText(), "Undo Receive 'From Synth'");
    // Received programs can be undone too, which brings back what the edit buffer held before the
    // request.
    rig.history().undo();
    EXPECT_EQ (rig.hub->programBank->Patch_Get(), before);

    const int entries = rig.history().numEntries();
    rig.hub->Dump_Request (6, 0, 0); // asked by no one the history knows
    rig.settle();
    EXPECT_EQ (rig.history().numEntries(), entries);
}

TEST (EditHistory, AnEntryForASlotThatHoldsSomethingElseNowIsSkippedWithAMessage)
{
    HistoryRig rig;
    rig.write (1, 5, "Mine");
    // The slot is replaced outside the history (say, by a bank file).
    const auto other = namedRecord ("Someone Else", 50);
    // Written straight into the bank, so the history's record of the slot still says "Mine".
    rig.hub->banks[1]->SetData (5, other);

    rig.history().undo();
    // Undo compares the slot with what its entry left there. They differ, so it keeps the present
    // content and leaves a message instead of losing someone's program.
    EXPECT_EQ (rig.history().slotRecord (1, 5), other) << "never written over";
    EXPECT_TRUE (rig.history().takeMessage().contains ("skipped"));
}

TEST (EditHistory, TheBoundKeepsTenThousandEntriesAndDropsTheOldest)
{
    HistoryRig rig;
    auto& history = rig.history();
    // The old value 0 never equals the new one, which runs from 1 to 100, and neighbouring entries
    // have different indexes. Each call is therefore a change of its own and counts as one entry.
    for (int i = 0; i < EditHistory::maxEntries; ++i)
        history.recordParameter (i % 300, 0, 1 + i % 100);
    EXPECT_EQ (history.numEntries(), EditHistory::maxEntries);
    // The history keeps its own total of bytes; it must agree with the undo manager's after
    // filling, after trimming and after dropping redo entries.
    EXPECT_EQ (history.bytesStored(), (juce::int64) history.getUndoManager().getNumberOfUnitsTakenUpByStoredCommands());

    // One entry past the bound, with an index the loop did not use, so the count stays the same
    // and the oldest entry has to go.
    history.recordParameter (399, 0, 7);
    EXPECT_EQ (history.numEntries(), EditHistory::maxEntries);
    EXPECT_EQ (history.getUndoManager().getUndoDescriptions().size(), EditHistory::maxEntries);
    // Descriptions run from newest to oldest, so the last one is the oldest entry still held.
    EXPECT_EQ (history.getUndoManager().getUndoDescriptions()[EditHistory::maxEntries - 1],
               EditHistory::parameterEntryName (1))
        << "the entry for parameter 0 went";
    EXPECT_EQ (history.bytesStored(), (juce::int64) history.getUndoManager().getNumberOfUnitsTakenUpByStoredCommands());
    std::cout << "10 000 one-knob entries hold " << history.bytesStored() << " bytes\n";

    // Memory: whole-bank entries reach 64 MB long before 10 000.
    history.clear();
    // Must be more entries than maxBytes has room for, or the check that some were dropped would
    // fail.
    constexpr int bankEntries = 800;
    for (int i = 0; i < bankEntries; ++i)
    {
        const auto a = namedRecord ("a", i), b = namedRecord ("b", i + 1);
        EditHistory::Entry entry;
        // Each entry carries a full bank twice, as the before and the after side of every slot.
        for (int p = 0; p < programsPerBank; ++p)
            entry.slots.push_back ({0, p, a, b});
        history.record ("Receive Bank A", std::move (entry));
    }
    EXPECT_LE (history.bytesStored(), (juce::int64) EditHistory::maxBytes);
    // The lower limit catches trimming that throws away much more than the bound requires.
    EXPECT_GT (history.bytesStored(), (juce::int64) EditHistory::maxBytes * 9 / 10);
    EXPECT_LT (history.numEntries(), bankEntries);
    EXPECT_EQ (history.bytesStored(), (juce::int64) history.getUndoManager().getNumberOfUnitsTakenUpByStoredCommands());
}

TEST (EditHistory, UndoThenANewEditDropsTheRedoAndKeepsTheCountsRight)
{
    HistoryRig rig;
    auto& history = rig.history();
    rig.edit (10, 1);
    rig.edit (11, 2);
    rig.edit (12, 3);
    history.undo();
    history.undo();
    EXPECT_TRUE (history.canRedo());
    rig.edit (13, 4);
    EXPECT_FALSE (history.canRedo());
    // Three edits less two undone leave one, and the new edit makes two.
    EXPECT_EQ (history.numEntries(), 2);
    // The two dropped redo entries must leave the byte total as well as the count.
    EXPECT_EQ (history.bytesStored(), (juce::int64) history.getUndoManager().getNumberOfUnitsTakenUpByStoredCommands());
    EXPECT_EQ (history.undoText(), "Undo " + EditHistory::parameterEntryName (13));
}

TEST (EditHistory, CompareSwitchesBetweenTheEditAndTheStoredSlotAndAnEditGoesOnFromWhatIsShown)
{
    HistoryRig rig;
    auto& history = rig.history();
    // Selects slot A:012 in the hub, which gives the comparison its stored side.
    rig.hub->PROGRAM_MESSAGE (0, 11, true, false, false, false);
    // Gives the model the same program directly, so later differences come only from the edits and
    // the comparison.
    rig.model.editBuffer = HistoryRig::toModel (rig.hub->programBank->Patch_Get());
    const auto stored = history.slotRecord (0, 11);
    // Adding 10 modulo 100 gives a value that differs from the stored one, whatever that is.
    rig.edit (15, (stored[15] + 10) % 100);
    const auto edited = rig.hub->programBank->Patch_Get();

    // The assertion inside the lambda ends only the lambda when it fails; the checks that follow
    // still run.
    const auto bytesOn = rig.bytesSentBy ([&] { ASSERT_TRUE (history.toggleCompare()); });
    EXPECT_TRUE (history.isComparing());
    EXPECT_EQ (rig.hub->programBank->Patch_Get(), stored);
    EXPECT_TRUE (rig.modelEditBufferIs (stored));
    EXPECT_EQ (bytesOn, (size_t) editBufferDumpSize) << "the synthesizer hears the stored program as one dump";

    history.toggleCompare();
    rig.settle();
    EXPECT_FALSE (history.isComparing());
    EXPECT_EQ (rig.hub->programBank->Patch_Get(), edited);
    EXPECT_TRUE (rig.modelEditBufferIs (edited));

    // An edit while the stored program shows goes on from it and ends the comparison.
    history.toggleCompare();
    rig.edit (20, 42);
    rig.settle();
    EXPECT_FALSE (history.isComparing());
    // Built from the stored program and not from the edited one: parameter 15 must have its stored
    // value, and only parameter 20 changes.
    auto expected = stored;
    expected.set (20, 42);
    EXPECT_EQ (rig.hub->programBank->Patch_Get(), expected);

    // The edited version is still there, two undos back.
    history.undo();
    // The first undo took back parameter 20. The switch to the stored program is an entry of its
    // own, and undoing it returns to the edited version.
    EXPECT_EQ (history.undoText(), "Undo Compare A:012");
    const auto lastUndoBytes = rig.bytesSentBy ([&] { history.undo(); });
    // Switching sent a full dump, but this undo compares the two sides and finds only parameter 15
    // different, so 12 bytes are enough.
    EXPECT_EQ (lastUndoBytes, 12u) << "one NRPN: only the edited parameter differs";
    EXPECT_EQ (rig.hub->programBank->Patch_Get(), edited);
    EXPECT_TRUE (rig.modelEditBufferIs (edited));
    EXPECT_EQ (history.slotRecord (0, 11), stored) << "comparing stores nothing";
}

TEST (EditHistory, ABankReceiveIsOneEntryThatRestoresTheBankCopyAndSendsNothing)
{
    HistoryRig rig;
    auto& history = rig.history();
    // Keeps all of bank B, so the undo can be checked slot by slot and not only where a difference
    // is known.
    std::vector<ByteArray> before;
    for (int p = 0; p < programsPerBank; ++p)
        before.push_back (history.slotRecord (1, p));

    rig.hub->startBankTransfer (MidiCntrState::bulkReceiveOne, 1, false);
    rig.settle();
    ASSERT_EQ (history.undoText(), "Undo Receive Bank B");
    // A precondition: if both banks held the same record here, the undo and redo checks on this
    // slot would prove nothing.
    ASSERT_NE (history.slotRecord (1, 7), before[7]) << "the model's bank differs from the factory one";
    const auto received = history.slotRecord (1, 7);

    // A receive changed only the hub's copy of the bank, so its undo has nothing to take back in
    // the synthesizer.
    EXPECT_EQ (rig.bytesSentBy ([&] { history.undo(); }), 0u) << "the synthesizer keeps what it sent";
    for (int p = 0; p < programsPerBank; ++p)
        EXPECT_EQ (history.slotRecord (1, p), before[(size_t) p]) << p;
    history.redo();
    EXPECT_EQ (history.slotRecord (1, 7), received);
}

// A slot chosen while the bank copy is not known to match the synthesizer
// shows the synthesizer's answer: the choice's entry takes that answer as
// its after side, unless something else became the last entry first.
TEST (EditHistory, AProgramChosenOnTheSynthesizerTakesItsAnswerAsWhatItShowed)
{
    struct Case
    {
        const char* name;
        std::function<void (HistoryRig&)> beforeTheAnswer;
        // True when the synthesizer's answer is expected to replace the after side of the select
        // entry.
        bool folded;
    };
    const Case cases[] = {
        {"the answer comes", [] (HistoryRig&) {}, true},
        {"an edit comes first", [] (HistoryRig& r) { r.edit (15, 77); }, false},
        {"an undo comes first", [] (HistoryRig& r) { r.history().undo(); }, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HistoryRig rig;
        const auto copy = namedRecord ("Copy Holds", 8);
        const auto plays = namedRecord ("Synth Plays", 9);
        // The two sides get different programs for the same slot, so the name in the entry tells
        // which of them it recorded.
        rig.hub->bankB->SetData (2, copy);
        rig.model.program (1, 2) = HistoryRig::toModel (plays);
        const auto before = rig.hub->programBank->Patch_Get();
        // The answer matters only while the hub does not know its bank copy to be right; the test
        // depends on starting in that state.
        ASSERT_FALSE (rig.hub->bankMatchesSynth (1));

        {
            // The inner scope closes the entry before the case's own action runs, so that action
            // meets a finished select entry.
            const ProgramReplacement entry (rig.history(), "Select");
            rig.hub->PROGRAM_MESSAGE (1, 2, true, true, true, false);
        }
        // Runs before settle, and so ahead of the synthesizer's answer.
        c.beforeTheAnswer (rig);
        rig.settle();

        if (!c.folded)
        {
            // The choice's entry kept the bank copy: it is the one to redo,
            // or the one before the edit.
            if (rig.history().canRedo())
            {
                // The undo case: the select entry has moved to the redo side and must still name
                // the bank copy, since a late answer may not alter it.
                EXPECT_EQ (rig.history().redoText(), "Redo Select 'Copy Holds'");
                continue;
            }
            // The edit case: taking back the edit uncovers the select entry, again with the bank
            // copy as its after side.
            rig.history().undo();
            EXPECT_EQ (rig.history().undoText(), "Undo Select 'Copy Holds'");
            continue;
        }

        ASSERT_TRUE (rig.modelEditBufferIs (rig.hub->programBank->Patch_Get())) << "the answer is shown";
        ASSERT_EQ (rig.history().undoText(), "Undo Select 'Synth Plays'");
        // The answer was folded into the existing entry and did not become a second one, so a
        // single undo returns to the program shown before the choice.
        EXPECT_EQ (rig.history().numEntries(), 1);
        rig.history().undo();
        rig.settle();
        EXPECT_EQ (rig.hub->programBank->Patch_Get(), before);
        EXPECT_TRUE (rig.modelEditBufferIs (before));
        rig.history().redo();
        rig.settle();
        // Redo must bring the synthesizer's program and not the bank copy first shown. The name is
        // trimmed because the field can be padded at its end.
        EXPECT_EQ (Qor_Program::nameFromBytes (rig.hub->programBank->Patch_Get(), RecordIndex::nameStart).trimEnd(),
                   "Synth Plays");
        EXPECT_TRUE (rig.modelEditBufferIs (rig.hub->programBank->Patch_Get()));
    }
}
