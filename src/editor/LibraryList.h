#pragma once

#include "editor/ProgramRowList.h"

namespace korvane
{
    class StsFile;

    /** The library page's list: the rows of the library's current view
        (all records or one category), numbered from 1. A click selects the
        row through the library, which tells its listeners (the page then
        loads the program); a double click reports itself the same way. */
    class LibraryList final : public ProgramRowList
    {
    public:
        explicit LibraryList (StsFile& library);

        int getNumRows() const override;
        RowText getRowText (int row) const override;
        int getSelectedRow() const override;
        bool startsGroup (int row) const override;

    protected:
        void rowClicked (int row, bool context) override;
        void rowDoubleClicked (int row) override;

    private:
        StsFile& library;
    };

    /** Told by the preset list about clicks: Action_PlugClick (65 a plain
        click; 88 / 90 a context click in the third column / elsewhere, value 0)
        and Action_PlugDblClick. */
    class PlugFileListener
    {
    public:
        virtual ~PlugFileListener() = default;
        virtual void Action_PlugClick (int code, int value) = 0;
        virtual void Action_PlugDblClick (int code, int value) = 0;
    };

    class MidiCntrState;

    /** The preset bank page's list: always the 128 preset slots in order,
        each with its name and category as the preset bank holds them now. */
    class Plugin_File final : public ProgramRowList
    {
    public:
        static constexpr int clickCode = 65;
        static constexpr int contextClickThirdColumnCode = 88;
        static constexpr int contextClickCode = 90;

        explicit Plugin_File (MidiCntrState& hub);
        ~Plugin_File() override;

        int getNumRows() const override;
        RowText getRowText (int row) const override;
        int getSelectedRow() const override { return selectedRow; }
        /** The selected slot, or -1. */
        int getSelectedSlot() const noexcept { return selectedRow; }

        /** Selects a slot's row without telling anyone and scrolls it to the
            top of the view (as far as the list allows); nothing for an
            invalid slot or the row already selected. */
        void Set_ListIndex (int slot);

        void addListener (PlugFileListener* listener) { listeners.add (listener); }
        void removeListener (PlugFileListener* listener) { listeners.remove (listener); }

    protected:
        void rowClicked (int row, bool context) override;
        void rowDoubleClicked (int row) override;

    private:
        MidiCntrState& hub;
        int selectedRow = -1;

        juce::ListenerList<PlugFileListener, juce::Array<PlugFileListener*, juce::CriticalSection>> listeners;
    };
} // namespace korvane
