/*
 * Runs the preset page's menu, file, rename and store operations on a real processor and checks
 * what they leave in the 128 slots, the edited program and the host's count of state changes. A
 * scripted chooser answers the file dialogs, so the answer must be queued before the page action
 * that asks for it, and the result can be read as soon as that action returns. Where prepare() is
 * used, the slots and the edited program hold different records, so a write to the wrong place
 * shows as a byte difference. The counters keep running for the life of a rig, so later checks
 * expect totals.
 */
#include "ProcessorStateRig.h"
#include "data/ProgramDumpFixtures.h"
#include "library/Plugin_Bank.h"

using namespace korvane;
using namespace korvane::test;
using namespace korvane::fixtures::state;

namespace
{
    /** The preset page's operations on a real processor, with scripted dialogs. */
    struct PageRig : public ProcessorStateRig
    {
        PageRig()
        {
            // The callback captures this rig's address, so the rig must not be copied or moved;
            // the tests keep it as a local and pass it by reference.
            page.onActionDone = [this] { ++actionsDone; };
        }

        // An empty name gives the presets folder itself, which the save test uses to see whether
        // the folder was created.
        juce::File file (const juce::String& name) const { return home.path().getChildFile ("presets/" + name); }

        // Valid only after an action has opened a dialog, since back() on an empty list is
        // undefined. Finish with the reference before the next action adds a request.
        const FileDialogRequest& lastRequest() const { return chooser.requests.back(); }

        /** Slot n := record (n), patch := record (300), current slot 6 (not reloaded). */
        void prepare()
        {
            fillSlots();
            // Set directly because setCurrentProgram (6) would load slot 6 over record 300, and
            // the tests need the edited program to differ from its slot.
            processor.hub().currentHostProgram = 6;
            // Drops the codes queued by the set-up, so that a later takeUpdates() returns only
            // what the tested action caused.
            takeUpdates();
        }

        // Must stay above page: members are built in the order of declaration, and page is
        // constructed with this chooser.
        ScriptedFileChooser chooser;
        Plugin_Bank page{processor.hub(), processor, chooser};
        int actionsDone = 0;
    };

    /** What a cancelled dialog must leave: everything as prepare () made it. */
    void expectUntouched (PageRig& r)
    {
        EXPECT_TRUE (sameBytes (toBytes (r.bank().bank), allSlots()));
        EXPECT_TRUE (sameBytes (toBytes (r.bank().Patch_Get()), record (300)));
        EXPECT_EQ (r.processor.getCurrentProgram(), 6);
        // Both counters are totals since the rig was built, so this helper fits only before the
        // first action that succeeds.
        EXPECT_EQ (r.host.stateChanges, 0);
        EXPECT_EQ (r.actionsDone, 0);
    }
} // namespace

//==============================================================================
TEST (PresetBankPage, MenusListTheirItems)
{
    PageRig r;
    // Renaming through the processor also makes slot 2 the current one, which is why the save menu
    // below offers "Warm Pad", without the padding of the stored name.
    r.processor.changeProgramName (2, "Warm Pad");

    std::vector<std::pair<int, juce::String>> load, save;
    for (auto& item : r.page.loadMenu())
        load.emplace_back (item.id, item.text);
    for (auto& item : r.page.saveMenu())
        save.emplace_back (item.id, item.text);

    // The entries with id -1 and no text lie between the groups. Comparing whole lists fixes the
    // order and the numeric ids as well as the wording.
    EXPECT_EQ (load, (std::vector<std::pair<int, juce::String>>{{11, "Load Single Preset File"},
                                                                {10, "Load Preset Bank File"},
                                                                {-1, ""},
                                                                {14, "Load Program Bank From File"},
                                                                {-1, ""},
                                                                {100, "Load From Program Bank A"},
                                                                {101, "Load From Program Bank B"}}));
    EXPECT_EQ (save, (std::vector<std::pair<int, juce::String>>{{21, "Save Warm Pad Preset as"},
                                                                {20, "Save Preset Bank as"}}));
}

