#pragma once

#include "QorProgBank.h"

#include <optional>

namespace korvane
{
    /** The bytes of the plug-in's saved state: the program blob (one record,
        also the ".fxp" file), the bank blob (the 128 preset slots, also the
        ".fxb" file) and the song-state trailer that follows the bank blob in
        what the host stores. Pure functions over bytes and a Bank_Program, so
        they run headless and under the fuzzer; the processor only adds the
        hub's side (current host program, update codes). */
    namespace StateBlobs
    {
        // Markers and the version text are stored one ASCII byte per
        // character, with no length and no terminator.
        inline constexpr char programMarker[] = "Korvane08PluginSettings";
        inline constexpr char bankMarker[] = "Korvane08PluginBank";
        inline constexpr char versionText[] = "Version100";

        constexpr int programMarkerSize = (int) sizeof (programMarker) - 1;
        constexpr int bankMarkerSize = (int) sizeof (bankMarker) - 1;
        constexpr int versionSize = (int) sizeof (versionText) - 1;

        constexpr int programRecordOffset = programMarkerSize + versionSize;
        constexpr int programBlobSize = programRecordOffset + recordSize;
        constexpr int bankRecordsOffset = bankMarkerSize + versionSize;
        constexpr int bankBlobSize = bankRecordsOffset + bankSize;

        static_assert (programBlobSize == 433 && bankBlobSize == 51229);

        /** The song-state trailer, written right after the bank blob:
            currentProgramMarker, the program blob of the program being
            edited, the current host program as a 32-bit little-endian int.
            Hosts whose wrappers only save and restore the whole state (VST3,
            LV2) would otherwise reopen a song with the current program lost;
            readers of the bank blob never look past its fixed size, so the
            trailer is invisible to them. */
        inline constexpr char currentProgramMarker[] = "KorvaneCurrentProgram";
        constexpr int currentProgramMarkerSize = (int) sizeof (currentProgramMarker) - 1;
        constexpr int trailerProgramOffset = bankBlobSize + currentProgramMarkerSize;
        constexpr int trailerHostProgramOffset = trailerProgramOffset + programBlobSize;
        constexpr int hostProgramFieldSize = 4;
        constexpr int songStateSize = trailerHostProgramOffset + hostProgramFieldSize;

        //==============================================================================
        /** Appends marker, version text and the record (cut or zero-padded to 400 bytes). */
        void appendProgramBlob (juce::MemoryBlock& dest, const ByteArray& record);
        /** Appends marker, version text and 128 slots from the bank's data;
            a slot the data doesn't fully hold is zero-padded. */
        void appendBankBlob (juce::MemoryBlock& dest, const ByteArray& slots);
        /** Appends the song-state trailer; dest must end with a bank blob that
            starts at its first byte. */
        void appendCurrentProgram (juce::MemoryBlock& dest, const ByteArray& record, int hostProgram);

        //==============================================================================
        /** At least the fixed size and the marker byte for byte; the version
            text is not compared and bytes beyond the fixed size are not read. */
        bool isProgramBlob (const void* data, size_t size);
        bool isBankBlob (const void* data, size_t size);

        /** The record of a program blob (400 bytes), or nothing. */
        std::optional<ByteArray> programRecordOf (const void* data, size_t size);

        /** What a valid trailer after a bank blob holds. */
        struct CurrentProgram
        {
            ByteArray record;
            int hostProgram = 0;
        };

        /** The trailer of a song state: present only when data starts with a
            bank blob and the trailer marker and a program blob follow it.
            Anything else: nothing. A host program number outside 0..127 (an
            old or damaged state) reads as slot 0, so the program itself is
            not lost and the next save writes a valid number. */
        std::optional<CurrentProgram> currentProgramOf (const void* data, size_t size);

        //==============================================================================
        /** Writes the record of a program blob into slot (0..127) and the
            patch. False, and nothing changed, for anything else. */
        bool applyProgramBlob (Bank_Program& bank, int slot, const void* data, size_t size);
        /** Writes the 128 records of a bank blob into the slots; the patch is
            not touched. False, and nothing changed, for anything else. */
        bool applyBankBlob (Bank_Program& bank, const void* data, size_t size);

        struct SongStateResult
        {
            bool bankApplied = false;
            /** Set when a valid trailer also restored the patch. */
            std::optional<int> hostProgram;
        };

        /** A whole song state: the bank blob as applyBankBlob, then, when a
            valid trailer follows, its record into the patch. */
        SongStateResult applySongState (Bank_Program& bank, const void* data, size_t size);
    } // namespace StateBlobs
} // namespace korvane
