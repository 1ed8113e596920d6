// The main window's pop-up menus and the commands behind their items: files,
// the program clipboard, sending, the MIDI channel, program and category
// choice, bank cells and the bank browser's FILE, MIDI and PRESETS menus.

#include "editor/MainComp.h"

#include "data/PrintableText.h"
#include "device/EditHistory.h"
#include "device/MidiCntrState.h"
#include "files/FileDialogKinds.h"
#include "files/SettingsLayout.h"
#include "files/SynthBackup.h"
#include "plugin/PluginProcessor.h"
#include "widgets/ParDesMenus.h"

namespace korvane
{
    namespace
    {
        // Number handed to CHANGE_PARAMETER when the category of the current program is chosen;
        // categories in bank slots are set through SetCategory() instead and don't use it.
        constexpr int categoryParameter = 117;
        // Valid categories run from 0 to 25. Their menu items are numbered one higher, because a
        // menu result of 0 means that nothing was chosen.
        constexpr int numCategories = 26;
        constexpr int numChannels = 16;
        constexpr int numBanks = 2;
        // Bank and program items share the program selection menu, so their ranges must not meet:
        // 100001 is bank 1 and 1005 is program 5. With these bases programsPerBank may be at most
        // 99000.
        constexpr int bankItemBase = 100000;
        constexpr int programItemBase = 1000;
        // Factory items take 100 and 101, one for each bank of the submenu. The initialize item in
        // the same menu uses 99, so this base can't be lowered without moving that one.
        constexpr int factoryItemBase = 100;
        // Item numbers need to be unique only within one menu. These start at 10 to stay clear of
        // the literal 1 and 2 that the edit menu uses for copy and paste.
        constexpr int undoItemId = 10, redoItemId = 11, compareItemId = 12, exploreItemId = 13;
        constexpr int backupItemId = 4, restoreItemId = 5;
        constexpr int verifyItemId = 400, resendItemId = 401, alwaysVerifyItemId = 402;

        // Turns a bank index counted from 0 into its letter by adding it to 'A': 0 gives "A", 1
        // gives "B". There is no range check, so callers pass an index that is already valid or
        // clamped.
        juce::String bankLetter (int bank)
        {
            return juce::String::charToString ((juce::juce_wchar) ('A' + bank));
        }

        /** The two bank items of a submenu: "Bank A" with firstId, "Bank B" with firstId + 1. */
        juce::PopupMenu bankSubmenu (int firstId)
        {
            juce::PopupMenu sub;
            for (int bank = 0; bank < numBanks; ++bank)
                sub.addItem (firstId + bank, "Bank " + bankLetter (bank));
            return sub;
        }
    } // namespace

    //==============================================================================
    void MainComp::showMenu (const juce::PopupMenu& menu, juce::Component* target, std::function<void (int)> onChosen,
                             std::function<bool()> stillOpen)
    {
        // Without a target component JUCE places the menu at the mouse, which suits the cell,
        // category and program menus; the button menus open against their button.
        auto options = target != nullptr ? juce::PopupMenu::Options().withTargetComponent (target)
                                         : juce::PopupMenu::Options();
        // showMenuAsync() returns before anything is chosen, so the editor may be deleted while
        // the menu is up. The safe pointer turns null in that case.
        juce::Component::SafePointer<MainComp> self (this);
        // The look and feel is set on a copy, since the caller's menu is passed as const.
        auto shown = menu;
        shown.setLookAndFeel (&ParDesMenus::setLAF());
        shown.showMenuAsync (options,
                             [self, onChosen = std::move (onChosen), stillOpen = std::move (stillOpen)] (int result)
                             {
                                 // This test has to come first: both stillOpen and onChosen
                                 // usually capture a plain this pointer, which may be used only
                                 // once the editor is known to exist.
                                 if (result == 0 || self == nullptr)
                                     return; // dismissed, or the editor is gone
                                 if (stillOpen != nullptr && !stillOpen())
                                     return; // the page that asked was closed meanwhile
                                 onChosen (result);
                             });
    }

    // Must run before a command that opens a file dialog, because chooser and fileMan are set
    // here. Only the address of the chooser is kept, so it has to outlive its use by this
    // component. A second call replaces fileMan, and with it the program or bank data the old one
    // had loaded.
    void MainComp::setFileChooser (FileChooserSeam& chooserToUse)
    {
        chooser = &chooserToUse;
        fileMan = std::make_unique<FileManFunctions> (chooserToUse);
        // A file that held nothing to load says so where the musician looks.
        fileMan->onLoadProblem = [this] (const juce::String& text) { setStatusText (text); };
    }

