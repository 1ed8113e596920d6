#pragma once

#include "PresetBankHost.h"
#include "device/MidiCntrState.h"
#include "files/FileChooserSeam.h"

#include <optional>
#include <vector>

namespace korvane
{
    /** The operations of the PRESET BANK page without its widgets: the load
        and save menus (as tables of items and the action for a chosen id),
        apply, rename and set-current on the plug-in's 128 preset slots. File
        dialogs go through the chooser seam; whatever changes the slots, the
        current program or the current slot is reported to the host. Message
        thread only. */
    class Plugin_Bank
    {
    public:
        /** One row of a menu; an id of -1 is a separator. */
        struct MenuItem
        {
            int id = -1;
            juce::String text;
        };

        /** What the rename prompt shows (its id is always renamePromptId, its sub code the slot). */
        struct RenamePrompt
        {
            int slot = 0;
            juce::String title;
            juce::String initialText;
            int category = 0;
        };

        enum MenuId
        {
            separatorId = -1,
            loadBankFileId = 10,
            loadPresetFileId = 11,
            loadProgramBankFileId = 14,
            savePresetBankId = 20,
            savePresetId = 21,
            loadFromFirstBankId = 100,
            loadFromSecondBankId = 101,
            renamePromptId = 1203
        };

        Plugin_Bank (MidiCntrState& hub, PresetBankHost& plugin, FileChooserSeam& chooser);

        std::vector<MenuItem> loadMenu() const;
        /** A negative current slot is first set to 0. */
        std::vector<MenuItem> saveMenu();

        /** Carries out a load-menu or save-menu item; any other id (a dismissed menu) does nothing. */
        void Load_Action (int itemId);
        void Save_Action (int itemId);

        /** Keeps the program being edited in its slot, then the processor's
            setCurrentProgram for another slot 0..127; the current slot itself
            changes nothing. */
        void Function_Apply (int slot);
        /** The prompt for renaming a slot 0..127, or nothing without a slot. */
        std::optional<RenamePrompt> Function_Rename (int slot) const;
        /** Rename prompt OK: an empty text keeps the name; the category is always set. */
        void Msg_Action_OK (int promptId, int slot, const juce::String& text, int category);
        /** Set-current dialog OK: the current program, named text, into slot, which becomes current. */
        void SetCur_Action_OK (int slot, const juce::String& text);

        /** Called after an action has run (not when a dialog was cancelled):
            the page repaints its list and updates its buttons. */
        std::function<void()> onActionDone;

    private:
        struct Snapshot
        {
            ByteArray slots, patch;
            int currentSlot = 0;

            bool operator== (const Snapshot& other) const;
        };

        Snapshot snapshot() const;
        void changeSlots (const std::function<void()>& change);
        void chooseThen (int dialogKind, const juce::String& defaultName, std::function<void (const juce::File&)> use);
        void loadProgramBankFile (const juce::File& file);
        void copyBank (const Bank_Program& source);

        MidiCntrState& hub;
        PresetBankHost& plugin;
        FileChooserSeam& chooser;

        JUCE_DECLARE_WEAK_REFERENCEABLE (Plugin_Bank)
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Plugin_Bank)
    };
} // namespace korvane
