#include "Plugin_Bank.h"
#include "device/EditHistory.h"
#include "files/FileDialogKinds.h"
#include "files/FileMan.h"

namespace korvane
{
    namespace
    {
        constexpr const char* defaultPresetBankName = "Korvane 8 Preset Bank";

        // A program-bank file this short can't hold a dump; one this long is
        // not a bank file, and reading it whole could exhaust memory.
        constexpr juce::int64 minimumProgramBankFileSize = 10;
        constexpr juce::int64 maximumProgramBankFileSize = 16 * 1024 * 1024;

        bool isSlot (int slot)
        {
            return juce::isPositiveAndBelow (slot, programsPerBank);
        }

        // A blank name would leave the host's program list with an empty entry.
        bool isBlankName (const juce::String& text)
        {
            return text.trim().isEmpty();
        }
    } // namespace

    Plugin_Bank::Plugin_Bank (MidiCntrState& hubToUse, PresetBankHost& pluginToUse, FileChooserSeam& chooserToUse)
        : hub (hubToUse), plugin (pluginToUse), chooser (chooserToUse)
    {
    }

    //==============================================================================
    std::vector<Plugin_Bank::MenuItem> Plugin_Bank::loadMenu() const
    {
        return {
            {loadPresetFileId, "Load Single Preset File"},
            {loadBankFileId, "Load Preset Bank File"},
            {separatorId, {}},
            {loadProgramBankFileId, "Load Program Bank From File"},
            {separatorId, {}},
            {loadFromFirstBankId, "Load From " + hub.bankA->name},
            {loadFromSecondBankId, "Load From " + hub.bankB->name},
        };
    }

    std::vector<Plugin_Bank::MenuItem> Plugin_Bank::saveMenu()
    {
        if (hub.currentHostProgram < 0)
            hub.currentHostProgram = 0;

        const auto name = hub.programBank->get_ProgramName (hub.currentHostProgram).trimEnd();

        return {
            {savePresetId, "Save " + name + " Preset as"},
            {savePresetBankId, "Save Preset Bank as"},
        };
    }

    void Plugin_Bank::Load_Action (int itemId)
    {
        switch (itemId)
        {
        case loadPresetFileId:
            chooseThen (FileDialogKinds::loadFxPreset, {},
                        [this] (const juce::File& f) { plugin.load_ProgramStateInformation (f); });
            break;
        case loadBankFileId:
            chooseThen (FileDialogKinds::loadFxPresetBank, {},
                        [this] (const juce::File& f) { plugin.load_BankStateInformation (f); });
            break;
        case loadProgramBankFileId:
            chooseThen (FileDialogKinds::loadProgramBank, {},
                        [this] (const juce::File& f) { loadProgramBankFile (f); });
            break;
        case loadFromFirstBankId:
            changeSlots ([this] { copyBank (*hub.bankA); });
            break;
        case loadFromSecondBankId:
            changeSlots ([this] { copyBank (*hub.bankB); });
            break;
        default:
            break;
        }
    }

    void Plugin_Bank::Save_Action (int itemId)
    {
        if (hub.currentHostProgram < 0)
            hub.currentHostProgram = 0;

        if (itemId == savePresetId)
        {
            auto name = hub.programBank->get_ProgramName (hub.currentHostProgram).trimEnd();
            if (isBlankName (name))
                name = "Untitled";

            // Saving the preset commits the current program to its slot.
            chooseThen (FileDialogKinds::saveFxPreset, name,
                        [this] (const juce::File& f) { plugin.save_ProgramStateInformation (f); });
        }
        else if (itemId == savePresetBankId)
        {
            chooseThen (FileDialogKinds::saveFxPresetBank, defaultPresetBankName,
                        [this] (const juce::File& f) { plugin.save_BankStateInformation (f); });
        }
    }

    //==============================================================================
    void Plugin_Bank::Function_Apply (int slot)
    {
        // Choosing the slot already current must not reload it over the edits.
        if (!isSlot (slot) || slot == hub.currentHostProgram.load())
            return;

        // Choosing a slot writes into none: the program shown may have come
        // from anywhere since the slot was filled (the synthesizer, the
        // library, a file), and a preset is only ever stored on purpose (SET
        // CURRENT, saving the preset). The edit history keeps the program that
        // was shown reachable.
        const ProgramReplacement entry (hub.history(), "Select");
        changeSlots ([this, slot] { plugin.setCurrentProgram (slot); });
    }