//==============================================================================
TEST (PresetBankPage, SavePresetWritesTheEditedProgramAndCommitsIt)
{
    PageRig r;
    r.prepare();
    // Only slot 6 gets this name, not the edited program. The file name suggested by the dialog
    // must therefore come from the slot.
    r.bank().set_ProgramName (6, "Bright Lead");

    // Taken after the renaming, because slot 6 no longer equals record (6).
    const auto slot6 = toBytes (r.bank().GetData (6));

    r.chooser.willCancel();
    r.page.Save_Action (Plugin_Bank::savePresetId);
    EXPECT_TRUE (sameBytes (toBytes (r.bank().GetData (6)), slot6)) << "a cancelled save commits nothing";
    // A cancelled save does not even create the folder.
    EXPECT_FALSE (r.file ("").exists());
    EXPECT_EQ (r.host.stateChanges, 0);
    EXPECT_EQ (r.actionsDone, 0);

    const auto& request = r.lastRequest();
    EXPECT_EQ (request.kind, 111);
    EXPECT_EQ (request.title, juce::String ("Save FX Preset"));
    EXPECT_EQ (request.patterns, juce::StringArray ("*.fxp"));
    EXPECT_TRUE (request.isSave);
    EXPECT_EQ (request.initialFile.getFileName(), juce::String ("Bright Lead"));

    r.chooser.willChoose (r.file ("Lead")); // no extension: the dialog's is added
    r.page.Save_Action (Plugin_Bank::savePresetId);

    // The file receives the edited program, record 300, rather than the old contents of slot 6.
    // The same record then replaces the whole slot, including the name "Bright Lead", and that
    // change to the slots is the one the host is told about.
    EXPECT_TRUE (sameBytes (r.readFile (r.file ("Lead.fxp")), programBlob (record (300))));
    EXPECT_TRUE (sameBytes (toBytes (r.bank().GetData (6)), record (300)));
    EXPECT_EQ (r.host.stateChanges, 1);
    EXPECT_EQ (r.actionsDone, 1);
}

TEST (PresetBankPage, SaveBankWritesTheSlotsAsTheyAre)
{
    PageRig r;
    r.prepare();

    r.chooser.willCancel();
    r.page.Save_Action (Plugin_Bank::savePresetBankId);
    EXPECT_EQ (r.lastRequest().kind, 110);
    EXPECT_EQ (r.lastRequest().title, juce::String ("Save FX Preset Bank"));
    EXPECT_EQ (r.lastRequest().initialFile.getFileName(), juce::String ("Korvane 8 Preset Bank"));
    EXPECT_FALSE (r.file ("Korvane 8 Preset Bank.fxb").exists());

    r.chooser.willChoose (r.file ("Mine.fxb"));
    r.page.Save_Action (Plugin_Bank::savePresetBankId);

    // Unlike saving a single preset, this does not first commit record 300 to slot 6, so the slots
    // stay as they were and the host has nothing new to keep.
    EXPECT_TRUE (sameBytes (r.readFile (r.file ("Mine.fxb")), bankBlob()));
    EXPECT_EQ (r.host.stateChanges, 0) << "saving a file changes nothing the host keeps";
    EXPECT_EQ (r.actionsDone, 1);
}

