#pragma once

#include "data/ByteArray.h"

#include <juce_data_structures/juce_data_structures.h>

#include <deque>
#include <functional>
#include <vector>

namespace korvane
{
    class Lib_Prog_Obj;
    class MidiCntrState;
    class ProgramReplacement;

    /** The musician's edits as entries that can be taken back and done again:
        one entry per gesture (a knob drag from mouse-down to mouse-up, a
        program load, a write into a slot), named for the menu. An entry keeps
        the values before and after of exactly what it changed, so undoing it
        leaves alone what changed since elsewhere (a knob turned on the
        synthesizer). Undo and redo bring the synthesizer along.

        One per hub, so it outlives the editor window; not part of any saved
        state. Message thread only. */
    class EditHistory
    {
    public:
        /** At most this many entries and this many bytes; the oldest go first. */
        static constexpr int maxEntries = 10000;
        static constexpr int maxBytes = 64 * 1024 * 1024;

        struct ParamChange
        {
            int index, before, after;
        };

        /** The program being edited and the slot it is shown as. */
        struct ProgramState
        {
            ByteArray record;
            int bank = 0, program = 0;
        };

        /** One slot of a bank copy. */
        struct SlotChange
        {
            int bank, program;
            ByteArray before, after;
        };

        /** A change of the library store: the records from first on that it
            took out, and those it put in their place. The revisions tell the
            store's state before and after, so the entry is applied only to
            the store it was made on, holding what the entry left. */
        struct LibraryChange
        {
            int first = 0, countBefore = 0;
            juce::MemoryBlock removed, inserted;
            juce::int64 revisionBefore = 0, revisionAfter = 0;

            int numRemoved() const noexcept { return (int) (removed.getSize() / recordSize); }
            int numInserted() const noexcept { return (int) (inserted.getSize() / recordSize); }
        };

        /** What one entry changed. */
        struct Entry
        {
            std::vector<ParamChange> params;
            bool hasProgram = false;
            ProgramState programBefore, programAfter;
            std::vector<SlotChange> slots;
            /** Whether the slots are also in the synthesizer's memory (a write),
                so undo and redo send them there too. */
            bool slotsInSynth = false;
            std::shared_ptr<const LibraryChange> library;

            bool isParametersOnly() const noexcept { return !hasProgram && slots.empty() && library == nullptr; }
            int sizeInBytes() const noexcept;
        };

        explicit EditHistory (MidiCntrState& hub);
        ~EditHistory();

        //==============================================================================
        /** The editor's mouse went down / up: edits in between are one entry. */
        void beginGesture();
        void endGesture();
        bool isGestureOpen() const noexcept { return gestureOpen; }

        /** A parameter the musician changed; within an open gesture it joins
            the gesture's entry. Ignored while an undo or redo is applied. */
        void recordParameter (int index, int before, int after);
        /** Records a finished change (nothing when it changed nothing). An
            entry larger than the whole bound cannot be kept: the history is
            cleared, since its older entries would no longer fit what is
            there, and message() says so. True when the entry was kept. */
        bool record (const juce::String& name, Entry entry);

        /** A program was asked for (Recv): the edit-buffer dump that answers
            within answerWaitMs of nowMs is an entry named verb and the
            program's name. */
        void expectProgram (const juce::String& verb, double nowMs);
        /** The entry for a received edit-buffer dump, when it answers the
            request (null for a dump the synthesizer sent unasked). */
        std::unique_ptr<ProgramReplacement> answerArriving (double nowMs);
        static constexpr double answerWaitMs = 3000.0;

        /** The synthesizer was asked for its edit buffer because the program
            just chosen there may not be the bank copy's (the copy is not known
            to match its memory). The program replacement under way, if any,
            then takes the answer as what it shows: see foldAnswer. */
        void answerWillShowSelection (double nowMs);
        /** An edit-buffer dump was just shown: when it answers such a request
            within answerWaitMs, and the entry of that choice is still the last
            one, the entry's after side (and its name) become what is shown. */
        void foldAnswer (double nowMs);

        //==============================================================================
        /** COMPARE: shows (and sends as the edit buffer) the program stored in
            the slot the edited one came from, or the edited one again. Each
            switch is an entry, so the edited version stays reachable by undo;
            an edit while comparing goes on from what is shown and ends the
            comparison. Nothing stored changes. False when there is no slot. */
        bool toggleCompare();
        bool isComparing() const noexcept { return comparing; }

        /** The program being edited now, as a ProgramState. */
        ProgramState currentProgram() const;
        /** A bank slot's record now (empty for a slot that does not exist). */
        ByteArray slotRecord (int bank, int program) const;

        //==============================================================================
        /** The library window's store while the window exists. A store that
            holds what the last one held when it went (the library file read
            back) keeps its entries; any other store makes them stale.
            onChanged is told the first record an undo or redo changed. */
        void attachLibrary (Lib_Prog_Obj& store, std::function<void (int first)> onChanged);
        void detachLibrary (const Lib_Prog_Obj& store);
        /** Asked to attach the library's store when a library entry is undone
            or redone while none is attached (the editor opens the store
            without showing its window). */
        std::function<void()> onLibraryWanted;

