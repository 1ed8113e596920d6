/*
 * Keeps the undo and redo history for program edits, bank slots and the library, and replays it
 * through the hub. Callers make a change first and then report it; the report becomes an Entry
 * holding both sides, wrapped in an EntryAction inside a JUCE UndoManager. Undo and redo come back
 * through apply, under the applying flag, so that the resulting writes are not recorded again.
 * undoSizes, redoSizes and their byte totals mirror the manager's transactions and must change in
 * step with them. ProgramReplacement brackets a larger change, taking the before side when built
 * and recording the entry when destroyed.
 */
#include "EditHistory.h"
#include "MidiCntrState.h"
#include "data/ParamTable.h"
#include "data/QorProgram.h"
#include "library/Lib_Prog_Obj.h"

#include <climits>
#include <string_view>
#include <utility>

namespace korvane
{
    namespace
    {
        // A parameter in full NRPN form: four controller messages.
        constexpr int nrpnBytes = 12;
        // Above this many parameters a whole program travels as one edit-buffer dump.
        constexpr int mostParametersAsNrpn = editBufferDumpSize / nrpnBytes;
        // Beyond this many changed values the editor redraws the whole program.
        constexpr int mostSingleUpdates = 32;

        bool isBankSlot (int bank, int program) noexcept
        {
            return (bank == 0 || bank == 1) && juce::isPositiveAndBelow (program, programsPerBank);
        }
    } // namespace

    // Counts the structs plus the bytes they own elsewhere, since the history is bounded by memory
    // as well as by number. A slot change with two 400-byte records costs 800 bytes plus its
    // struct, so 128 slots take a little over 102400.
    int EditHistory::Entry::sizeInBytes() const noexcept
    {
        int size = (int) sizeof (Entry) + (int) (params.size() * sizeof (ParamChange));
        if (hasProgram)
            size += programBefore.record.size() + programAfter.record.size();
        for (const auto& slot : slots)
            size += (int) sizeof (SlotChange) + slot.before.size() + slot.after.size();
        if (library != nullptr)
            size += (int) sizeof (LibraryChange) + (int) (library->removed.getSize() + library->inserted.getSize());
        return size;
    }

    //==============================================================================
    /** One entry in the undo manager. Its first perform is the change the
        musician has already made, so it does nothing. */
    class EditHistory::EntryAction final : public juce::UndoableAction
    {
    public:
        EntryAction (EditHistory& ownerToUse, Entry entryToKeep, const juce::String& entryName, bool alreadyDone)
            : owner (ownerToUse), entry (std::move (entryToKeep)), name (entryName), done (alreadyDone)
        {
            if (entry.library != nullptr)
                ++owner.libraryEntries;
        }

        ~EntryAction() override
        {
            if (entry.library != nullptr)
                --owner.libraryEntries;
            // The manager deletes actions when it drops, joins or clears entries, so raw pointers
            // to this one are reset here. record and foldAnswer can then test them without
            // reaching a dead action.
            if (owner.lastKept == this)
                owner.lastKept = nullptr;
            if (owner.answerTarget == this)
                owner.answerTarget = nullptr;
        }

        bool perform() override
        {
            if (done)
                done = false;
            else
                owner.apply (entry, true, name);
            // True even when apply skipped the entry and left a message: on false the JUCE manager
            // clears its whole history, and the size lists would no longer match it.
            return true;
        }

        bool undo() override
        {
            owner.apply (entry, false, name);
            return true;
        }

        int getSizeInUnits() override
        {
            return (int) sizeof (EntryAction) + entry.sizeInBytes() + (int) name.getNumBytesAsUTF8();
        }