    // Shared by loading and pasting into the current program: the record goes to the hub first and
    // then out to the synthesizer with no memory slot named, which is why bank and program are 0.
    void MainComp::makeCurrentAndSend (const ByteArray& record, const juce::String& verb)
    {
        // Opened before the program is replaced and kept alive until the function ends, so that
        // both hub calls fall within the entry's lifetime. Don't turn it into an unnamed
        // temporary, which would end on this line.
        const ProgramReplacement entry (hub.history(), verb);
        hub.SEND_PROGRAM (true, false, 0, 0, record, true, true, true);
        hub.SendRecord (record, false, 0, 0);
    }

    // The counterpart of makeCurrentAndSend() for a memory slot: the same two hub calls, but with
    // the slot flag set and the bank and program passed on. Callers are expected to have checked
    // both indices.
    void MainComp::storeAndSend (const ByteArray& record, int bank, int program, const juce::String& verb)
    {
        ProgramReplacement entry (hub.history(), verb);
        // The slot has to be added before SEND_PROGRAM() overwrites it, while its former contents
        // are still there.
        entry.addSlot (bank, program, true);
        // The slot's name is appended to the verb, so a verb such as "Paste into" must read on
        // naturally into it.
        entry.setName (verb + " " + EditHistory::slotName (bank, program));
        hub.SEND_PROGRAM (true, true, bank, program, record, true, true, true);
        hub.SendRecord (record, true, bank, program);
    }

    //==============================================================================
    juce::PopupMenu MainComp::fileMenu() const
    {
        juce::PopupMenu menu;
        menu.addItem (1, "Load Single Program");
        menu.addItem (2, "Save " + printableText (hub.programBank->PatchGetName()));
        menu.addSeparator();
        // The label goes through fromUTF8 because the ellipsis is not an ASCII character.
        menu.addItem (backupItemId, juce::String::fromUTF8 ("Backup Synthesizer\u2026"));
        menu.addItem (restoreItemId, juce::String::fromUTF8 ("Restore Backup\u2026"));
        menu.addSeparator();
        menu.addItem (3, "About");
        return menu;
    }

    // Asks for a backup file and starts the restore under the progress bar. The work happens in
    // the chooser's callback, so returning from this method says nothing about whether a restore
    // has begun.
    void MainComp::restoreBackup()
    {
        FileDialogRequest request;
        request.kind = FileDialogKinds::loadAllData;
        request.title = "Restore Backup";
        request.patterns = {"*.k08"};
        request.initialFile = SynthBackup::folder();
        juce::Component::SafePointer<MainComp> self (this);
        chooser->chooseFile (request,
                             [self] (const juce::File& file)
                             {
                                 // An empty File means that the dialog was cancelled; the pointer
                                 // is tested because the editor may have closed while the dialog
                                 // was open.
                                 if (self == nullptr || file == juce::File())
                                     return;
                                 juce::String problem;
                                 // Capturing problem by reference works because
                                 // startWithProgressBar() calls the function before it returns. An
                                 // empty text counts as a successful start; a text makes the
                                 // function return false, which closes the bar before the problem
                                 // is shown in the status line.
                                 self->startWithProgressBar (
                                     [&]
                                     {
                                         problem = self->hub.restoreBackup (file);
                                         return problem.isEmpty();
                                     });
                                 if (problem.isNotEmpty())
                                     self->setStatusText (problem);
                             });
    }

