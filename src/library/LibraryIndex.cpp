/*
 * Reduces each 400-byte program record to a small entry (folded name, category, sound hash) so
 * that searching, sorting and near-duplicate grouping rarely touch the records themselves. Names
 * and typed queries pass through the same folding, which makes matching a plain substring test.
 * The entries stand in list order and must be changed in step with the record list, since an
 * entry's position is its record's index. Views sorted by name and same-name groups share one
 * lazily built order, which every change to the entries discards. Grouping returns to the record
 * bytes to confirm equal hashes and to drop groups of exact copies.
 */
#include "LibraryIndex.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

namespace korvane
{
    namespace
    {
        constexpr char blank = ' ';

        // Changes ASCII letters only, so the result does not depend on the locale.
        char folded (char c) noexcept
        {
            return c >= 'A' && c <= 'Z' ? (char) (c - 'A' + 'a') : c;
        }

        /** Appends c to a folded text: lower case, one blank per run. */
        void appendFolded (std::string& text, char c)
        {
            // A blank is dropped only after another blank, so a leading run survives as one blank:
            // two blanks, "Ab", two blanks, "C" folds to " ab c".
            if (c == blank && !text.empty() && text.back() == blank)
                return;
            text.push_back (folded (c));
        }

        void trimTrailingBlanks (std::string& text)
        {
            // Names padded to 16 characters lose their padding here, and a name of blanks only
            // becomes empty.
            while (!text.empty() && text.back() == blank)
                text.pop_back();
        }

        bool isNameByte (int i) noexcept
        {
            return i >= RecordIndex::nameStart && i < RecordIndex::nameStart + RecordIndex::nameLength;
        }

        // The bytes zeroed here must be exactly those sameSound skips; otherwise records with the
        // same sound could hash apart and never be compared. std::hash may differ between program
        // runs, so the value is for use in memory only.
        std::uint64_t soundHashOf (const unsigned char* record)
        {
            unsigned char sound[recordSize];
            std::memcpy (sound, record, (size_t) recordSize);
            sound[RecordIndex::category] = 0;
            std::memset (sound + RecordIndex::nameStart, 0, (size_t) RecordIndex::nameLength);
            return std::hash<std::string_view>() (std::string_view (reinterpret_cast<const char*> (sound), recordSize));
        }

        /** Whether the records of a group are not all the same 400 bytes. */
        bool holdsDifferentRecords (const std::vector<int>& group, const LibraryIndex::Records& records)
        {
            // The group must not be empty. Comparing with the first record is enough: if all equal
            // it, they equal each other.
            const auto* first = records.bytesOf (group.front());
            return std::any_of (group.begin() + 1, group.end(),
                                [&] (int r)
                                { return std::memcmp (records.bytesOf (r), first, (size_t) recordSize) != 0; });
        }

        bool sameName (const LibraryIndex::Entry& a, const LibraryIndex::Entry& b) noexcept
        {
            return a.length == b.length && a.name == b.name;
        }
    } // namespace

    //==============================================================================
    LibraryIndex::Query::Query (const juce::String& typed)
    {
        // One character outside the range rules out the whole query, even though the rest is still
        // folded into the text.
        for (auto p = typed.getCharPointer(); !p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            if (c < 32 || c > 126)
                impossible = true;
            else
                appendFolded (text, (char) c);
        }

        // With the trailing blank gone, "bass " still finds a name ending in "bass". The length is
        // tested after folding, so a longer typed text with runs of blanks may still fit in 16.
        trimTrailingBlanks (text);
        impossible = impossible || text.size() > (size_t) RecordIndex::nameLength;
    }

    bool LibraryIndex::Query::matches (const Entry& entry) const noexcept
    {
        // Tested before the empty text: a query made only of unshowable characters has no text
        // either and would otherwise match every entry.
        if (impossible)
            return false;
        if (text.empty())
            return true;

        // The view needs the stored length because a 16-character name has no terminating zero and
        // a shorter one is followed by padding.
        const std::string_view name (entry.name.data(), entry.length);
        return name.find (text) != std::string_view::npos;
    }

