/*
 * Holds a library of program records together with the list shown of it, and moves records between
 * the two and files. Records read from library files, all-data files or banks first land in a
 * staging list without duplicates, and from_m_Lib_to_LIB then appends them to the library or
 * replaces it; the default file and DistributeData go straight into the library. The view is a
 * vector of record indices built from mode, search and sort, so it has to be rebuilt whenever the
 * library changes, which Populate_Lib does along with the counts. Listeners hear of new counts,
 * selections and double-clicks, and the dialog operations finish in callbacks.
 */
#include "StsFile.h"

#include <cstring>

#include <files/AllDataFile.h>
#include <files/FileDialogKinds.h>
#include <files/FileMan.h>
#include <files/SafeFileWriter.h>

#include <algorithm>
#include <limits>

namespace korvane
{
    namespace
    {
        // The two ends of a library file, 13 bytes each (two spaces inside).
        constexpr char libraryStartMarker[] = "Lumox  Libr >";
        constexpr char libraryEndMarker[] = "< Lumox  Libr";
        // sizeof counts the literal's terminating null, hence the minus 1; the 13 characters alone
        // go into the file.
        static_assert (sizeof (libraryStartMarker) - 1 == StsFile::markerSize);
        static_assert (sizeof (libraryEndMarker) - 1 == StsFile::markerSize);

        // What the save dialog offers as the new library's name.
        const char* const librarySaveDefaultName = "Untitled";
    } // namespace

    //==============================================================================
    StsFile::StsFile (FileChooserSeam& chooser) : fileMan (chooser) {}

    StsFile::~StsFile() = default;

    void StsFile::addListener (StsFileListener* listener)
    {
        listeners.add (listener);
    }

    void StsFile::removeListener (StsFileListener* listener)
    {
        listeners.remove (listener);
    }

    //==============================================================================
    void StsFile::Populate_Lib (int mode)
    {
        // The mode is set before buildView, which reads it. Selection and scroll are reset because
        // their row and record numbers belong to the previous view.
        viewMode = mode;
        selectedRow = -1;
        selectedRecord = -1;
        topRow = 0;
        scrollPosition = 0;

        buildView();
        setAllCategories();
    }

    void StsFile::buildView()
    {
        // Emptied for every mode, so startsGroup answers false for all rows of an ordinary view.
        groupStart.clear();

        if (isNearDuplicateView())
        {
            const auto groups = viewMode == viewSameSound ? library.sameSoundGroups() : library.sameNameGroups();
            const auto& index = library.searchIndex();
            view.clear();

            // A group shows whole when the search finds one of its records.
            for (size_t g = 0; g < groups.starts.size(); ++g)
            {
                // starts holds offsets into records, and a group ends where the next begins or,
                // for the last one, at the end of records. Starts 0 and 3 with 5 records give the
                // groups 0..2 and 3..4.
                const auto first = groups.records.begin() + groups.starts[g];
                const auto end =
                    g + 1 < groups.starts.size() ? groups.records.begin() + groups.starts[g + 1] : groups.records.end();
                if (std::none_of (first, end, [&] (int r) { return query.matches (index[r]); }))
                    continue;

                // Fills in false for the remaining rows of the group before, then adds the flag
                // for this group's first row. With groups of 3 and 2 rows the flags become false,
                // false, false, true, false; the first shown group gets false because the view is
                // still empty.
                groupStart.resize (view.size(), false);
                groupStart.push_back (!view.empty());
                view.insert (view.end(), first, end);
            }
            // Pads the rows of the last group, so that there is one flag per row.
            groupStart.resize (view.size(), false);
            return;
        }

        // A category of -1 leaves the search unrestricted by category.
        const int category = viewMode == viewOneCategory ? filterCategory : -1;
        view = library.searchIndex().find (query, category, sortKey, sortDescending);
    }

    void StsFile::setSearch (const juce::String& typed)
    {
        search = typed;
        query = LibraryIndex::Query (typed);
    }

    void StsFile::setSort (SortKey key, bool descending) noexcept
    {
        sortKey = key;
        // Without a sort key there is no direction to reverse, so descending is dropped.
        sortDescending = descending && key != SortKey::none;
    }

    void StsFile::refreshView()
    {
        // The selection is carried over by record, since a new search or order can move it to
        // another row. It is cleared first and so stays cleared when the record is no longer
        // shown.
        const int record = selectedRecord;
        selectedRow = -1;
        selectedRecord = -1;
        buildView();

        if (const auto row = std::find (view.begin(), view.end(), record); record >= 0 && row != view.end())
        {
            selectedRow = (int) (row - view.begin());
            selectedRecord = record;
        }

        // Keeps the old scroll position as far as the new length allows: 40 rows with 15 visible
        // allow a top row up to 25, while 10 rows give a limit of 0 instead of -5.
        topRow = juce::jlimit (0, juce::jmax (0, getViewRowCount() - visibleRows), topRow);
        scrollPosition = topRow;
        setAllCategories();
    }

