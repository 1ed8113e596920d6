// The main window's panels and windows on demand (write dialog, About
// panel, bank browser, progress bar), the bank browser's and the bank grid's
// commands, and the transfers the window starts.

#include "editor/MainComp.h"

#include "device/EditHistory.h"
#include "device/MidiCntrState.h"
#include "editor/EditorPanelLayout.h"
#include "plugin/PluginProcessor.h"

namespace korvane
{
    namespace
    {
        constexpr int appBarHeight = 23;
        // The editor panel's strip that stays visible above the bank browser.
        constexpr float strippedPanelHeight = 170.0f;
    } // namespace

    //==============================================================================
    void MainComp::Show_Window (int id, bool show, int timeMs)
    {
        // The write dialog's own id is dealt with before the modal test below, because a request
        // to close the dialog arrives while it is still open and would otherwise be turned away.
        if (id == writeWindowId)
        {
            show_Write (show);
            return;
        }

        // The write dialog is modal in effect.
        if (writeDialog != nullptr)
            return;

        if (id == aboutWindowId)
            show_About (show, timeMs);
        else if (id == banksWindowId)
            show_Banks (show);
        else if (id == midiWindowId)
            show_MIDI (show);
    }

    void MainComp::show_About (bool show, int timeMs)
    {
        if (show)
        {
            // A second show while a panel is up replaces it, so the new timeMs counts from a new
            // panel and not from the old one.
            aboutPanel.reset();
            aboutPanel =
                std::make_unique<AboutPanel> (EditorPanelLayout::designWidth, EditorPanelLayout::designHeight, timeMs);
            aboutPanel->setBounds (getLocalBounds());
            aboutPanel->addChangeListener (this);
            addAndMakeVisible (*aboutPanel);
            aboutPanel->setAlwaysOnTop (true);
            aboutPanel->toFront (false);
            return;
        }

        if (aboutPanel != nullptr)
        {
            // Detached first, so that a change message sent while the panel closes no longer
            // reaches this window.
            aboutPanel->removeChangeListener (this);
            aboutPanel->CloseMe();
            aboutPanel.reset();
        }
    }

    //==============================================================================
    void MainComp::show_Write (bool show)
    {
        if (!show)
        {
            if (writeDialog == nullptr)
                return;
            writeDialog->getWriteButton().removeListener (this);
            writeDialog->getCancelButton().removeListener (this);
            writeDialog->getLcd().removeChangeListener (this);
            writeDialog->setVisible (false);
            removeChildComponent (writeDialog.get());
            // release() hands the dialog to retired and leaves writeDialog null at once. From here
            // on Show_Window() lets the other windows through again, and a new write dialog can be
            // opened before the old one has been deleted.
            retired.add (writeDialog.release());
            closeRetiredLater();
            return;
        }

        // A repeated request keeps the open dialog, and with it whatever has been entered there.
        if (writeDialog != nullptr)
            return;

        Action_Piano();
        const auto& current = *hub.programBank;
        // The dialog starts from the current bank and program, with the name and category read
        // from the program bank at this moment.
        writeDialog = std::make_unique<WriteSnd> (hub, hub.currentBank, hub.currentProgram, current.PatchGetName(),
                                                  current.PatchGetCat());
        writeDialog->setBounds (0, appBarHeight, getWidth(), getHeight());
        // Added hidden: the grid is filled, the listeners attached and the layout done before
        // setVisible() shows it.
        addChildComponent (*writeDialog);
        // The grid is filled for bank 0 or 1 only, so a current bank of 3 shows bank 1 and one of
        // -1 shows bank 0.
        writeDialog->getGrid().Populate (StsGrid::bankMode, juce::jlimit (0, 1, hub.currentBank));
        writeDialog->getGrid().setIndex (hub.currentProgram);
        writeDialog->addChangeListener (this);
        writeDialog->getWriteButton().addListener (this);
        writeDialog->getCancelButton().addListener (this);
        writeDialog->getLcd().addChangeListener (this);
        ResizePanels();
        writeDialog->toFront (false);
        writeDialog->setVisible (true);
    }

    void MainComp::closeRetiredLater()
    {
        // A dialog closed from its own button's listener call must outlive
        // that call: it goes once the call is over.
        juce::Component::SafePointer<MainComp> self (this);
        // callAsync() posts to the message queue, so the call now on the stack returns first. One
        // callback clears the whole array: if two components retire in the same turn, the first
        // callback deletes both and the second finds nothing. Should the window be gone by then,
        // self is null and the callback does nothing.
        juce::MessageManager::callAsync (
            [self]
            {
                if (self != nullptr)
                    self->retired.clear();
            });
    }

