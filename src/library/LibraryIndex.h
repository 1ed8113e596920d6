#pragma once

#include <data/ByteArray.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace korvane
{
    /** What the library's search, sort and near-duplicate views read instead
        of the records: per record its name as the list shows it, folded for
        matching (lower case, each run of blanks one blank, no trailing
        blanks), its category and a hash of its sound (every byte but the name
        and the category). Kept by the record list beside the records, one
        entry per record in list order (32 bytes each), plus the name order
        once a view sorted by name asked for it. Message thread only. */
    class LibraryIndex
    {
    public:
        /** A folded name: at most 16 characters, the rest zero. */
        using Name = std::array<char, RecordIndex::nameLength>;

        struct Entry
        {
            std::uint64_t sound;
            Name name;
            std::uint8_t length;
            std::uint8_t category;
        };

        /** The record's bytes by index; the index never keeps a pointer to them. */
        struct Records
        {
            virtual ~Records() = default;
            virtual int getCount() const = 0;
            virtual const unsigned char* bytesOf (int i) const = 0;
        };

        /** A search as the musician typed it, folded by the names' rule; a
            character no name can show (outside 32..126) matches nothing. */
        class Query
        {
        public:
            Query() = default;
            explicit Query (const juce::String& typed);

            bool isEmpty() const noexcept { return text.empty(); }
            bool matches (const Entry& entry) const noexcept;
            const std::string& getText() const noexcept { return text; }

        private:
            std::string text;
            bool impossible = false;
        };

        /** Near-duplicate groups one after another, each in list order,
            the groups in the order of their first records. */
        struct Groups
        {
            std::vector<int> records;
            std::vector<int> starts; // where each group begins in records
        };

        enum class SortKey
        {
            none,
            name,
            category
        };

        //==============================================================================
        void clear();
        void rebuild (const Records& records);
        void append (const unsigned char* record);
        void erase (int i);
        void update (int i, const unsigned char* record);

        int size() const noexcept { return (int) entries.size(); }
        const Entry& operator[] (int i) const noexcept { return entries[(size_t) i]; }
        /** Bytes the index holds now. */
        size_t memoryUsed() const noexcept;

        /** The character the list shows for a name byte. */
        static char shownCharacter (unsigned char byte) noexcept;
        /** A record's shown name, folded. */
        static Entry entryOf (const unsigned char* record);
        /** Whether the records are equal apart from name and category. */
        static bool sameSound (const unsigned char* a, const unsigned char* b) noexcept;

        //==============================================================================
        /** Records that match the query and show in the category (-1: any),
            in list order or sorted (ties in list order; descending is the
            ascending order reversed). */
        std::vector<int> find (const Query& query, int category, SortKey key, bool descending) const;
        /** Records that match the query, per category byte (those below counts.size()). */
        void countMatches (const Query& query, std::array<int, 30>& counts) const;

        /** Groups of records equal in every byte but name and category, where
            at least two of a group differ (in name or category). */
        Groups sameSoundGroups (const Records& records) const;
        /** Groups of records whose folded names are equal, where at least two
            of a group differ somewhere. */
        Groups sameNameGroups (const Records& records) const;

    private:
        const std::vector<int>& nameOrder() const;
        static Groups collect (std::vector<std::vector<int>> groups);

        std::vector<Entry> entries;
        // Every record by folded name, ties in list order; empty when stale.
        mutable std::vector<int> byName;
    };
} // namespace korvane
