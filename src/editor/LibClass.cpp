/*
 * Runs the library page: it lists stored programs, filters, searches and sorts them, and imports,
 * adds, renames, deletes and loads them. Edits go through recordChange, which enters them in the
 * hub's history, and they mark the default file as out of date. Imports fill a staging library
 * first and are merged after questions asked through one reused prompt, whose answers come back
 * with the id and sub given to ask. Menus and file choosers answer later, so their callbacks hold
 * safe pointers. A change of selection reported by the library loads the selected program.
 */
#include "editor/LibClass.h"

#include "data/ParDes.h"
#include "data/PrintableText.h"
#include "data/QorProgram.h"
#include "device/EditHistory.h"
#include "device/MidiCntrState.h"
#include "widgets/ParDesMenus.h"
#include "widgets/HostWindowLink.h"

namespace korvane
{
    namespace
    {
        // The order matters: Keep_Status passes its visibility flags and resized its y positions
        // as plain lists in this same order. A new button needs an entry in all three.
        const std::vector<LibraryPage::ButtonSpec> buttonSpecs = {
            {"LOAD", LibClass::loadId, "Load Library or Bank Files"},
            {"SAVE", LibClass::saveId, "Save Library File"},
            {"CLEAR ALL", LibClass::clearAllId, "Remove all items from Library"},
            {"APPLY", LibClass::applyId, "Apply selected program and set as the current program"},
            {"RENAME", LibClass::renameId, "Rename selected program in the Library"},
            {"DELETE", LibClass::deleteId, "Delete selected program from the Library"},
            {"ADD CURRENT", LibClass::addCurrentId, "Add the current program to the Library"},
            {"DONE", LibClass::doneId, ""},
        };

        constexpr int rightColumnX = 400;
        constexpr int searchY = 10, searchHeight = 26, captionsY = 40, listTop = 60, duplicatesY = 130;
        constexpr int categoryY = 140, categoryWidth = 440, categoryHeight = 380, categoryRowSpacing = 10;

        juce::String programsText (int n)
        {
            return juce::String (n) + (n == 1 ? " Program" : " Programs");
        }

        /** The number of records in a file of n bytes after the start marker. */
        int wholeRecordsIn (juce::int64 fileSize)
        {
            // Integer division drops an incomplete last record: a marker followed by two and a
            // half records gives 2. A size no larger than the marker gives 0 and not a negative
            // count.
            return fileSize > StsFile::markerSize ? (int) ((fileSize - StsFile::markerSize) / recordSize) : 0;
        }
    } // namespace

    LibClass::LibClass (MidiCntrState& hubToUse, FileChooserSeam& chooser)
        : LibraryPage (buttonSpecs), hub (hubToUse), library (chooser)
    {
        addAndMakeVisible (list);

        search.onSearchChanged = [this] { searchChanged(); };
        addAndMakeVisible (search);
        listCaptions.onSort = [this] (StsFile::SortKey key, bool descending) { sortChanged (key, descending); };
        addAndMakeVisible (listCaptions);
        duplicatesButton.addListener (this);
        // Added hidden; Keep_Status shows it once the library holds a program.
        addChildComponent (duplicatesButton);

        caption.setBackgroundColour (juce::Colour (background));
        caption.setTextColour (juce::Colour (0xffaaaaaa));
        caption.setFont (15.0f, juce::Font::bold);
        caption.setJustification (juce::Justification::centredLeft);
        addAndMakeVisible (caption);

        categories.addListener (this);
        addAndMakeVisible (categories);

        // Registered before the default file is loaded, so that notifications sent during loading
        // already reach this page.
        library.addListener (this);
        library.Load_Library_Default_File();
        // Attached after the load, so the history starts from the loaded library. The callback
        // captures this page, which is why the destructor must detach it.
        hub.history().attachLibrary (library.getLibrary(), [this] (int first) { historyApplied (first); });
        list.rowsChanged (true);
        setSize (500, 600);
        Keep_Status();
    }

