#pragma once

#include "Lib_Prog_Obj.h"
#include "StsFileListener.h"

#include <data/QorProgBank.h>
#include <files/FileManFunctions.h>

#include <array>
#include <functional>
#include <vector>

namespace korvane
{
    /** The library's data: the library itself, the staging list that receives
        records read from files and banks, the filtered view, the selection, the
        per-category counts and the rules by which staged records join the
        library; also the library file and its dialogs. Plain data, no window:
        the list component draws it and forwards the user's actions here.
        Message thread only, except the listener list, which has its own lock. */
    class StsFile
    {
    public:
        /** View modes of Populate_Lib. */
        static constexpr int viewAll = 0;
        static constexpr int viewOneCategory = 1;
        /** The near-duplicate views: groups of records of one sound under
            other names or categories, and of one name with other sounds. */
        static constexpr int viewSameSound = 2;
        static constexpr int viewSameName = 3;

        using SortKey = LibraryIndex::SortKey;

        /** Action_LibClick codes, and the value of a recount of all counters. */
        static constexpr int selectionChanged = 201;
        static constexpr int countsChanged = 202;
        static constexpr int allCounts = 100;

        static constexpr int numCategoryCounters = 30;
        /** Rows the list shows at once until the window says otherwise (510 / 34). */
        static constexpr int defaultVisibleRows = 15;

        /** Bytes of each of the two markers around the records of a library file. */
        static constexpr int markerSize = 13;
        /** The most records the library holds (160 MB of programs): a merge
            that would pass it is refused whole. */
        static constexpr int maximumRecords = 400000;

        /** Called when a dialog's steps are done; see each operation for the flag. */
        using DialogDone = std::function<void (bool)>;

        /** The chooser opens every file dialog; it must outlive this object. */
        explicit StsFile (FileChooserSeam& chooser);
        ~StsFile();

        //==============================================================================
        void addListener (StsFileListener* listener);
        void removeListener (StsFileListener* listener);

        //==============================================================================
        Lib_Prog_Obj& getLibrary() noexcept { return library; }
        const Lib_Prog_Obj& getLibrary() const noexcept { return library; }
        const Lib_Prog_Obj& getStaging() const noexcept { return staging; }

        //==============================================================================
        /** Rebuilds the view (viewAll, viewOneCategory for the filter
            category, or a near-duplicate view), clears the selection and
            scroll, then recounts. Every view shows only the records the
            search finds (a near-duplicate view: the groups with one), and
            the first two in the sort order. */
        void Populate_Lib (int mode);
        /** Recounts the records per category that the search finds (all
            records without a search) and tells the listeners (202, 100). */
        void setAllCategories();

        /** The search text; the views follow it at their next rebuild. */
        void setSearch (const juce::String& typed);
        const juce::String& getSearch() const noexcept { return search; }
        /** The order of the views of all records and of one category (the
            near-duplicate views keep their groups); at the next rebuild. */
        void setSort (SortKey key, bool descending) noexcept;
        SortKey getSortKey() const noexcept { return sortKey; }
        bool isSortDescending() const noexcept { return sortDescending; }
        /** Rebuilds the view in the same mode after the search or the sort
            changed; the selected record stays selected (without a
            notification) while the view shows it. Recounts. */
        void refreshView();
        bool isNearDuplicateView() const noexcept { return viewMode == viewSameSound || viewMode == viewSameName; }
        /** Whether a near-duplicate group begins at this row (not the first). */
        bool startsGroup (int row) const noexcept;
        /** Selects a row of the view, optionally scrolls it into view and tells
            the listeners (201, record index). A row outside the view does nothing. */
        void setListIndex (int row, bool scrollTo, bool notify);
        /** Tells the listeners that the selected row was double-clicked. */
        void sendDoubleClick();

        int getViewMode() const noexcept { return viewMode; }
        int getFilterCategory() const noexcept { return filterCategory; }
        /** The category that view mode 1 shows; takes effect at the next Populate_Lib. */
        void setFilterCategory (int category) noexcept { filterCategory = category; }

        /** Record indices of the rows, in list order. */
        const std::vector<int>& getView() const noexcept { return view; }
        int getViewRowCount() const noexcept { return (int) view.size(); }
        int getSelectedRow() const noexcept { return selectedRow; }
        int getSelectedRecord() const noexcept { return selectedRecord; }
        /** True when a row is selected and its record still exists. */
        bool hasValidSelection() const noexcept;

        int getTopRow() const noexcept { return topRow; }
        int getScrollPosition() const noexcept { return scrollPosition; }
        void setVisibleRows (int rows) noexcept { visibleRows = juce::jmax (1, rows); }

        /** Library records whose category byte is the given number (0..29). */
        int getCategoryCount (int category) const noexcept;

