/*
 * Turns clicks on buttons and rows into operations on the preset slots, and keeps list and buttons
 * in step with the results. Button ids arrive in LibBut_Clicked(), which calls Plugin_Bank
 * directly, opens a menu or puts a question over the page. Menus and questions answer later
 * through callbacks, and only then does the operation run. Applying and renaming take their slot
 * from the list's selection, so the selection is the state these paths share. When Plugin_Bank
 * reports an action done, the list is repainted and the buttons are set again. Both question
 * panels are created on first use and afterwards only hidden.
 */
#include "editor/PresetBankPage.h"

#include "data/PrintableText.h"
#include "device/MidiCntrState.h"
#include "widgets/ParDesMenus.h"
#include "widgets/HostWindowLink.h"

namespace korvane
{
    namespace
    {
        // The order matters: the flags in Keep_Status() and the positions in resized() are listed
        // in this same order, one per button.
        const std::vector<LibraryPage::ButtonSpec> buttonSpecs = {
            {"LOAD", PresetBankPage::loadId, "Load preset or preset bank from files."},
            {"SAVE", PresetBankPage::saveId, "Save th current preset or preset bank."},
            {"APPLY", PresetBankPage::applyId, "Apply the current preset from the preset bank."},
            {"RENAME", PresetBankPage::renameId, "Rename the current preset."},
            {"SET CURRENT", PresetBankPage::setCurrentId, "Import current preset to the preset bank."},
            {"DONE", PresetBankPage::doneId, ""},
        };
    } // namespace

    PresetBankPage::PresetBankPage (MidiCntrState& hubToUse, PresetBankHost& plugin, FileChooserSeam& chooser)
        : LibraryPage (buttonSpecs), hub (hubToUse), operations (hubToUse, plugin, chooser), list (hubToUse)
    {
        list.addListener (this);
        addAndMakeVisible (list);

        // The callback holds a plain this, which is enough because operations is a member and is
        // destroyed together with the page.
        operations.onActionDone = [this]
        {
            list.repaint();
            Keep_Status();
        };

        // Setting the size calls resized(), which places the list and the buttons, so the list has
        // to be a child by now.
        setSize (500, 600);
        Keep_Status();
    }

    PresetBankPage::~PresetBankPage()
    {
        list.removeListener (this);
    }

    void PresetBankPage::showCurrentSlot()
    {
        list.Set_ListIndex (hub.currentHostProgram.load());
        list.repaint();
        Keep_Status();
    }

    void PresetBankPage::Keep_Status()
    {
        const bool hasRows = list.getNumRows() > 0;
        // SAVE needs at least one row, RENAME a selected row as well. APPLY is never offered,
        // since a row click already applies the slot. An empty list gives true, false, false,
        // false, true, true.
        showButtons ({true, hasRows, false, hasRows && list.getSelectedSlot() >= 0, true, true});
    }

    //==============================================================================
    void PresetBankPage::LibBut_Clicked (LibBut*, int id)
    {
        switch (id)
        {
        case loadId: showMenu (operations.loadMenu(), loadId, true); break;
        case saveId: showMenu (operations.saveMenu(), saveId, false); break;
        case applyId: operations.Function_Apply (list.getSelectedSlot()); break;
        case renameId: Function_Rename(); break;
        case setCurrentId: Function_SetCurrent(); break;
        default: break; // DONE belongs to the window
        }

        // For LOAD and SAVE this runs before anything has been chosen; the refresh after the
        // action itself comes from onActionDone.
        Keep_Status();
    }

    void PresetBankPage::showMenu (const std::vector<Plugin_Bank::MenuItem>& items, int buttonId, bool isLoad)
    {
        juce::PopupMenu menu;
        for (const auto& item : items)
        {
            if (item.id == Plugin_Bank::separatorId)
                menu.addSeparator();
            else
                menu.addItem (item.id, printableText (item.text));
        }

        // The choice comes in a later call, by which time the page may have been deleted, so the
        // callback holds a SafePointer and drops the answer if it is null.
        ParDesMenus::ShowMenuAt (menu, findButton (buttonId),
                                 [safe = juce::Component::SafePointer<PresetBankPage> (this), isLoad] (int id)
                                 {
                                     if (safe == nullptr)
                                         return;

                                     if (isLoad)
                                         safe->operations.Load_Action (id);
                                     else
                                         safe->operations.Save_Action (id);
                                 });
    }

