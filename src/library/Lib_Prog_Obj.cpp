/*
 * Keeps fixed-size program records in list order in memory pages, with a hash table that finds a
 * record by its whole content and a name index for searches. Single changes keep both up to date
 * as they go, while bulk changes such as an import replace the records first and renew the indexes
 * afterwards. The indexStale and namesStale flags mark an index that must be rebuilt before its
 * next use. Slots hold the record number plus one, so zeroed memory reads as an empty table, and
 * each step that moves or alters a record has to respect the order in which the table is updated.
 */
#include "Lib_Prog_Obj.h"

#include <data/QorProgram.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>
#include <string_view>

#if JUCE_LINUX
#include <sys/mman.h>
#endif

namespace korvane
{
    namespace
    {
        // The name is read back for display only: anything the list cannot
        // show as one plain character is drawn as this letter.
        constexpr juce::juce_wchar unreadableNameCharacter = 'A';
        // Codes are compared as signed values, so bytes from 128 up turn negative and fall below
        // this limit.
        constexpr int firstReadableNameCode = 32;
        constexpr int lastReadableNameCode = 127;
    } // namespace

    //==============================================================================
    Lib_Prog_Obj::Block::Block (size_t numBytes, bool allowHugePages)
    {
#if JUCE_LINUX
        constexpr size_t hugePage = (size_t) 2 * 1024 * 1024;
        const bool huge = allowHugePages && numBytes >= hugePage;
        // Rounded up to whole huge pages: 3 MiB become 4 MiB, and 6 MiB are mapped to leave room
        // for alignment. size keeps the rounded figure because the destructor must unmap exactly
        // that much.
        size = huge ? (numBytes + hugePage - 1) & ~(hugePage - 1) : numBytes;
        // For huge pages: one huge page more, then the unaligned ends go back.
        const size_t mapped = huge ? size + hugePage : size;

        auto* raw = ::mmap (nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED)
            throw std::bad_alloc();

        auto start = reinterpret_cast<std::uintptr_t> (raw);

        if (huge)
        {
            // If the 6 MiB mapping starts 1 MiB past a boundary, aligned is 1 MiB further on; 1
            // MiB goes back in front and 6 - (1 + 4) = 1 MiB behind.
            const auto aligned = (start + hugePage - 1) & ~(std::uintptr_t) (hugePage - 1);
            if (aligned > start)
                ::munmap (raw, aligned - start);
            if (const auto tail = start + mapped - (aligned + size); tail > 0)
                ::munmap (reinterpret_cast<void*> (aligned + size), tail);

            start = aligned;
            ::madvise (reinterpret_cast<void*> (start), size, MADV_HUGEPAGE);
        }

        data = reinterpret_cast<unsigned char*> (start);
#else
        juce::ignoreUnused (allowHugePages);
        size = numBytes;
        data = static_cast<unsigned char*> (std::calloc (1, numBytes));
        if (data == nullptr)
            throw std::bad_alloc();
#endif
    }

    Lib_Prog_Obj::Block::Block (Block&& other) noexcept
        : data (std::exchange (other.data, nullptr)), size (std::exchange (other.size, 0))
    {
    }

    Lib_Prog_Obj::Block& Lib_Prog_Obj::Block::operator= (Block&& other) noexcept
    {
        if (this != &other)
        {
            // old takes over the present memory and frees it at the end of this scope, after the
            // new block is in place.
            Block old (std::move (*this));
            data = std::exchange (other.data, nullptr);
            size = std::exchange (other.size, 0);
        }

        return *this;
    }

    Lib_Prog_Obj::Block::~Block()
    {
        if (data == nullptr)
            return;

#if JUCE_LINUX
        ::munmap (data, size);
#else
        std::free (data);
#endif
    }

    //==============================================================================
    std::uint32_t Lib_Prog_Obj::hashOf (const unsigned char* record) noexcept
    {
        const auto h =
            std::hash<std::string_view>() (std::string_view (reinterpret_cast<const char*> (record), recordSize));
        // Fold the high half in: the table takes its position from the low bits.
        return (std::uint32_t) (h ^ (h >> 32));
    }