    //==============================================================================
    char LibraryIndex::shownCharacter (unsigned char byte) noexcept
    {
        // As the list draws a name: printable ASCII as it is, DEL as '?',
        // and every other byte as the letter A.
        if (byte >= 32 && byte <= 126)
            return (char) byte;
        return byte == 127 ? '?' : 'A';
    }

    LibraryIndex::Entry LibraryIndex::entryOf (const unsigned char* record)
    {
        // Each of the 16 name bytes adds at most one character, so the text always fits the array
        // it is copied into.
        std::string text;
        for (int j = 0; j < RecordIndex::nameLength; ++j)
            appendFolded (text, shownCharacter (record[RecordIndex::nameStart + j]));
        trimTrailingBlanks (text);

        // Zeroing the entry supplies the padding that sameName and the name sort depend on when
        // they compare whole arrays.
        Entry entry{};
        entry.sound = soundHashOf (record);
        std::memcpy (entry.name.data(), text.data(), text.size());
        entry.length = (std::uint8_t) text.size();
        entry.category = record[RecordIndex::category];
        return entry;
    }

    bool LibraryIndex::sameSound (const unsigned char* a, const unsigned char* b) noexcept
    {
        for (int i = 0; i < recordSize; ++i)
            if (a[i] != b[i] && i != RecordIndex::category && !isNameByte (i))
                return false;
        return true;
    }

    //==============================================================================
    void LibraryIndex::clear()
    {
        entries.clear();
        byName.clear();
    }

    void LibraryIndex::rebuild (const Records& records)
    {
        const int n = records.getCount();
        entries.clear();
        entries.reserve ((size_t) n);
        for (int i = 0; i < n; ++i)
            entries.push_back (entryOf (records.bytesOf (i)));
        // nameOrder detects a stale order by its size alone, so an order left from a list of equal
        // length would pass as current.
        byName.clear();
    }

    void LibraryIndex::append (const unsigned char* record)
    {
        entries.push_back (entryOf (record));
        byName.clear();
    }

    void LibraryIndex::erase (int i)
    {
        // Later entries move down by one, as the records do in the list.
        if (juce::isPositiveAndBelow (i, size()))
            entries.erase (entries.begin() + i);
        byName.clear();
    }

    void LibraryIndex::update (int i, const unsigned char* record)
    {
        if (juce::isPositiveAndBelow (i, size()))
            entries[(size_t) i] = entryOf (record);
        // An update leaves the number of entries unchanged, so only this clear makes nameOrder
        // sort again.
        byName.clear();
    }

    size_t LibraryIndex::memoryUsed() const noexcept
    {
        // Counts capacity rather than size, so the figure does not drop when entries are merely
        // cleared.
        return entries.capacity() * sizeof (Entry) + byName.capacity() * sizeof (int);
    }

    const std::vector<int>& LibraryIndex::nameOrder() const
    {
        if (byName.size() != entries.size())
        {
            byName.resize (entries.size());
            for (size_t i = 0; i < byName.size(); ++i)
                byName[i] = (int) i;

            // The zero padding sorts a shorter name before a longer one it
            // begins; equal names keep list order.
            std::sort (byName.begin(), byName.end(),
                       [this] (int a, int b)
                       {
                           const int order = std::memcmp (entries[(size_t) a].name.data(),
                                                          entries[(size_t) b].name.data(), RecordIndex::nameLength);
                           // Falling back to the index leaves no two elements equal, so the
                           // unstable std::sort still gives one definite order.
                           return order != 0 ? order < 0 : a < b;
                       });
        }
        return byName;
    }

