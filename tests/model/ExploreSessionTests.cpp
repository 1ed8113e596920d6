// The Explore operations on the hub, against the synthesizer model on virtual
// ports: what reaches the synthesizer, the history entry each result makes,
// and the wire during a morph sweep.

#include "HubModelRig.h"
#include "data/ExchangeMessages.h"
#include "device/EditHistory.h"
#include "device/ExploreSession.h"
#include "library/Lib_Prog_Obj.h"

#include <map>

using namespace korvane;
using namespace korvane::test;

namespace
{
    /** The hub and the model agreeing on the edit buffer, and a session whose
        sender the test's clock drives. */
    struct ExploreRig : HubAndModel
    {
        // Anything still pending is settled before the model's edit buffer is levelled with the
        // hub's program. Without that common start, synthPlays could fail over bytes that the test
        // itself never touched.
        ExploreRig()
        {
            settle();
            syncModel();
            session = std::make_unique<ExploreSession> (*hub, 2024, false);
            // With nothing locked, a morph can be checked against ProgramExplorer::morph called
            // with ExploreLocks::none().
            session->explorer().locks = ExploreLocks::none();
        }

        // Destroying a session can still send MIDI, as it does after an audition or with morph
        // values waiting, so it has to go while the model is attached. Left to the member's own
        // destructor, it would go only after detach(). A test may have reset the session already;
        // resetting an empty unique_ptr does nothing.
        ~ExploreRig()
        {
            session.reset();
            model.detach();
        }

        // Writes straight into the model, so no MIDI is sent and the port records nothing. Only
        // the first programBytes bytes of the record are copied.
        void syncModel()
        {
            const auto record = program();
            for (int i = 0; i < model::KorvaneSynthModel::programBytes; ++i)
                model.editBuffer[(size_t) i] = (juce::uint8) record[i];
        }

        ByteArray program() { return hub->programBank->Patch_Get(); }
        EditHistory& history() { return hub->history(); }
        // Sees only what has already arrived, so call settle() first, and drain the session's
        // sender before that if a morph has left values waiting.
        bool synthPlays (const ByteArray& record) { return hubProgramMatches (record, model.editBuffer); }

        std::unique_ptr<ExploreSession> session;
    };

    /** A parameter value as the synthesizer reads it off the wire. */
    struct WireParam
    {
        double timeMs;
        int nrpn, value;
    };

    /** Decodes NRPN traffic (full or with the running number) from what a port recorded. */
    std::vector<WireParam> decodeNrpn (const std::vector<VirtualMidiBackend::SentMessage>& sent)
    {
        // The number and the high data byte are kept from one message to the next, which is what
        // lets the shorter running forms decode. Controllers 99, 98, 6, 38 with 0, 15, 1, 72 give
        // NRPN 15 = 200; a lone 38 with 3 after that gives NRPN 15 = 131.
        std::vector<WireParam> params;
        int msb = 0, lsb = 0, dataMsb = 0;
        for (const auto& m : sent)
        {
            // The mask drops the channel, so control changes on any channel are decoded; program
            // changes, SysEx and the like are skipped.
            if (m.bytes.size() != 3 || (m.bytes[0] & 0xf0) != 0xb0)
                continue;
            switch (m.bytes[1])
            {
            case 99:
                msb = m.bytes[2];
                break;
            case 98:
                lsb = m.bytes[2];
                break;
            case 6:
                dataMsb = m.bytes[2];
                break;
            case 38:
                // Only controller 38 completes a value, so it must come last, and the entry
                // carries its time rather than that of the number before it.
                params.push_back ({m.timeMs, msb * 128 + lsb, dataMsb * 128 + m.bytes[2]});
                break;
            default:
                break;
            }
        }
        return params;
    }

    size_t bytesIn (const std::vector<VirtualMidiBackend::SentMessage>& sent)
    {
        return wireBytes (sent).size();
    }
} // namespace