    // Doubles from 16 slots until the records fit and never shrinks: 12 records fit in 16 slots,
    // 13 need 32, and 100 need 256. The size stays a power of two because slotMask replaces a
    // division.
    void Lib_Prog_Obj::growIndexFor (int numRecords) const
    {
        // At most three quarters full: the runs a look-up walks stay short
        // (eight slots share a cache line) and the table small enough to stay
        // in the cache for longer.
        size_t wanted = 16;
        while (wanted * 3 < (size_t) numRecords * 4)
            wanted *= 2;

        if (wanted <= numSlots)
            return;

        // Table, size and mask have to change together before any entry is put back, as every
        // position below depends on the new mask.
        Block old (std::exchange (slotTable, Block (wanted * sizeof (Slot), true)));
        const auto oldSlots = std::exchange (numSlots, wanted);
        slotMask = wanted - 1;

        const auto* oldTable = reinterpret_cast<const Slot*> (old.get());

        for (size_t s = 0; s < oldSlots; ++s)
        {
            if (oldTable[s].recordPlusOne == 0)
                continue;

            // The stored hash gives the new position, so the records themselves need not be read
            // again.
            auto at = (size_t) oldTable[s].hash & slotMask;
            while (slotAt (at)->recordPlusOne != 0)
                at = (at + 1) & slotMask;

            *slotAt (at) = oldTable[s];
        }
    }

    // Adds a slot for record i without looking for an equal one, so repeated records each get
    // their own. The record must already hold its final bytes and be included in count.
    void Lib_Prog_Obj::indexRecord (int i) const
    {
        // A stale table is rebuilt from all records later, so adding to it now would be wasted.
        if (indexStale)
            return;

        // This also creates the first table: with no slots, a count of 1 gives 4 > 0. Growing here
        // keeps free slots in the table, and the walks need one to end.
        if ((size_t) count * 4 > numSlots * 3)
            growIndexFor (count);

        const auto hash = hashOf (recordAt (i));
        auto at = (size_t) hash & slotMask;

        while (slotAt (at)->recordPlusOne != 0)
            at = (at + 1) & slotMask;

        *slotAt (at) = {hash, i + 1};
    }

    void Lib_Prog_Obj::eraseSlot (size_t slot) const
    {
        // Backward-shift deletion: pull later entries of the run into the hole
        // where that keeps them reachable from their home slot, so that no
        // look-up ever stops early at a hole.
        auto hole = slot;

        for (auto at = (slot + 1) & slotMask; slotAt (at)->recordPlusOne != 0; at = (at + 1) & slotMask)
        {
            const auto home = (size_t) slotAt (at)->hash & slotMask;

            // An entry may move only if its home is at or before the hole. With the hole at 5, an
            // entry at 6 whose home is 5 moves (1 >= 1), but one whose home is 6 stays (0 < 1).
            // The mask keeps these distances right across the end of the table.
            if (((at - home) & slotMask) >= ((at - hole) & slotMask))
            {
                *slotAt (hole) = *slotAt (at);
                hole = at;
            }
        }

        *slotAt (hole) = {0, 0};
    }

    // Must run while the record still holds the bytes it was indexed with, since their hash is
    // where the walk starts. It matches the record number, not the content, so an equal record
    // keeps its slot.
    void Lib_Prog_Obj::unindexRecord (int i) const
    {
        if (indexStale || numSlots == 0)
            return;

        for (auto at = (size_t) hashOf (recordAt (i)) & slotMask; slotAt (at)->recordPlusOne != 0;
             at = (at + 1) & slotMask)
        {
            if (slotAt (at)->recordPlusOne == i + 1)
            {
                eraseSlot (at);
                return;
            }
        }

        jassertfalse; // every record has exactly one slot
    }

    // Writes to the table although it is const, so a look-up may cost a full rebuild after a bulk
    // change.
    void Lib_Prog_Obj::ensureIndex() const
    {
        if (!indexStale)
            return;

        // Cleared before growing, because growIndexFor carries over every used slot and would
        // bring old entries along.
        if (numSlots > 0)
            std::memset (slotTable.get(), 0, numSlots * sizeof (Slot));

        growIndexFor (count);
        // Reset before the loop, as indexRecord does nothing while the flag is set.
        indexStale = false;

        for (int i = 0; i < count; ++i)
            indexRecord (i);
    }

