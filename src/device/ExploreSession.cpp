/*
 * Turns exploring into edits of the current program by comparing whole records byte by byte and
 * handing the differences to the edit history. Mutating and keeping a variation go through one
 * apply step, while a morph writes the program live on each slider move and becomes an entry only
 * when it ends. Auditioning sends a child to the synthesizer without touching the program, so the
 * two differ until endAudition() sends the program again or keep() adopts the child. Variations,
 * mutations and the start of a morph therefore end an audition first.
 */
#include "ExploreSession.h"

#include "EditHistory.h"
#include "MidiCntrState.h"
#include "UpdateCodes.h"
#include "data/QorProgBank.h"

#include <algorithm>
#include "library/Lib_Prog_Obj.h"

namespace korvane
{
    namespace
    {
        // Tells whether a byte is the category or part of the name. Callers follow a change of
        // these with the wholeProgram update code.
        bool namesTheProgram (int index) noexcept
        {
            return index == RecordIndex::category ||
                   (index >= RecordIndex::nameStart && index < RecordIndex::nameStart + RecordIndex::nameLength);
        }

        // Clamps before dividing: 30 gives 0.3, 130 gives 1.0 and a negative amount 0.
        float fraction (int percent) noexcept
        {
            return (float) juce::jlimit (0, 100, percent) / 100.0f;
        }
    } // namespace

    ExploreSession::ExploreSession (MidiCntrState& hubToUse, juce::int64 seed, bool senderDrivenByTimer)
        : hub (hubToUse), programExplorer (seed), pacedSender (hubToUse, senderDrivenByTimer)
    {
        // Both ends start as the current program, so a morph has valid records even before
        // setSource() is called.
        sources[0] = sources[1] = currentSource (currentRecord());
    }

    ExploreSession::~ExploreSession()
    {
        // An open morph is closed first so that its changes still become an entry.
        if (morphing)
            endMorph();
        // What still waits for the wire goes at once, as one dump.
        if (!pacedSender.isIdle() && auditioned < 0)
            hub.SendRecord (currentRecord(), false, 0, 0);
        // Does nothing unless a child is being auditioned. In that case it sends the same full
        // dump, which is why the step above leaves it out.
        endAudition();
    }

    ByteArray ExploreSession::currentRecord() const
    {
        return hub.programBank->Patch_Get();
    }

    int ExploreSession::shownLayer (bool bothLayers) const noexcept
    {
        // Without bothLayers, an offset of layerSize or more means layer 1, a smaller one layer 0.
        return bothLayers ? ProgramExplorer::bothLayers : (hub.layerOffset >= layerSize ? 1 : 0);
    }

    bool ExploreSession::apply (const juce::String& name, const ByteArray& record)
    {
        const auto current = currentRecord();
        EditHistory::Entry entry;
        bool renamed = false;
        for (int index = 0; index < recordSize; ++index)
            if (current[index] != record[index])
            {
                // Only differing bytes enter the entry: byte 40 going from 10 to 25 is kept as
                // {40, 10, 25}. Undo thus leaves the other bytes alone.
                entry.params.push_back ({index, current[index], record[index]});
                renamed = renamed || namesTheProgram (index);
            }

        if (entry.params.empty())
            return false;

        // The road an undo takes: program, synthesizer, controls, and the
        // host in one gesture; then the entry, already done.
        auto& history = hub.history();
        history.apply (entry, true, name);
        if (renamed)
            hub.Internal_UpdInt (UpdateCode::wholeProgram);
        // Recorded last because the entry is moved away here; apply() above still needed it.
        history.record (name, std::move (entry));
        return true;
    }

    void ExploreSession::endAudition()
    {
        if (auditioned < 0)
            return;
        // Cleared so that a second call sends nothing.
        auditioned = -1;
        hub.SendRecord (currentRecord(), false, 0, 0);
    }

    //==============================================================================
    juce::String ExploreSession::mutateEntryName (int amountPercent)
    {
        // Clamped like fraction(), so the menu shows the amount really used: 130 reads "Mutate 100
        // %".
        return "Mutate " + juce::String (juce::jlimit (0, 100, amountPercent)) + " %";
    }

    bool ExploreSession::mutate (int amountPercent, bool bothLayers)
    {
        endAudition();
        const auto result = programExplorer.mutate (currentRecord(), fraction (amountPercent), shownLayer (bothLayers));
        if (apply (mutateEntryName (amountPercent), result))
            return true;

        message = "Nothing to change: every section is locked";
        return false;
    }

    //==============================================================================
    ExploreSession::Source ExploreSession::currentSource (const ByteArray& record)
    {
        return {Source::Kind::current, 0, 0, record, "Current program"};
    }

    ExploreSession::Source ExploreSession::bankSource (int bank, int program, const ByteArray& record)
    {
        return {Source::Kind::bankSlot, bank, program, record, EditHistory::slotName (bank, program)};
    }

    ExploreSession::Source ExploreSession::librarySource (int index, const ByteArray& record)
    {
        // The index is zero-based and the label one-based: index 4 reads "Library 5".
        return {Source::Kind::library, 0, index, record, "Library " + juce::String (index + 1)};
    }

    void ExploreSession::setSource (int side, Source source)
    {
        // Any non-zero side means B. A morph under way is unaffected, since it works on the ends
        // read when it began.
        sources[(size_t) (side != 0)] = std::move (source);
    }