    void MainComp::showFileMenu()
    {
        showMenu (fileMenu(), appBar->getButton (fileButtonId),
                  [this] (int id)
                  {
                      if (id == 1)
                      {
                          // Choosing the file may outlast the editor, so the callback holds its
                          // own safe pointer; the one in showMenu() only covers the time up to the
                          // menu choice.
                          juce::Component::SafePointer<MainComp> self (this);
                          fileMan->Load_Program_Single (
                              [self] (bool loaded)
                              {
                                  // Both the loaded flag and the program pointer are checked,
                                  // since the record is read straight through that pointer. A
                                  // cancelled or failed load leaves the current program as it was.
                                  if (self != nullptr && loaded && self->fileMan->program != nullptr)
                                      self->makeCurrentAndSend (self->fileMan->program->record, "Load");
                              });
                      }
                      else if (id == 2)
                      {
                          Qor_Program packer;
                          const auto packed = packer.PackData (hub.programBank->Patch_Get(), false, 0, 0);
                          fileMan->SAVE_DATA_PROGRAM_AS (packed, hub.programBank->PatchGetName(), {});
                      }
                      else if (id == 3)
                      {
                          // Works as a toggle: with no about panel present the argument is true
                          // and opens it, otherwise false closes it.
                          Show_Window (aboutWindowId, aboutPanel == nullptr, 0);
                      }
                      else if (id == backupItemId)
                      {
                          // The function returns true whatever startBackup() does, so whether the
                          // bar stays open is decided by hub.progressShown alone.
                          startWithProgressBar (
                              [this]
                              {
                                  hub.startBackup();
                                  return true;
                              });
                      }
                      else if (id == restoreItemId)
                      {
                          restoreBackup();
                      }
                  });
    }

    //==============================================================================
    juce::PopupMenu MainComp::editMenu() const
    {
        juce::PopupMenu menu;
        // Undo and redo take both their wording and their enabled state from the history at the
        // moment the menu is built. Compare stays enabled and carries a tick while a comparison is
        // on.
        const auto& history = hub.history();
        menu.addItem (undoItemId, history.undoText(), history.canUndo());
        menu.addItem (redoItemId, history.redoText(), history.canRedo());
        menu.addItem (compareItemId, "Compare with " + EditHistory::slotName (hub.currentBank, hub.currentProgram),
                      true, history.isComparing());
        menu.addSeparator();
        menu.addItem (1, "Copy Program: " + printableText (hub.programBank->PatchGetName()));
        // clipboardFull is tested before clipboardProgram is read, so an empty clipboard gives
        // just "Paste ". The item stays enabled, and PasteProgram() ignores the choice.
        menu.addItem (2, "Paste " + (clipboardFull ? printableText (clipboardProgram->GetName()) : juce::String()));
        menu.addSeparator();
        menu.addItem (exploreItemId, "Explore");
        return menu;
    }

    void MainComp::showEditMenu()
    {
        showMenu (editMenu(), appBar->getButton (editButtonId),
                  [this] (int id)
                  {
                      if (id == 1)
                          CopyProgram (false, 0, 0);
                      else if (id == 2)
                          PasteProgram (false, 0, 0);
                      else if (id == undoItemId)
                          undoEdit();
                      else if (id == redoItemId)
                          redoEdit();
                      else if (id == compareItemId)
                          hub.history().toggleCompare();
                      else if (id == exploreItemId)
                          show_Explore (true);
                  });
    }

    // Puts a copy of a bank slot or of the current program on the clipboard; bank and program are
    // read only when fromBank is true. The copy is built in a local first, so leaving early on a
    // bad bank keeps the former clipboard.
    void MainComp::CopyProgram (bool fromBank, int bank, int program)
    {
        auto copy = std::make_unique<Qor_Program>();
        if (fromBank)
        {
            // The cell's menu names the cell's program, so that is what it copies.
            if (!juce::isPositiveAndBelow (bank, hub.banks.size()))
                return;
            // The lock is held only while the slot is copied out and is released at the end of
            // this block, before the clipboard changes hands.
            const juce::ScopedLock sl (hub.lock);
            copy->CopyFrom (hub.banks[bank]->GetData (program));
        }
        else
        {
            copy->CopyFrom (hub.programBank->Patch_Get());
        }

        // The program is moved in before the flag is set, keeping the rule that a full clipboard
        // has a program behind it.
        clipboardProgram = std::move (copy);
        clipboardFull = true;

        // Copying the current program also transmits it, by the same call as the "Current Preset"
        // item of the send menu. Copying from a bank cell sends nothing.
        if (!fromBank)
            TransmitBuffer();
    }

    // Pastes into a memory slot or over the current program, and does nothing while the clipboard
    // is empty. The clipboard is left untouched, so the same program can be pasted repeatedly.
    void MainComp::PasteProgram (bool toMemory, int bank, int program)
    {
        if (!clipboardFull || clipboardProgram == nullptr)
            return;

        if (toMemory)
            storeAndSend (clipboardProgram->record, bank, program, "Paste into");
        else
            makeCurrentAndSend (clipboardProgram->record, "Paste");
    }