    // Adds pages but never releases any. When the vector grows, only the Block owners move; the
    // memory they point to stays where it is.
    void Lib_Prog_Obj::ensurePagesFor (int numRecords)
    {
        while ((int) pages.size() * recordsPerPage < numRecords)
            pages.emplace_back (pageBytes, true);
    }

    void Lib_Prog_Obj::appendRecord (const unsigned char* record)
    {
        ensurePagesFor (count + 1);
        std::memcpy (recordAt (count), record, (size_t) recordSize);
        // Counted before indexing, so that the fill test in indexRecord includes the new record.
        ++count;
        indexRecord (count - 1);
        if (!namesStale)
            names.append (recordAt (count - 1));
    }

    // The one path for editing a record in place: take it out of the table under its old hash,
    // change it, then index it under the new one. Any other order would leave a slot that no
    // look-up can reach. The result may equal another record; that is not checked.
    template <typename Change> void Lib_Prog_Obj::changeRecord (int i, Change&& change)
    {
        if (!isIndex (i))
            return;

        unindexRecord (i);
        change (recordAt (i));
        indexRecord (i);
        if (!namesStale)
            names.update (i, recordAt (i));
    }

    //==============================================================================
    int Lib_Prog_Obj::indexOfRecord (const void* record, size_t numBytes) const
    {
        if (record == nullptr || numBytes != (size_t) recordSize)
            return -1;

        ensureIndex();

        if (numSlots == 0)
            return -1;

        const auto* candidate = static_cast<const unsigned char*> (record);
        const auto hash = hashOf (candidate);
        int found = -1;

        // A repeated record has several slots; the first in list order counts.
        for (auto at = (size_t) hash & slotMask; slotAt (at)->recordPlusOne != 0; at = (at + 1) & slotMask)
        {
            const int index = slotAt (at)->recordPlusOne - 1;

            // The cheap hash test comes first, so the full compare runs only for likely matches.
            // The walk goes on after a match because slot order is not list order.
            if (slotAt (at)->hash == hash && (found < 0 || index < found) &&
                std::memcmp (recordAt (index), candidate, recordSize) == 0)
                found = index;
        }

        return found;
    }

    // The whole record has to match, name and category included, so a renamed copy does not count
    // as present.
    bool Lib_Prog_Obj::Check_Lib_InCat (const juce::MemoryBlock& record) const
    {
        return indexOfRecord (record.getData(), record.getSize()) >= 0;
    }

    void Lib_Prog_Obj::addIfNew (const void* record, size_t numBytes)
    {
        // The size is tested here as well, because indexOfRecord also answers -1 for a wrong size,
        // which would look like a new record.
        if (numBytes == (size_t) recordSize && indexOfRecord (record, numBytes) < 0)
            appendRecord (static_cast<const unsigned char*> (record));
    }

    void Lib_Prog_Obj::ADD_ITEM (const juce::MemoryBlock& record)
    {
        addIfNew (record.getData(), record.getSize());
    }

    void Lib_Prog_Obj::ADD_ITEM_ARR (const ByteArray& record)
    {
        addIfNew (record.begin(), (size_t) record.size());
    }

    juce::MemoryBlock Lib_Prog_Obj::GET_ITEM (int i) const
    {
        if (!isIndex (i))
            return {};

        return juce::MemoryBlock (recordAt (i), (size_t) recordSize);
    }