        /** Whether a library change taking out and putting in this many
            records can be an entry within the bound. */
        static bool canKeepLibraryChange (juce::int64 numRecords) noexcept;
        /** Notes records [first, first + numRemoved) of the attached store
            before it changes; null when there is no store or the entry
            could not be kept. */
        std::unique_ptr<LibraryChange> beginLibraryChange (int first, int numRemoved);
        /** The store changed: numInserted records now stand at the change's
            first place. Records the entry, or, for a change that could not
            be kept (change null), clears the history, as the store it holds
            entries for is gone, and says so in message(). */
        void recordLibraryChange (const juce::String& name, std::unique_ptr<LibraryChange> change, int numInserted);

        //==============================================================================
        bool canUndo() const { return undoManager.canUndo(); }
        bool canRedo() const { return undoManager.canRedo(); }
        /** "Undo Cutoff", or "Undo" when there is nothing to undo. */
        juce::String undoText() const;
        juce::String redoText() const;
        bool undo();
        bool redo();
        void clear();

        /** Entries that can be undone, and the bytes all entries hold. */
        int numEntries() const noexcept { return (int) undoSizes.size(); }
        juce::int64 bytesStored() const noexcept { return undoBytes + redoBytes; }
        const juce::UndoManager& getUndoManager() const noexcept { return undoManager; }

        /** The last thing to tell the musician (an entry skipped, one that
            cannot be undone); empty once taken. */
        juce::String takeMessage();
        void setMessage (const juce::String& text) { message = text; }
        bool isApplying() const noexcept { return applying; }

        /** Told the parameters an undo or redo set (the processor shows them
            to the host inside one gesture). */
        std::function<void (const std::vector<int>& indices)> onParametersRestored;

        //==============================================================================
        /** The menu name of a parameter edit, a program replacement and a slot. */
        static juce::String parameterEntryName (int index);
        static juce::String programEntryName (const juce::String& verb, const ByteArray& record);
        static juce::String slotName (int bank, int program);

        /** Applies one side of an entry (EditHistory's actions call it). */
        void apply (const Entry& entry, bool toAfter, const juce::String& name);

    private:
        class EntryAction;
        void applyParameters (const std::vector<ParamChange>& changes, bool toAfter);
        void applyProgram (const ProgramState& state, bool wholeDump = false);
        /** Whether every slot holds its content before (holdingBefore) or after the entry. */
        bool slotsMatch (const std::vector<SlotChange>& slots, bool holdingBefore) const;
        void applySlots (const std::vector<SlotChange>& slots, bool toAfter, bool inSynth);
        /** Sends the listed parameters of the current program: as NRPN, or as
            the edit-buffer dump when that is fewer bytes. Returns the bytes. */
        int sendParameters (const std::vector<int>& indices);
        void perform (std::unique_ptr<EntryAction> action, const juce::String& name, bool startsEntry);
        /** Puts one side of a library change into the store; false (and
            message() says why) when the store does not hold the other side. */
        bool applyLibrary (const LibraryChange& change, bool toAfter, const juce::String& name);
        std::uint64_t libraryFingerprint (const Lib_Prog_Obj& store) const;

        MidiCntrState& hub;
        juce::UndoManager undoManager;
        // Each entry's size beside the manager's list, so the count and byte
        // bounds can be kept together (the manager bounds only its units).
        std::deque<int> undoSizes, redoSizes;
        juce::int64 undoBytes = 0, redoBytes = 0;
        bool gestureOpen = false, newEntryPending = true, applying = false;
        juce::String message;
        juce::String expectedVerb;
        bool comparing = false;
        ByteArray comparedEdit; // the edited program while the stored one is shown
        double expectedUntilMs = 0.0;

        // The entry of a program choice whose edit-buffer answer is awaited.
        EntryAction* lastKept = nullptr;
        EntryAction* answerTarget = nullptr;
        ProgramReplacement* openReplacement = nullptr;
        juce::String answerVerb;
        double answerUntilMs = 0.0;

        Lib_Prog_Obj* libraryStore = nullptr;
        std::function<void (int)> libraryChanged;
        // The attached store's state, and the last state number given out.
        juce::int64 libraryRevision = 0, lastLibraryRevision = 0;
        // What the store held when it went; compared only while entries for it remain.
        std::uint64_t libraryLeft = 0;
        int libraryEntries = 0;

        friend class ProgramReplacement;
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditHistory)
    };

    /** Records a change of the program being edited (a load, a paste, a
        program chosen) as one entry: it notes the program when made and,
        when it goes, records what the program became. */
    class ProgramReplacement
    {
    public:
        /** verb names the entry: "Load" gives "Load 'Velvet Horizon'". */
        ProgramReplacement (EditHistory& history, const juce::String& verb);
        ~ProgramReplacement();

        /** A slot of the bank copy changes as well (before is read now);
            inSynth: the synthesizer's memory holds it too (a write). */
        void addSlot (int bank, int program, bool inSynth);
        /** Every slot of a bank changes (a receive, a file load). */
        void addBank (int bank, bool inSynth);
        /** Names the entry exactly (instead of verb and program name). */
        void setName (const juce::String& fullName) { name = fullName; }
        /** Only the slots are the entry's: the program being edited may
            change meanwhile by other entries (a knob turned during a receive). */
        void slotsOnly() noexcept { programTracked = false; }

    private:
        friend class EditHistory;
        EditHistory& history;
        ProgramReplacement* outer;
        juce::String verb, name;
        EditHistory::ProgramState before;
        std::vector<EditHistory::SlotChange> slots;
        bool slotsInSynth = false, programTracked = true, awaitsAnswer = false;

        JUCE_DECLARE_NON_COPYABLE (ProgramReplacement)
    };
} // namespace korvane