    bool StsFile::startsGroup (int row) const noexcept
    {
        return juce::isPositiveAndBelow (row, (int) groupStart.size()) && groupStart[(size_t) row];
    }

    void StsFile::setAllCategories()
    {
        // The counts are refilled before the call, so a listener that asks getCategoryCount gets
        // the new numbers. They follow the search but not the view mode or the filter category.
        library.searchIndex().countMatches (query, categoryCounts);

        listeners.call ([] (StsFileListener& l) { l.Action_LibClick (countsChanged, allCounts); });
    }

    void StsFile::setListIndex (int row, bool scrollTo, bool notify)
    {
        if (!juce::isPositiveAndBelow (row, getViewRowCount()))
            return;

        selectedRow = row;
        selectedRecord = view[(size_t) row];

        if (scrollTo)
        {
            // Puts the row at the top unless that would leave space below the last row. With 40
            // rows and 15 visible, row 10 gives top row 10 and row 38 gives 25; with 8 rows the
            // negative limit becomes 0.
            topRow = juce::jmax (0, juce::jmin (row, getViewRowCount() - visibleRows));
            scrollPosition = topRow;
        }

        if (notify)
        {
            // Copied to a local so that each listener receives the same index, even if one of them
            // changes the selection during the call.
            const int record = selectedRecord;
            listeners.call ([record] (StsFileListener& l) { l.Action_LibClick (selectionChanged, record); });
        }
    }

    void StsFile::sendDoubleClick()
    {
        // Nothing is checked here: without a selection the listeners receive -1.
        const int record = selectedRecord;
        listeners.call ([record] (StsFileListener& l) { l.Action_LibDblClick (selectionChanged, record); });
    }

    bool StsFile::hasValidSelection() const noexcept
    {
        // The record is checked against the library's present count because getLibrary lets
        // callers change the library without a rebuild of the view.
        return selectedRow >= 0 && juce::isPositiveAndBelow (selectedRecord, library.getCount());
    }

    int StsFile::getCategoryCount (int category) const noexcept
    {
        return juce::isPositiveAndBelow (category, numCategoryCounters) ? categoryCounts[(size_t) category] : 0;
    }

    //==============================================================================
    void StsFile::addItem (const juce::String& name, const juce::MemoryBlock& record)
    {
        // Only whole records join the library; anything else would have to be
        // padded with the init program and would add a program nobody made.
        if (record.getSize() != (size_t) recordSize)
            return;

        // The copy is renamed before it is added, so the later lookup by content has to use the
        // renamed bytes and not the block passed in.
        Qor_Program program;
        program.CopyFromM (record);
        program.Rename (name);
        const int category = program.CategoryNo();

        library.ADD_ITEM_ARR (program.record);
        // Also clears the selection, so the return below, for a record outside the shown category,
        // leaves nothing selected.
        Populate_Lib (viewMode);

        if (viewMode == viewOneCategory && category != filterCategory)
            return;

        // The row selected is the record's own: the new last row, or, when an
        // identical record was already held, that one. Selecting applies the
        // record as the current program, so it must never be another program.
        const int index = library.indexOfRecord (program.record.begin(), (size_t) program.record.size());
        // Sorting and filtering make the row differ from the record index, so it is searched for.
        // If the search text hides the record, nothing is selected and no selection is reported.
        const auto row = std::find (view.begin(), view.end(), index);

        if (row != view.end())
            setListIndex ((int) (row - view.begin()), false, true);
    }

    void StsFile::removeItem()
    {
        if (view.empty() || !hasValidSelection())
            return;

        library.REMOVE (selectedRecord);
        // The view still holds indices from before the removal and must be rebuilt at once. No
        // neighbouring row is selected in place of the removed one.
        Populate_Lib (viewMode);
    }

    void StsFile::reselectAfterChange (int record)
    {
        Populate_Lib (viewMode);
        // A change in place leaves the record's index as it was, but its row may differ after
        // sorting by the changed data.
        const auto row = std::find (view.begin(), view.end(), record);

        if (row != view.end())
            setListIndex ((int) (row - view.begin()), false, false);
    }

