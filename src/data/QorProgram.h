#pragma once

#include "ByteArray.h"

namespace korvane
{
    /** One program record with the synthesizer's sysex packing, recognition of
        the three carrier forms, naming and category. Plain data: never shown. */
    class Qor_Program
    {
    public:
        /** Holds the init program named "Untitled" padded to 16 characters. */
        Qor_Program();

        /** record := the 400 bytes of the embedded init program. */
        void InitializeMe();

        /** Cuts or pads the name to 16 characters and writes bytes 184..199. */
        void Rename (const juce::String& newName);
        /** The 16 name characters, untrimmed; also kept as the name field. */
        juce::String GetName();
        /** The code stored for one name character: the first of 20..159 whose
            one-character string equals it, else 32 (space). */
        static int fromASC (const juce::String& oneChar);
        /** The one-character text of a stored name code. */
        static juce::String toASC (int code);

        int CategoryNo() const;
        void SetCategory (int category);

        void CopyFrom (const ByteArray& source);
        void CopyFromM (const juce::MemoryBlock& block);
        juce::MemoryBlock getDataM() const;

        /** record := the unpacked form of 439 packed bytes (bytes 384..399 become 0). */
        void UnPackData (const ByteArray& packedBytes);
        /** A program dump (with bank and program) or an edit-buffer dump of a record. */
        ByteArray PackData (const ByteArray& recordBytes, bool asProgramDump, int bank, int program);
        /** Accepts a 446-byte program dump, a 444-byte edit-buffer dump or a
            400-byte record (by length only) and loads it. */
        bool DataFilter (const ByteArray& message);
        /** Collects every 446-byte F0..F7 program dump in arbitrary data into
            the record field; returns how many. */
        int SortSysexData (const ByteArray& data);

        /** The pure conversions behind PackData / UnPackData: the 384
            transmitted bytes to 439 packed bytes, and packed bytes to a
            400-byte record. */
        static ByteArray packBytes (const ByteArray& recordBytes);
        static ByteArray unpackBytes (const ByteArray& packedBytes);
        /** PackData without keeping the result, for callers with no record of their own. */
        static ByteArray buildDump (const ByteArray& recordBytes, bool asProgramDump, int bank, int program);

        /** A name cut or padded with spaces to exactly 16 characters. */
        static juce::String fitName (const juce::String& newName);
        /** The 16 codes Rename stores for a name. */
        static ByteArray nameCodes (const juce::String& newName);
        /** The 16 name characters starting at nameStart, one per byte (0 past the end). */
        static juce::String nameFromBytes (const ByteArray& bytes, int nameStart);

        /** The embedded init program, 400 bytes. */
        static ByteArray initProgram();

        juce::String name;
        ByteArray record;
        ByteArray packed;
        int count = 0;

    private:
        JUCE_LEAK_DETECTOR (Qor_Program)
    };
} // namespace korvane
