/*
 * Checks how the processor saves and restores its state as raw bytes, through the host's state
 * calls and through preset files. Two things are tracked throughout: the bank of 400-byte slots,
 * and the current program, a separate working copy that edits change without touching its slot.
 * Saving a single program writes the working copy back to its slot, while saving the bank or the
 * song leaves the slots as they are. Most tests fill the slots with known records, drain the
 * pending update codes, make one call, then compare slots, working copy, program number and new
 * codes with expected bytes.
 */
#include "ProcessorStateRig.h"

#include <set>

using namespace korvane;
using namespace korvane::test;
using namespace korvane::fixtures::state;

namespace
{
    Bytes stateOf (TonexaAudioProcessor& processor)
    {
        // Starts empty because getStateInformation appends to the block it is given, so the
        // returned bytes are the state alone.
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return toBytes (state);
    }

    // Always passes the real length of the bytes; tests that need a null pointer or a false length
    // call the processor directly.
    void restore (TonexaAudioProcessor& processor, const Bytes& state)
    {
        processor.setStateInformation (state.data(), (int) state.size());
    }
} // namespace

//==============================================================================
TEST (ProcessorState, ProgramBlobHoldsTheCurrentProgramAndCommitsItToItsSlot)
{
    ProcessorStateRig r;
    r.processor.setCurrentProgram (4);
    r.processor.hub().Program_Param_Set (10, 77); // edited, not yet in slot 4
    const auto edited = toBytes (r.bank().Patch_Get());
    // Makes sure the edit has not reached slot 4 yet. Otherwise the later check that taking the
    // blob commits the program would pass without any commit.
    ASSERT_NE (toBytes (r.bank().GetData (4)), edited);

    juce::MemoryBlock blob ("xyz", 3); // the blob is appended
    r.processor.getCurrentProgramStateInformation (blob);

    // The three bytes already in the block must survive in front of the blob. A getter that
    // replaced the block's contents would fail here.
    EXPECT_TRUE (sameBytes (toBytes (blob), ascii ("xyz") + programBlob (edited)));
    EXPECT_TRUE (sameBytes (toBytes (r.bank().GetData (4)), edited));

    // ... so the bank blob taken afterwards holds it too.
    const auto state = stateOf (r.processor);
    // Guards the iterators below, which would run past the end of a shorter state. A bank blob is
    // a 29-byte header and 128 slots of 400 bytes: 29 + 51200 = 51229. Slot 4 therefore covers
    // bytes 1629 up to, but not including, 2029.
    ASSERT_GE (state.size(), 51229u);
    EXPECT_TRUE (sameBytes (Bytes (state.begin() + 29 + 4 * 400, state.begin() + 29 + 5 * 400), edited));
}

TEST (ProcessorState, ProgramBlobFromTheHostReplacesTheCurrentSlotAndProgram)
{
    ProcessorStateRig r;
    r.fillSlots();
    r.processor.setCurrentProgram (6);
    // Discards the codes that the setup queued, so the check below sees only what the blob caused.
    r.takeUpdates();

    // The header text given here does not keep the blob from being accepted, whereas a changed
    // marker byte does, as the rejection test shows.
    const auto blob = programBlob (record (42), "Version777");
    r.processor.setCurrentProgramStateInformation (blob.data(), (int) blob.size());

    EXPECT_TRUE (sameBytes (toBytes (r.bank().bank), withRecord (allSlots(), 6, record (42))));
    EXPECT_TRUE (sameBytes (toBytes (r.bank().Patch_Get()), record (42)));
    EXPECT_EQ (r.processor.getCurrentProgram(), 6);
    // Replacing the whole program queues one code for the editor, not one for each changed
    // parameter.
    EXPECT_EQ (r.takeUpdates(), std::vector<uint32_t>{UpdateCode::wholeProgram});
    EXPECT_TRUE (r.rig.out.takeSent().empty());
}

