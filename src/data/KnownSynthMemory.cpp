/*
 * Keeps one flat list of program records, indexed bank * programsPerBank + program, so that a
 * whole bank copy can be compared with what the synthesizer is known to hold.
 */
#include "KnownSynthMemory.h"
#include "QorProgBank.h"

namespace korvane
{
    void KnownSynthMemory::remember (int bank, int program, const ByteArray& record)
    {
        // A record of the wrong length is ignored too, so a slot is either empty or recordSize
        // bytes long.
        if (juce::isPositiveAndBelow (bank, numBanks) && juce::isPositiveAndBelow (program, programsPerBank) &&
            record.size() == recordSize)
            slots[(size_t) (bank * programsPerBank + program)] = record;
    }

    void KnownSynthMemory::forget()
    {
        for (auto& slot : slots)
            slot.clear();
    }

    bool KnownSynthMemory::matches (int bank, const Bank_Program& copy) const
    {
        if (!juce::isPositiveAndBelow (bank, numBanks))
            return false;

        for (int program = 0; program < programsPerBank; ++program)
        {
            const auto& known = slots[(size_t) (bank * programsPerBank + program)];
            if (known.isEmpty() || known != copy.GetData (program))
                return false;
        }
        return true;
    }
} // namespace korvane