    void MainComp::WriteProgram (const juce::String& name, int category, int bank, int program, bool)
    {
        // The history entry is declared before the write and lives until the method returns, so
        // the write happens within its lifetime. It gets its slot and its name, both taken from
        // the target and not from the current program, before the hub changes anything.
        ProgramReplacement entry (hub.history(), {});
        entry.addSlot (bank, program, true);
        entry.setName ("Write " + EditHistory::slotName (bank, program));
        hub.WriteProgram (name, category, bank, program);
        // A hidden browser needs no repaint, since show_Banks() fills the grid again when it
        // opens.
        if (banksShown)
            bankComp->getGrid().repaint();
    }

    void MainComp::TransmitBuffer()
    {
        hub.TransmitBuffer();
    }

    //==============================================================================
    void MainComp::show_Banks (bool show)
    {
        // Asking for the state that already holds changes nothing, so showing an open browser
        // keeps its list and selection.
        if (show == banksShown)
            return;

        if (show)
        {
            Action_Piano();
            // The browser goes with the program page, so sequencer mode is left first. A lane
            // shown large has the editor panel hidden and moved aside, which is why that view is
            // closed before mode changes.
            if (mode == sequencerMode)
            {
                if (seqPanel->isLargeView())
                    seqPanel->CloseLG();
                mode = programMode;
            }
            bankComp->getLoadedDataSwitch().setValue (hub.sendOnBankClick);
            auto& grid = bankComp->getGrid();
            grid.Populate (StsGrid::bankMode, juce::jlimit (0, 1, hub.currentBank));
            grid.setIndex (hub.currentProgram);
            // Set before ResizePanels(), as is the false on the closing path, so that a layout
            // depending on the flag sees the new state.
            banksShown = true;
            bankComp->setVisible (true);
            ResizePanels();
            return;
        }

        banksShown = false;
        // The browser is only shrunk and hidden, never deleted here: bankComp is used again at the
        // next opening.
        bankComp->setBounds (0, appBarHeight, 10, 10);
        bankComp->setVisible (false);
        ResizePanels();
    }

    void MainComp::refillBankGrid()
    {
        // A changed slot must not cost the musician the row they were at.
        auto& grid = bankComp->getGrid();
        // Read before Populate(), which refills the list. The grid's own mode and argument are
        // passed back in, so the same list is built again.
        const int selected = grid.getSelectedRow();
        grid.Populate (grid.getMode(), grid.getArgument());
        // The old row is selected again only if it still exists: -1 means that none was selected,
        // and row 90 of a list that now has 64 rows is dropped.
        if (selected >= 0 && selected < grid.getNumRows())
            grid.setIndex (selected);
    }

    void MainComp::Action_Bank (StsGrid& grid)
    {
        // Both numbers are checked before the action code is looked at, so a context click on a
        // row without a valid bank and slot opens no menu either. The upper bounds are exclusive:
        // with two banks, bank 1 passes and bank 2 does not.
        const int bank = grid.getSelectedBank(), program = grid.getSelectedSlot();
        if (!juce::isPositiveAndBelow (bank, hub.banks.size()) || !juce::isPositiveAndBelow (program, programsPerBank))
            return;

        switch (grid.getActionCode())
        {
        case StsGrid::contextClickThirdColumnCode:
            CategoryPopup (categoryOfBankSlot, bank, program);
            break;

        case StsGrid::contextClickCode:
            BankRowPopup (bank, program);
            break;

        case StsGrid::clickCode:
            // The flag picks the way a click takes. When set, the slot's stored data is read here
            // and passed on as a record; otherwise the hub is given only the bank and program
            // numbers.
            if (hub.sendOnBankClick)
            {
                ByteArray record;
                {
                    // The lock covers just the reading of the slot. The inner block ends before
                    // makeCurrentAndSend(), so the lock taken here is not held while the program
                    // is sent.
                    const juce::ScopedLock sl (hub.lock);
                    record = hub.banks[bank]->GetData (program);
                }
                makeCurrentAndSend (record, "Select");
            }
            else
            {
                const ProgramReplacement entry (hub.history(), "Select");
                hub.PROGRAM_MESSAGE (bank, program, true, true, true, false);
            }
            break;

        default:
            break;
        }
    }

