#pragma once

#include "editor/CatContainer.h"
#include "editor/LibraryList.h"
#include "editor/LibraryListCaptions.h"
#include "editor/LibrarySearchField.h"
#include "editor/LibraryPage.h"
#include "library/StsFile.h"
#include "widgets/LibBut.h"
#include "widgets/SimpleLabel.h"
#include "widgets/TextInputCont.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{
    class MidiCntrState;

    /** The LIBRARY page of the library window: the library as a scrolling
        list, the category filter with its counts, the buttons that load,
        save, clear, rename, delete and add programs, and a hint line. Every
        action that could lose programs asks first in the page's prompt.

        A row click loads that program as the current program (sent to the
        synthesizer and shown in the editor); it never writes a preset slot.
        The page owns the library: it reads the default library file when
        created and writes it back when the library was changed, on hiding
        and on deletion (an emptied library is written as empty).
        Message thread only. */
    class LibClass final : public LibraryPage, public textmsgListener, public StsFileListener, public CatListener
    {
    public:
        enum ButtonId
        {
            loadId = 1319,
            saveId = 1209,
            clearAllId = 1205,
            applyId = 1206,
            renameId = 1203,
            deleteId = 1204,
            addCurrentId = 1207,
            doneId = 1201,
            duplicatesId = 1211
        };

        /** The near-duplicates menu's items. */
        enum NearDuplicateId
        {
            sameSoundItemId = 1,
            sameNameItemId = 2
        };

        enum ImportId
        {
            importLibraryFileId = 200,
            importProgramBankFileId = 300,
            importFirstBankId = 100,
            importSecondBankId = 101,
            importPresetBankId = 777
        };

        // The prompts: message id and sub code.
        static constexpr int mergePromptId = 256, appendSub = 5, saveBeforeReplaceSub = 6;
        static constexpr int clearPromptId = 768, clearSub = 6;
        static constexpr int deletePromptId = 1024, renamePromptId = 1280, addPromptId = 1536;
        static constexpr int informationId = 0;

        static constexpr int numButtons = 8;

        LibClass (MidiCntrState& hub, FileChooserSeam& chooser);
        ~LibClass() override;

        //==============================================================================
        /** Shows or hides the buttons by the rules of the current view and selection. */
        void Keep_Status();
        /** Writes the default library file when the library changed since it was
            last read or written there. */
        void saveDefaultIfChanged();

        /** The import menu's items. */
        juce::PopupMenu importMenu() const;
        /** The near-duplicates menu, the view shown ticked. */
        juce::PopupMenu nearDuplicatesMenu() const;
        /** Shows a near-duplicate view (a dismissed menu, 0, does nothing). */
        void nearDuplicatesAction (int itemId);
        /** Carries out an import-menu item (a dismissed menu, 0, does nothing). */
        void importAction (int itemId);

        //==============================================================================
        StsFile& getLibrary() noexcept { return library; }
        LibraryList& getList() noexcept { return list; }
        CatContainer& getCategories() noexcept { return categories; }
        LibrarySearchField& getSearchField() noexcept { return search; }
        LibraryListCaptions& getListCaptions() noexcept { return listCaptions; }
        LibBut& getDuplicatesButton() noexcept { return duplicatesButton; }
        const juce::String& getCaption() const noexcept { return caption.getText(); }
        /** The prompt, or nullptr before the first question. */
        TextInputCont* getPrompt() noexcept { return prompt.get(); }
        bool isPromptShown() const noexcept { return prompt != nullptr && prompt->isVisible(); }
        /** Message id and sub code of the question on screen. */
        int getPromptId() const noexcept { return promptId; }
        int getPromptSub() const noexcept { return promptSub; }

        //==============================================================================
        void LibBut_Clicked (LibBut* button, int id) override;

        void Msg_Action_OK (int id, int sub) override;
        void Msg_Action_NO (int id, int sub) override;
        void Msg_Action_CANCEL (int id, int sub) override;

        void Action_LibClick (int code, int value) override;
        void Action_LibDblClick (int code, int value) override;
        void Action_CatCon (int category) override;

        void resized() override;
        void mouseDown (const juce::MouseEvent& e) override;

    private:
        void ask (const juce::String& title, const juce::String& text, const juce::String& cancelLabel,
                  const juce::String& okLabel, const juce::String& noLabel, int category, int id, int sub);
        void hidePrompt();

        void applySelected();
        void askRename();
        void askDelete();
        void askAddCurrent();
        void addCurrent (const juce::String& name, int category);
        void clearAll();
        void emptyLibrary();

        /** After a load filled the staging list: merge it, asking when the library has programs. */
        void mergeStaged();
        void replaceWithStaged();
        void appendStaged();
        void reportLibraryFile (const juce::File& file);
        void libraryChanged();
        void showAll();
        void searchChanged();
        void sortChanged (StsFile::SortKey key, bool descending);
        /** Makes a change of the records from first on one entry of the edit
            history; change() returns whether it changed the library. */
        void recordChange (const juce::String& name, int first, int numRemoved, const std::function<bool()>& change);
        /** An undo or redo changed the library from record first on. */
        void historyApplied (int first);

        MidiCntrState& hub;
        StsFile library;
        LibraryList list{library};
        SimpleLabel caption{juce::Colour (background)};
        CatContainer categories{juce::Colour (background)};
        LibrarySearchField search;
        LibraryListCaptions listCaptions{library, list};
        LibBut duplicatesButton{"DUPLICATES", duplicatesId, 12.0f, "Show programs that are near duplicates"};
        int topRowBeforeSearch = -1; // the list's scroll while a search shows
        std::unique_ptr<TextInputCont> prompt;
        int promptId = -1, promptSub = 0;

        bool changedSinceSaved = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibClass)
    };
} // namespace korvane