    LibClass::~LibClass()
    {
        // Stops notifications first, so the save below cannot call back into a page that is going
        // away. The history is detached last, while the library still exists.
        library.removeListener (this);
        saveDefaultIfChanged();
        hub.history().detachLibrary (library.getLibrary());
    }

    //==============================================================================
    void LibClass::Keep_Status()
    {
        // SAVE and CLEAR ALL depend on rows in the current view, so a search that finds nothing
        // hides them even when the library has programs.
        const bool hasRow = library.getViewRowCount() > 0;
        const bool validRecord = hasRow && library.hasValidSelection();

        // Flags in the order of buttonSpecs. APPLY is the fourth and stays off: selecting a row
        // already applies its program.
        showButtons ({true, hasRow, hasRow, false, validRecord, validRecord, true, true});

        // Asks the whole library and not the view, so the near-duplicate views can still be
        // reached when the list is empty.
        const bool offerDuplicates = !library.getLibrary().isEmpty();
        if (duplicatesButton.isVisible() != offerDuplicates)
            duplicatesButton.setVisible (offerDuplicates);
        listCaptions.repaint();
    }

    // The flag is cleared after a successful write alone, so a failed save is tried again at the
    // next call.
    void LibClass::saveDefaultIfChanged()
    {
        // The user emptied a library that had programs: that is saved too,
        // or the old programs would come back at the next start.
        if (changedSinceSaved && library.Save_Library_Default_File (true))
            changedSinceSaved = false;
    }

    // Call this after the library has been altered, since it refreshes the rows from the library's
    // present state and scrolls to the selected one.
    void LibClass::libraryChanged()
    {
        changedSinceSaved = true;
        list.rowsChanged (false);
        list.showRow (library.getSelectedRow());
        Keep_Status();
    }

    // Wraps an edit of the library for the history. Here first is the index where the edit begins
    // and numRemoved the count of old records it takes away or overwrites there. The change runs
    // before this returns, so it may capture the caller's locals by reference.
    void LibClass::recordChange (const juce::String& name, int first, int numRemoved,
                                 const std::function<bool()>& change)
    {
        auto& history = hub.history();
        const int countBefore = library.getLibrary().getCount();
        // Must come before the change, while the records about to go are still in the library.
        auto entry = history.beginLibraryChange (first, numRemoved);

        // A refused change leaves no history entry: the one begun above is dropped on return.
        if (!change())
            return;

        // The last argument is how many records now stand in the changed place. Starting from 10
        // records, a delete gives 9 - 10 + 1 = 0, a rename 10 - 10 + 1 = 1 and a merge of five 15
        // - 10 + 0 = 5.
        history.recordLibraryChange (name, std::move (entry),
                                     library.getLibrary().getCount() - countBefore + numRemoved);
        if (const auto text = history.takeMessage(); text.isNotEmpty())
            setHint (text);
    }

    // Called by the history with the first changed index. That index may now lie past the end: if
    // 10 records are left and first is 10, record 9 is selected. An empty library gives -1.
    void LibClass::historyApplied (int first)
    {
        // The rows are rebuilt in the same view; the changed place is
        // selected without loading it.
        library.reselectAfterChange (juce::jmin (first, library.getLibrary().getCount() - 1));
        libraryChanged();
    }

    void LibClass::showAll()
    {
        caption.setText ({});
        library.Populate_Lib (StsFile::viewAll);
        list.rowsChanged (true);
        Keep_Status();
    }