    //==============================================================================
    void StsFile::m_DistributeData (const juce::MemoryBlock& data, int skip)
    {
        // Cleared before the checks, so that unusable input leaves an empty staging list and not
        // the records of an earlier read.
        staging.clear();

        // Without the size check the unsigned subtraction below would wrap around: 5 bytes less a
        // skip of 13 would give a huge record count.
        if (skip < 0 || data.getSize() < (size_t) skip)
            return;

        const auto* first = static_cast<const unsigned char*> (data.getData()) + skip;
        // The division drops an incomplete record at the end, which is also how the 13-byte end
        // marker of a library file stays out.
        const auto records = (data.getSize() - (size_t) skip) / (size_t) recordSize;
        staging.reserve ((int) juce::jmin (records, (size_t) std::numeric_limits<int>::max()));

        for (size_t r = 0; r < records; ++r)
            staging.addIfNew (first + r * (size_t) recordSize, (size_t) recordSize);
    }

    void StsFile::DistributeData (const juce::MemoryBlock& data, int skip)
    {
        // Neither view, selection nor counts are touched here; Populate_Lib has to follow before
        // the view's indices are used again.
        library.IMPORT_DATA (data, skip);
    }

    void StsFile::Add_From_Bank (const Bank_Program* bank, int n)
    {
        // A bank holds 128 records; slots past that would only stage zeros.
        const int slots = bank == nullptr ? 0 : juce::jlimit (0, programsPerBank, n);
        // A null bank or a negative n gives 0 slots and an empty block, which still empties the
        // staging list below.
        juce::MemoryBlock records ((size_t) slots * recordSize, true);

        for (int j = 0; j < slots; ++j)
            records.copyFrom (bank->GetDataM (j).getData(), j * recordSize, (size_t) recordSize);

        // Goes through the same duplicate check as file data, so a bank with identical slots
        // stages fewer than n records.
        m_DistributeData (records, 0);
    }

    bool StsFile::from_m_Lib_to_LIB (bool append)
    {
        // Nothing staged counts as success and leaves the library alone, even when it was to be
        // replaced.
        if (staging.isEmpty())
            return true;

        // Counts all staged records, including those the library may already hold. With 399990
        // records held, 10 more are accepted and 11 are refused; for a replacement the staged
        // count alone matters.
        if (staging.getCount() > maximumRecords - (append ? library.getCount() : 0))
            return false;

        // Cleared after the limit check, so a refusal loses no records.
        if (!append)
            library.clear();

        library.appendAll (staging);
        Populate_Lib (viewAll);
        return true;
    }

    //==============================================================================
    juce::MemoryBlock StsFile::H_KORV_LIB_S()
    {
        return juce::MemoryBlock (libraryStartMarker, (size_t) markerSize);
    }

    juce::MemoryBlock StsFile::H_KORV_LIB_E()
    {
        return juce::MemoryBlock (libraryEndMarker, (size_t) markerSize);
    }

    juce::MemoryBlock StsFile::Collect_Library_Data() const
    {
        const auto recordBytes = library.getRawSize();
        juce::MemoryBlock image (recordBytes + 2 * (size_t) markerSize);
        image.copyFrom (libraryStartMarker, 0, (size_t) markerSize);
        // The library hands out its records in runs, and this offset carries the write position
        // from one run to the next. It starts at 13, behind the start marker.
        int at = markerSize;
        library.forEachRun (
            [&image, &at] (const unsigned char* run, size_t numBytes)
            {
                image.copyFrom (run, at, numBytes);
                at += (int) numBytes;
            });
        image.copyFrom (libraryEndMarker, markerSize + (int) recordBytes, (size_t) markerSize);
        return image;
    }

    bool StsFile::Save_Library_File (const juce::File& file, bool evenWhenEmpty) const
    {
        // An empty library that nobody emptied on purpose (one that could not
        // be read, say) must not wipe out the programs of an earlier save.
        if (library.isEmpty() && !evenWhenEmpty)
            return false;

        // Writes run by run straight to the stream, so no second copy of a large library is built
        // as Collect_Library_Data does.
        return SafeFileWriter::replaceWith (file,
                                            [this] (juce::OutputStream& out)
                                            {
                                                bool ok = out.write (libraryStartMarker, (size_t) markerSize);
                                                // The walk can't be stopped from inside, so once a
                                                // write fails, ok stays false and the remaining runs
                                                // and the end marker are skipped.
                                                library.forEachRun (
                                                    [&out, &ok] (const unsigned char* run, size_t numBytes)
                                                    { ok = ok && out.write (run, numBytes); });
                                                return ok && out.write (libraryEndMarker, (size_t) markerSize);
                                            });
    }

