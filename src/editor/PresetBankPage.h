#pragma once

#include "editor/LibraryList.h"
#include "editor/LibraryPage.h"
#include "editor/TextSetCurCont.h"
#include "library/Plugin_Bank.h"
#include "widgets/LibBut.h"
#include "widgets/TextInputCont.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{
    /** The PRESET BANK page of the library window: the plug-in's 128 preset
        slots as a list, with buttons to load and save preset files and banks,
        rename a slot and store the current program into a slot (SET CURRENT).
        A row click makes that slot current and writes into no slot; the slot
        already current is left alone. The
        operations themselves are Plugin_Bank's. Message thread only. */
    class PresetBankPage final : public LibraryPage,
                                 public textmsgListener,
                                 public PlugFileListener,
                                 public textSetCurListener
    {
    public:
        enum ButtonId
        {
            loadId = 1211,
            saveId = 1209,
            applyId = 1206,
            renameId = 1203,
            setCurrentId = 1316,
            doneId = 1201
        };

        static constexpr int numButtons = 6;

        PresetBankPage (MidiCntrState& hub, PresetBankHost& plugin, FileChooserSeam& chooser);
        ~PresetBankPage() override;

        /** Selects the current slot's row without applying it (the tab was shown). */
        void showCurrentSlot();
        void Keep_Status();

        Plugin_Bank& getOperations() noexcept { return operations; }
        Plugin_File& getList() noexcept { return list; }
        TextInputCont* getPrompt() noexcept { return prompt.get(); }
        bool isPromptShown() const noexcept { return prompt != nullptr && prompt->isVisible(); }
        TextSetCurCont* getSetCurrentDialog() noexcept { return setCurrentDialog.get(); }
        bool isSetCurrentShown() const noexcept { return setCurrentDialog != nullptr && setCurrentDialog->isVisible(); }

        //==============================================================================
        void LibBut_Clicked (LibBut* button, int id) override;

        void Msg_Action_OK (int id, int sub) override;
        void Msg_Action_NO (int id, int sub) override;
        void Msg_Action_CANCEL (int id, int sub) override;

        void Action_PlugClick (int code, int value) override;
        void Action_PlugDblClick (int code, int value) override;

        void SetCur_Action_OK (int slot) override;
        void SetCur_Action_CANCEL() override;

        void resized() override;

    private:
        void showMenu (const std::vector<Plugin_Bank::MenuItem>& items, int buttonId, bool isLoad);
        void Function_Rename();
        void Function_SetCurrent();
        void hidePrompt();
        void hideSetCurrent();

        MidiCntrState& hub;
        Plugin_Bank operations;
        Plugin_File list;
        std::unique_ptr<TextInputCont> prompt;
        std::unique_ptr<TextSetCurCont> setCurrentDialog;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBankPage)
    };
} // namespace korvane
