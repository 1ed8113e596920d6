#pragma once

#include "widgets/StsBut.h"
#include "widgets/StsGrid.h"
#include "widgets/SwitchLED.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace korvane
{
    class MidiCntrState;

    /** The bank browser: a darkened sheet over the editor with a box holding
        the slot grid, the bank buttons, FILE / MIDI / PRESETS / OK, the "Use
        Loaded Data" switch and one button per category.

        It does little itself: a press stores an action code and sends one
        synchronous change message, and the owner reads the code (and, for the
        bank buttons, which bank) and does the work: 200 BANK A or BANK B (the
        grid then remembers bank mode and that bank, but is not refilled here),
        201 PRESETS, 206 the switch changed, 890 FILE, 891 MIDI, 99 OK (the
        BANKS button's id: the owner closes the browser). A category button
        fills the grid with that category itself and tells no one. The grid's clicks go to the grid's own listeners.

        Made once and kept: the owner hides it by moving it aside, so the
        grid's selection survives. Message thread only. */
    class BankComp final : public juce::Component,
                           public stsbutChangeListener,
                           public juce::ChangeListener,
                           public juce::ChangeBroadcaster
    {
    public:
        // Action codes (getActionCode).
        static constexpr int bankCode = 200;
        static constexpr int presetsCode = 201;
        static constexpr int loadedDataCode = 206;
        static constexpr int fileCode = 890;
        static constexpr int midiCode = 891;
        /** OK: the BANKS button's id, which closes the browser. */
        static constexpr int closeCode = 99;

        // Button ids.
        static constexpr int bankAId = 300, bankBId = 301, okId = 302, presetsId = 201, fileId = 890, midiId = 891;
        static constexpr int firstCategoryId = 400;

        /** 26 categories; the last two buttons have no caption and stay hidden. */
        static constexpr int numCategoryButtons = 28;
        static constexpr int numShownCategories = 26;

        explicit BankComp (MidiCntrState& hub);
        ~BankComp() override;

        /** Lays the panel out for a browser of w x h pixels at (x, y) of its
            parent, h being the part of it inside the window, and takes those
            bounds. At the design positions wherever they fit in the box;
            smaller windows get a packed layout (see BankComp.cpp). */
        void SetPosition (int x, int y, int w, int h);

        void StsBut_Change (StsBut* button) override;
        /** The loaded-data switch changed: code 206. */
        void changeListenerCallback (juce::ChangeBroadcaster* source) override;

        //==============================================================================
        int getActionCode() const noexcept { return actionCode; }
        /** The bank (0 A, 1 B) of the last bank button pressed; -1 before any. */
        int getPressedBank() const noexcept { return pressedBank; }
        /** The bank the grid remembers showing; -1 while it shows a category. */
        int getRememberedBank() const noexcept;

        StsBut& getBankAButton() noexcept { return *bankAButton; }
        StsBut& getBankBButton() noexcept { return *bankBButton; }
        StsBut& getFileButton() noexcept { return *fileButton; }
        StsBut& getMidiButton() noexcept { return *midiButton; }
        StsBut& getPresetsButton() noexcept { return *presetsButton; }
        StsBut& getOkButton() noexcept { return *okButton; }
        StsBut& getCategoryButton (int index) noexcept { return *categoryButtons[index]; }
        SwitchLED& getLoadedDataSwitch() noexcept { return *loadedDataSwitch; }
        StsGrid& getGrid() noexcept { return *grid; }

        /** Where the box lies; whether the design positions were used, and
            otherwise how far the packed layout had to shrink (0 = full size). */
        juce::Rectangle<float> getBoxBounds() const noexcept { return box; }
        bool usesDesignLayout() const noexcept { return designLayout; }
        int getPackedTier() const noexcept { return packedTier; }

        void paint (juce::Graphics& g) override;

    private:
        void broadcast (int code);
        StsBut& makeButton (std::unique_ptr<StsBut>& holder, const juce::String& caption, int id);

        MidiCntrState& hub;
        std::unique_ptr<StsBut> bankAButton, bankBButton, fileButton, midiButton, presetsButton, okButton;
        std::unique_ptr<SwitchLED> loadedDataSwitch;
        std::unique_ptr<StsGrid> grid;
        juce::OwnedArray<StsBut> categoryButtons;

        int actionCode = 0;
        int pressedBank = -1;
        juce::Rectangle<float> box;
        bool designLayout = true;
        int packedTier = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BankComp)
    };
} // namespace korvane