TEST (ExploreSession, MutateAndKeepReachTheSynthesizerAsOneEntryThatUndoes)
{
    struct Case
    {
        const char* name;
        std::function<bool (ExploreSession&)> action;
        const char* undoText;
    };
    const Case cases[] = {
        {"mutate", [] (ExploreSession& s) { return s.mutate (30, false); }, "Undo Mutate 30 %"},
        {"mutate both layers", [] (ExploreSession& s) { return s.mutate (100, true); }, "Undo Mutate 100 %"},
        {"keep",
         [] (ExploreSession& s)
         {
             // Children are indexed from 0 but named from 1, so keep (2) is undone as "Variation
             // 3". The audition before it must leave no history entry, as the case expects exactly
             // one.
             s.makeVariations (40, false);
             s.audition (2);
             return s.keep (2);
         },
         "Undo Keep Variation 3"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ExploreRig rig;
        const auto before = rig.program();

        ASSERT_TRUE (c.action (*rig.session));
        rig.settle();
        const auto after = rig.program();
        EXPECT_NE (after, before);
        EXPECT_TRUE (rig.synthPlays (after));
        EXPECT_EQ (rig.history().numEntries(), 1);
        EXPECT_EQ (rig.history().undoText(), c.undoText);

        // Undo has to restore the hub's record and also send it, hence the second settle() and the
        // check on both sides.
        ASSERT_TRUE (rig.history().undo());
        rig.settle();
        EXPECT_EQ (rig.program(), before);
        EXPECT_TRUE (rig.synthPlays (before));
    }
}

TEST (ExploreSession, MutateChangesOnlyTheShownLayerUnlessBoth)
{
    ExploreRig rig;
    // Moves the shown layer to the second half of the record, so the first layerSize bytes are the
    // ones that must stay put. The split point and layer mode are left out of the comparison.
    rig.hub->layerOffset = layerSize;
    const auto before = rig.program();
    ASSERT_TRUE (rig.session->mutate (100, false));
    const auto after = rig.program();
    for (int index = 0; index < layerSize; ++index)
        if (index != RecordIndex::splitPoint && index != RecordIndex::layerMode)
            ASSERT_EQ (after[index], before[index]) << "layer A byte " << index;
}

TEST (ExploreSession, AuditionPlaysAChildAndLeavingItGivesTheProgramBack)
{
    ExploreRig rig;
    const auto before = rig.program();
    rig.session->makeVariations (50, true);
    ASSERT_EQ (rig.session->getChildren().size(), 8u);

    rig.session->audition (5);
    rig.settle();
    EXPECT_TRUE (rig.synthPlays (rig.session->getChildren()[5]));
    EXPECT_EQ (rig.program(), before) << "an audition changes nothing in the editor";
    EXPECT_EQ (rig.history().numEntries(), 0);

    // Ending the session is what leaves the audition: the synthesizer must go back from child 5 to
    // the program the editor still holds.
    rig.session.reset();
    rig.settle();
    EXPECT_TRUE (rig.synthPlays (before));
}

TEST (ExploreSession, BreedFromTwoMarkedChildrenTakesEachValueFromOneOfThem)
{
    ExploreRig rig;
    rig.session->makeVariations (60, true);
    // These are copies, because breed() replaces the children they come from.
    const auto first = rig.session->getChildren()[1], second = rig.session->getChildren()[6];
    rig.session->setMarked (1, true);
    rig.session->setMarked (6, true);

    // At amount 0 the children are the blend itself.
    rig.session->breed (0, true);
    ASSERT_EQ (rig.session->getChildren().size(), 8u);
    EXPECT_EQ (rig.session->numMarked(), 0);
    for (const auto& child : rig.session->getChildren())
        for (int index = 0; index < recordSize; ++index)
            ASSERT_TRUE (child[index] == first[index] || child[index] == second[index]) << index;
}

TEST (ExploreSession, MorphIsOneEntryAndAGoneLibraryProgramFallsBackToTheCurrent)
{
    ExploreRig rig;
    const auto start = rig.program();
    const auto slot = rig.history().slotRecord (1, 20);
    rig.session->setSource (1, ExploreSession::bankSource (1, 20, slot));

    rig.session->beginMorph();
    for (float p = 0.0f; p <= 1.0f; p += 0.1f)
        rig.session->morphTo (p);
    // In single precision, ten additions of 0.1f come to slightly more than 1, so the loop ends
    // near 0.9 and the end position has to be set explicitly.
    rig.session->morphTo (1.0f);
    rig.session->endMorph();
    // All the steps between beginMorph() and endMorph() count as one entry, so a single undo
    // returns to the program from before the morph.
    EXPECT_EQ (rig.history().numEntries(), 1);
    EXPECT_EQ (rig.history().undoText(), "Undo Morph");
    const auto expected = ProgramExplorer::morph (start, slot, 1.0f, start, ExploreLocks::none());
    EXPECT_EQ (rig.program(), expected);
    ASSERT_TRUE (rig.history().undo());
    EXPECT_EQ (rig.program(), start);

    Lib_Prog_Obj store;
    rig.session->libraryStore = [&store] { return &store; };
    // Entry 0 is not in this store, so source A must fall back to the current program. The message
    // counts entries from 1 and therefore says "Library 1".
    rig.session->setSource (0, ExploreSession::librarySource (0, slot));
    rig.session->beginMorph();
    rig.session->morphTo (0.0f);
    rig.session->endMorph();
    EXPECT_EQ (rig.session->takeMessage(), "A: Library 1 is gone; the current program stands in");
    EXPECT_EQ (rig.session->getSource (0).kind, ExploreSession::Source::Kind::current);
    EXPECT_EQ (rig.program(), start) << "A is the current program: position 0 changes nothing";
}

TEST (ExploreSession, MorphSweepStaysWithinTheWireAndOnlyFinalValuesFollowTheRelease)
{
    ExploreRig rig;
    rig.backend.setDinPacing (true);
    auto target = rig.program();
    ProgramExplorer far (9);
    far.locks = ExploreLocks::none();
    target = far.mutate (target, 1.0f, ProgramExplorer::bothLayers);
    rig.session->setSource (1, ExploreSession::currentSource (target));
    rig.backend.outputPort (0)->takeSent();

    // Two seconds of a fast sweep, to and fro, one step every 5 ms.
    const double start = rig.hub->clockMs();
    rig.session->beginMorph();
    for (int step = 0; step <= 400; ++step)
    {
        // A triangle of 100 steps, or 500 ms: step 25 gives 0.5, step 50 gives 1.0, and step 75
        // has phase 1.5, which folds back to 0.5.
        const float phase = (float) (step % 100) / 50.0f;
        rig.session->morphTo (phase <= 1.0f ? phase : 2.0f - phase);
        rig.session->sender().tick (rig.hub->clockMs());
        rig.backend.advance (5.0);
    }
    // No tick follows this last position before the release, so its values have to go out in the
    // drain loop below.
    rig.session->morphTo (0.7f);
    const double releasedAt = rig.hub->clockMs();
    rig.session->endMorph();

    while (!rig.session->sender().isIdle())
    {
        rig.session->sender().tick (rig.hub->clockMs());
        rig.backend.advance (1.0);
    }
    const double idleAt = rig.hub->clockMs();
    rig.settle();

    const auto sent = rig.backend.outputPort (0)->takeSent();
    // Bytes leaving in any 100 ms window: never above the wire's rate (one
    // parameter of slack for the window's edges).
    for (double from = start; from < idleAt; from += 10.0)
    {
        size_t bytes = 0;
        // The window is half open, so a message on its far edge is not counted. At 3125 bytes a
        // second the limit is 312 bytes plus one parameter.
        for (const auto& m : sent)
            if (m.timeMs >= from && m.timeMs < from + 100.0)
                bytes += m.bytes.size();
        ASSERT_LE (bytes, (size_t) (MidiWire::bytesPerSecond / 10.0) + PacedParameterSender::bytesPerParameter)
            << "window from " << from - start << " ms";
    }

    const auto finalProgram = rig.program();
    std::map<int, int> sentAfterRelease;
    for (const auto& p : decodeNrpn (sent))
    {
        // Values sent during the sweep may be intermediate ones; only those after the release must
        // match the final program, at most once per index.
        if (p.timeMs <= releasedAt)
            continue;
        const int index = rig.hub->FromNRPNtoINDEX (p.nrpn);
        EXPECT_EQ (p.value, finalProgram[index]) << "index " << index << " after the release";
        EXPECT_EQ (++sentAfterRelease[index], 1) << "index " << index << " twice after the release";
    }
    EXPECT_LT (idleAt - releasedAt, 1500.0) << "what waits is bounded by the parameters, not the sweep";
    // Without this, a sweep that sent nothing would pass the window and release checks above.
    EXPECT_GT (bytesIn (sent), 0u);
    EXPECT_TRUE (rig.synthPlays (finalProgram));
    EXPECT_EQ (rig.history().numEntries(), 1);
}

TEST (ExploreSession, StoredValuesOutsideTheirRangesAreNeverSent)
{
    ExploreRig rig;
    // A dump can carry them: the filter frequency above 164, an LFO shape above 4.
    rig.hub->Program_Param_Set (15, 250);
    // Program_Param_Set only stores the value, which puts it in the record without passing through
    // the explorer.
    rig.hub->Program_Param_Set (38, 9);
    rig.backend.outputPort (0)->takeSent();

    ASSERT_TRUE (rig.session->mutate (100, true));
    rig.session->setSource (1, ExploreSession::bankSource (0, 3, rig.history().slotRecord (0, 3)));
    rig.session->beginMorph();
    for (const float position : {0.2f, 0.6f, 0.9f})
        rig.session->morphTo (position);
    rig.session->endMorph();
    while (!rig.session->sender().isIdle())
    {
        rig.session->sender().tick (rig.hub->clockMs());
        rig.backend.advance (4.0);
    }
    rig.settle();

    const auto sent = rig.backend.outputPort (0)->takeSent();
    const auto params = decodeNrpn (sent);
    // An empty list would let the range check below pass without testing anything.
    ASSERT_FALSE (params.empty());
    for (const auto& p : params)
    {
        const int index = rig.hub->FromNRPNtoINDEX (p.nrpn);
        // Indices outside the explore groups are not checked against a maximum.
        if (ExploreGroups::groupOf (index) >= 0)
            EXPECT_LE (p.value, ExploreGroups::maximum (index)) << "index " << index;
    }
    // The record must be back in range too, not just the traffic: 250 has to end at 164 or less,
    // and 9 at 4 or less.
    EXPECT_LE ((int) rig.program()[15], 164);
    EXPECT_LE ((int) rig.program()[38], 4);
}

TEST (ExploreSession, ClosingWhileTheSenderWaitsGivesTheSynthesizerTheWholeProgram)
{
    ExploreRig rig;
    ProgramExplorer far (4);
    far.locks = ExploreLocks::none();
    rig.session->setSource (1, ExploreSession::currentSource (far.mutate (rig.program(), 1.0f, 0)));
    rig.session->beginMorph();
    rig.session->morphTo (1.0f);
    rig.session->endMorph();
    // The sender is never ticked here, so morph values are still queued when the session closes.
    // If closing merely dropped them, the synthesizer would keep a mix of old and new values.
    ASSERT_FALSE (rig.session->sender().isIdle());

    rig.session.reset();
    rig.settle();
    EXPECT_TRUE (rig.synthPlays (rig.program()));
}