        /** Parameter edits of one gesture join: each parameter keeps its
            first value before and its last value after. */
        juce::UndoableAction* createCoalescedAction (juce::UndoableAction* nextAction) override
        {
            auto* next = dynamic_cast<EntryAction*> (nextAction);
            if (next == nullptr || !entry.isParametersOnly() || !next->entry.isParametersOnly())
                return nullptr;

            auto merged = entry;
            for (const auto& change : next->entry.params)
            {
                auto existing = std::find_if (merged.params.begin(), merged.params.end(),
                                              [&] (const ParamChange& c) { return c.index == change.index; });
                if (existing != merged.params.end())
                    existing->after = change.after;
                else
                    merged.params.push_back (change);
            }
            // The manager has already called perform on the next action and does not call it on
            // the merged one. done therefore starts false, as the first perform the merged action
            // sees is a real redo.
            return new EntryAction (owner, std::move (merged), name, false);
        }

        const Entry& getEntry() const noexcept { return entry; }
        void setProgramAfter (const ProgramState& state) { entry.programAfter = state; }

    private:
        EditHistory& owner;
        Entry entry;
        juce::String name;
        bool done;
    };

    //==============================================================================
    EditHistory::EditHistory (MidiCntrState& hubToUse) : hub (hubToUse), undoManager (INT_MAX, 1) {}

    EditHistory::~EditHistory() = default;

    void EditHistory::beginGesture()
    {
        gestureOpen = true;
        newEntryPending = true;
    }

    void EditHistory::endGesture()
    {
        gestureOpen = false;
    }

    void EditHistory::recordParameter (int index, int before, int after)
    {
        // An edit reported while an entry is being applied comes from the history itself;
        // recording it would add a new entry and discard the redo side.
        if (applying || before == after || !juce::isPositiveAndBelow (index, recordSize))
            return;
        comparing = false;

        Entry entry;
        entry.params.push_back ({index, before, after});
        const bool startsEntry = !gestureOpen || newEntryPending;
        auto action = std::make_unique<EntryAction> (*this, std::move (entry), parameterEntryName (index), true);
        perform (std::move (action), parameterEntryName (index), startsEntry);
        // Within a gesture the following edits join this entry; outside one the flag stays set, so
        // each edit is undone by itself.
        newEntryPending = !gestureOpen;
    }

    bool EditHistory::record (const juce::String& name, Entry entry)
    {
        if (applying)
            return false;

        // A program with equal bytes still counts as changed when its bank or number differs.
        // Parts that changed nothing are dropped, so no undo step is without effect.
        if (entry.hasProgram && entry.programBefore.record == entry.programAfter.record &&
            entry.programBefore.bank == entry.programAfter.bank &&
            entry.programBefore.program == entry.programAfter.program)
            entry.hasProgram = false;

        entry.slots.erase (std::remove_if (entry.slots.begin(), entry.slots.end(),
                                           [] (const SlotChange& s) { return s.before == s.after; }),
                           entry.slots.end());

        if (!entry.hasProgram && entry.slots.empty() && entry.params.empty() && entry.library == nullptr)
            return false;

        comparing = false;
        // A program replacement or a slot change is an entry of its own, and
        // so is whatever the same gesture does after it.
        auto action = std::make_unique<EntryAction> (*this, std::move (entry), name, true);
        auto* kept = action.get();
        perform (std::move (action), name, true);
        newEntryPending = true;
        // kept is compared as an address and not followed: if the entry was too large, perform has
        // deleted it and lastKept is null.
        return lastKept == kept;
    }