    void LibClass::searchChanged()
    {
        // Typing reports each change a message later: several may report
        // the same text.
        const auto text = search.getText();
        if (text == library.getSearch())
            return;

        // True just for the step from no search to some text. Typing "a" and then "ab" starts one
        // search, so the remembered row is that of the unsearched list and not of the first
        // results.
        const bool starting = library.getSearch().isEmpty() && text.isNotEmpty();
        const bool ending = text.isEmpty() && topRowBeforeSearch >= 0;

        // Has to be read before refreshView replaces the rows.
        if (starting)
            topRowBeforeSearch = list.getTopRow();

        library.setSearch (text);
        library.refreshView();

        if (ending)
        {
            // Back where the musician was before searching.
            list.rowsChanged (false);
            // The exchange also resets the stored row to -1, which means that none is remembered,
            // so it cannot be used for a later search.
            list.setTopRow (std::exchange (topRowBeforeSearch, -1));
        }
        else
        {
            list.rowsChanged (true);
        }
        Keep_Status();
    }

    void LibClass::sortChanged (StsFile::SortKey key, bool descending)
    {
        library.setSort (key, descending);
        library.refreshView();
        list.rowsChanged (true);
        // The selected record may stand in another row after sorting, so its row is asked for
        // again once the view is rebuilt.
        list.showRow (library.getSelectedRow());
        Keep_Status();
    }

    juce::PopupMenu LibClass::nearDuplicatesMenu() const
    {
        juce::PopupMenu menu;
        menu.addItem (sameSoundItemId, "Same Sound, Other Names", true,
                      library.getViewMode() == StsFile::viewSameSound);
        menu.addItem (sameNameItemId, "Same Name, Other Sounds", true, library.getViewMode() == StsFile::viewSameName);
        return menu;
    }

    void LibClass::nearDuplicatesAction (int itemId)
    {
        // An id that belongs to neither item leaves the view and its caption as they are.
        if (itemId != sameSoundItemId && itemId != sameNameItemId)
            return;

        const bool bySound = itemId == sameSoundItemId;
        caption.setText (bySound ? "Same Sound, Other Names" : "Same Name, Other Sounds");
        library.Populate_Lib (bySound ? StsFile::viewSameSound : StsFile::viewSameName);
        list.rowsChanged (true);
        Keep_Status();
    }

    //==============================================================================
    void LibClass::LibBut_Clicked (LibBut*, int id)
    {
        // Menus, file choosers and prompts return at once, so the Keep_Status at the end runs
        // before their answers. The paths that handle the answers update the buttons again where
        // they change something.
        switch (id)
        {
        case loadId:
            ParDesMenus::ShowMenuAt (importMenu(), findButton (loadId),
                                     [safe = juce::Component::SafePointer<LibClass> (this)] (int item)
                                     {
                                         if (safe != nullptr)
                                             safe->importAction (item);
                                     });
            break;
        case saveId:
            library.Save_As_Library_File (
                [safe = juce::Component::SafePointer<LibClass> (this)] (bool written)
                {
                    if (safe == nullptr)
                        return;

                    // An empty file means that none was chosen. The hint then stays as it was,
                    // since cancelling is not a failure.
                    const auto& file = safe->library.getChosenFile();
                    if (written)
                        safe->setHint ("Saved " + file.getFileName());
                    else if (file != juce::File())
                        safe->setHint ("Could not write " + file.getFileName());
                });
            break;
        case duplicatesId:
            ParDesMenus::ShowMenuAt (nearDuplicatesMenu(), &duplicatesButton,
                                     [safe = juce::Component::SafePointer<LibClass> (this)] (int item)
                                     {
                                         if (safe != nullptr)
                                             safe->nearDuplicatesAction (item);
                                     });
            break;
        case clearAllId:
            clearAll();
            break;
        case applyId:
            applySelected();
            break;
        case renameId:
            askRename();
            break;
        case deleteId:
            askDelete();
            break;
        case addCurrentId:
            askAddCurrent();
            break;
        default:
            break; // DONE belongs to the window
        }

        Keep_Status();
    }