    void PresetBankPage::Function_Rename()
    {
        // An empty result means there is nothing to rename, and no prompt appears.
        const auto request = operations.Function_Rename (list.getSelectedSlot());
        if (!request)
            return;

        if (prompt == nullptr)
        {
            // Created once, so the listener is added once too; later questions reuse the same
            // prompt with new texts.
            prompt = std::make_unique<TextInputCont>();
            prompt->addListener (this);
            addChildComponent (*prompt);
        }

        prompt->setBounds (getLocalBounds());
        // The category is forced into 0 to 25, so 40 becomes 25 and -1 becomes 0. The prompt is
        // also given its id and the slot, the pair that Msg_Action_OK() passes on with the answer,
        // so the rename does not depend on which row is selected by then.
        prompt->showTextInp (printableText (request->title).trimEnd(), printableText (request->initialText), "CANCEL",
                             "OK", {}, juce::jlimit (0, 25, request->category), Plugin_Bank::renamePromptId,
                             request->slot);
        prompt->setVisible (true);
        prompt->toFront (false);
        HostWindowLink::takeKeys (prompt->getEditor());
    }

    void PresetBankPage::Function_SetCurrent()
    {
        if (setCurrentDialog == nullptr)
        {
            setCurrentDialog = std::make_unique<TextSetCurCont> (hub);
            setCurrentDialog->addListener (this);
            addChildComponent (*setCurrentDialog);
        }

        setCurrentDialog->setBounds (getLocalBounds());
        setCurrentDialog->showPresetSel();
        setCurrentDialog->toFront (false);
        HostWindowLink::takeKeys (setCurrentDialog->getNameField());
    }

    void PresetBankPage::hidePrompt()
    {
        // Kept for the next question: hidden from inside its own button's
        // call, never deleted there.
        if (prompt != nullptr)
        {
            prompt->setVisible (false);
            prompt->setBounds (-100, -100, 50, 50);
        }
    }

    void PresetBankPage::hideSetCurrent()
    {
        if (setCurrentDialog != nullptr)
            setCurrentDialog->setVisible (false);
    }

    //==============================================================================
    void PresetBankPage::Msg_Action_OK (int id, int sub)
    {
        // Text and category are read out before the prompt is hidden and the operation runs.
        // Without a prompt they are empty and 0.
        const auto text = prompt != nullptr ? prompt->getText() : juce::String();
        const int category = prompt != nullptr ? prompt->getCategory() : 0;
        hidePrompt();
        operations.Msg_Action_OK (id, sub, text, category);
        Keep_Status();
    }

    void PresetBankPage::Msg_Action_NO (int, int)
    {
        hidePrompt();
    }

    void PresetBankPage::Msg_Action_CANCEL (int, int)
    {
        hidePrompt();
    }

    void PresetBankPage::Action_PlugClick (int, int)
    {
        Keep_Status();
        // The arguments of the click are ignored; the slot is whatever row the list has selected
        // by now.
        operations.Function_Apply (list.getSelectedSlot());
    }

    void PresetBankPage::Action_PlugDblClick (int, int)
    {
        // A double click presses DONE, so that closing stays with the window, as it does for the
        // button.
        getDoneButton().press();
    }

    void PresetBankPage::SetCur_Action_OK (int slot)
    {
        const auto name = setCurrentDialog != nullptr ? setCurrentDialog->getName() : juce::String();
        hideSetCurrent();
        operations.SetCur_Action_OK (slot, name);
        // Selects the slot just stored to, so that a RENAME that follows is about this slot and
        // not the row selected before.
        list.Set_ListIndex (slot);
        list.repaint();
        Keep_Status();
    }

    void PresetBankPage::SetCur_Action_CANCEL()
    {
        hideSetCurrent();
    }

    //==============================================================================
    void PresetBankPage::resized()
    {
        const int h = getHeight();
        placeList (list);
        // At the starting height of 600 the buttons stand at 10, 50, 390, 470, 430 and 560, so SET
        // CURRENT is placed above RENAME although it comes later in the list.
        placeButtons ({10, 50, h - 210, h - 130, h - 170, h - 40});

        // Only visible questions follow the page's size; a hidden one is given its bounds when it
        // is next shown.
        if (prompt != nullptr && prompt->isVisible())
            prompt->setBounds (getLocalBounds());
        if (isSetCurrentShown())
            setCurrentDialog->setBounds (getLocalBounds());

        Keep_Status();
    }
} // namespace korvane
