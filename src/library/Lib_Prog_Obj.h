#pragma once

#include <data/ByteArray.h>
#include <library/LibraryIndex.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace korvane
{
    /** The library's record list: whole 400-byte program records in the order
        they were added. An index of record contents sits beside the list so
        that the duplicate test costs about one hash look-up instead of a scan
        of the whole list. Message thread only. */
    class Lib_Prog_Obj
    {
    public:
        Lib_Prog_Obj() = default;

        /** Number of complete records. */
        int getCount() const noexcept { return count; }
        bool isEmpty() const noexcept { return count == 0; }

        /** Size of all records back to back, getCount() * 400 bytes. */
        size_t getRawSize() const noexcept { return (size_t) count * recordSize; }

        /** Calls run (const unsigned char* bytes, size_t numBytes) for consecutive
            runs of whole records that together are all records in list order. */
        template <typename Run> void forEachRun (Run&& run) const
        {
            for (int first = 0; first < count; first += recordsPerPage)
                run (recordAt (first), (size_t) juce::jmin (recordsPerPage, count - first) * recordSize);
        }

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
        /** IMPORT_DATA for numBytes of a stream, read straight into the pages
            (a large file is never held twice). Fewer bytes than one record
            leave the list as it is; a read that stops early keeps the whole
            records it got. */
        void IMPORT_STREAM (juce::InputStream& in, juce::int64 numBytes);

        /** Appends the whole records of another list as they are, with no
            duplicate test (the merge of a staged file into the library). */
        void appendAll (const Lib_Prog_Obj& other);
        /** Records [first, first + n) back to back; empty when they are not all records. */
        juce::MemoryBlock copyRecords (int first, int n) const;
        /** Whether records [first, ...) are the whole records of the block. */
        bool holdsRecords (int first, const juce::MemoryBlock& records) const;
        /** Takes out numRemoved records at first and puts the whole records
            of the block in their place; later records keep their order. False
            (nothing changed) when [first, first + numRemoved) are not all records. */
        bool splice (int first, int numRemoved, const juce::MemoryBlock& records);
        void clear();
        /** Makes room for this many records in all, so that filling the list
            from a file of known size allocates once. */
        void reserve (int numRecords);

        /** The names, categories and sounds the search and near-duplicate
            views read, built on first use after the list was read whole or
            spliced, and kept up to date by every add, remove and change. */
        const LibraryIndex& searchIndex() const;
        /** Near-duplicate groups (see LibraryIndex). */
        LibraryIndex::Groups sameSoundGroups() const;
        LibraryIndex::Groups sameNameGroups() const;

        /** The stored code of a one-character string: the first of 20..159
            whose character it is, else 32 (space). */
        static int fromASC (const juce::String& oneChar);

    private:
        /** Zeroed memory taken straight from the system; on Linux a block of
            2 MB or more sits on a 2 MB boundary and may be backed by huge pages
            (one fault per 2 MB instead of one per 4 KB). */
        class Block
        {
        public:
            Block() = default;
            Block (size_t numBytes, bool allowHugePages);
            Block (Block&& other) noexcept;
            Block& operator= (Block&& other) noexcept;
            ~Block();

            unsigned char* get() const noexcept { return data; }

        private:
            unsigned char* data = nullptr;
            size_t size = 0;
        };

        // Records live in pages of 2 MB rather than in one block. A growing
        // one-block list was re-allocated, copied and faulted in afresh at every
        // growth, and beyond the allocator's largest recycled size (32 MB, about
        // 80 000 records) every block came fresh from the system, 4 KB page by
        // 4 KB page: a ten times larger library took some ninety times longer to
        // fill. Pages never move and may use huge pages, so filling costs about
        // the same per record at every size.
        static constexpr size_t pageBytes = (size_t) 2 * 1024 * 1024;
        static constexpr int recordsPerPage = (int) (pageBytes / recordSize); // 5242

        bool isIndex (int i) const noexcept { return juce::isPositiveAndBelow (i, count); }
        unsigned char* recordAt (int i) noexcept
        {
            return pages[(size_t) (i / recordsPerPage)].get() + (size_t) (i % recordsPerPage) * recordSize;
        }
        const unsigned char* recordAt (int i) const noexcept
        {
            return pages[(size_t) (i / recordsPerPage)].get() + (size_t) (i % recordsPerPage) * recordSize;
        }

        static std::uint32_t hashOf (const unsigned char* record) noexcept;
        /** Copies a record to the end of the list and indexes it. The source
            may be a record of this list: pages never move. */
        void appendRecord (const unsigned char* record);
        void ensurePagesFor (int numRecords);

        // The index is a cache of the records' contents: a whole list read at
        // once (a library file) only marks it stale, and the first look-up
        // builds it, so that opening a big library does not wait for it.
        void indexRecord (int i) const;
        void unindexRecord (int i) const;
        void rebuildIndex() noexcept { indexStale = true; }
        void ensureIndex() const;
        void growIndexFor (int numRecords) const;
        void eraseSlot (size_t slot) const;
        /** Rewrites bytes of record i and moves its entry in the content index. */
        template <typename Change> void changeRecord (int i, Change&& change);

        std::vector<Block> pages;
        int count = 0;

        /** The records as the search index reads them. */
        struct RecordsView final : LibraryIndex::Records
        {
            explicit RecordsView (const Lib_Prog_Obj& l) : list (l) {}
            int getCount() const override { return list.count; }
            const unsigned char* bytesOf (int i) const override { return list.recordAt (i); }
            const Lib_Prog_Obj& list;
        };

        // Search index: rebuilt on first use once stale, else changed in step
        // with the records.
        mutable LibraryIndex names;
        mutable bool namesStale = true;

        // Content index, open addressing with linear probing: one slot per
        // record, at most three quarters of the slots used. Flat, so a look-up touches one
        // run of slots and then the record, with no node per entry to allocate
        // and chase. Equal hashes are confirmed by comparing all 400 bytes;
        // records may repeat (a merge appends without the duplicate test), so
        // each copy has a slot of its own. All-zero bytes are an empty slot.
        struct Slot
        {
            std::uint32_t hash;
            std::int32_t recordPlusOne; // 0: empty
        };
        Slot* slotAt (size_t at) const noexcept { return reinterpret_cast<Slot*> (slotTable.get()) + at; }
        mutable Block slotTable;
        mutable size_t numSlots = 0; // 0 or a power of two
        mutable size_t slotMask = 0;
        mutable bool indexStale = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lib_Prog_Obj)
    };
} // namespace korvane