    //==============================================================================
    juce::PopupMenu LibClass::importMenu() const
    {
        juce::PopupMenu menu;
        menu.addItem (importLibraryFileId, "From Library File");
        menu.addItem (importProgramBankFileId, "From Program Bank File");
        menu.addSeparator();
        // The bank names are read each time the menu is built. Both banks must exist by then, as
        // they are used without a null test.
        menu.addItem (importFirstBankId, hub.bankA->name);
        menu.addItem (importSecondBankId, hub.bankB->name);
        menu.addSeparator();
        menu.addItem (importPresetBankId, "Import from FX Preset Bank");
        return menu;
    }

    // Each import ends in mergeStaged: at once for banks in memory, and after the chooser's answer
    // for files.
    void LibClass::importAction (int itemId)
    {
        juce::Component::SafePointer<LibClass> safe (this);

        switch (itemId)
        {
        case importLibraryFileId:
            library.isLoad_As_Librarian_File (
                [safe] (bool chosen)
                {
                    if (safe != nullptr && chosen)
                    {
                        // Reports before merging, because the report counts the programs in
                        // staging.
                        safe->reportLibraryFile (safe->library.getChosenFile());
                        safe->mergeStaged();
                    }
                });
            break;
        case importProgramBankFileId:
            library.Load_As_ProgramBank (
                [safe] (bool staged)
                {
                    // A false result has two meanings, told apart by the chosen file: with a file,
                    // it held no programs; without one, the chooser was cancelled and no hint is
                    // due.
                    if (safe == nullptr)
                        return;

                    if (staged)
                        safe->mergeStaged();
                    else if (safe->library.getChosenFile() != juce::File())
                        safe->setHint ("No programs found in " + safe->library.getChosenFile().getFileName());
                });
            break;
        case importFirstBankId:
        case importSecondBankId:
        {
            const auto* bank = itemId == importFirstBankId ? hub.bankA : hub.bankB;
            // Both banks take the same route through staging, so they meet the same append or
            // replace questions as files.
            library.Add_From_Bank (bank, programsPerBank);
            mergeStaged();
            break;
        }
        case importPresetBankId:
            // The slots, never the program being edited.
            library.Add_From_Bank (hub.programBank.get(), programsPerBank);
            mergeStaged();
            break;
        default:
            break;
        }

        Keep_Status();
    }

    void LibClass::reportLibraryFile (const juce::File& file)
    {
        const auto size = file.getSize();
        const int staged = library.getStaging().getCount();
        const auto name = file.getFileName();

        // The first test that fits wins, so problems come before plain success. A sound file is
        // taken as two markers' worth of bytes plus whole records; a remainder means a cut last
        // program. With room for 12 records and 10 staged, the text says that repeats were left
        // out. wholeRecordsIn subtracts one marker itself, so just the other is taken off here.
        if (size > FileManFunctions::largestFileRead)
            setHint (name + " is too large to be a library.");
        else if (library.wasAllDataFile())
            setHint (juce::String (staged) + " programs read from both banks of " + name);
        else if (!library.hadLibraryMarker())
            setHint ("No library marker in " + name + ": " + juce::String (staged) + " programs read.");
        else if (staged == 0)
            setHint ("No programs found in " + name);
        else if ((size - 2 * StsFile::markerSize) % recordSize != 0)
            setHint (name + ": the last program is incomplete and was skipped.");
        else if (staged < wholeRecordsIn (size - StsFile::markerSize))
            setHint (juce::String (staged) + " programs read from " + name + " (repeats left out).");
        else
            setHint (juce::String (staged) + " programs read from " + name);
    }

    void LibClass::mergeStaged()
    {
        const int staged = library.getStaging().getCount();
        // Also reached after a file that gave no programs; the hint from the report then stands
        // alone and no question follows.
        if (staged == 0)
            return;

        // An empty library has nothing to lose and is filled without a question. Otherwise YES
        // appends, NO leads to a second question about saving before the replacement, and CANCEL
        // merges nothing.
        if (library.getLibrary().isEmpty())
            replaceWithStaged();
        else
            ask ("Append Programs?", {}, "CANCEL", "YES", "NO", -1, mergePromptId, appendSub);
    }