    //==============================================================================
    juce::PopupMenu MainComp::sendMenu() const
    {
        juce::PopupMenu menu;
        menu.addItem (1, "Current Preset: " + printableText (hub.programBank->PatchGetName()));
        menu.addItem (2, "FX Bank Preset: " + printableText (hub.programBank->get_ProgramName (hub.currentHostProgram)));
        return menu;
    }

    void MainComp::PopupSEND()
    {
        showMenu (sendMenu(), appBar->getButton (sendButtonId),
                  [this] (int id)
                  {
                      if (id == 1)
                      {
                          TransmitBuffer();
                      }
                      else if (id == 2)
                      {
                          // A "Send" item that only changed the screen would
                          // leave the synthesizer playing something else.
                          hub.SEND_HOST_DISPLAY();
                          // Must follow SEND_HOST_DISPLAY(), because Patch_Get() is read afresh
                          // here and so yields the program as that call left it.
                          hub.SendRecord (hub.programBank->Patch_Get(), false, 0, 0);
                      }
                  });
    }

    //==============================================================================
    juce::PopupMenu MainComp::channelMenu() const
    {
        juce::PopupMenu menu;
        // The item number is the channel itself. Counting from 1 to 16 keeps clear of 0, the
        // result of a dismissed menu.
        for (int channel = 1; channel <= numChannels; ++channel)
            menu.addItem (channel, "Channel " + juce::String (channel), true, channel == hub.midiChannel.load());
        return menu;
    }

    void MainComp::MidiChannelMenu()
    {
        showMenu (channelMenu(), &appBar->getChannelLabel(),
                  [this] (int channel)
                  {
                      if (channel < 1 || channel > numChannels)
                          return;
                      // The running value, the stored setting and the label are changed together;
                      // the menu's tick is taken from the running value the next time it opens.
                      hub.midiChannel = channel;
                      hub.settings.set (SettingsLayout::Slot::midiChannel, juce::String (channel));
                      appBar->getChannelLabel().setText ("Chan: " + juce::String (channel));
                  });
    }

    //==============================================================================
    juce::PopupMenu MainComp::programSelectMenu() const
    {
        juce::PopupMenu menu;
        // Clamped to 0 or 1 so that it can be used as an index: a currentBank of 3 would list the
        // programs of bank 1.
        const int current = juce::jlimit (0, numBanks - 1, hub.currentBank);
        for (int bank = 0; bank < juce::jmin (numBanks, hub.banks.size()); ++bank)
            menu.addItem (bankItemBase + bank, hub.banks[bank]->name, true, bank == current);
        menu.addSeparator();

        // Program names are read out of the bank under the hub's lock, which is held for the whole
        // loop so that the list comes from one state of the bank.
        const juce::ScopedLock sl (hub.lock);
        // The tick also requires that the listed bank is the real current one, so no program is
        // ticked if the bank number had to be clamped.
        for (int program = 0; program < programsPerBank; ++program)
            menu.addItem (programItemBase + program, printableText (hub.banks[current]->get_ProgramName (program)),
                          true, program == hub.currentProgram && current == hub.currentBank);
        return menu;
    }

    void MainComp::PopupProgramSelect()
    {
        showMenu (programSelectMenu(), nullptr,
                  [this] (int id)
                  {
                      // One choice changes either the bank or the program and keeps the other:
                      // with bank 0, program 7 current, item 100001 selects program 7 of bank 1.
                      // An unknown number leaves before a history entry is opened.
                      if (id >= bankItemBase && id < bankItemBase + numBanks)
                          hub.currentBank = id - bankItemBase;
                      else if (id >= programItemBase && id < programItemBase + programsPerBank)
                          hub.currentProgram = id - programItemBase;
                      else
                          return;
                      const ProgramReplacement entry (hub.history(), "Select");
                      hub.PROGRAM_MESSAGE (hub.currentBank, hub.currentProgram, true, true, true, false);
                  });
    }