    void StsFile::Load_Library_File (const juce::File& file)
    {
        // Returns before anything is reset: the staging list and both flags keep what the previous
        // load left.
        if (!file.existsAsFile())
            return;

        // An unreadable or oversized file stages nothing rather than what a
        // previous load left.
        const auto bytes = FileManFunctions::OpenFileI (file);
        // The size is compared first so that memcmp does not read past the end of a short file.
        // The result is just recorded and doesn't decide how the file is read.
        lastLoadHadMarker =
            bytes.size() >= markerSize && std::memcmp (bytes.begin(), libraryStartMarker, (size_t) markerSize) == 0;

        // An all-data file has a longer head than a library file: read as a
        // library its records would come out three bytes askew. Its two banks
        // are staged instead, bank A first.
        ByteArray bankA, bankB;
        lastLoadWasAllData = AllDataFile::read (bytes, bankA, bankB);

        if (lastLoadWasAllData)
        {
            // Joined into one block, so a program found in both banks is staged once, at its place
            // in bank A. The banks carry no marker, hence the skip of 0.
            bankA.addArray (bankB);
            m_DistributeData (toMemoryBlock (bankA), 0);
        }
        else
        {
            // The first 13 bytes are skipped whether or not they are the marker; a shorter file
            // stages nothing.
            m_DistributeData (toMemoryBlock (bytes), markerSize);
        }
    }

    void StsFile::Load_Library_Default_File()
    {
        const auto file = FileMan::DefaultObjectLib();
        const auto size = file.getSize();

        // Read straight into the library: a big library is not copied twice.
        if (file.existsAsFile() && size <= FileManFunctions::largestFileRead)
            if (juce::FileInputStream in (file); in.openedOk() && in.setPosition (markerSize))
                library.IMPORT_STREAM (in, size - markerSize);

        // Runs even when nothing was read, so the view, selection and counts are set up in either
        // case.
        Populate_Lib (viewAll);
    }

    bool StsFile::Save_Library_Default_File (bool evenWhenEmpty) const
    {
        return Save_Library_File (FileMan::DefaultObjectLib(), evenWhenEmpty);
    }

    //==============================================================================
    void StsFile::Save_As_Library_File (DialogDone onDone)
    {
        // A cancelled dialog leaves no file named: nothing was chosen.
        fileMan.file = juce::File();
        // The callback may run after this object is gone. The weak reference then reads as null
        // and the callback ends without calling onDone.
        juce::WeakReference<StsFile> self (this);

        fileMan.ShowMeOpen (FileDialogKinds::saveMode, FileDialogKinds::saveProgramLibrary, librarySaveDefaultName,
                            [self, onDone] (bool chosen)
                            {
                                if (self == nullptr)
                                    return;

                                // Stays false for a cancelled dialog as well as for a failed or
                                // refused write; getChosenFile tells the two apart.
                                bool written = false;

                                if (chosen)
                                {
                                    // Set before the write, so currentFile names the chosen file
                                    // even when saving to it fails.
                                    self->currentFile = self->fileMan.file;
                                    written = self->Save_Library_File (self->currentFile);
                                }

                                if (onDone)
                                    onDone (written);
                            });
    }

    void StsFile::isLoad_As_Librarian_File (DialogDone onDone)
    {
        // Emptied first, so a cancelled dialog leaves nothing to merge.
        staging.clear();
        fileMan.file = juce::File();
        juce::WeakReference<StsFile> self (this);

        fileMan.ShowMeOpen (FileDialogKinds::openMode, FileDialogKinds::loadProgramLibrary, {},
                            [self, onDone] (bool chosen)
                            {
                                if (self == nullptr)
                                    return;

                                // Whatever its extension, the file is read as a library.
                                if (chosen)
                                    self->Load_Library_File (self->fileMan.file);

                                // Reports the choice and not the outcome: a chosen file may have
                                // staged nothing, so the caller has to look at getStaging before
                                // merging.
                                if (onDone)
                                    onDone (chosen);
                            });
    }

    void StsFile::Load_As_ProgramBank (DialogDone onDone)
    {
        staging.clear();
        fileMan.file = juce::File();
        juce::WeakReference<StsFile> self (this);

        fileMan.Load_Program_Bank (
            [self, onDone] (bool read)
            {
                if (self == nullptr)
                    return;

                // Unlike the library dialog, this one reports whether programs were staged, so an
                // unreadable or too short file gives false just as a cancelled dialog does.
                const bool staged = self->stageBankRead (read);

                if (onDone)
                    onDone (staged);
            });
    }

    bool StsFile::stageBankRead (bool read)
    {
        // Counts whole program dumps; two and a half dumps count as 2, and less than one counts as
        // 0 and is refused below.
        const int programs = fileMan.fileData.size() / programDumpSize;

        if (!read || programs == 0)
            return false;

        Bank_Program bank;
        bank.AddPBankPackedData (fileMan.fileData);
        // Passing the file's own count keeps slots it didn't fill from being staged. A file of 200
        // dumps is cut to 128 by Add_From_Bank.
        Add_From_Bank (&bank, programs);
        return true;
    }
} // namespace korvane