    void LibClass::replaceWithStaged()
    {
        const int count = library.getLibrary().getCount();
        // The history entry says "Replace" when programs are lost, and otherwise counts the
        // imported ones, as in "Import 5 Programs".
        const auto name =
            count > 0 ? juce::String ("Replace Library") : "Import " + programsText (library.getStaging().getCount());
        // All old records count as removed. With 8 of them and 5 staged, the history gets 5 - 8 +
        // 8 = 5 records in place from index 0.
        recordChange (name, 0, count,
                      [this]
                      {
                          if (!library.from_m_Lib_to_LIB (false))
                              return false;
                          caption.setText ({});
                          libraryChanged();
                          return true;
                      });
    }

    void LibClass::appendStaged()
    {
        const int count = library.getLibrary().getCount();
        bool appended = false;
        // Records start at the old end and none are removed: merging 20 into 100 is entered as 20
        // records from index 100.
        recordChange ("Merge " + programsText (library.getStaging().getCount()), count, 0,
                      [this, &appended]
                      {
                          // Kept outside the lambda because recordChange does not return the
                          // outcome, which the hint below depends on.
                          appended = library.from_m_Lib_to_LIB (true);
                          if (appended)
                          {
                              caption.setText ({});
                              libraryChanged();
                          }
                          return appended;
                      });

        if (!appended)
        {
            setHint ("The library holds at most " + juce::String (StsFile::maximumRecords) +
                     " programs: nothing was added.");
        }
    }

    //==============================================================================
    void LibClass::applySelected()
    {
        // Runs on each reported change of selection, including one that leaves no valid record, so
        // it must tolerate that.
        if (!library.hasValidSelection())
            return;

        // The program becomes the one being edited and goes to the
        // synthesizer's edit buffer; the host's preset slots stay as they are.
        const auto record = toByteArray (library.getLibrary().GET_ITEM (library.getSelectedRecord()));
        // Has to be a named object: it then lives until both sends below are done, whereas an
        // unnamed temporary would end on this line.
        const ProgramReplacement entry (hub.history(), "Load");
        hub.SEND_PROGRAM (true, false, 0, 0, record, true, true, true);
        hub.SendRecord (record, false, 0, 0);
    }

    void LibClass::askRename()
    {
        if (!library.hasValidSelection())
            return;

        // The record index is not kept for the answer, which reads the selection again. The
        // category goes along, since this prompt can change it as well as the name.
        const int record = library.getSelectedRecord();
        const auto name = printableText (library.getLibrary().NAME (record));
        ask ("Rename " + name.trimEnd() + ":", name, "CANCEL", "OK", {}, library.getLibrary().CAT (record),
             renamePromptId, 0);
    }

    void LibClass::askDelete()
    {
        if (!library.hasValidSelection())
            return;

        // The program is removed when the answer comes, by the selection at that time. The -1
        // stands where the question has no category.
        const auto name = printableText (library.getLibrary().NAME (library.getSelectedRecord()));
        ask ("Delete " + name.trimEnd() + " ?", {}, "CANCEL", "OK", {}, -1, deletePromptId, 0);
    }

    void LibClass::askAddCurrent()
    {
        // The name and category are asked first: they are part of the record
        // that is compared with the library's, so only the answer can tell
        // whether the program is already there.
        const auto name = printableText (hub.programBank->PatchGetName()).trimEnd();
        // The category is limited to 0..25 before the prompt gets it: a stored 30 would be offered
        // as 25.
        ask ("Program name:", name, "CANCEL", "OK", {}, juce::jlimit (0, 25, hub.programBank->PatchGetCat()),
             addPromptId, 0);
    }