    //==============================================================================
    int MainComp::currentCategory (int menuMode, int bank, int program) const
    {
        const juce::ScopedLock sl (hub.lock);
        if (menuMode == categoryOfProgram)
            return hub.programBank->PatchGetCat();
        if (menuMode == categoryOfBankSlot && juce::isPositiveAndBelow (bank, hub.banks.size()) &&
            juce::isPositiveAndBelow (program, programsPerBank))
            return hub.banks[bank]->CategoryNo (program);
        if (menuMode == categoryOfWriteDialog && writeDialog != nullptr)
            return writeDialog->getLcd().getCategory();
        return -1;
    }

    // One menu serves the current program, a bank slot and the write dialog. menuMode selects
    // where the tick comes from, when a late choice is dropped and where the new category goes;
    // bank and program matter only for a bank slot.
    void MainComp::CategoryPopup (int menuMode, int bank, int program)
    {
        std::function<bool()> stillOpen;
        if (menuMode == categoryOfBankSlot)
            stillOpen = [this] { return banksShown; };
        else if (menuMode == categoryOfWriteDialog)
        {
            // Remembers which dialog asked. If it is closed and another is opened while the menu
            // is up, the pointers differ and the choice is dropped instead of landing in the new
            // dialog.
            juce::Component::SafePointer<WriteSnd> dialog (writeDialog.get());
            stillOpen = [this, dialog] { return dialog != nullptr && dialog == writeDialog.get(); };
        }

        showMenu (
            ParDesMenus::categoryMenu (currentCategory (menuMode, bank, program)), nullptr,
            [this, menuMode, bank, program] (int id)
            {
                // Undoes the offset of the item numbers: item 1 is category 0 and item 26 is
                // category 25.
                const int category = id - 1;
                if (!juce::isPositiveAndBelow (category, numCategories))
                    return;

                if (menuMode == categoryOfProgram)
                {
                    processor->CHANGE_PARAMETER (categoryParameter, category, false, true, true);
                    // The display is filled by reading the category back from the program, so it
                    // shows what the parameter change left there and not simply what was clicked.
                    editorPanel->getLcd().Set_Cat (hub.programBank->PatchGetCat(),
                                                   ParDes::CategoryName (hub.programBank->PatchGetCat()));
                }
                else if (menuMode == categoryOfBankSlot)
                {
                    // Checked again because the menu was answered later, and currentCategory()
                    // merely reports -1 for a bad bank instead of stopping the menu.
                    if (!juce::isPositiveAndBelow (bank, hub.banks.size()))
                        return;
                    {
                        ProgramReplacement entry (hub.history(), {});
                        // Only a bank slot is altered here, not the current program, so the entry
                        // is limited to slots. The slot is added ahead of SetCategory(), while it
                        // still holds its old category.
                        entry.slotsOnly();
                        entry.addSlot (bank, program, false);
                        entry.setName ("Category " + EditHistory::slotName (bank, program));
                        // Declared after the entry, so it is destroyed first: the hub's lock is
                        // already free when the entry is finished at the closing brace.
                        const juce::ScopedLock sl (hub.lock);
                        hub.banks[bank]->SetCategory (program, category);
                    }
                    if (banksShown)
                        bankComp->getGrid().repaint();
                }
                else if (menuMode == categoryOfWriteDialog && writeDialog != nullptr)
                {
                    // Changes only what the dialog displays; no bank is written and nothing is
                    // sent at this point.
                    writeDialog->getLcd().Set_Cat (category, ParDes::CategoryName (category));
                }
            },
            std::move (stillOpen));
    }

    //==============================================================================
    juce::PopupMenu MainComp::bankRowMenu (int bank, int program) const
    {
        juce::PopupMenu menu;
        juce::String name;
        if (juce::isPositiveAndBelow (bank, hub.banks.size()))
        {
            const juce::ScopedLock sl (hub.lock);
            name = printableText (hub.banks[bank]->get_ProgramName (program));
        }
        menu.addItem (1, "Copy Program: " + name);
        menu.addItem (2, "Paste " + (clipboardFull ? printableText (clipboardProgram->GetName()) : juce::String()));
        menu.addSeparator();
        menu.addItem (3, "Save " + name);
        menu.addItem (4, "Load Program ");
        return menu;
    }