    // Runs in a fixed order: the slot goes first, while the record's bytes are still in place,
    // then the records close up, then the numbers in the table follow. The work grows with the
    // records behind i and with the table size.
    void Lib_Prog_Obj::REMOVE (int i)
    {
        if (!isIndex (i))
            return;

        unindexRecord (i);

        // Later records move up one place; neighbours never overlap.
        for (int r = i; r + 1 < count; ++r)
            std::memcpy (recordAt (r), recordAt (r + 1), (size_t) recordSize);

        --count;
        if (!namesStale)
            names.erase (i);

        // Later records keep their bytes and so their hashes; only their numbers drop. After
        // removing record 2, record 3 (stored as 4, above 3) becomes record 2 (stored as 3).
        for (size_t s = 0; !indexStale && s < numSlots; ++s)
            if (slotAt (s)->recordPlusOne > i + 1)
                --slotAt (s)->recordPlusOne;
    }

    //==============================================================================
    juce::String Lib_Prog_Obj::NAME (int i) const
    {
        if (!isIndex (i))
            return {};

        juce::String result;
        const auto* name = recordAt (i) + RecordIndex::nameStart;

        for (int j = 0; j < RecordIndex::nameLength; ++j)
        {
            // A byte of 200 becomes -56 here and is shown as the substitute letter.
            const int code = (signed char) name[j];
            const bool readable = code >= firstReadableNameCode && code <= lastReadableNameCode;
            result += juce::String::charToString (readable ? (juce::juce_wchar) code : unreadableNameCharacter);
        }

        return result;
    }

    // Copies exactly nameLength codes, so nameCodes has to supply at least that many.
    void Lib_Prog_Obj::RENAME (int i, const juce::String& name)
    {
        const auto codes = Qor_Program::nameCodes (name);

        changeRecord (
            i, [&codes] (unsigned char* record)
            { std::memcpy (record + RecordIndex::nameStart, codes.begin(), (size_t) RecordIndex::nameLength); });
    }

    // An index outside the list gives 0, which a stored category can also be.
    int Lib_Prog_Obj::CAT (int i) const
    {
        return isIndex (i) ? (int) recordAt (i)[RecordIndex::category] : 0;
    }

    void Lib_Prog_Obj::SETCAT (int i, int category)
    {
        // Only the low byte is kept: 256 is stored as 0 and -1 as 255.
        changeRecord (i, [category] (unsigned char* record)
                      { record[RecordIndex::category] = (unsigned char) (category & 0xFF); });
    }

    //==============================================================================
    void Lib_Prog_Obj::IMPORT_DATA (const juce::MemoryBlock& data, int skip)
    {
        jassert (skip >= 0);

        if (skip < 0 || data.getSize() < (size_t) skip)
            return;

        // Read in place: the block is not copied.
        juce::MemoryInputStream in (static_cast<const char*> (data.getData()) + skip, data.getSize() - (size_t) skip,
                                    false);
        IMPORT_STREAM (in, in.getTotalLength());
    }

    // Replaces the whole list, unless numBytes is less than one record, which leaves it untouched.
    // Bytes after the last whole record are not read.
    void Lib_Prog_Obj::IMPORT_STREAM (juce::InputStream& in, juce::int64 numBytes)
    {
        if (numBytes < recordSize)
            return;

        const auto records = (int) juce::jmin (numBytes / recordSize, (juce::int64) std::numeric_limits<int>::max());

        count = 0;
        ensurePagesFor (records);

        for (int p = 0; p * recordsPerPage < records; ++p)
        {
            const int inPage = juce::jmin (recordsPerPage, records - p * recordsPerPage);
            const auto wanted = (size_t) inPage * recordSize;
            const auto got = in.read (pages[(size_t) p].get(), wanted);
            // Only whole records count, and a failed read adds none. Stopping at the first short
            // page keeps the list free of gaps; if the very first read fails, the list ends up
            // empty.
            count += got > 0 ? (int) ((size_t) got / recordSize) : 0;

            if (got < 0 || (size_t) got < wanted)
                break;
        }

        rebuildIndex();
        namesStale = true;
    }

    void Lib_Prog_Obj::appendAll (const Lib_Prog_Obj& other)
    {
        // Counted first: appending a list to itself doubles it once. Pages
        // never move, so reading from this list while it grows is safe.
        const int toAppend = other.count;
        // Sizes the table once up front instead of regrowing it several times. No check for equal
        // records follows, unlike in addIfNew.
        reserve (count + toAppend);

        for (int i = 0; i < toAppend; ++i)
            appendRecord (other.recordAt (i));
    }