    void LibClass::addCurrent (const juce::String& name, int category)
    {
        // Works on a copy, so the category written below does not touch the program being edited.
        // A record of another size is left alone, as the fixed category index might lie outside
        // it.
        auto record = hub.programBank->Patch_Get();
        if (record.size() != recordSize)
            return;

        const auto newName = name.isEmpty() ? juce::String ("Untitled") : name;
        record.set (RecordIndex::category, (unsigned char) category);
        // The name and category must be in place before the comparison, which covers the whole
        // record. The same sound under another name therefore counts as a new program.
        Qor_Program program; // the record as addItem will store it
        program.CopyFrom (record);
        program.Rename (newName);

        if (library.getLibrary().indexOfRecord (program.record.begin(), (size_t) program.record.size()) >= 0)
        {
            // The single "OK" is passed as the third button's label, so its press arrives in
            // Msg_Action_NO, which for this id does no more than hide the prompt.
            ask (printableText (program.GetName()).trimEnd() + " Program already exists in the library.", {}, {}, {},
                 "OK", -1, informationId, 0);
            return;
        }

        // Checked before the history entry is begun, so the change below can report success
        // without a test of its own.
        if (!library.hasRoomFor (1))
        {
            setHint ("The library is full (" + juce::String (StsFile::maximumRecords) + " programs).");
            return;
        }

        // Selecting the new row loads it, so the current program takes the
        // name and category given here.
        const int count = library.getLibrary().getCount();
        // Adds at the old end with none removed. The entry is named after the prepared program,
        // not the one still being edited.
        recordChange (EditHistory::programEntryName ("Add", program.record), count, 0,
                      [&]
                      {
                          library.addItem (newName, toMemoryBlock (record));
                          libraryChanged();
                          return true;
                      });
    }

    void LibClass::clearAll()
    {
        if (!library.getLibrary().isEmpty())
        {
            // YES empties the library after a successful save, NO empties it straight away, and
            // CANCEL leaves it alone.
            ask ("Save Current Library?", {}, "CANCEL", "YES", "NO", -1, clearPromptId, clearSub);
            // The prompt does not wait for its answer, so this warning is set while the question
            // is still open.
            if (!EditHistory::canKeepLibraryChange (library.getLibrary().getCount()))
                setHint ("CLEAR ALL of " + programsText (library.getLibrary().getCount()) + " cannot be undone.");
        }
        else
            emptyLibrary();
    }

    void LibClass::emptyLibrary()
    {
        const int count = library.getLibrary().getCount();
        // With nothing to remove, the view and caption are reset without a history entry or a new
        // save.
        if (count == 0)
        {
            showAll();
            return;
        }

        recordChange ("Clear All", 0, count,
                      [this]
                      {
                          library.getLibrary().clear();
                          showAll();
                          // Set by hand because this path calls showAll in place of
                          // libraryChanged. Without it, the emptied library would not be saved and
                          // the old programs would return.
                          changedSinceSaved = true;
                          return true;
                      });
    }

    //==============================================================================
    void LibClass::ask (const juce::String& title, const juce::String& text, const juce::String& cancelLabel,
                        const juce::String& okLabel, const juce::String& noLabel, int category, int id, int sub)
    {
        // Created at the first question and used again for later ones, so callers must treat its
        // text and category as valid for the current question alone.
        if (prompt == nullptr)
        {
            prompt = std::make_unique<TextInputCont>();
            prompt->addListener (this);
            addChildComponent (*prompt);
        }

        promptId = id;
        promptSub = sub;
        // Covers the whole page, so that presses cannot reach the list or the buttons while a
        // question is open.
        prompt->setBounds (getLocalBounds());
        prompt->showTextInp (title.trimEnd(), text, cancelLabel, okLabel, noLabel, category, id, sub);
        prompt->setVisible (true);
        prompt->toFront (false);

        // Keys are taken from the host just when there is a text to type; yes and no questions
        // leave them there.
        if (prompt->getEditor().isVisible())
            HostWindowLink::takeKeys (prompt->getEditor());
    }