//==============================================================================
TEST (PresetBankPage, LoadPresetFileReplacesTheCurrentSlotAndProgram)
{
    PageRig r;
    r.prepare();
    r.writeFile (r.file ("one.fxp"), programBlob (record (42)));
    // Differs from the present slots in slot 0, so a bank wrongly accepted by the preset loader
    // would be noticed.
    r.writeFile (r.file ("all.fxb"), bankBlob (withRecord (allSlots(), 0, record (99))));

    r.chooser.willCancel();
    r.page.Load_Action (Plugin_Bank::loadPresetFileId);
    expectUntouched (r);
    EXPECT_EQ (r.lastRequest().kind, 11);
    EXPECT_EQ (r.lastRequest().title, juce::String ("Load FX Preset"));
    EXPECT_EQ (r.lastRequest().patterns, juce::StringArray ("*.fxp"));
    EXPECT_FALSE (r.lastRequest().isSave);

    r.chooser.willChoose (r.file ("all.fxb")); // the wrong kind of file
    r.page.Load_Action (Plugin_Bank::loadPresetFileId);
    EXPECT_TRUE (sameBytes (toBytes (r.bank().bank), allSlots()));
    EXPECT_EQ (r.host.stateChanges, 0);

    r.chooser.willChoose (r.file ("one.fxp"));
    r.page.Load_Action (Plugin_Bank::loadPresetFileId);
    // Slot 6 and the edited program both become record 42, while the other 127 slots keep their
    // contents.
    EXPECT_TRUE (sameBytes (toBytes (r.bank().bank), withRecord (allSlots(), 6, record (42))));
    EXPECT_TRUE (sameBytes (toBytes (r.bank().Patch_Get()), record (42)));
    // The editor gets a single code for the whole program instead of one for each parameter.
    EXPECT_EQ (r.takeUpdates(), std::vector<uint32_t>{UpdateCode::wholeProgram});
    EXPECT_EQ (r.host.stateChanges, 1);
}

TEST (PresetBankPage, LoadBankFileReplacesTheSlotsButNotTheProgram)
{
    PageRig r;
    r.prepare();
    // The changed record sits in the current slot, the one place where a reload into the edited
    // program would be visible. Record 300 must survive the load, and no update code may be
    // queued.
    const auto loaded = withRecord (allSlots(), 6, record (99));
    r.writeFile (r.file ("one.fxp"), programBlob (record (42)));
    r.writeFile (r.file ("all.fxb"), bankBlob (loaded));

    r.chooser.willCancel();
    r.page.Load_Action (Plugin_Bank::loadBankFileId);
    expectUntouched (r);
    EXPECT_EQ (r.lastRequest().kind, 10);
    EXPECT_EQ (r.lastRequest().title, juce::String ("Load FX Preset Bank"));
    EXPECT_EQ (r.lastRequest().patterns, juce::StringArray ("*.fxb"));

    r.chooser.willChoose (r.file ("one.fxp"));
    r.page.Load_Action (Plugin_Bank::loadBankFileId);
    EXPECT_TRUE (sameBytes (toBytes (r.bank().bank), allSlots()));
    EXPECT_EQ (r.host.stateChanges, 0);

    r.chooser.willChoose (r.file ("all.fxb"));
    r.page.Load_Action (Plugin_Bank::loadBankFileId);
    EXPECT_TRUE (sameBytes (toBytes (r.bank().bank), loaded));
    EXPECT_TRUE (sameBytes (toBytes (r.bank().Patch_Get()), record (300)));
    EXPECT_TRUE (r.takeUpdates().empty());
    EXPECT_EQ (r.host.stateChanges, 1);
}

TEST (PresetBankPage, LoadProgramBankFileOverwritesTheFirstSlots)
{
    PageRig r;
    r.prepare();

    // 100 dumps between bits of text; dump k holds record bytes 0..383 = k.
    ByteArray dumps;
    // The length of 4 leaves out the terminating null. Text before and after the dumps makes the
    // loader find them inside other bytes.
    dumps.addArray (ByteArray ((const unsigned char*) "head", 4));
    // The last argument runs from 127 down to 28 while the expected slots run from 0 up to 99, so
    // a dump's place follows its order in the file and not that number.
    for (int k = 0; k < 100; ++k)
        dumps.addArray (fixtures::uniformProgramDump (k, 0, 127 - k));
    dumps.addArray (ByteArray ((const unsigned char*) "\r\n", 2));
    r.writeFile (r.file ("hundred.k_b"), toBytes (dumps));
    r.writeFile (r.file ("text.syx"), ascii ("no dumps in here at all"));

    // A cancelled dialog and a file without dumps must have the same result: no slot changes and
    // the host is not notified.
    for (bool cancel : {true, false})
    {
        if (cancel)
            r.chooser.willCancel();
        else
            r.chooser.willChoose (r.file ("text.syx"));
        r.page.Load_Action (Plugin_Bank::loadProgramBankFileId);
        EXPECT_TRUE (sameBytes (toBytes (r.bank().bank), allSlots()));
        EXPECT_EQ (r.host.stateChanges, 0);
    }
    EXPECT_EQ (r.lastRequest().kind, 3);
    EXPECT_EQ (r.lastRequest().title, juce::String ("Load Korvane Program Bank"));
    EXPECT_EQ (r.lastRequest().patterns, juce::StringArray::fromTokens ("*.k_b *.syx", false));

    r.chooser.willChoose (r.file ("hundred.k_b"));
    r.page.Load_Action (Plugin_Bank::loadProgramBankFileId);

    // Starting from the old slots shows that 100 to 127 keep their records when the file holds
    // only 100 dumps.
    auto expected = allSlots();
    for (int k = 0; k < 100; ++k)
        expected = withRecord (expected, k, toBytes (fixtures::uniformRecord (k)));
    EXPECT_TRUE (sameBytes (toBytes (r.bank().bank), expected));
    EXPECT_TRUE (sameBytes (toBytes (r.bank().Patch_Get()), record (300)));
    EXPECT_EQ (r.host.stateChanges, 1);
}

