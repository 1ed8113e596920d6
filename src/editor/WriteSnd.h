#pragma once

#include "editor/LCD_Comp.h"
#include "widgets/RenameCnt.h"
#include "widgets/StsBut.h"
#include "widgets/StsGrid.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace korvane
{
    class MidiCntrState;

    /** The dialog in which the musician stores the program being edited into
        a memory slot of the synthesizer: an LCD with the destination, the name
        (click it to rename) and the category (click it for the menu), BANK A
        and BANK B, the grid of the chosen bank's 128 slots (click one to make
        it the destination), and WRITE and CANCEL, which the main window
        handles. Nothing is sent before WRITE. It lies over the work area and
        is made at every opening and deleted at every closing.
        Message thread only. */
    class WriteSnd final : public juce::Component,
                           public juce::ChangeListener,
                           public juce::ChangeBroadcaster,
                           public stsbutChangeListener
    {
    public:
        static constexpr int bankAId = 0;
        static constexpr int bankBId = 1;
        static constexpr int writeId = 999;
        static constexpr int nameLength = 16;

        WriteSnd (MidiCntrState& hub, int bank, int program, const juce::String& name, int category);
        ~WriteSnd() override;

        /** Places the children in the area (x, y, w, h) of the main window,
            at the design positions where they fit, else in a compact order
            (the LCD above or, in a short window, beside the four buttons, then
            the grid), so that every button and at least two rows of the grid
            stay inside at every window size. */
        void SetPosition (int x, int y, int w, int h);
        /** Opens the rename box with text (its first 16 characters, trimmed). */
        void ChangeName (const juce::String& text);
        /** The name := text cut to 16 characters and padded with blanks; the LCD shows it. */
        void Rename (const juce::String& text);

        void changeListenerCallback (juce::ChangeBroadcaster* source) override;
        void StsBut_Change (StsBut* button) override;
        void paint (juce::Graphics& g) override;

        LCD_Comp& getLcd() noexcept { return lcd; }
        StsGrid& getGrid() noexcept { return grid; }
        StsBut& getBankAButton() noexcept { return bankAButton; }
        StsBut& getBankBButton() noexcept { return bankBButton; }
        StsBut& getWriteButton() noexcept { return writeButton; }
        StsBut& getCancelButton() noexcept { return cancelButton; }
        RenameCnt* getRenameBox() const noexcept { return renameBox.get(); }
        const juce::String& getEnteredName() const noexcept { return name; }
        juce::Rectangle<int> getPanelBounds() const noexcept { return panel; }
        bool isCompact() const noexcept { return compact; }

    private:
        void closeRenameBox();
        bool layOutAsDesigned (int x, int y, int w, int h);
        void layOutCompact (int x, int y, int w, int h);

        MidiCntrState& hub;
        StsBut bankAButton{"BANK A", bankAId, StsBut::typeTextButton, 22};
        StsBut bankBButton{"BANK B", bankBId, StsBut::typeTextButton, 22};
        StsBut writeButton{"WRITE", writeId, 140, 22};
        StsBut cancelButton{"CANCEL", writeId, 140, 22};
        StsGrid grid;
        LCD_Comp lcd;
        std::unique_ptr<RenameCnt> renameBox;
        juce::String name;
        juce::Rectangle<int> panel;
        bool compact = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WriteSnd)
    };
} // namespace korvane