TEST (ProcessorState, RejectedProgramBlobsChangeNothing)
{
    ProcessorStateRig r;
    r.fillSlots();
    r.takeUpdates();
    const auto good = programBlob (record (42));

    const struct
    {
        const char* name;
        Bytes bytes;
        // The length told to the processor, kept apart from the bytes so that a good blob can be
        // offered with a wrong size. An intact program blob is 433 bytes, so 432 must be refused
        // for its length alone.
        int size;
    } cases[] = {
        {"bank blob", bankBlob(), 51229},
        {"one byte short", good, 432},
        {"wrong marker", withByte (good, 8, '9'), 433},
        {"negative size", good, -1},
        {"empty", good, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        r.processor.setCurrentProgramStateInformation (c.bytes.data(), c.size);
        EXPECT_TRUE (sameBytes (toBytes (r.bank().bank), allSlots()));
        // Record 300 is the working copy that fillSlots leaves behind. It differs from the slots'
        // own records, so a rejected blob that reloaded the program from its slot would show up
        // here.
        EXPECT_TRUE (sameBytes (toBytes (r.bank().Patch_Get()), record (300)));
        EXPECT_TRUE (r.takeUpdates().empty());
    }
}

TEST (ProcessorState, LibraryApplyWrapsARecordAndHandsItBack)
{
    ProcessorStateRig r;
    r.fillSlots();
    r.processor.setCurrentProgram (2);

    // The record goes in bare and comes out with the program blob's header, the form that
    // setCurrentProgramStateInformation accepts below. The target slot is not part of the blob: it
    // lands in whichever slot is current when it is applied.
    const auto rec = toMemoryBlock (toArray (record (77)));
    juce::MemoryBlock wrapped;
    r.processor.wrapProgram (rec, wrapped);

    EXPECT_TRUE (sameBytes (toBytes (wrapped), programBlob (record (77))));
    EXPECT_TRUE (sameBytes (toBytes (r.bank().GetData (2)), record (2))) << "wrapping changes nothing";

    r.processor.setCurrentProgramStateInformation (wrapped.getData(), (int) wrapped.getSize());
    EXPECT_TRUE (sameBytes (toBytes (r.bank().GetData (2)), record (77)));
    EXPECT_TRUE (sameBytes (toBytes (r.bank().Patch_Get()), record (77)));
}

//==============================================================================
TEST (ProcessorState, SongStateIsTheBankBlobAsItIsThenTheCurrentProgram)
{
    ProcessorStateRig r;
    r.fillSlots();
    r.processor.setCurrentProgram (17);
    r.bank().Patch_Set (toArray (record (300))); // edited after choosing slot 17

    juce::MemoryBlock state ("ab", 2); // the state is appended
    r.processor.getStateInformation (state);

    // The slots are saved as they are: slot 17 still holds its own record.
    EXPECT_TRUE (sameBytes (toBytes (state), ascii ("ab") + songState (record (300), 17)));
}

TEST (ProcessorState, ReopenedSongGetsBackSlotsCurrentProgramAndHostProgramWithoutMidi)
{
    Bytes saved;
    {
        // The first processor is gone before the second exists, so the saved bytes are all that
        // passes between them.
        ProcessorStateRig first;
        first.fillSlots();
        first.processor.setCurrentProgram (17);
        first.processor.hub().Program_Param_Set (3, 99);
        saved = stateOf (first.processor);
        // The bank blob, a 21-byte trailer header, the 433-byte program blob and the 4-byte slot
        // number: 51687 bytes in all.
        ASSERT_EQ (saved.size(), 51229u + 21u + 433u + 4u);
    }

    ProcessorStateRig second;
    const auto editedPatch = withByte (record (17), 3, 99);
    // Must be read before the restore, since it is the baseline that decides which parameters the
    // host should hear about.
    const auto freshPatch = toBytes (second.bank().Patch_Get());
    restore (second.processor, saved);

    EXPECT_TRUE (sameBytes (toBytes (second.bank().bank), allSlots()));
    EXPECT_TRUE (sameBytes (toBytes (second.bank().Patch_Get()), editedPatch));
    EXPECT_EQ (second.processor.getCurrentProgram(), 17);
    EXPECT_EQ (second.takeUpdates(), std::vector<uint32_t>{UpdateCode::wholeProgram});
    EXPECT_TRUE (second.rig.out.takeSent().empty()) << "restoring a song sends nothing to the synthesizer";
    EXPECT_EQ (second.host.stateChanges, 0) << "restoring a song leaves it clean";

    // The host hears the values that differ from the fresh instance's, outside any gesture.
    const auto& told = second.parameters.values;
    ASSERT_EQ (told.count (3), 1u);
    // The host gets values scaled by the parameter's own maximum, so the raw 99 arrives as 99
    // divided by maximumOf (3).
    EXPECT_FLOAT_EQ (told.at (3), 99.0f / (float) second.processor.hub().maximumOf (3));
    std::set<int> changed, toldIndices;
    // Builds the expected set from the bytes: an index belongs to it only if the fresh and
    // restored programs differ there. Comparing whole sets catches both a missed change and a
    // needless notice for an unchanged parameter.
    for (int i = 0; i < 400; ++i)
        if (editedPatch[(size_t) i] != freshPatch[(size_t) i])
            changed.insert (i);
    for (const auto& entry : told)
        toldIndices.insert (entry.first);
    EXPECT_EQ (toldIndices, changed);
    EXPECT_EQ (second.parameters.gestures, 0);
}

TEST (ProcessorState, BankBlobWithoutTrailerLoadsTheSlotsOnly)
{
    ProcessorStateRig r;
    r.processor.setCurrentProgram (3);
    r.processor.hub().Program_Param_Set (20, 5);
    // Holds the edit to parameter 20, which is in no slot. The restore must keep it even though
    // slot 3 beneath it is replaced.
    const auto patch = toBytes (r.bank().Patch_Get());
    r.takeUpdates();

    restore (r.processor, bankBlob()); // 51229 bytes, as older versions saved

    EXPECT_TRUE (sameBytes (toBytes (r.bank().bank), allSlots()));
    EXPECT_TRUE (sameBytes (toBytes (r.bank().Patch_Get()), patch));
    EXPECT_EQ (r.processor.getCurrentProgram(), 3);
    EXPECT_TRUE (r.takeUpdates().empty());

    // The editor shows the restored slot once a host program is chosen.
    r.processor.setCurrentProgram (3);
    // Choosing number 3 again has to reload the slot although 3 is already current; a shortcut for
    // an unchanged number would leave the old program showing.
    EXPECT_TRUE (sameBytes (toBytes (r.bank().Patch_Get()), record (3)));
}

TEST (ProcessorState, ASlotNumberOutsideTheBankReadsAsSlotZeroAndIsWrittenRepaired)
{
    // 128 is the first number past the last slot, 127, and 0xFFFFFFFF becomes -1 if it is read as
    // a signed int, so both ends of the range check are exercised.
    for (const juce::uint32 slot : {128u, 300u, 0xFFFFFFFFu})
    {
        SCOPED_TRACE (slot);
        ProcessorStateRig r;
        r.processor.setCurrentProgram (4);
        r.takeUpdates();

        // The song's program is intact: it is shown, only its slot number is not usable.
        restore (r.processor, songState (record (500), slot));

        // Slot 0 keeps its own record: falling back to it selects the number but does not store
        // record 500 there.
        EXPECT_TRUE (sameBytes (toBytes (r.bank().bank), allSlots()));
        EXPECT_TRUE (sameBytes (toBytes (r.bank().Patch_Get()), record (500)));
        EXPECT_EQ (r.processor.getCurrentProgram(), 0);
        EXPECT_EQ (r.takeUpdates(), std::vector<uint32_t>{UpdateCode::wholeProgram});
        EXPECT_EQ (stateOf (r.processor), songState (record (500), 0));
    }
}

TEST (ProcessorState, DamagedStatesKeepTheCurrentProgram)
{
    const auto intact = songState (record (500), 9);
    const struct
    {
        const char* name;
        Bytes bytes;
        // Whether the bank part still loads. It is judged apart from the trailer, so damage after
        // byte 51228 costs only the saved program and its number, while a bad or incomplete bank
        // part rejects everything. The random case has the full song length, 51687, so its content
        // alone must get it refused.
        bool slotsLoad;
    } cases[] = {
        {"trailer cut short", cut (intact, intact.size() - 2), true},
        {"trailer marker wrong", withByte (intact, 51229, 'k'), true},
        {"bank marker, 30000 bytes", cut (intact, 30000), false},
        {"bank marker wrong", withByte (intact, 0, 'Q'), false},
        {"random", randomBytes (51687, 7), false},
        {"program blob", programBlob (record (1)), false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new processor for each case, so slots loaded by one case cannot hide what the next one
        // does.
        ProcessorStateRig r;
        r.processor.setCurrentProgram (4);
        const auto slots = toBytes (r.bank().bank);
        const auto patch = toBytes (r.bank().Patch_Get());
        r.takeUpdates();

        restore (r.processor, c.bytes);

        EXPECT_TRUE (sameBytes (toBytes (r.bank().bank), c.slotsLoad ? allSlots() : slots));
        EXPECT_TRUE (sameBytes (toBytes (r.bank().Patch_Get()), patch));
        EXPECT_EQ (r.processor.getCurrentProgram(), 4);
        EXPECT_TRUE (r.takeUpdates().empty());
    }

    ProcessorStateRig r;
    // A null pointer with a plausible length, then good bytes with a negative one: both calls must
    // return without changing the bank.
    r.processor.setStateInformation (nullptr, 51687);
    r.processor.setStateInformation (intact.data(), -5);
    EXPECT_EQ (r.processor.getProgramName (0), juce::String ("Untitled"));
}

//==============================================================================
TEST (ProcessorPresetFiles, SavedFilesAreTheBareBlobs)
{
    ProcessorStateRig r;
    r.fillSlots();
    r.processor.setCurrentProgram (8);
    r.processor.hub().Program_Param_Set (30, 1);
    const auto edited = withByte (record (8), 30, 1);

    const auto folder = r.home.path().getChildFile ("presets");
    const auto bankFile = folder.getChildFile ("bank.fxb");
    const auto presetFile = folder.getChildFile ("one.fxp");
    // A bank file is 51229 bytes, so writing over this one without truncating it would leave 8771
    // stale bytes at the end.
    r.writeFile (bankFile, Bytes (60000, 0x55)); // an older, longer file is replaced

    // The bank right after an edit holds the slot's previous record ...
    ASSERT_TRUE (r.processor.save_BankStateInformation (bankFile));
    EXPECT_TRUE (sameBytes (r.readFile (bankFile), bankBlob()));

    // ... while the preset holds the edited program and commits it to the slot.
    ASSERT_TRUE (r.processor.save_ProgramStateInformation (presetFile));
    EXPECT_TRUE (sameBytes (r.readFile (presetFile), programBlob (edited)));

    ASSERT_TRUE (r.processor.save_BankStateInformation (bankFile));
    EXPECT_TRUE (sameBytes (r.readFile (bankFile), bankBlob (withRecord (allSlots(), 8, edited))));

    // A folder where the file should go: not written, nothing left behind.
    const auto inTheWay = folder.getChildFile ("taken.fxb");
    inTheWay.createDirectory();
    EXPECT_FALSE (r.processor.save_BankStateInformation (inTheWay));
    // The three are bank.fxb, one.fxp and the taken.fxb folder. A temporary file left by the
    // failed save would make four.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 3);
}

TEST (ProcessorPresetFiles, LoadingAppliesOnlyBlobsOfTheirOwnKind)
{
    ProcessorStateRig r;
    r.processor.setCurrentProgram (5);
    const auto folder = r.home.path().getChildFile ("presets");
    const auto fxp = folder.getChildFile ("a.fxp"), fxb = folder.getChildFile ("b.fxb"),
               song = folder.getChildFile ("song.fxb"), missing = folder.getChildFile ("none.fxp");
    r.writeFile (fxp, programBlob (record (42)));
    r.writeFile (fxb, bankBlob());
    r.writeFile (song, songState (record (500), 9));
    const auto initSlots = toBytes (r.bank().bank);
    const auto initPatch = toBytes (r.bank().Patch_Get());

    // Crossed kinds and missing files change nothing.
    EXPECT_FALSE (r.processor.load_ProgramStateInformation (fxb));
    // The two loaders report differently: the program loader returns false for a file of the wrong
    // kind, while the bank loader returns true once the file exists. Its result does not tell
    // whether the slots changed.
    EXPECT_TRUE (r.processor.load_BankStateInformation (fxp)) << "the file existed";
    EXPECT_FALSE (r.processor.load_ProgramStateInformation (missing));
    EXPECT_FALSE (r.processor.load_BankStateInformation (missing));
    EXPECT_TRUE (sameBytes (toBytes (r.bank().bank), initSlots));
    EXPECT_TRUE (sameBytes (toBytes (r.bank().Patch_Get()), initPatch));

    // A preset replaces the current slot and program, and nothing else.
    ASSERT_TRUE (r.processor.load_ProgramStateInformation (fxp));
    EXPECT_TRUE (sameBytes (toBytes (r.bank().bank), withRecord (initSlots, 5, record (42))));
    EXPECT_TRUE (sameBytes (toBytes (r.bank().Patch_Get()), record (42)));

    // A bank replaces the slots and leaves the current program; a song state
    // saved as a file is read as the bank it starts with.
    for (const auto& file : {fxb, song})
    {
        SCOPED_TRACE (file.getFileName());
        // Reloads the working copy from slot 5, which holds record 42 in the first round and the
        // bank file's own record in the second.
        r.processor.setCurrentProgram (5);
        const auto patch = toBytes (r.bank().Patch_Get());
        ASSERT_TRUE (r.processor.load_BankStateInformation (file));
        EXPECT_TRUE (sameBytes (toBytes (r.bank().bank), allSlots()));
        EXPECT_TRUE (sameBytes (toBytes (r.bank().Patch_Get()), patch));
        // The song file names slot 9 and carries record 500 after its bank, but loading it as a
        // bank ignores both.
        EXPECT_EQ (r.processor.getCurrentProgram(), 5);
    }
}

//==============================================================================
TEST (ProcessorHostNotice, RenamingAProgramAsksTheHostToSaveButHostCallsDoNot)
{
    ProcessorStateRig r;

    r.processor.setCurrentProgram (3);
    const auto song = songState (record (1), 2);
    restore (r.processor, song);
    const auto blob = programBlob (record (9));
    r.processor.setCurrentProgramStateInformation (blob.data(), (int) blob.size());
    // Covers all three calls above: choosing a program, restoring a song and applying a program
    // blob. The host started these changes itself, so reporting them back would mark its song as
    // modified.
    EXPECT_EQ (r.host.stateChanges, 0);

    r.processor.changeProgramName (5, "Warm Pad");
    EXPECT_EQ (r.host.stateChanges, 1);
}
