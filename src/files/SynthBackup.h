#pragma once

#include "data/ByteArray.h"

#include <juce_core/juce_core.h>

namespace korvane
{
    /** Backups of the synthesizer: both banks as an all-data file (.k08),
        followed by a block of the global parameters, in a folder beside the
        settings; the newest keepLast are kept. */
    namespace SynthBackup
    {
        constexpr int keepLast = 20;
        /** Follows the all-data image, then the 100 global values. */
        constexpr const char* globalsMarker = "Korvane Globals >";
        constexpr int numGlobals = 100;

        juce::File folder();
        /** "Backup 2026-12-15 05.45.12.k08" for that moment. */
        juce::String fileNameFor (juce::Time time);
        /** The file image: the all-data file of the two banks, then the globals block. */
        ByteArray build (const ByteArray& bankA, const ByteArray& bankB, const juce::MemoryBlock& globals);
        /** Writes a new backup for now (a new name when one of that name
            exists), then deletes the oldest beyond keepLast. The file, or an
            invalid one when it could not be written. */
        juce::File write (const ByteArray& image, juce::Time time);
        /** The backups in the folder, oldest first. */
        juce::Array<juce::File> list();

        /** Reads the banks of a backup (or any all-data file). Empty text,
            or why the file cannot be restored; the banks are untouched then. */
        juce::String read (const juce::File& file, ByteArray& bankA, ByteArray& bankB);
    } // namespace SynthBackup
} // namespace korvane