        //==============================================================================
        /** Renames a copy of the record, adds it unless an identical record is
            held, re-populates and selects it (see the .cpp for which row). */
        void addItem (const juce::String& name, const juce::MemoryBlock& record);
        /** Removes the selected record, if any, and re-populates. */
        void removeItem();
        /** After a record changed in place: rebuilds the view in the same mode
            and selects the record again, without notifying, when it is still
            in view (a new category can take it out of a filtered view). */
        void reselectAfterChange (int record);

        //==============================================================================
        /** staging := the distinct complete records after skip bytes, in order. */
        void m_DistributeData (const juce::MemoryBlock& data, int skip);
        /** library := the complete records after skip bytes, duplicates kept. */
        void DistributeData (const juce::MemoryBlock& data, int skip);
        /** Stages the first n (at most 128) records of a bank, zero-filled where it holds less. */
        void Add_From_Bank (const Bank_Program* bank, int n);
        /** Moves the staged records into the library (appended, or replacing it)
            and shows all records. The staging list keeps its records. Refused
            (false, nothing changes) when the library would pass maximumRecords. */
        bool from_m_Lib_to_LIB (bool append);
        /** Whether n more records still fit below maximumRecords. */
        bool hasRoomFor (int n) const noexcept { return n <= maximumRecords - library.getCount(); }

        //==============================================================================
        /** The two markers of a library file: "Lumox  Libr >" and "< Lumox  Libr". */
        static juce::MemoryBlock H_KORV_LIB_S();
        static juce::MemoryBlock H_KORV_LIB_E();

        /** The library file image: start marker, records in order, end marker. */
        juce::MemoryBlock Collect_Library_Data() const;
        /** Replaces the file with the library's image. An empty library writes
            nothing and leaves the file as it is, unless evenWhenEmpty (a library
            the user emptied), which writes the two markers alone; returns
            whether it was written. */
        bool Save_Library_File (const juce::File& file, bool evenWhenEmpty = false) const;
        /** Stages the records of a library file (after the start marker); a
            missing file does nothing. The markers are not checked, except that
            an all-data file is recognised and its two banks are staged. */
        void Load_Library_File (const juce::File& file);
        /** Whether the last Load_Library_File read an all-data file. */
        bool wasAllDataFile() const noexcept { return lastLoadWasAllData; }
        /** Whether the last Load_Library_File found the library's start marker
            at the file's head (its records are read either way). */
        bool hadLibraryMarker() const noexcept { return lastLoadHadMarker; }

        /** Makes the records of the default library file (FileMan::DefaultObjectLib)
            the library and shows them all; a missing or too short file leaves
            the library as it is. */
        void Load_Library_Default_File();
        /** Save_Library_File to the default library file. */
        bool Save_Library_Default_File (bool evenWhenEmpty = false) const;

        //==============================================================================
        /** The file the library was last saved to through the save dialog. */
        const juce::File& getCurrentFile() const noexcept { return currentFile; }
        /** The file the last load or save dialog chose; none when it was cancelled. */
        const juce::File& getChosenFile() const noexcept { return fileMan.file; }

        /** Save dialog for libraries ("Untitled"); a chosen file becomes the
            current file and receives the library. Done flag: the file was written. */
        void Save_As_Library_File (DialogDone onDone = {});
        /** Empties the staging list, asks for a library file (any extension) and
            stages its records. Done flag: a file was chosen. */
        void isLoad_As_Librarian_File (DialogDone onDone = {});
        /** Empties the staging list, asks for a program-bank file and stages its
            programs. Done flag: a bank with at least one program was read. */
        void Load_As_ProgramBank (DialogDone onDone = {});

    private:
        /** Stages the programs of the bank file just read; false when none was read. */
        bool stageBankRead (bool read);
        void buildView();

        // Opens the dialogs and reads program-bank files.
        FileManFunctions fileMan;

        Lib_Prog_Obj library;
        Lib_Prog_Obj staging;

        std::vector<int> view;
        std::vector<bool> groupStart; // per row of a near-duplicate view
        juce::String search;
        LibraryIndex::Query query;
        SortKey sortKey = SortKey::none;
        bool sortDescending = false;
        int viewMode = viewAll;
        int filterCategory = 0;
        int selectedRow = -1;
        int selectedRecord = -1;
        int topRow = 0;
        int scrollPosition = 0;
        int visibleRows = defaultVisibleRows;
        std::array<int, numCategoryCounters> categoryCounts{};

        juce::File currentFile;
        bool lastLoadWasAllData = false;
        bool lastLoadHadMarker = false;

        // Changed and walked under the array's lock; called newest registration
        // first, and a listener may remove itself from inside a call.
        juce::ListenerList<StsFileListener, juce::Array<StsFileListener*, juce::CriticalSection>> listeners;

        JUCE_DECLARE_WEAK_REFERENCEABLE (StsFile)
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StsFile)
    };
} // namespace korvane