TEST (PresetBankPage, LoadFromTheSynthesizerBanksCopiesEverySlot)
{
    PageRig r;
    r.prepare();
    auto& hub = r.processor.hub();

    // The offsets 1000 and 2000 keep the two banks apart from each other and from the plug-in's
    // own slots, so a copy from the wrong source is detected.
    for (int slot = 0; slot < 128; ++slot)
    {
        hub.bankA->SetData (slot, toArray (record (1000 + slot)));
        hub.bankB->SetData (slot, toArray (record (2000 + slot)));
    }

    for (auto [item, bank] : {std::pair{(int) Plugin_Bank::loadFromFirstBankId, hub.bankA},
                              std::pair{(int) Plugin_Bank::loadFromSecondBankId, hub.bankB}})
    {
        SCOPED_TRACE (item);
        r.page.Load_Action (item);
        EXPECT_TRUE (sameBytes (toBytes (r.bank().bank), toBytes (bank->bank)));
        EXPECT_TRUE (sameBytes (toBytes (r.bank().Patch_Get()), record (300)));
    }
    // One notification for each bank copied, not one for each of its 128 slots.
    EXPECT_EQ (r.host.stateChanges, 2);
    EXPECT_TRUE (r.chooser.requests.empty());

    // A JUCE popup menu returns 0 when nothing was picked, so this must not count as a finished
    // action.
    r.page.Load_Action (0); // a dismissed menu
    EXPECT_EQ (r.actionsDone, 2);
}

//==============================================================================
TEST (PresetBankPage, RenameChangesTheSlotNotTheCurrentProgram)
{
    PageRig r;
    // Slot 6 is made current so that the test covers the case where renaming could most easily
    // spill over into the edited program.
    r.processor.setCurrentProgram (6);
    r.bank().set_ProgramName (6, "Old Name");
    r.bank().SetCategory (6, 3);
    const auto patch = toBytes (r.bank().Patch_Get());

    const auto prompt = r.page.Function_Rename (6);
    ASSERT_TRUE (prompt.has_value());
    // The title uses the trimmed name, whereas the text field starts with all 16 stored
    // characters: 8 letters and spaces of "Old Name" plus 8 of padding.
    EXPECT_EQ (prompt->title, juce::String ("Rename Old Name:"));
    EXPECT_EQ (prompt->initialText, juce::String ("Old Name        "));
    EXPECT_EQ (prompt->category, 3);
    // -1 and 128 lie just outside the slots 0 to 127 and give no prompt.
    EXPECT_FALSE (r.page.Function_Rename (-1).has_value());
    EXPECT_FALSE (r.page.Function_Rename (128).has_value());

    r.page.Msg_Action_OK (Plugin_Bank::renamePromptId, 6, "A Much Longer Name Than Sixteen", 5);
    // The 31 typed characters are cut to the 16 that a name field holds.
    EXPECT_EQ (r.processor.getProgramName (6), juce::String ("A Much Longer Na"));
    EXPECT_EQ (r.bank().CategoryNo (6), 5);
    EXPECT_TRUE (sameBytes (toBytes (r.bank().Patch_Get()), patch));
    EXPECT_EQ (r.host.stateChanges, 1);

    // An empty text still sets the category; another prompt's OK does nothing.
    r.page.Msg_Action_OK (Plugin_Bank::renamePromptId, 6, "", 7);
    EXPECT_EQ (r.processor.getProgramName (6), juce::String ("A Much Longer Na"));
    EXPECT_EQ (r.bank().CategoryNo (6), 7);
    r.page.Msg_Action_OK (1316, 6, "Other", 1);
    EXPECT_EQ (r.bank().CategoryNo (6), 7);

    // The same name and category again: nothing for the host to save.
    r.page.Msg_Action_OK (Plugin_Bank::renamePromptId, 6, "A Much Longer Na", 7);
    // The total of 2 comes from the first renaming and from the change of category alone.
    EXPECT_EQ (r.host.stateChanges, 2);
}

