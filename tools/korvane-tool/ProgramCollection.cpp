/*
 * Decides what kind of file some bytes are and turns them into a list of programs. fromBytes tests
 * for an all-data file first, then a library, and hands the rest to ProgramCarrier's recognition,
 * with a second try on a single sysex message. The name's extension can force either of the first
 * two kinds, and a file that then does not fit is refused instead of being tried as another kind.
 * libraryRecords and libraryImage take a library image apart and build one.
 */
#include "ProgramCollection.h"

#include "ToolError.h"
#include "ToolFiles.h"

#include <files/AllDataFile.h>
#include <files/FileManFunctions.h>
#include <library/StsFile.h>

namespace korvane::tool
{
    namespace
    {
        // Expects exactly one record. The carrier has no place yet; readAllData adds one, while
        // programs from a library stay without.
        ProgramCarrier fromRecord (const ByteArray& record)
        {
            ProgramCarrier carrier;
            carrier.form = ProgramCarrier::Form::record;
            const bool loaded = carrier.program.DataFilter (record);
            jassertquiet (loaded);
            return carrier;
        }

        bool startsWith (const ByteArray& bytes, const juce::MemoryBlock& marker)
        {
            // The length is compared first so that memcmp cannot read past the end of a short
            // file.
            return bytes.size() >= (int) marker.getSize() &&
                   std::memcmp (bytes.begin(), marker.getData(), marker.getSize()) == 0;
        }

        ProgramCollection readAllData (const ByteArray& bytes, const juce::String& sourceName)
        {
            ByteArray banks[AllDataFile::numBanks];

            if (!AllDataFile::read (bytes, banks[0], banks[1]))
                throw ToolError::badData (sourceName + ": not an all-data file (it needs a zero byte, \"" +
                                          AllDataFile::startMarker + "\" and two banks of " + juce::String (bankSize) +
                                          " bytes; it has " + juce::String (bytes.size()) + " bytes)");

            ProgramCollection collection;
            collection.kind = ProgramCollection::Kind::allData;

            // The index in banks is also the bank number given to the programs, so the list runs
            // through bank 0 and then bank 1.
            for (int which = 0; which < AllDataFile::numBanks; ++which)
            {
                for (int i = 0; i < programsPerBank; ++i)
                {
                    // Records lie back to back in a bank: slot 2 starts at byte 800.
                    auto carrier = fromRecord (ByteArray (banks[which].begin() + i * recordSize, recordSize));
                    carrier.bank = which;
                    carrier.number = i;
                    carrier.hasPlace = true;
                    collection.programs.push_back (std::move (carrier));
                }
            }

            return collection;
        }

        ProgramCollection readLibrary (const ByteArray& bytes, const juce::String& sourceName)
        {
            const auto records = ProgramCollection::libraryRecords (bytes);

            // Empty when the file is shorter than the marker and one record, that is 413 bytes.
            if (records.empty())
                throw ToolError::badData (sourceName + ": no program found in " + juce::String (bytes.size()) +
                                          " bytes (a library holds " + juce::String (StsFile::markerSize) +
                                          " marker bytes, then records of 400 bytes)");

            ProgramCollection collection;
            collection.kind = ProgramCollection::Kind::library;

            for (const auto& record : records)
                collection.programs.push_back (fromRecord (record));

            return collection;
        }

        ProgramCollection readPrograms (const ByteArray& bytes, const juce::String& sourceName)
        {
            ProgramCollection collection;

            try
            {
                collection.programs = ProgramCarrier::findPrograms (bytes, sourceName);
            }
            catch (const ToolError&)
            {
                // A program file as the editor reads it: the first sysex
                // message, whatever text surrounds it.
                ScriptedFileChooser noDialogs;
                FileManFunctions reader (noDialogs);

                // The bare throw passes on the first error, whose byte count is that of the whole
                // file. If a message is found but holds no program, the error from the second
                // findPrograms gives the length of that message instead.
                if (!reader.Load_Program_Single_Data (bytes))
                    throw;

                collection.programs = ProgramCarrier::findPrograms (reader.sysex, sourceName);
            }

            return collection;
        }
    } // namespace

    ProgramCollection ProgramCollection::read (const juce::File& file)
    {
        return fromBytes (ToolFiles::read (file), file.getFullPathName());
    }

    ProgramCollection ProgramCollection::fromBytes (const ByteArray& bytes, const juce::String& sourceName)
    {
        // Keeps the dot and ignores case. A name without a dot comes back whole and so matches
        // neither extension.
        const auto extension = sourceName.fromLastOccurrenceOf (".", true, false).toLowerCase();
        ByteArray bankA, bankB;

        // The two banks read here only serve as a test; readAllData parses the bytes again. A .k08
        // name skips the test, so bad contents end in readAllData's error. As this comes before
        // the library check, all-data contents under a .k_l name are still read as all-data.
        if (extension == ".k08" || AllDataFile::read (bytes, bankA, bankB))
            return readAllData (bytes, sourceName);

        if (extension == ".k_l" || startsWith (bytes, StsFile::H_KORV_LIB_S()))
            return readLibrary (bytes, sourceName);

        return readPrograms (bytes, sourceName);
    }

    std::vector<ByteArray> ProgramCollection::libraryRecords (const ByteArray& image)
    {
        std::vector<ByteArray> records;

        // Starts run 13, 413, 813 and so on, and a record counts only if it fits whole: 413 bytes
        // give one record, 412 give none.
        for (int start = StsFile::markerSize; start + recordSize <= image.size(); start += recordSize)
            records.emplace_back (image.begin() + start, recordSize);

        return records;
    }

    // Record lengths are not checked here. Each must be 400 bytes, or libraryRecords would cut
    // every later one at the wrong place.
    ByteArray ProgramCollection::libraryImage (const std::vector<ByteArray>& records)
    {
        const auto start = toByteArray (StsFile::H_KORV_LIB_S());
        auto image = start;

        for (const auto& record : records)
            image.addArray (record);

        image.addArray (toByteArray (StsFile::H_KORV_LIB_E()));
        return image;
    }
} // namespace korvane::tool