    std::optional<Plugin_Bank::RenamePrompt> Plugin_Bank::Function_Rename (int slot) const
    {
        if (!isSlot (slot))
            return std::nullopt;

        const auto name = hub.programBank->get_ProgramName (slot);
        return RenamePrompt{slot, "Rename " + name.trimEnd() + ":", name, hub.programBank->CategoryNo (slot)};
    }

    void Plugin_Bank::Msg_Action_OK (int promptId, int slot, const juce::String& text, int category)
    {
        if (promptId != renamePromptId || !isSlot (slot))
            return;

        // The current program keeps its own name even when its slot is renamed.
        changeSlots (
            [this, slot, &text, category]
            {
                if (!isBlankName (text))
                    hub.programBank->set_ProgramName (slot, text);

                hub.programBank->SetCategory (slot, category);
            });
    }

    void Plugin_Bank::SetCur_Action_OK (int slot, const juce::String& text)
    {
        if (!isSlot (slot))
            return;

        changeSlots (
            [this, slot, &text]
            {
                Qor_Program program;
                program.CopyFrom (hub.programBank->Patch_Get());

                if (!isBlankName (text))
                    program.Rename (text);

                hub.programBank->SetData (slot, program.record);
                plugin.setCurrentProgram (slot);
            });
    }

    //==============================================================================
    bool Plugin_Bank::Snapshot::operator== (const Snapshot& other) const
    {
        return currentSlot == other.currentSlot && slots == other.slots && patch == other.patch;
    }

    Plugin_Bank::Snapshot Plugin_Bank::snapshot() const
    {
        return {hub.programBank->bank, hub.programBank->Patch_Get(), hub.currentHostProgram.load()};
    }

    void Plugin_Bank::changeSlots (const std::function<void()>& change)
    {
        // Comparing before and after tells the host only about real changes:
        // a rejected file or an unchanged name leaves the song clean.
        const auto before = snapshot();
        change();

        if (!(snapshot() == before))
            plugin.presetBankChanged();

        if (onActionDone)
            onActionDone();
    }

    void Plugin_Bank::chooseThen (int kind, const juce::String& defaultName,
                                  std::function<void (const juce::File&)> use)
    {
        const auto* dialog = FileDialogKinds::find (kind);
        jassert (dialog != nullptr);

        FileDialogRequest request;
        request.kind = kind;
        request.title = dialog != nullptr ? juce::String (dialog->title) : juce::String();
        request.patterns = dialog != nullptr ? dialog->patterns : juce::StringArray();
        request.isSave = FileDialogKinds::isSaveKind (kind);
        request.initialFile =
            request.isSave ? FileMan::InitialFolder().getChildFile (defaultName) : FileMan::InitialFolder();

        // The page may be gone by the time an asynchronous dialog answers.
        juce::WeakReference<Plugin_Bank> self (this);
        const bool isSave = request.isSave;
        const auto patterns = request.patterns;

        chooser.chooseFile (request,
                            [self, isSave, patterns, use = std::move (use)] (const juce::File& chosen)
                            {
                                if (self == nullptr || chosen == juce::File())
                                    return;

                                const auto file =
                                    isSave ? FileDialogKinds::withDefaultExtension (chosen, patterns) : chosen;
                                self->changeSlots ([&] { use (file); });
                            });
    }

    void Plugin_Bank::loadProgramBankFile (const juce::File& file)
    {
        const auto size = file.getSize();

        if (!file.existsAsFile() || size < minimumProgramBankFileSize || size > maximumProgramBankFileSize)
            return;

        juce::MemoryBlock data;
        if (!file.loadFileAsData (data))
            return;

        Qor_Program program;
        if (program.SortSysexData (toByteArray (data)) == 0)
            return;

        // The first k slots take the k programs read; the others keep theirs.
        hub.programBank->AddPBankPackedData (program.record);
    }

    void Plugin_Bank::copyBank (const Bank_Program& source)
    {
        for (int slot = 0; slot < programsPerBank; ++slot)
            hub.programBank->SetDataM (slot, source.GetDataM (slot));
    }
} // namespace korvane