TEST (PresetBankPage, SetCurrentStoresTheProgramUnderTheGivenNameAndSelectsIt)
{
    const struct
    {
        const char* typed;
        // Padded with spaces to the full 16 characters, as the record keeps it.
        const char* stored;
    } cases[] = {
        {"My Sound", "My Sound        "},
        {"Edited Patch", "Edited Patch    "}, // the field as shown
        {"   ", "Edited Patch    "},          // blank: the program keeps its name
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        // A new rig for each case, so that the single state change expected at the end is counted
        // from zero.
        PageRig r;
        r.processor.setCurrentProgram (2);
        r.bank().PatchSetName ("Edited Patch");
        // Makes the edited program differ from slot 2 in a value as well as in its name, so the
        // checks can follow the edit to slot 9 and confirm that slot 2 did not receive it.
        r.processor.hub().Program_Param_Set (15, 33);
        const auto slot2 = toBytes (r.bank().GetData (2));

        r.page.SetCur_Action_OK (9, c.typed);

        EXPECT_EQ (r.processor.getCurrentProgram(), 9);
        // getProgramName() drops the padding that PatchGetName() keeps, hence the trimmed
        // comparison here and the full one below.
        EXPECT_EQ (r.processor.getProgramName (9), juce::String (c.stored).trimEnd());
        EXPECT_EQ (r.bank().PatchGetName(), juce::String (c.stored));
        EXPECT_EQ (r.processor.hub().Program_Param_Get (15), 33);
        EXPECT_TRUE (sameBytes (toBytes (r.bank().GetData (9)), toBytes (r.bank().Patch_Get())));
        EXPECT_TRUE (sameBytes (toBytes (r.bank().GetData (2)), slot2));
        EXPECT_EQ (r.host.stateChanges, 1);
    }
}

TEST (PresetBankPage, ApplyMakesASlotCurrentAndWritesIntoNoSlot)
{
    PageRig r;
    r.prepare();

    // The program being edited (record 300) is not written into slot 6, nor anywhere else.
    r.page.Function_Apply (12);
    EXPECT_EQ (r.processor.getCurrentProgram(), 12);
    EXPECT_TRUE (sameBytes (toBytes (r.bank().Patch_Get()), record (12)));
    EXPECT_TRUE (sameBytes (toBytes (r.bank().bank), allSlots()));
    EXPECT_EQ (r.host.stateChanges, 1);

    // The slot already current is not reloaded over an edit.
    r.bank().Patch_Set (toArray (record (301)));
    r.page.Function_Apply (12);
    EXPECT_TRUE (sameBytes (toBytes (r.bank().Patch_Get()), record (301)));
    EXPECT_EQ (r.host.stateChanges, 1);

    // Slot numbers outside 0 to 127 are ignored. Together with the repeated slot 12 they leave the
    // count of finished actions at 1.
    r.page.Function_Apply (128);
    r.page.Function_Apply (-1);
    EXPECT_EQ (r.processor.getCurrentProgram(), 12);
    EXPECT_EQ (r.actionsDone, 1);
}