    void MainComp::ComAction_BANK (int id)
    {
        switch (id)
        {
        case BankComp::bankCode:
        {
            const ProgramReplacement entry (hub.history(), "Select");
            // The bank comes from the grid's argument and the program number stays as it was: with
            // program 12 of bank 0 current and the grid on bank 1, this asks for program 12 of
            // bank 1.
            hub.PROGRAM_MESSAGE (bankComp->getGrid().getArgument(), hub.currentProgram, true, true, true, false);
            refillBankGrid();
            break;
        }

        case BankComp::presetsCode:
            BankPopupPRESETS();
            break;

        case BankComp::loadedDataCode:
            // Action_Bank() reads this flag at the next row click, and show_Banks() sets the
            // switch from it when the browser opens.
            hub.sendOnBankClick = !hub.sendOnBankClick;
            break;

        case BankComp::fileCode:
            BankPopupFILE (id);
            break;

        case BankComp::midiCode:
            BankPopupMIDI (id);
            break;

        case BankComp::closeCode:
            Action_Button (banksButtonId);
            break;

        default:
            break;
        }
    }

    //==============================================================================
    void MainComp::openProgressBar()
    {
        // Cancels a transfer still running and retires its bar, so there is at most one bar. For
        // the same reason a bar must be opened before its transfer is started, never after.
        hideProgressBar();
        progressBar = std::make_unique<ProgBar> (0, 127, 0, getWidth(), getHeight());
        progressBar->setBounds (getLocalBounds());
        progressBar->addButtonListener (this);
        addAndMakeVisible (*progressBar);
        // Over the keyboard drawer too, which is always on top of the panels.
        progressBar->setAlwaysOnTop (true);
        progressBar->toFront (false);
        hub.progressShown = true;
    }

    void MainComp::showProgressBar (int transferMode, int bank, int)
    {
        // Opening the bar sets hub.progressShown, so finding it false after startBankTransfer()
        // means that the hub took it back. In the other order, openProgressBar() would cancel the
        // transfer just begun.
        openProgressBar();
        hub.startBankTransfer (transferMode, bank);
        if (!hub.progressShown)
            hideProgressBar(); // not a transfer this synthesizer knows
    }

    void MainComp::Transmit_Bank_PRG (int bank)
    {
        // The hub's transmitter sends each program once the wire has carried
        // the one before, and reports progress and the end as update codes.
        hub.startBankTransfer (MidiCntrState::bulkTransmitOne, bank);
    }

    void MainComp::showProgress (int bank, int program)
    {
        if (progressBar == nullptr)
            return; // the transfer was cancelled, or began before this editor opened

        // Banks are lettered from A and programs counted from 1 in the text, while the bar takes
        // the program counted from 0: bank 1, program 4 gives "B:5" at position 4 of 0 to 127.
        const auto text =
            juce::String::charToString ((juce::juce_wchar) ('A' + bank)) + ":" + juce::String (program + 1);
        progressBar->ValueChanged (program, text);
    }

    void MainComp::hideProgressBar()
    {
        // A receive's last request may still be answered: the answer only
        // goes into its bank slot.
        hub.cancelBankTransfer();

        if (progressBar != nullptr)
        {
            progressBar->removeButtonListener (this);
            progressBar->CloseMe();
            removeChildComponent (progressBar.get());
            // Retired like the write dialog, since the call may come from the bar's own button.
            // progressBar is null at once, so a late showProgress() returns without drawing.
            retired.add (progressBar.release());
            closeRetiredLater();
        }
    }
    //==============================================================================
    Lib_Manager_Win& MainComp::ensureLibraryWindow()
    {
        // Built at the first request and then kept, because closing only hides it. The listener is
        // added in the same branch and so just once. processor and chooser are dereferenced here
        // and must be set before the first call.
        if (libraryWindow == nullptr)
        {
            libraryWindow = std::make_unique<Lib_Manager_Win> (hub, *processor, *chooser);
            libraryWindow->getContent().getWindowControl().addListener (this);
        }
        return *libraryWindow;
    }

    void MainComp::show_LIB_window()
    {
        // Raised, never made always-on-top: on Linux that would re-create the
        // window and leave it floating over every other application.
        ensureLibraryWindow().raise();
    }

    void MainComp::WIN_Action (WinMovCan*, int code)
    {
        if (libraryWindow == nullptr)
            return;

        if (code == WinMovCan::closeCode)
        {
            // Saved while the page still exists and before the window disappears. There may be no
            // library page, in which case closing just hides the window.
            if (auto* page = libraryWindow->getContent().getLibraryPage())
                page->saveDefaultIfChanged();

            // Hidden, not deleted: this runs inside a listener call from the window's own control,
            // which has to outlive the call.
            libraryWindow->setVisible (false);
        }
        else if (code == WinMovCan::minimiseCode)
        {
            libraryWindow->setMinimised (true);
        }
        else if (code == WinMovCan::fullScreenCode)
        {
            libraryWindow->setFullScreen (!libraryWindow->isFullScreen());
        }
    }
} // namespace korvane