    void EditHistory::perform (std::unique_ptr<EntryAction> action, const juce::String& name, bool startsEntry)
    {
        // Whatever comes after a program choice keeps its awaited answer out of it.
        answerTarget = nullptr;
        lastKept = nullptr;
        const int size = action->getSizeInUnits();

        if (size > maxBytes)
        {
            // Older entries would be undone across a change the history does not hold.
            clear();
            message = name + " cannot be undone";
            return;
        }

        // Joining needs an entry this gesture has already started. The manager reports 0 actions
        // after beginNewTransaction or an undo, so an older entry is not extended by mistake.
        if (!startsEntry && !undoSizes.empty() && undoManager.getNumActionsInCurrentTransaction() > 0)
        {
            const int before = undoManager.getNumberOfUnitsTakenUpByStoredCommands();
            undoManager.perform (action.release());
            // Measured instead of taken from size, because a joined edit replaces the last action:
            // a new value for a parameter the entry already holds adds 0.
            const int grown = undoManager.getNumberOfUnitsTakenUpByStoredCommands() - before;
            undoSizes.back() += grown;
            undoBytes += grown;
            return;
        }

        // The manager's unit bound drops the oldest transactions while it is
        // exceeded and more than its minimum remain: with a bound of one unit
        // and the minimum set to what may stay, it drops exactly the entries
        // that the count and byte bounds take.
        int dropped = 0;
        while (!undoSizes.empty() &&
               ((int) undoSizes.size() + 1 > maxEntries || undoBytes + size > (juce::int64) maxBytes))
        {
            undoBytes -= undoSizes.front();
            undoSizes.pop_front();
            ++dropped;
        }

        // With 5 entries held and 2 to drop, 3 stay and the minimum becomes 4: the manager reaches
        // 6 with the new one and deletes the oldest 2 during perform.
        if (dropped > 0)
            undoManager.setMaxNumberOfStoredUnits (1, (int) undoSizes.size() + 1);

        undoManager.beginNewTransaction (name);
        lastKept = action.get();
        undoManager.perform (action.release());
        // Lifts the bound again, or later entries and joins would be trimmed without the size
        // lists being told.
        undoManager.setMaxNumberOfStoredUnits (INT_MAX, 1);

        // The manager gives up its redo side when a new action is performed, so the mirrored sizes
        // go too. Its unit total below then covers the undo side alone.
        redoSizes.clear();
        redoBytes = 0;
        const int units = undoManager.getNumberOfUnitsTakenUpByStoredCommands();
        // What the manager holds now is the kept entries plus the new one.
        undoSizes.push_back ((int) (units - undoBytes));
        undoBytes = units;
    }

    // Swaps the edit buffer between the edited program and the record stored in its slot, as an
    // undoable entry. The edited record waits in comparedEdit. A new edit, undo, redo or clear
    // resets comparing, so the next toggle shows the stored side and does not bring back an
    // outdated edit.
    bool EditHistory::toggleCompare()
    {
        const auto current = currentProgram();
        const auto stored = slotRecord (current.bank, current.program);
        if (stored.isEmpty())
            return false;

        const bool on = !comparing;
        const auto shown = on ? stored : comparedEdit;
        if (on)
            comparedEdit = current.record;

        Entry entry;
        entry.hasProgram = true;
        entry.programBefore = current;
        entry.programAfter = {shown, current.bank, current.program};
        const auto name = juce::String (on ? "Compare " : "Back from ") + slotName (current.bank, current.program);
        {
            // The flag must be down again before record is called, which refuses entries while
            // applying is set; hence the inner block.
            const juce::ScopedValueSetter<bool> setter (applying, true);
            applyProgram (entry.programAfter, true);
        }
        record (name, std::move (entry));
        // Set after record, which clears it. When edit and slot are equal no entry is made, yet
        // the toggle still counts.
        comparing = on;
        return true;
    }

    void EditHistory::expectProgram (const juce::String& verb, double nowMs)
    {
        expectedVerb = verb;
        expectedUntilMs = nowMs + answerWaitMs;
    }

    // Uses up the verb, so one request covers one answer. The returned object holds the program as
    // it was before; the caller keeps it until the answer is in place, and its destructor records
    // the entry. A late or unasked answer gives null.
    std::unique_ptr<ProgramReplacement> EditHistory::answerArriving (double nowMs)
    {
        if (expectedVerb.isEmpty() || nowMs > expectedUntilMs)
            return {};
        // A Recv asked last: the answer is its entry, not a program choice's.
        answerTarget = nullptr;
        auto entry = std::make_unique<ProgramReplacement> (*this, expectedVerb);
        expectedVerb.clear();
        return entry;
    }

