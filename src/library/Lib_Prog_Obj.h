#pragma once

#include <data/ByteArray.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace korvane
{
    /** The library's record list: whole 400-byte program records back to back,
        in the order they were added, with no header and no count field.
        An index of record contents sits beside the list so that the duplicate
        test costs about one hash look-up instead of a scan of the whole list.
        Message thread only. */
    class Lib_Prog_Obj
    {
    public:
        Lib_Prog_Obj() = default;

        /** Number of complete records. */
        int getCount() const noexcept { return (int) (bytes.size() / (size_t) recordSize); }
        bool isEmpty() const noexcept { return bytes.empty(); }

        /** All records back to back, getCount() * 400 bytes. */
        const unsigned char* getRawData() const noexcept { return bytes.data(); }
        size_t getRawSize() const noexcept { return bytes.size(); }

        /** Appends the record when it is exactly 400 bytes and no identical one is held. */
        void ADD_ITEM (const juce::MemoryBlock& record);
        /** ADD_ITEM for a byte array: only exactly 400 elements are taken. */
        void ADD_ITEM_ARR (const ByteArray& record);
        /** ADD_ITEM for raw bytes, without copying them into a block first. */
        void addIfNew (const void* record, size_t numBytes);

        /** Copy of record i; empty when i is not a record index. */
        juce::MemoryBlock GET_ITEM (int i) const;
        /** Removes record i; later records move up. Not a record index: nothing. */
        void REMOVE (int i);

        /** The 16 name characters of record i; a byte outside 32..127 reads as 'A'.
            Empty when i is not a record index. */
        juce::String NAME (int i) const;
        /** Cuts or pads the name to 16 characters and stores its codes in bytes 184..199. */
        void RENAME (int i, const juce::String& name);
        /** Byte 117 of record i; 0 when i is not a record index. */
        int CAT (int i) const;
        /** Stores the low 8 bits of the category in byte 117 of record i. */
        void SETCAT (int i, int category);

        /** True when some record equals the given one in all 400 bytes. */
        bool Check_Lib_InCat (const juce::MemoryBlock& record) const;
        /** Index of the first record equal to the given 400 bytes, or -1. */
        int indexOfRecord (const void* record, size_t numBytes) const;

        /** Replaces the whole list with the complete records after the first
            skip bytes of data, duplicates and all. Data without one complete
            record leaves the list unchanged. */
        void IMPORT_DATA (const juce::MemoryBlock& data, int skip);

        /** Appends the whole records of another list as they are, with no
            duplicate test (the merge of a staged file into the library). */
        void appendAll (const Lib_Prog_Obj& other);
        void clear();
        /** Makes room for this many records in all, so that filling the list
            from a file of known size allocates once. */
        void reserve (int numRecords);

        /** The stored code of a one-character string: the first of 20..159
            whose character it is, else 32 (space). */
        static int fromASC (const juce::String& oneChar);

    private:
        bool isIndex (int i) const noexcept { return juce::isPositiveAndBelow (i, getCount()); }
        unsigned char* recordAt (int i) noexcept { return bytes.data() + (size_t) i * recordSize; }
        const unsigned char* recordAt (int i) const noexcept { return bytes.data() + (size_t) i * recordSize; }

        static std::size_t hashOf (const unsigned char* record) noexcept;
        void appendRecord (const unsigned char* record);
        void indexRecord (int i);
        void unindexRecord (int i);
        void rebuildIndex();
        /** Rewrites bytes of record i and moves its entry in the content index. */
        template <typename Change> void changeRecord (int i, Change&& change);

        // A vector rather than a MemoryBlock: appends grow it geometrically,
        // so filling a list of n records is linear, not quadratic.
        std::vector<unsigned char> bytes;

        // Content hash -> index of each record with that hash. Equal hashes are
        // confirmed by comparing all 400 bytes; records may repeat (a merge
        // appends without the duplicate test), hence a multimap.
        std::unordered_multimap<std::size_t, int> contentIndex;

        JUCE_LEAK_DETECTOR (Lib_Prog_Obj)
    };
} // namespace korvane
