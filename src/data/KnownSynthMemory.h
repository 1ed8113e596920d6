#pragma once

#include "ByteArray.h"

#include <vector>

namespace korvane
{
    class Bank_Program;

    /** What the editor knows the synthesizer holds in its program memory:
        the record of each slot that was received from it or sent into it in
        this session, nothing for the others. A bank copy matches the
        synthesizer when every one of its slots is known and equal to it,
        whatever path changed the copy since (a file, a paste, an edit).
        Message thread only. */
    class KnownSynthMemory
    {
    public:
        /** The synthesizer holds record in bank / program (a dump came from
            it, or went into its memory). Other banks and slots are ignored. */
        void remember (int bank, int program, const ByteArray& record);
        /** Nothing is known any more (another port, another synthesizer). */
        void forget();
        /** Whether the copy of bank holds what the synthesizer holds, slot for slot. */
        bool matches (int bank, const Bank_Program& copy) const;

        static constexpr int numBanks = 2;

    private:
        /** Per bank, per slot; an empty record is a slot not known. */
        std::vector<ByteArray> slots = std::vector<ByteArray> ((size_t) (numBanks * programsPerBank));
    };
} // namespace korvane