    // Marks the innermost open ProgramReplacement, so it has to be called while one is alive. Its
    // destructor reads the mark and makes the entry the one foldAnswer may amend.
    void EditHistory::answerWillShowSelection (double nowMs)
    {
        if (openReplacement == nullptr || applying)
            return;
        openReplacement->awaitsAnswer = true;
        answerUntilMs = nowMs + answerWaitMs;
    }

    void EditHistory::foldAnswer (double nowMs)
    {
        // Taken out at once, so at most one answer is folded, and a late one uses up the chance.
        // perform, undo and redo clear answerTarget, so a target found here is still the newest
        // entry and the renamed transaction is its own.
        auto* target = std::exchange (answerTarget, nullptr);
        if (target == nullptr || nowMs > answerUntilMs || !canUndo())
            return;

        // The answer is what the choice showed: redo brings that back, and
        // the menu names it.
        const auto shown = currentProgram();
        target->setProgramAfter (shown);
        undoManager.setCurrentTransactionName (programEntryName (answerVerb, shown.record));
    }

    //==============================================================================
    EditHistory::ProgramState EditHistory::currentProgram() const
    {
        return {hub.programBank->Patch_Get(), hub.currentBank, hub.currentProgram};
    }

    ByteArray EditHistory::slotRecord (int bank, int program) const
    {
        // An empty array means there is no such slot; toggleCompare and the ProgramReplacement
        // destructor rely on that.
        if (!isBankSlot (bank, program) || !juce::isPositiveAndBelow (bank, hub.banks.size()))
            return {};
        const juce::ScopedLock sl (hub.lock);
        return hub.banks[bank]->GetData (program);
    }

    juce::String EditHistory::undoText() const
    {
        return canUndo() ? "Undo " + undoManager.getUndoDescription() : juce::String ("Undo");
    }

    juce::String EditHistory::redoText() const
    {
        return canRedo() ? "Redo " + undoManager.getRedoDescription() : juce::String ("Redo");
    }

    bool EditHistory::undo()
    {
        if (!canUndo() || applying)
            return false;

        // The rest of a gesture still in progress must not join the entry that comes to the top
        // now.
        gestureOpen = false;
        comparing = false;
        answerTarget = nullptr;
        // Sizes move from the back of undoSizes to the front of redoSizes, so redo takes the last
        // undone entry first. Undoing twice from 10, 20, 30 leaves 10, with 20, 30 to redo. An
        // entry that apply skipped moves as well.
        const auto size = undoSizes.back();
        undoManager.undo();
        undoSizes.pop_back();
        undoBytes -= size;
        redoSizes.push_front (size);
        redoBytes += size;
        newEntryPending = true;
        return true;
    }

    bool EditHistory::redo()
    {
        if (!canRedo() || applying)
            return false;

        gestureOpen = false;
        comparing = false;
        answerTarget = nullptr;
        const auto size = redoSizes.front();
        undoManager.redo();
        redoSizes.pop_front();
        redoBytes -= size;
        undoSizes.push_back (size);
        undoBytes += size;
        newEntryPending = true;
        return true;
    }

    // The manager and the size lists must be emptied together, as the sums decide what perform
    // drops. A message not yet taken stays.
    void EditHistory::clear()
    {
        comparing = false;
        undoManager.clearUndoHistory();
        undoSizes.clear();
        redoSizes.clear();
        undoBytes = redoBytes = 0;
        newEntryPending = true;
    }

    juce::String EditHistory::takeMessage()
    {
        auto text = message;
        message.clear();
        return text;
    }

    //==============================================================================
    juce::String EditHistory::parameterEntryName (int index)
    {
        auto name = ParamTable::parameterName (index);
        return name.isNotEmpty() ? name : ParamTable::hostParameterName (index);
    }

    juce::String EditHistory::programEntryName (const juce::String& verb, const ByteArray& record)
    {
        return verb + " '" + Qor_Program::nameFromBytes (record, RecordIndex::nameStart).trim() + "'";
    }