    // Opens the menu of one bank cell. Both indices are checked here once, and the commands behind
    // the items rely on that when they use them later.
    void MainComp::BankRowPopup (int bank, int program)
    {
        if (!juce::isPositiveAndBelow (bank, hub.banks.size()) || !juce::isPositiveAndBelow (program, programsPerBank))
            return;

        showMenu (bankRowMenu (bank, program), nullptr,
                  [this, bank, program] (int id)
                  {
                      if (id == 1)
                      {
                          CopyProgram (true, bank, program);
                      }
                      else if (id == 2)
                      {
                          PasteProgram (true, bank, program);
                      }
                      else if (id == 3)
                      {
                          ByteArray packed;
                          juce::String name;
                          {
                              // The lock covers only packing the slot and fetching its name. Both
                              // are copied to locals so that it is free again before the save
                              // command starts.
                              const juce::ScopedLock sl (hub.lock);
                              packed = hub.banks[bank]->PackData (false, bank, program);
                              name = hub.banks[bank]->get_ProgramName (program);
                          }
                          fileMan->SAVE_DATA_PROGRAM_AS (packed, name, {});
                      }
                      else if (id == 4)
                      {
                          juce::Component::SafePointer<MainComp> self (this);
                          fileMan->Load_Program_Single (
                              [self, bank, program] (bool loaded)
                              {
                                  if (self == nullptr || !loaded || self->fileMan->program == nullptr)
                                      return;
                                  // Loading into a cell writes the slot through the same path as
                                  // pasting into one; the grid is refilled afterwards because it
                                  // would otherwise keep showing the old name.
                                  self->storeAndSend (self->fileMan->program->record, bank, program, "Load into");
                                  self->refillBankGrid();
                              });
                      }
                  },
                  [this] { return banksShown; });
    }

    //==============================================================================
    juce::PopupMenu MainComp::bankFileMenu() const
    {
        juce::PopupMenu menu;
        menu.addItem (100, "Load Program Bank To Bank " + bankLetter (0));
        menu.addItem (101, "Load Program Bank To Bank " + bankLetter (1));
        menu.addSeparator();
        menu.addItem (200, "Save Program Bank " + bankLetter (0));
        menu.addItem (201, "Save Program Bank " + bankLetter (1));
        return menu;
    }

    void MainComp::BankPopupFILE (int)
    {
        showMenu (bankFileMenu(), &bankComp->getFileButton(),
                  [this] (int id)
                  {
                      if (id == 100 || id == 101)
                      {
                          juce::Component::SafePointer<MainComp> self (this);
                          // Items 100 and 101 become banks 0 and 1. The grid is refilled only if
                          // data was added and the bank page is still showing, as it may have
                          // closed during the file dialog.
                          Load_Program_Bank_As (id - 100,
                                                [self] (bool added)
                                                {
                                                    if (self != nullptr && added && self->banksShown)
                                                        self->refillBankGrid();
                                                });
                      }
                      else if (id == 200 || id == 201)
                      {
                          fileMan->SAVE_DATA_BANK_AS (*hub.banks[id - 200], id - 200, {});
                      }
                  },
                  [this] { return banksShown; });
    }

    // Loads a bank file into the given bank. onDone hears true only if data was added and false
    // after a cancelled or empty load; it is not called at all if the bank is out of range or the
    // editor has gone.
    void MainComp::Load_Program_Bank_As (int bank, std::function<void (bool)> onDone)
    {
        if (!juce::isPositiveAndBelow (bank, hub.banks.size()))
            return;

        juce::Component::SafePointer<MainComp> self (this);
        fileMan->Load_Program_Bank (
            [self, bank, onDone = std::move (onDone)] (bool loaded)
            {
                if (self == nullptr)
                    return;
                // A load that reports success but brought no data counts as not added, so it
                // creates no history entry and leaves the bank alone.
                const bool added = loaded && !self->fileMan->fileData.isEmpty();
                if (added)
                {
                    ProgramReplacement entry (self->hub.history(), {});
                    entry.slotsOnly();
                    // The whole bank is put into the entry before the packed data is added, since
                    // a file can alter many slots at once.
                    entry.addBank (bank, false);
                    entry.setName ("Load Bank " + bankLetter (bank));
                    const juce::ScopedLock sl (self->hub.lock);
                    self->hub.banks[bank]->AddPBankPackedData (self->fileMan->fileData);
                }
                if (onDone != nullptr)
                    onDone (added);
            });
    }

