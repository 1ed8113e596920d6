#include "Lib_Prog_Obj.h"

#include <data/QorProgram.h>

#include <cstring>
#include <string_view>

namespace korvane
{
    namespace
    {
        // The name is read back for display only: anything the list cannot
        // show as one plain character is drawn as this letter.
        constexpr juce::juce_wchar unreadableNameCharacter = 'A';
        constexpr int firstReadableNameCode = 32;
        constexpr int lastReadableNameCode = 127;
    } // namespace

    //==============================================================================
    std::size_t Lib_Prog_Obj::hashOf (const unsigned char* record) noexcept
    {
        return std::hash<std::string_view>() (std::string_view (reinterpret_cast<const char*> (record), recordSize));
    }

    void Lib_Prog_Obj::indexRecord (int i)
    {
        contentIndex.emplace (hashOf (recordAt (i)), i);
    }

    void Lib_Prog_Obj::unindexRecord (int i)
    {
        auto [first, last] = contentIndex.equal_range (hashOf (recordAt (i)));

        for (auto entry = first; entry != last; ++entry)
        {
            if (entry->second == i)
            {
                contentIndex.erase (entry);
                return;
            }
        }

        jassertfalse; // every record has exactly one entry
    }

    void Lib_Prog_Obj::rebuildIndex()
    {
        contentIndex.clear();
        contentIndex.reserve ((size_t) getCount());

        for (int i = 0; i < getCount(); ++i)
            indexRecord (i);
    }

    void Lib_Prog_Obj::appendRecord (const unsigned char* record)
    {
        bytes.insert (bytes.end(), record, record + recordSize);
        indexRecord (getCount() - 1);
    }

    template <typename Change> void Lib_Prog_Obj::changeRecord (int i, Change&& change)
    {
        if (!isIndex (i))
            return;

        unindexRecord (i);
        change (recordAt (i));
        indexRecord (i);
    }

    //==============================================================================
    int Lib_Prog_Obj::indexOfRecord (const void* record, size_t numBytes) const
    {
        if (record == nullptr || numBytes != (size_t) recordSize)
            return -1;

        const auto* candidate = static_cast<const unsigned char*> (record);
        auto [first, last] = contentIndex.equal_range (hashOf (candidate));
        int found = -1;

        // A repeated record has several entries; the first in list order counts.
        for (auto entry = first; entry != last; ++entry)
            if ((found < 0 || entry->second < found) &&
                std::memcmp (recordAt (entry->second), candidate, recordSize) == 0)
                found = entry->second;

        return found;
    }

    bool Lib_Prog_Obj::Check_Lib_InCat (const juce::MemoryBlock& record) const
    {
        return indexOfRecord (record.getData(), record.getSize()) >= 0;
    }

    void Lib_Prog_Obj::addIfNew (const void* record, size_t numBytes)
    {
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

    void Lib_Prog_Obj::REMOVE (int i)
    {
        if (!isIndex (i))
            return;

        unindexRecord (i);
        const auto start = bytes.begin() + (std::ptrdiff_t) i * recordSize;
        bytes.erase (start, start + recordSize);

        for (auto& entry : contentIndex)
            if (entry.second > i)
                --entry.second;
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
            const int code = (signed char) name[j];
            const bool readable = code >= firstReadableNameCode && code <= lastReadableNameCode;
            result += juce::String::charToString (readable ? (juce::juce_wchar) code : unreadableNameCharacter);
        }

        return result;
    }

    void Lib_Prog_Obj::RENAME (int i, const juce::String& name)
    {
        const auto codes = Qor_Program::nameCodes (name);

        changeRecord (
            i, [&codes] (unsigned char* record)
            { std::memcpy (record + RecordIndex::nameStart, codes.begin(), (size_t) RecordIndex::nameLength); });
    }

    int Lib_Prog_Obj::CAT (int i) const
    {
        return isIndex (i) ? (int) recordAt (i)[RecordIndex::category] : 0;
    }

    void Lib_Prog_Obj::SETCAT (int i, int category)
    {
        changeRecord (i, [category] (unsigned char* record)
                      { record[RecordIndex::category] = (unsigned char) (category & 0xFF); });
    }

    //==============================================================================
    void Lib_Prog_Obj::IMPORT_DATA (const juce::MemoryBlock& data, int skip)
    {
        jassert (skip >= 0);

        if (skip < 0 || data.getSize() < (size_t) skip + (size_t) recordSize)
            return;

        const auto recordBytes = (data.getSize() - (size_t) skip) / recordSize * recordSize;
        const auto* first = static_cast<const unsigned char*> (data.getData()) + skip;

        bytes.assign (first, first + recordBytes);
        rebuildIndex();
    }

    void Lib_Prog_Obj::appendAll (const Lib_Prog_Obj& other)
    {
        if (&other == this)
        {
            const auto copy = other;
            appendAll (copy);
            return;
        }

        const int firstNew = getCount();
        bytes.insert (bytes.end(), other.bytes.begin(), other.bytes.end());

        for (int i = firstNew; i < getCount(); ++i)
            indexRecord (i);
    }

    void Lib_Prog_Obj::clear()
    {
        bytes.clear();
        contentIndex.clear();
    }

    void Lib_Prog_Obj::reserve (int numRecords)
    {
        if (numRecords <= getCount())
            return;

        bytes.reserve ((size_t) numRecords * recordSize);
        contentIndex.reserve ((size_t) numRecords);
    }

    int Lib_Prog_Obj::fromASC (const juce::String& oneChar)
    {
        // Records are renamed by one rule wherever they live.
        return Qor_Program::fromASC (oneChar);
    }
} // namespace korvane