    void LibClass::hidePrompt()
    {
        // The prompt is kept for the next question; hiding it from inside its
        // own button's call is safe, deleting it would not be.
        if (prompt != nullptr)
        {
            prompt->setVisible (false);
            prompt->setBounds (-100, -100, 50, 50);
        }

        promptId = -1;
    }

    void LibClass::Msg_Action_OK (int id, int sub)
    {
        // Read before anything else, since a branch below may open another question in the same
        // prompt and overwrite both.
        const auto text = prompt != nullptr ? prompt->getText() : juce::String();
        const int category = prompt != nullptr ? prompt->getCategory() : 0;
        // Must come before the branches: addCurrent may ask again, and hiding afterwards would
        // close that new question.
        hidePrompt();
        juce::Component::SafePointer<LibClass> safe (this);

        if (id == mergePromptId && sub == appendSub)
        {
            appendStaged();
        }
        else if (id == mergePromptId && sub == saveBeforeReplaceSub)
        {
            // Replaced only once the old library is safely in its file.
            library.Save_As_Library_File (
                [safe] (bool written)
                {
                    // Cancelling or failing to save keeps the old library, and nothing from
                    // staging is taken over.
                    if (safe != nullptr && written)
                        safe->replaceWithStaged();
                });
        }
        else if (id == clearPromptId)
        {
            // Emptied in the callback and not here, because the chooser returns before the file is
            // written.
            library.Save_As_Library_File (
                [safe] (bool written)
                {
                    if (safe != nullptr && written)
                        safe->emptyLibrary();
                });
        }
        else if (id == deletePromptId && library.hasValidSelection())
        {
            const int record = library.getSelectedRecord();
            // Copied before the removal, as the history entry is named after the program.
            const auto removed = toByteArray (library.getLibrary().GET_ITEM (record));
            recordChange (EditHistory::programEntryName ("Delete", removed), record, 1,
                          [this]
                          {
                              library.removeItem();
                              libraryChanged();
                              return true;
                          });
        }
        else if (id == renamePromptId)
        {
            // An empty name cancels the whole edit, a changed category included.
            if (text.isNotEmpty() && library.hasValidSelection())
            {
                // The list stays where the musician was: same category (or
                // all records), same rows in view, the renamed row selected.
                const int record = library.getSelectedRecord();
                const auto old = toByteArray (library.getLibrary().GET_ITEM (record));
                // Trailing spaces are ignored, so "Pad" and "Pad  " count as the same name and the
                // entry is called "Category". A change of both is called "Rename".
                const bool renamed = printableText (library.getLibrary().NAME (record)).trimEnd() != text.trimEnd();
                // The record is rewritten in place, which the history sees as one record removed
                // and one put back at the same index.
                recordChange (EditHistory::programEntryName (renamed ? "Rename" : "Category", old), record, 1,
                              [&]
                              {
                                  library.getLibrary().RENAME (record, text);
                                  library.getLibrary().SETCAT (record, category);
                                  return true;
                              });
                // libraryChanged is not used here, because it scrolls to the selection without
                // first restoring the top row.
                changedSinceSaved = true;
                // Taken before the rows are rebuilt. The selected row is shown last, as a new name
                // or category may have moved it out of the restored view.
                const int top = list.getTopRow();
                library.reselectAfterChange (record);
                list.rowsChanged (false);
                list.setTopRow (top);
                list.showRow (library.getSelectedRow());
            }
        }
        else if (id == addPromptId)
        {
            addCurrent (text, category);
        }

        Keep_Status();
    }

    void LibClass::Msg_Action_NO (int id, int sub)
    {
        // Hidden first, because the next question uses the same prompt and would vanish if this
        // came later.
        hidePrompt();

        // NO to appending means replacing, so saving is offered next. NO to that replaces the
        // library without a file, and NO to the clearing question empties it the same way.
        if (id == mergePromptId && sub == appendSub)
            ask ("Save the Current Library?", {}, "CANCEL", "YES", "NO", -1, mergePromptId, saveBeforeReplaceSub);
        else if (id == mergePromptId && sub == saveBeforeReplaceSub)
            replaceWithStaged();
        else if (id == clearPromptId)
            emptyLibrary();

        Keep_Status();
    }

