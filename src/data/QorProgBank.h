#pragma once

#include "QorProgram.h"

namespace korvane
{
    /** 128 program records plus one separate record, the patch. The hub keeps
        three: "Program Bank A", "Program Bank B" and "Program Bank" (whose
        patch is the program being edited and whose records are the host
        programs). Reads past the end give 0; a write at or past the end of the
        bank appends, as juce::Array::set does. */
    class Bank_Program
    {
    public:
        explicit Bank_Program (const juce::String& bankName = {});

        /** patch := a new init program named "Untitled"; bank := 128 copies of it. */
        void InitializeMe();
        /** bank := the 51200 bytes at 14 + 51200 x which of a working-data image;
            an image too short for that bank leaves the bank unchanged. */
        void LoadBankFromAllData (int which, const juce::MemoryBlock& allData);
        /** bank := factory bank which (0 = A, 1 = B) of the embedded factory
            data; any other number leaves the bank unchanged. */
        void PreloadFactoryData (int which);
        /** Loads a sequence of 446-byte program dumps by position. */
        void AddPBankPackedData (const ByteArray& dumps);
        /** The 128 records as 128 program dumps with the given bank byte. */
        ByteArray PackBank (int bankByte);

        void SetData (int i, const ByteArray& rec);
        void SetDataM (int i, const juce::MemoryBlock& rec);
        ByteArray GetData (int i) const;
        juce::MemoryBlock GetDataM (int i) const;
        juce::String get_ProgramName (int i) const;
        void set_ProgramName (int i, const juce::String& newName);
        int CategoryNo (int i) const;
        void SetCategory (int i, int category);
        ByteArray PackData (bool asProgramDump, int bankByte, int i);

        void Patch_Set (const ByteArray& rec);
        ByteArray Patch_Get() const;
        juce::MemoryBlock CollectPatch() const;
        juce::String PatchGetName() const;
        void PatchSetName (const juce::String& newName);
        int PatchGetCat() const;
        void PatchSetCat (int category);
        juce::MemoryBlock PatchGetCollect (int i);
        void PatchSetCollect (int i, const juce::MemoryBlock& rec);
        ByteArray PatchPackData (bool asProgramDump, int bankByte, int programByte);

        static int fromASC (const juce::String& oneChar) { return Qor_Program::fromASC (oneChar); }

        /** One byte of the patch, for the parameter path: no allocation, no
            lock; 0 past the end. */
        unsigned char patchByte (int index) const noexcept;
        /** Stores the low 8 bits at index when index is inside the patch. */
        void setPatchByte (int index, int value) noexcept;

        juce::String name;
        ByteArray bank;
        ByteArray patch;

    private:
        JUCE_LEAK_DETECTOR (Bank_Program)
    };
}