    // Bank 0 with program 4 gives A:005, bank 1 with program 127 gives B:128.
    juce::String EditHistory::slotName (int bank, int program)
    {
        return juce::String::charToString ((juce::juce_wchar) ('A' + bank)) + ":" +
               juce::String (program + 1).paddedLeft ('0', 3);
    }

    //==============================================================================
    void EditHistory::apply (const Entry& entry, bool toAfter, const juce::String& name)
    {
        if (entry.library != nullptr)
        {
            applyLibrary (*entry.library, toAfter, name);
            return;
        }

        // A slot that holds something else by now (a bank replaced in a way
        // the history does not hold) is never written over.
        if (!entry.slots.empty() && !slotsMatch (entry.slots, toAfter))
        {
            message = (toAfter ? "Redo " : "Undo ") + name + " skipped: the slot has changed since";
            return;
        }

        const juce::ScopedValueSetter<bool> setter (applying, true);

        if (!entry.slots.empty())
            applySlots (entry.slots, toAfter, entry.slotsInSynth);
        if (entry.hasProgram)
            applyProgram (toAfter ? entry.programAfter : entry.programBefore);
        if (!entry.params.empty())
            applyParameters (entry.params, toAfter);
    }

    void EditHistory::applyParameters (const std::vector<ParamChange>& changes, bool toAfter)
    {
        std::vector<int> indices;
        indices.reserve (changes.size());
        for (const auto& change : changes)
        {
            // Each value is written before anything is sent, because sendParameters reads the
            // values back from the hub, perhaps as one dump of the whole patch.
            hub.Program_Param_Set (change.index, toAfter ? change.after : change.before);
            indices.push_back (change.index);
        }

        sendParameters (indices);

        if ((int) indices.size() > mostSingleUpdates)
            hub.Internal_UpdInt (UpdateCode::wholeProgram);
        else
            for (auto index : indices)
                hub.Internal_UpdInt (UpdateCode::parameterChange (index, hub.Program_Param_Get (index)));

        if (onParametersRestored != nullptr)
            onParametersRestored (indices);
    }

    void EditHistory::applyProgram (const ProgramState& state, bool wholeDump)
    {
        // The differences are collected before the hub is given the new record; afterwards there
        // would be nothing to compare with. The caller has to hold the applying flag.
        const auto current = hub.programBank->Patch_Get();
        std::vector<int> changed;
        for (int index = 0; index < recordSize; ++index)
            if (current[index] != state.record[index])
                changed.push_back (index);

        if (isBankSlot (state.bank, state.program))
        {
            hub.currentBank = state.bank;
            hub.currentProgram = state.program;
        }
        hub.SEND_PROGRAM (true, false, state.bank, state.program, state.record, true, true, true);
        if (wholeDump)
            hub.SendRecord (state.record, false, 0, 0);
        else
            sendParameters (changed);

        if (onParametersRestored != nullptr && !changed.empty())
            onParametersRestored (changed);
    }

    //==============================================================================
    void EditHistory::attachLibrary (Lib_Prog_Obj& store, std::function<void (int)> onChanged)
    {
        // A new store is a new state unless it holds exactly what the last
        // one left (the library file written at closing, read back unchanged).
        if (libraryEntries == 0 || libraryFingerprint (store) != libraryLeft)
            libraryRevision = ++lastLibraryRevision;

        libraryStore = &store;
        libraryChanged = std::move (onChanged);
    }

    void EditHistory::detachLibrary (const Lib_Prog_Obj& store)
    {
        if (libraryStore != &store)
            return;

        // Entries outlive the store, and the fingerprint tells attachLibrary whether a reopened
        // store still fits them. With no library entries the walk is saved, and attachLibrary does
        // not look at the value.
        libraryLeft = libraryEntries > 0 ? libraryFingerprint (store) : 0;
        libraryStore = nullptr;
        libraryChanged = nullptr;
    }

