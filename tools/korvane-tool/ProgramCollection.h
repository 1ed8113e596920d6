#pragma once

#include "ProgramCarrier.h"

#include <vector>

namespace korvane::tool
{
    /** The programs of any data file the tool reads, in file order, and what
        kind of file held them: an all-data file (.k08, both banks), a program
        library (.k_l), or a program or sysex file (a record, an edit-buffer
        dump, or any number of program dumps, as in a bank file). */
    class ProgramCollection
    {
    public:
        enum class Kind
        {
            programs,
            library,
            allData
        };

        /** Reads and recognises a file; a ToolError naming it when it holds no program. */
        static ProgramCollection read (const juce::File& file);

        /** The same on bytes already read; the name is for messages and its
            extension decides, as the editor's library dialog does, that a
            .k_l file is a library even without its start marker. */
        static ProgramCollection fromBytes (const ByteArray& bytes, const juce::String& sourceName);

        /** The 400-byte records of a library file image: records start after
            the 13-byte start marker; the end marker, shorter than a record,
            is left over. */
        static std::vector<ByteArray> libraryRecords (const ByteArray& image);
        /** A library file image of records, in order. */
        static ByteArray libraryImage (const std::vector<ByteArray>& records);

        int size() const { return (int) programs.size(); }

        Kind kind = Kind::programs;
        std::vector<ProgramCarrier> programs;
    };
} // namespace korvane::tool
