#pragma once

#include "PacedParameterSender.h"
#include "data/ProgramExplorer.h"

#include <array>
#include <functional>

namespace korvane
{
    class MidiCntrState;
    class Lib_Prog_Obj;

    /** What the Explore window does to the program being edited: mutate it,
        morph it between two programs, audition variations of it and keep one.
        Every result reaches the program, the synthesizer, the controls (update
        codes) and the host (one gesture) and is one entry of the edit history,
        as an edit on the screen is. Message thread only. */
    class ExploreSession
    {
    public:
        /** Where a morph end comes from. The record is read when the morph
            starts: a bank slot as it is then, the current program as it was
            when chosen, a library program only while the library holds it. */
        struct Source
        {
            enum class Kind
            {
                current,
                bankSlot,
                library
            };
            Kind kind = Kind::current;
            int bank = 0, program = 0;
            ByteArray record;
            juce::String label;
        };

        ExploreSession (MidiCntrState& hub, juce::int64 seed, bool senderDrivenByTimer = true);
        ~ExploreSession();

        ProgramExplorer& explorer() noexcept { return programExplorer; }
        PacedParameterSender& sender() noexcept { return pacedSender; }

        /** The library store while the library is open (null when it is not). */
        std::function<const Lib_Prog_Obj*()> libraryStore;

        //==============================================================================
        /** Mutates the shown layer (or both) by amountPercent; one entry
            "Mutate 30 %". False when nothing changed (everything locked). */
        bool mutate (int amountPercent, bool bothLayers);
        static juce::String mutateEntryName (int amountPercent);

        //==============================================================================
        static Source currentSource (const ByteArray& record);
        static Source bankSource (int bank, int program, const ByteArray& record);
        static Source librarySource (int index, const ByteArray& record);
        /** side 0 is A, 1 is B. */
        void setSource (int side, Source source);
        const Source& getSource (int side) const noexcept { return sources[(size_t) (side != 0)]; }

        /** The slider was taken: reads both ends (a gone library program
            falls back to the current program, and message() says so). */
        void beginMorph();
        /** The program at position 0..1 between A and B; what changed goes
            to the synthesizer paced to the wire. */
        void morphTo (float position);
        /** The slider was let go: the morph is one entry "Morph". */
        void endMorph();
        bool isMorphing() const noexcept { return morphing; }

        //==============================================================================
        /** Eight children of the current program, mutated by amountPercent. */
        void makeVariations (int amountPercent, bool bothLayers);
        /** Eight children of the marked child (two marked: of a blend of both),
            or of the current program when none is marked; the marks go. */
        void breed (int amountPercent, bool bothLayers);
        /** Sends child i to the synthesizer's edit buffer to be played. */
        void audition (int child);
        /** Makes child i the program being edited: one entry "Keep Variation 3". */
        bool keep (int child);
        void setMarked (int child, bool marked);
        bool isMarked (int child) const noexcept;
        int numMarked() const noexcept;
        const std::vector<ByteArray>& getChildren() const noexcept { return children; }
        int getAuditioned() const noexcept { return auditioned; }

        /** What to tell the musician; empty once taken. */
        juce::String takeMessage();

    private:
        int shownLayer (bool bothLayers) const noexcept;
        ByteArray currentRecord() const;
        /** Makes record the program being edited: one entry named name. */
        bool apply (const juce::String& name, const ByteArray& record);
        /** The synthesizer plays a child that was not kept: give it the program back. */
        void endAudition();
        ByteArray resolve (int side);

        MidiCntrState& hub;
        ProgramExplorer programExplorer;
        PacedParameterSender pacedSender;

        std::array<Source, 2> sources;
        std::array<ByteArray, 2> morphEnds;
        ByteArray morphStart;
        bool morphing = false;

        std::vector<ByteArray> children;
        std::array<bool, ProgramExplorer::numVariations> marks{};
        int auditioned = -1;
        juce::String message;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExploreSession)
    };
} // namespace korvane
