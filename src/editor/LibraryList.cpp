/*
 * Supplies the rows of two program lists and turns clicks on them into actions. LibraryList keeps
 * no state of its own: row texts, selection and group starts are read from the StsFile, and clicks
 * go back to it. Plugin_File holds its own selected row, reads names and categories from the hub's
 * program bank, and passes clicks to its listeners. Both build their row text with rowTextOf.
 */
#include "editor/LibraryList.h"

#include "data/ParDes.h"
#include "data/PrintableText.h"
#include "device/MidiCntrState.h"
#include "library/StsFile.h"

namespace korvane
{
    namespace
    {
        ProgramRowList::RowText rowTextOf (int row, const juce::String& name, int category)
        {
            return {juce::String (row + 1), printableText (name), ParDes::CategoryName (category)};
        }
    } // namespace

    LibraryList::LibraryList (StsFile& libraryToShow) : library (libraryToShow) {}

    int LibraryList::getNumRows() const
    {
        return library.getViewRowCount();
    }

    ProgramRowList::RowText LibraryList::getRowText (int row) const
    {
        const auto& view = library.getView();
        // An index outside the view, negative ones included, gives an empty row instead of a read
        // beyond the view.
        if (!juce::isPositiveAndBelow (row, (int) view.size()))
            return {};

        // The view maps rows to record numbers: with a view of {4, 9}, row 1 shows the number 2
        // and the name and category of record 9.
        const int record = view[(size_t) row];
        return rowTextOf (row, library.getLibrary().NAME (record), library.getLibrary().CAT (record));
    }

    int LibraryList::getSelectedRow() const
    {
        return library.getSelectedRow();
    }

    bool LibraryList::startsGroup (int row) const
    {
        return library.startsGroup (row);
    }

    void LibraryList::rowClicked (int row, bool)
    {
        library.setListIndex (row, false, true);
        repaint();
    }

    void LibraryList::rowDoubleClicked (int)
    {
        library.sendDoubleClick();
    }

    //==============================================================================
    Plugin_File::Plugin_File (MidiCntrState& hubToUse) : hub (hubToUse) {}

    Plugin_File::~Plugin_File() = default;

    int Plugin_File::getNumRows() const
    {
        return programsPerBank;
    }

    ProgramRowList::RowText Plugin_File::getRowText (int row) const
    {
        if (!juce::isPositiveAndBelow (row, programsPerBank))
            return {};

        return rowTextOf (row, hub.programBank->get_ProgramName (row), hub.programBank->CategoryNo (row));
    }

    void Plugin_File::Set_ListIndex (int slot)
    {
        // The row already selected returns before the scroll, so the list stays where it was
        // scrolled to.
        if (!juce::isPositiveAndBelow (slot, programsPerBank) || slot == selectedRow)
            return;

        selectedRow = slot;
        setTopRow (slot);
    }

    void Plugin_File::rowClicked (int row, bool context)
    {
        // Set before the listeners are called, so that getSelectedSlot already gives the clicked
        // row inside Action_PlugClick.
        selectedRow = row;
        repaint();

        // One message per click: a context click is not also a plain click,
        // so the slot is applied once.
        const int code =
            !context ? clickCode
                     : (getMouseXYRelative().x >= rowsWidth() * 2 / 3 ? contextClickThirdColumnCode : contextClickCode);
        listeners.call ([code] (PlugFileListener& l) { l.Action_PlugClick (code, 0); });
    }

    void Plugin_File::rowDoubleClicked (int)
    {
        listeners.call ([] (PlugFileListener& l) { l.Action_PlugDblClick (0, 0); });
    }
} // namespace korvane
