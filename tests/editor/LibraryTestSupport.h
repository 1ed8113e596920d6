#pragma once

// The library window opened from the application bar, driven by clicks on
// its real window: what the library window tests share.

#include "CommandTestSupport.h"

#include "data/ParDes.h"
#include "data/PrintableText.h"
#include "files/FileMan.h"

namespace korvane::test
{
    inline ByteArray recordIn (int category, const juce::String& name, int seed)
    {
        auto record = CommandRig::recordNamed (name, seed);
        record.set (RecordIndex::category, (unsigned char) category);
        return record;
    }

    /** A library file image of the records, markers included. */
    inline juce::MemoryBlock libraryImage (const std::vector<ByteArray>& records)
    {
        auto image = StsFile::H_KORV_LIB_S();
        for (const auto& r : records)
            image.append (r.begin(), (size_t) r.size());
        image.append (StsFile::H_KORV_LIB_E().getData(), (size_t) StsFile::markerSize);
        return image;
    }

    struct LibraryRig : CommandRig
    {
        ~LibraryRig() { windowMouse.reset(); }

        /** Clicks the application bar's library button and takes the window's mouse. */
        Lib_Manager_Win& open()
        {
            // The X server's own pointer sends real enter and exit events
            // where it lies: parked off every window, it leaves the hints alone.
            juce::Desktop::setMousePosition ({10000, 10000});
            auto& button = main().getAppBar().getLibraryButton();
            click (button);
            auto* w = main().getLibraryWindow();
            EXPECT_NE (w, nullptr);
            if (windowMouse == nullptr)
                windowMouse = std::make_unique<MouseDriver> (*w, MouseDriver::Focus::take);
            pumpMessages (10);
            return *w;
        }

        Lib_Manager_Comp& content() { return main().getLibraryWindow()->getContent(); }

        juce::Point<float> inWindow (juce::Component& c, float x, float y)
        {
            return main().getLibraryWindow()->getLocalPoint (&c, juce::Point<float> (x, y));
        }

        void clickAt (juce::Component& c, float x, float y,
                      juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier, int extra = 0)
        {
            const auto at = inWindow (c, x, y);
            windowMouse->click (at.x, at.y, button, extra);
            pumpMessages (10);
        }

        void clickOn (juce::Component& c) { clickAt (c, (float) c.getWidth() * 0.5f, (float) c.getHeight() * 0.5f); }

        /** Clicks a button that opens a menu and chooses the item with this text. */
        bool choose (juce::Component& button, const juce::String& item)
        {
            clickOn (button);
            const bool chosen = waitForMenu() != nullptr && chooseMenuItem (item);
            waitForMenusToClose();
            return chosen;
        }

        /** A closing menu stays modal until its window is gone, and a modal
            menu keeps the mouse from every other component. */
        static void waitForMenusToClose()
        {
            pumpUntilTrue ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; },
                           3000);
        }

        LibClass& libraryPage()
        {
            if (content().getLibraryPage() == nullptr || !content().isLibraryShown())
                clickOn (content().getTab (Lib_Manager_Comp::libraryTabId));
            return *content().getLibraryPage();
        }

        PresetBankPage& presetPage()
        {
            if (!content().isPresetBankShown())
                clickOn (content().getTab (Lib_Manager_Comp::presetTabId));
            return *content().getPresetPage();
        }

        void clickRow (ProgramRowList& list, int row,
                       juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier, int extra = 0)
        {
            list.showRow (row);
            clickAt (list, 120.0f, (float) ((row - list.getTopRow()) * ProgramRowList::rowHeight + 17), button, extra);
        }

        /** Answers the page's open question with the button captioned so. */
        void answer (TextInputCont& prompt, const juce::String& caption)
        {
            for (auto* b : {&prompt.getOkButton(), &prompt.getNoButton(), &prompt.getCancelButton()})
                if (b->isVisible() && b->getCaption() == caption)
                {
                    clickOn (*b);
                    return;
                }
            ADD_FAILURE() << "no button " << caption << " on \"" << prompt.getTitleLabel().getText() << "\"";
        }

        juce::File writeLibraryFile (const char* name, const std::vector<ByteArray>& records)
        {
            auto file = folder.getChildFile (name);
            const auto image = libraryImage (records);
            file.replaceWithData (image.getData(), image.getSize());
            return file;
        }

        /** Loads a library file through LOAD > From Library File. */
        void loadLibraryFile (LibClass& page, const juce::File& file)
        {
            chooser.willChoose (file);
            ASSERT_TRUE (choose (*page.findButton (LibClass::loadId), "From Library File"));
        }

        /** Puts image where the library window reads its library at opening. */
        static void writeDefaultLibrary (const juce::MemoryBlock& image)
        {
            const auto file = FileMan::DefaultObjectLib();
            file.getParentDirectory().createDirectory();
            file.replaceWithData (image.getData(), image.getSize());
        }

        /** Closes the editor (and the library window with it) and reads the
            library file it left behind. */
        juce::MemoryBlock closeEditorAndReadDefaultLibrary()
        {
            windowMouse.reset();
            closeEditor();
            juce::MemoryBlock written;
            EXPECT_TRUE (FileMan::DefaultObjectLib().loadFileAsData (written));
            return written;
        }

        /** Chooses a category in the prompt's selector, through its menu. */
        void choosePromptCategory (TextInputCont& prompt, int category)
        {
            const auto strip = prompt.getCategoryArea();
            clickAt (prompt, (float) strip.getCentreX(), (float) strip.getCentreY());
            ASSERT_NE (waitForMenu(), nullptr);
            ASSERT_TRUE (chooseMenuItem (ParDes::CategoryName (category)));
            waitForMenusToClose();
        }

        /** SET CURRENT through its dialog: the slot chosen from the slot box's menu, the name typed. */
        void setCurrent (PresetBankPage& page, int slot, const juce::String& name)
        {
            clickOn (*page.findButton (PresetBankPage::setCurrentId));
            auto* dialog = page.getSetCurrentDialog();
            ASSERT_NE (dialog, nullptr);
            ASSERT_TRUE (page.isSetCurrentShown());
            const auto box = dialog->getSlotBox();
            clickAt (*dialog, (float) box.getCentreX(), (float) box.getCentreY());
            ASSERT_NE (waitForMenu(), nullptr);
            ASSERT_TRUE (chooseMenuItem (juce::String (slot + 1) + "    " +
                                         printableText (hub().programBank->get_ProgramName (slot))));
            waitForMenusToClose();
            dialog->getNameField().setText (name);
            clickOn (dialog->getOkButton());
            ASSERT_FALSE (page.isSetCurrentShown());
        }

        std::unique_ptr<MouseDriver> windowMouse;
    };
} // namespace korvane::test