    juce::MemoryBlock Lib_Prog_Obj::copyRecords (int first, int n) const
    {
        // Written as a subtraction so that first + n cannot overflow. A bad range and an empty one
        // both give an empty block.
        if (first < 0 || n < 0 || n > count - first)
            return {};

        juce::MemoryBlock block ((size_t) n * recordSize);
        // Copied one by one, because neighbouring records may lie on different pages.
        for (int i = 0; i < n; ++i)
            std::memcpy (static_cast<unsigned char*> (block.getData()) + (size_t) i * recordSize, recordAt (first + i),
                         (size_t) recordSize);
        return block;
    }

    // An empty block matches at any position from 0 to count; bytes after the last whole record
    // are ignored.
    bool Lib_Prog_Obj::holdsRecords (int first, const juce::MemoryBlock& records) const
    {
        const auto n = (int) (records.getSize() / recordSize);
        if (first < 0 || n > count - first)
            return false;

        for (int i = 0; i < n; ++i)
            if (std::memcmp (recordAt (first + i),
                             static_cast<const unsigned char*> (records.getData()) + (size_t) i * recordSize,
                             (size_t) recordSize) != 0)
                return false;
        return true;
    }

    // Replaces numRemoved records at first with the given ones. With 10 records, first 4, 2
    // removed and 3 inserted, the tail of 4 is saved, and count then runs from 4 over 7 to 11.
    bool Lib_Prog_Obj::splice (int first, int numRemoved, const juce::MemoryBlock& records)
    {
        if (first < 0 || numRemoved < 0 || numRemoved > count - first)
            return false;

        // Saved before anything is written, as the inserted records may overwrite the tail's old
        // place.
        const auto tail = copyRecords (first + numRemoved, count - first - numRemoved);
        const auto numTail = count - first - numRemoved;
        const auto numInserted = (int) (records.getSize() / recordSize);

        // Done while count is unchanged, so a failed allocation leaves the list as it was.
        ensurePagesFor (first + numInserted + numTail);
        count = first;

        for (const auto* block : {&records, &tail})
            for (int i = 0; i < (int) (block->getSize() / recordSize); ++i)
                std::memcpy (recordAt (count++),
                             static_cast<const unsigned char*> (block->getData()) + (size_t) i * recordSize,
                             (size_t) recordSize);

        rebuildIndex();
        namesStale = true;
        return true;
    }

    void Lib_Prog_Obj::clear()
    {
        // The pages and slots stay for the next fill.
        count = 0;

        if (numSlots > 0)
            std::memset (slotTable.get(), 0, numSlots * sizeof (Slot));

        // A zeroed table is already the correct index of an empty list, so nothing is left to
        // rebuild.
        indexStale = false;
        names.clear();
        namesStale = false;
    }

    void Lib_Prog_Obj::reserve (int numRecords)
    {
        if (numRecords <= count)
            return;

        // Makes room only for the page owners, rounded up to whole pages; the record memory itself
        // comes from ensurePagesFor.
        pages.reserve ((size_t) (numRecords + recordsPerPage - 1) / recordsPerPage);
        growIndexFor (numRecords);
    }

    // Rebuilds the names on first use after a bulk change, so several bulk changes in a row cost
    // one rebuild.
    const LibraryIndex& Lib_Prog_Obj::searchIndex() const
    {
        if (namesStale)
        {
            names.rebuild (RecordsView (*this));
            namesStale = false;
        }
        return names;
    }

    LibraryIndex::Groups Lib_Prog_Obj::sameSoundGroups() const
    {
        return searchIndex().sameSoundGroups (RecordsView (*this));
    }

    LibraryIndex::Groups Lib_Prog_Obj::sameNameGroups() const
    {
        return searchIndex().sameNameGroups (RecordsView (*this));
    }

    int Lib_Prog_Obj::fromASC (const juce::String& oneChar)
    {
        // Records are renamed by one rule wherever they live.
        return Qor_Program::fromASC (oneChar);
    }
} // namespace korvane