    std::uint64_t EditHistory::libraryFingerprint (const Lib_Prog_Obj& store) const
    {
        // The count seeds the hash and each run is mixed in before a multiplication, so the order
        // of the runs matters and so does how the bytes are split into them. std::hash may differ
        // between program starts, so the value is good for comparing within one session.
        std::uint64_t hash = (std::uint64_t) store.getCount();
        store.forEachRun (
            [&hash] (const unsigned char* bytes, size_t numBytes)
            {
                const auto h =
                    std::hash<std::string_view>() (std::string_view (reinterpret_cast<const char*> (bytes), numBytes));
                hash = (hash ^ (std::uint64_t) h) * 0x100000001b3ull;
            });
        return hash;
    }

    bool EditHistory::canKeepLibraryChange (juce::int64 numRecords) noexcept
    {
        // Mirrors getSizeInUnits for a library entry, with 256 bytes where the name is counted.
        // The 64-bit sum keeps a large count from overflowing an int. For 1000 records the record
        // bytes alone are 400000.
        return numRecords * recordSize + (juce::int64) sizeof (EntryAction) + (juce::int64) sizeof (Entry) +
                   (juce::int64) sizeof (LibraryChange) + 256 <=
               (juce::int64) maxBytes;
    }

    // Call before the store is changed, and pass the result to recordLibraryChange afterwards. The
    // number of inserted records is not known yet, so the bound is tested on the removed ones
    // alone. A null result later makes recordLibraryChange clear the history.
    std::unique_ptr<EditHistory::LibraryChange> EditHistory::beginLibraryChange (int first, int numRemoved)
    {
        if (libraryStore == nullptr || applying || !canKeepLibraryChange (numRemoved))
            return {};

        auto change = std::make_unique<LibraryChange>();
        change->first = first;
        change->countBefore = libraryStore->getCount();
        change->removed = libraryStore->copyRecords (first, numRemoved);
        change->revisionBefore = libraryRevision;
        return change;
    }

    void EditHistory::recordLibraryChange (const juce::String& name, std::unique_ptr<LibraryChange> change,
                                           int numInserted)
    {
        if (applying || libraryStore == nullptr)
            return;

        // The store is in a new state either way: entries made before
        // apply to the state recorded here or to none.
        libraryRevision = ++lastLibraryRevision;

        if (change == nullptr || !canKeepLibraryChange ((juce::int64) change->numRemoved() + numInserted))
        {
            clear();
            message = name + " cannot be undone";
            return;
        }

        change->inserted = libraryStore->copyRecords (change->first, numInserted);
        change->revisionAfter = libraryRevision;
        if (change->removed == change->inserted)
            return;

        Entry entry;
        entry.library = std::move (change);
        record (name, std::move (entry));
    }

    bool EditHistory::applyLibrary (const LibraryChange& change, bool toAfter, const juce::String& name)
    {
        const auto skipped = (toAfter ? "Redo " : "Undo ") + name + " skipped: ";
        // The callback may open and attach the library, which is why the pointer is tested again
        // after it.
        if (libraryStore == nullptr && onLibraryWanted != nullptr)
            onLibraryWanted();
        if (libraryStore == nullptr)
        {
            message = skipped + "the library is not open";
            return false;
        }

        // The store must hold exactly the side the entry left: its state, its
        // size and the records in the changed place.
        const auto& held = toAfter ? change.removed : change.inserted;
        const auto& wanted = toAfter ? change.inserted : change.removed;
        // With 100 records before, 3 removed and 5 inserted, undo expects 102 and redo expects
        // 100.
        const int heldCount =
            toAfter ? change.countBefore : change.countBefore - change.numRemoved() + change.numInserted();

        if (libraryRevision != (toAfter ? change.revisionBefore : change.revisionAfter) ||
            libraryStore->getCount() != heldCount || !libraryStore->holdsRecords (change.first, held))
        {
            message = skipped + "the library has changed since";
            return false;
        }

        const juce::ScopedValueSetter<bool> setter (applying, true);
        libraryStore->splice (change.first, (int) (held.getSize() / recordSize), wanted);
        // The entry's own number comes back, so its neighbours still match: for changes 4 to 5 and
        // 5 to 6, undoing the second leaves 5, which undoing the first requires.
        // lastLibraryRevision is not lowered, so the next change gets 7 and cannot be taken for
        // the abandoned 6.
        libraryRevision = toAfter ? change.revisionAfter : change.revisionBefore;

        if (libraryChanged != nullptr)
            libraryChanged (change.first);
        return true;
    }