    //==============================================================================
    std::vector<int> LibraryIndex::find (const Query& query, int category, SortKey key, bool descending) const
    {
        const auto wanted = [&] (int i)
        {
            const auto& e = entries[(size_t) i];
            return (category < 0 || e.category == category) && query.matches (e);
        };

        std::vector<int> view;

        if (key == SortKey::name)
        {
            // Filtering the kept order means a new query needs no new sort while the entries stay
            // the same.
            for (const int i : nameOrder())
                if (wanted (i))
                    view.push_back (i);
        }
        else
        {
            for (int i = 0; i < size(); ++i)
                if (wanted (i))
                    view.push_back (i);

            // The view is in list order here, and the stable sort keeps it so within each
            // category.
            if (key == SortKey::category)
                std::stable_sort (view.begin(), view.end(),
                                  [this] (int a, int b)
                                  { return entries[(size_t) a].category < entries[(size_t) b].category; });
        }

        // Ties are reversed too: categories 5, 3, 5 for records 0, 1, 2 give 1, 0, 2 ascending and
        // 2, 0, 1 descending.
        if (descending && key != SortKey::none)
            std::reverse (view.begin(), view.end());

        return view;
    }

    void LibraryIndex::countMatches (const Query& query, std::array<int, 30>& counts) const
    {
        // Categories of 30 and above are left out, so the counts may add up to less than the
        // number of matches.
        counts.fill (0);
        for (const auto& e : entries)
            if (e.category < counts.size() && query.matches (e))
                ++counts[e.category];
    }

    //==============================================================================
    LibraryIndex::Groups LibraryIndex::collect (std::vector<std::vector<int>> groups)
    {
        // Groups must be non-empty and in list order inside, so that the front is the lowest
        // index.
        std::sort (groups.begin(), groups.end(),
                   [] (const std::vector<int>& a, const std::vector<int>& b) { return a.front() < b.front(); });

        Groups result;
        for (const auto& g : groups)
        {
            // Groups {1, 4} and {2, 3, 7} give records 1, 4, 2, 3, 7 and starts 0, 2; the last
            // group runs to the end of records.
            result.starts.push_back ((int) result.records.size());
            result.records.insert (result.records.end(), g.begin(), g.end());
        }
        return result;
    }

    LibraryIndex::Groups LibraryIndex::sameSoundGroups (const Records& records) const
    {
        // Equal hashes first; within a run of one hash the records are
        // compared, so a collision never joins two sounds.
        std::vector<std::pair<std::uint64_t, int>> bySound;
        bySound.reserve (entries.size());
        for (int i = 0; i < size(); ++i)
            bySound.emplace_back (entries[(size_t) i].sound, i);
        // Pairs sort by hash, then by index, so each run of one hash is already in list order.
        std::sort (bySound.begin(), bySound.end());

        std::vector<std::vector<int>> groups;
        for (size_t run = 0; run < bySound.size();)
        {
            size_t end = run + 1;
            while (end < bySound.size() && bySound[end].first == bySound[run].first)
                ++end;

            std::vector<int> left;
            for (size_t k = run; k < end; ++k)
                left.push_back (bySound[k].second);

            // Each pass splits off the records that sound like the first one left. That record
            // always matches itself, so the rest shrinks and the loop ends. With 2, 5, 9 where 9
            // only shares the hash, the group is 2, 5 and the lone 9 stops the loop.
            while (left.size() > 1)
            {
                std::vector<int> group, rest;
                const auto* first = records.bytesOf (left.front());
                for (const int r : left)
                    (sameSound (records.bytesOf (r), first) ? group : rest).push_back (r);

                if (group.size() > 1 && holdsDifferentRecords (group, records))
                    groups.push_back (std::move (group));
                left = std::move (rest);
            }
            run = end;
        }
        return collect (std::move (groups));
    }

    LibraryIndex::Groups LibraryIndex::sameNameGroups (const Records& records) const
    {
        // Equal names are neighbours in this order with ties in list order, so one pass finds
        // every group, already sorted as collect needs.
        const auto& order = nameOrder();
        std::vector<std::vector<int>> groups;

        for (size_t run = 0; run < order.size();)
        {
            size_t end = run + 1;
            while (end < order.size() && sameName (entries[(size_t) order[end]], entries[(size_t) order[run]]))
                ++end;

            if (end - run > 1)
            {
                std::vector<int> group (order.begin() + (std::ptrdiff_t) run, order.begin() + (std::ptrdiff_t) end);
                if (holdsDifferentRecords (group, records))
                    groups.push_back (std::move (group));
            }
            run = end;
        }
        return collect (std::move (groups));
    }
} // namespace korvane