    void LibClass::Msg_Action_CANCEL (int, int)
    {
        hidePrompt();
        Keep_Status();
    }

    //==============================================================================
    void LibClass::Action_LibClick (int code, int value)
    {
        if (code == StsFile::countsChanged)
        {
            // The value is a category index, or allCounts when every figure must be refreshed. The
            // total is updated in both cases.
            if (value == StsFile::allCounts)
                categories.showCounts (library);
            else
                categories.setCategoryCount (value, library.getCategoryCount (value));

            categories.setLibrarySize (library.getLibrary().getCount());
        }

        Keep_Status();

        // This is what makes a selected row the current program. Code that moves the selection
        // without loading must use a path that does not report it, as historyApplied does.
        if (code == StsFile::selectionChanged)
        {
            list.repaint();
            applySelected();
        }
    }

    void LibClass::Action_LibDblClick (int, int)
    {
        // Presses the real button, so a double click closes the page by the same route as DONE.
        getDoneButton().press();
    }

    void LibClass::Action_CatCon (int category)
    {
        if (category == CatContainer::listAll)
        {
            showAll();
            return;
        }

        // Tested after listAll, which is a separate code and not a category. Other values outside
        // 0 to numCategories - 1 change nothing.
        if (!juce::isPositiveAndBelow (category, CatContainer::numCategories))
            return;

        caption.setText (ParDes::CategoryName (category));
        // The filter must be set before Populate_Lib builds the view of one category from it.
        library.setFilterCategory (category);
        library.Populate_Lib (StsFile::viewOneCategory);
        list.rowsChanged (true);
        Keep_Status();
    }

    //==============================================================================
    void LibClass::resized()
    {
        const int h = getHeight();
        // The search field and the column captions above the list, which
        // keeps as many whole rows as the rest of the page has room for.
        search.setBounds (listX, searchY, listWidth - ProgramRowList::scrollBarWidth, searchHeight);
        // At a height of 600, 600 - 60 - 8 = 532 pixels remain for rows. The division keeps whole
        // rows, and a very low page still gets three, even if they run past its edge.
        const int rows = juce::jmax (3, (h - listTop - 8) / ProgramRowList::rowHeight);
        list.setBounds (listX, listTop, listWidth, rows * ProgramRowList::rowHeight);
        listCaptions.setBounds (listX, captionsY, listWidth, LibraryListCaptions::captionHeight);
        // In the order of buttonSpecs and not from top to bottom: at a height of 600, RENAME is at
        // 470, DELETE at 430 and ADD CURRENT at 390.
        placeButtons ({10, 50, 90, h - 250, h - 130, h - 170, h - 210, h - 40});
        duplicatesButton.setPosition (getWidth() - buttonsFromRight, duplicatesY, buttonWidth, buttonHeight);

        caption.setBounds (rightColumnX, 16, 200, 20);
        categories.setBounds (rightColumnX, categoryY, categoryWidth, categoryHeight);
        categories.SetPosition (0, categoryRowSpacing);

        // A hidden prompt stays where hidePrompt put it; ask sets its bounds again.
        if (prompt != nullptr && prompt->isVisible())
            prompt->setBounds (getLocalBounds());

        // The list may now show another number of rows, so it is brought up to date after its
        // bounds are set.
        list.rowsChanged (false);
        Keep_Status();
    }

    // Reached by presses on the page's free area, since child components receive their own. It
    // returns to the category last filtered, for instance from a near-duplicate view.
    void LibClass::mouseDown (const juce::MouseEvent&)
    {
        Action_CatCon (library.getFilterCategory());
    }
} // namespace korvane