    // Redo needs the slots to hold their before side, undo their after side. One slot that differs
    // fails the whole entry, so a bank is not restored in part.
    bool EditHistory::slotsMatch (const std::vector<SlotChange>& slots, bool holdingBefore) const
    {
        for (const auto& slot : slots)
            if (slotRecord (slot.bank, slot.program) != (holdingBefore ? slot.before : slot.after))
                return false;
        return true;
    }

    void EditHistory::applySlots (const std::vector<SlotChange>& slots, bool toAfter, bool inSynth)
    {
        for (const auto& slot : slots)
        {
            const auto& record = toAfter ? slot.after : slot.before;
            hub.SEND_PROGRAM (true, true, slot.bank, slot.program, record, true, true, false);
            if (inSynth)
                hub.SendRecord (record, true, slot.bank, slot.program);
        }
    }

    int EditHistory::sendParameters (const std::vector<int>& indices)
    {
        if (indices.empty())
            return 0;

        // At 12 bytes each, 10 parameters take 120 bytes; above the limit their messages would be
        // longer than one dump.
        if ((int) indices.size() > mostParametersAsNrpn)
            return hub.SendRecord (hub.programBank->Patch_Get(), false, 0, 0);

        for (auto index : indices)
            if (const auto nrpn = hub.nrpnOfIndex (index); nrpn >= 0)
                hub.SEND_NRPN (nrpn, hub.Program_Param_Get (index), true, false);
        return (int) indices.size() * nrpnBytes;
    }

    //==============================================================================
    ProgramReplacement::ProgramReplacement (EditHistory& historyToUse, const juce::String& verbToUse)
        : history (historyToUse), outer (history.openReplacement), verb (verbToUse), before (history.currentProgram())
    {
        // Replacements nest like a stack: outer remembers the previous one and the destructor puts
        // it back, so they must be destroyed in reverse order of their making.
        history.openReplacement = this;
    }

    void ProgramReplacement::addSlot (int bank, int program, bool inSynth)
    {
        // The before side is read now, so a slot has to be added before it is written. The after
        // side stays empty until the destructor fills it.
        slots.push_back ({bank, program, history.slotRecord (bank, program), {}});
        slotsInSynth = slotsInSynth || inSynth;
    }

    void ProgramReplacement::addBank (int bank, bool inSynth)
    {
        for (int program = 0; program < programsPerBank; ++program)
            addSlot (bank, program, inSynth);
    }

    // Reads the after sides and records the entry, so the change must be finished when this object
    // dies. If nothing differs, record keeps no entry.
    ProgramReplacement::~ProgramReplacement()
    {
        EditHistory::Entry entry;
        entry.hasProgram = programTracked;
        entry.programBefore = before;
        entry.programAfter = history.currentProgram();
        entry.slotsInSynth = slotsInSynth;

        for (auto& slot : slots)
        {
            if (slot.before.isEmpty())
                continue; // no such slot
            slot.after = history.slotRecord (slot.bank, slot.program);
            entry.slots.push_back (std::move (slot));
        }

        history.openReplacement = outer;
        const auto entryName =
            name.isNotEmpty() ? name : EditHistory::programEntryName (verb, entry.programAfter.record);
        // foldAnswer builds the title anew from answerVerb, which would overwrite a name given
        // explicitly, so only an entry named from its verb can await an answer. record has just
        // set lastKept to this entry.
        if (history.record (entryName, std::move (entry)) && awaitsAnswer && name.isEmpty())
        {
            history.answerTarget = history.lastKept;
            history.answerVerb = verb;
        }
    }
} // namespace korvane