    //==============================================================================
    juce::PopupMenu MainComp::bankMidiMenu() const
    {
        juce::PopupMenu menu;
        // The submenus hand their numbers to the same callback: receiving uses 1 and 2,
        // transmitting 100 and 101, each pair standing for banks 0 and 1.
        menu.addSubMenu ("Receive Program Bank ", bankSubmenu (1));
        menu.addItem (200, "Receive All Banks");
        menu.addSeparator();
        menu.addSubMenu ("Transmit Program Bank ", bankSubmenu (100));
        menu.addItem (300, "Transmit All Banks");
        // The read-back of a transmission, and sending again what it found wrong.
        menu.addSeparator();
        // The transmitter pointer may be null, so it is tested before its list is read. Verify is
        // enabled only once there are sent slots to compare.
        const bool sent = hub.bankTransmitter != nullptr && !hub.bankTransmitter->slotsSent().empty();
        menu.addItem (verifyItemId, "Verify", sent);
        menu.addItem (resendItemId, "Resend Differing", !hub.slotsDiffering.empty());
        menu.addItem (alwaysVerifyItemId, "Always Verify", true, hub.transfer.verifyAlways);
        return menu;
    }

    // Opens the bar before calling start, and closes it again if start returns false or if the hub
    // shows no progress afterwards. The function is called here, once, and not stored, so it may
    // capture locals by reference.
    void MainComp::startWithProgressBar (const std::function<bool()>& start)
    {
        openProgressBar();
        if (!start() || !hub.progressShown)
            hideProgressBar();
    }

    void MainComp::BankPopupMIDI (int)
    {
        showMenu (
            bankMidiMenu(), &bankComp->getMidiButton(),
            [this] (int id)
            {
                if (id == 1 || id == 2)
                    showProgressBar (MidiCntrState::bulkReceiveOne, id - 1, 0);
                else if (id == 200)
                    showProgressBar (MidiCntrState::bulkReceiveAll, 0, 0);
                else if (id == 100 || id == 101)
                    showProgressBar (MidiCntrState::bulkTransmitOne, id - 100, 0);
                else if (id == 300)
                    showProgressBar (MidiCntrState::bulkTransmitAll, 0, 0);
                else if (id == verifyItemId)
                    startWithProgressBar ([this] { return hub.verifyLastTransmission(); });
                else if (id == resendItemId)
                    startWithProgressBar ([this] { return hub.resendDiffering(); });
                else if (id == alwaysVerifyItemId)
                {
                    // Flips the setting and has it written at once; the tick follows the next time
                    // the menu is built.
                    hub.transfer.verifyAlways = !hub.transfer.verifyAlways;
                    hub.ReadWriteIni (1);
                }
            },
            [this] { return banksShown; });
    }

    //==============================================================================
    juce::PopupMenu MainComp::bankPresetsMenu() const
    {
        juce::PopupMenu menu;
        menu.addSubMenu ("Factory Presets ", bankSubmenu (factoryItemBase));
        menu.addSeparator();
        // The label names the bank that would be initialized, using the same clamping as the
        // command itself.
        menu.addItem (99, "Initialize Program Bank " + bankLetter (juce::jlimit (0, numBanks - 1, hub.currentBank)));
        return menu;
    }

    void MainComp::BankPopupPRESETS()
    {
        showMenu (bankPresetsMenu(), &bankComp->getPresetsButton(),
                  [this] (int id)
                  {
                      // Worked out when the choice is made, not when the menu opened. It is the
                      // destination; the item number gives the factory bank to read, so item 101
                      // with bank 0 current loads factory bank 1 into bank A.
                      const int bank = juce::jlimit (0, numBanks - 1, hub.currentBank);
                      {
                          ProgramReplacement entry (hub.history(), {});
                          entry.slotsOnly();
                          entry.addBank (bank, false);
                          // The letter in the history text is that of the bank being overwritten,
                          // not of the factory bank it is filled from.
                          entry.setName ((id == 99 ? "Initialize Bank " : "Load Factory Bank ") + bankLetter (bank));
                          const juce::ScopedLock sl (hub.lock);
                          if (id == factoryItemBase || id == factoryItemBase + 1)
                              hub.banks[bank]->PreloadFactoryData (id - factoryItemBase);
                          else if (id == 99)
                              hub.banks[bank]->InitializeMe();
                          else
                              return;
                      }
                      // Runs after the inner block has ended, so the lock is released and the
                      // history entry finished before the grid is refilled.
                      refillBankGrid();
                  },
                  [this] { return banksShown; });
    }
} // namespace korvane
