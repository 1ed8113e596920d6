#pragma once

#include <juce_core/juce_core.h>

namespace korvane
{
    /** What the preset bank page asks of the plug-in it belongs to: the
        processor's slot and preset-file operations, and a way to tell the host
        that its saved state is out of date. The processor implements it; the
        core can't see the processor itself. */
    class PresetBankHost
    {
    public:
        virtual ~PresetBankHost() = default;

        /** Makes slot (0..127) the current host program and reloads the current program from it. */
        virtual void setCurrentProgram (int slot) = 0;

        /** Writes the program blob of the current program (committing it to
            the current slot first) / the bank blob; false when the file could
            not be written. */
        virtual bool save_ProgramStateInformation (const juce::File& file) = 0;
        virtual bool save_BankStateInformation (const juce::File& file) = 0;
        /** Applies a preset file to the current slot and program; true when it was a program blob. */
        virtual bool load_ProgramStateInformation (const juce::File& file) = 0;
        /** Applies a preset bank file to the 128 slots; true when the file existed. */
        virtual bool load_BankStateInformation (const juce::File& file) = 0;

        /** The slots, the current program or the current slot changed outside
            the host's own calls: the host should offer to save. */
        virtual void presetBankChanged() = 0;
    };
} // namespace korvane