    ByteArray ExploreSession::resolve (int side)
    {
        // Indexes directly, unlike setSource(), so side must be 0 or 1.
        auto& source = sources[(size_t) side];
        const auto sideName = juce::String (side == 0 ? "A" : "B");

        switch (source.kind)
        {
        case Source::Kind::bankSlot:
            // The size check turns away the empty record that a slot which does not exist gives.
            if (auto record = hub.history().slotRecord (source.bank, source.program); record.size() == recordSize)
                return record;
            break;

        case Source::Kind::library:
        {
            const auto* store = libraryStore != nullptr ? libraryStore() : nullptr;
            // Looks for the record's bytes, not its index, so a program that moved within the
            // library still counts as present.
            if (store != nullptr && source.record.size() == recordSize &&
                store->indexOfRecord (source.record.getRawDataPointer(), (size_t) recordSize) >= 0)
                return source.record;
            break;
        }

        case Source::Kind::current:
            if (source.record.size() == recordSize)
                return source.record;
            break;
        }

        message = sideName + ": " + source.label + " is gone; the current program stands in";
        // Replaces the stored source too, so later morphs keep using this record until setSource()
        // chooses another.
        source = currentSource (currentRecord());
        return source.record;
    }

    void ExploreSession::beginMorph()
    {
        if (morphing)
            return;
        endAudition();
        morphEnds[0] = resolve (0);
        morphEnds[1] = resolve (1);
        // The baseline that endMorph() compares with, so it must be read before morphTo() changes
        // anything.
        morphStart = currentRecord();
        pacedSender.startFrom (morphStart);
        morphing = true;
    }

    void ExploreSession::morphTo (float position)
    {
        if (!morphing)
            beginMorph();

        // Computed from the fixed ends and start, never from the previous position, so moving the
        // slider back and forth does not pile up changes.
        const auto result =
            ProgramExplorer::morph (morphEnds[0], morphEnds[1], position, morphStart, programExplorer.locks);
        bool renamed = false;
        for (int index = 0; index < recordSize; ++index)
        {
            const int value = result[index];
            // Skipping equal values keeps unchanged bytes off the wire and spares the controls
            // needless updates.
            if (hub.Program_Param_Get (index) == value)
                continue;
            hub.Program_Param_Set (index, value);
            hub.Internal_UpdInt (UpdateCode::parameterChange (index, value));
            pacedSender.mark (index);
            renamed = renamed || namesTheProgram (index);
        }
        if (renamed)
            hub.Internal_UpdInt (UpdateCode::wholeProgram);
    }

    void ExploreSession::endMorph()
    {
        if (!morphing)
            return;
        morphing = false;

        const auto now = currentRecord();
        EditHistory::Entry entry;
        std::vector<int> changed;
        for (int index = 0; index < recordSize; ++index)
            if (morphStart[index] != now[index])
            {
                entry.params.push_back ({index, morphStart[index], now[index]});
                changed.push_back (index);
            }

        // Compares only start and finish, so a slider brought back to where nothing differs leaves
        // no entry.
        if (changed.empty())
            return;

        auto& history = hub.history();
        // The program already holds these values, so history.apply() is not used; only the host
        // still has to be told. The callback may be unset, and calling an empty std::function
        // would throw.
        if (history.onParametersRestored != nullptr)
            history.onParametersRestored (changed);
        history.record ("Morph", std::move (entry));
    }

    //==============================================================================
    void ExploreSession::makeVariations (int amountPercent, bool bothLayers)
    {
        endAudition();
        children = programExplorer.variations (currentRecord(), fraction (amountPercent), shownLayer (bothLayers));
        marks.fill (false);
    }

    void ExploreSession::breed (int amountPercent, bool bothLayers)
    {
        std::vector<int> marked;
        for (int i = 0; i < (int) children.size(); ++i)
            if (marks[(size_t) i])
                marked.push_back (i);

        ByteArray parent;
        // Only the two lowest marked children count: with 1, 4 and 6 marked, 1 and 4 are blended.
        if (marked.size() >= 2)
            parent = programExplorer.blend (children[(size_t) marked[0]], children[(size_t) marked[1]]);
        else if (marked.size() == 1)
            parent = children[(size_t) marked[0]];
        else
            parent = currentRecord();

        endAudition();
        children = programExplorer.variations (parent, fraction (amountPercent), shownLayer (bothLayers));
        marks.fill (false);
    }

    void ExploreSession::audition (int child)
    {
        if (!juce::isPositiveAndBelow (child, (int) children.size()))
            return;
        // Remembered so that endAudition() knows the synthesizer must get the program back.
        auditioned = child;
        hub.SendRecord (children[(size_t) child], false, 0, 0);
    }

    bool ExploreSession::keep (int child)
    {
        if (!juce::isPositiveAndBelow (child, (int) children.size()))
            return false;
        // The synthesizer already plays the child that was auditioned.
        if (auditioned != child)
            endAudition();
        // Cleared without a dump, which would put the old program back in place of the child being
        // kept.
        auditioned = -1;
        return apply ("Keep Variation " + juce::String (child + 1), children[(size_t) child]);
    }

    void ExploreSession::setMarked (int child, bool marked)
    {
        if (juce::isPositiveAndBelow (child, ProgramExplorer::numVariations))
            marks[(size_t) child] = marked;
    }

    bool ExploreSession::isMarked (int child) const noexcept
    {
        return juce::isPositiveAndBelow (child, ProgramExplorer::numVariations) && marks[(size_t) child];
    }

    int ExploreSession::numMarked() const noexcept
    {
        return (int) std::count (marks.begin(), marks.end(), true);
    }

    juce::String ExploreSession::takeMessage()
    {
        auto text = message;
        message.clear();
        return text;
    }
} // namespace korvane
