#pragma once

#include "widgets/LibBut.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{
    class MidiCntrState;

    /** Told how the set-current dialog was closed. */
    class textSetCurListener
    {
    public:
        virtual ~textSetCurListener() = default;
        virtual void SetCur_Action_OK (int slot) = 0;
        virtual void SetCur_Action_CANCEL() = 0;
    };

    /** The preset bank page's SET CURRENT dialog: a name for the current
        program and the preset slot that receives it, chosen from a menu of the
        128 slots that opens from the slot box. The page covers itself with it
        and hides it again on OK or CANCEL. Message thread only. */
    class TextSetCurCont final : public juce::Component, private LibButListener, public juce::ChangeBroadcaster
    {
    public:
        static constexpr int okId = 1201, cancelId = 1202;
        static constexpr int slotBoxWidth = 280, slotBoxHeight = 30, slotBoxTop = 140;
        static constexpr int slotMenuFirstId = 1000;

        explicit TextSetCurCont (MidiCntrState& hub);
        ~TextSetCurCont() override;

        /** Fills the dialog from the current program and the current preset slot. */
        void showPresetSel();

        /** The slot menu's items: id 1000 + j reads j + 1, four spaces, slot j's name. */
        juce::PopupMenu slotMenu() const;
        /** Makes slot the target (a menu choice). */
        void chooseSlot (int slot);

        int getTargetSlot() const noexcept { return targetSlot; }
        const juce::String& getSlotText() const noexcept { return slotText; }
        juce::String getName() const { return nameField.getText(); }
        juce::TextEditor& getNameField() noexcept { return nameField; }
        LibBut& getOkButton() noexcept { return okButton; }
        LibBut& getCancelButton() noexcept { return cancelButton; }
        juce::Rectangle<int> getSlotBox() const noexcept;

        void addListener (textSetCurListener* listener) { listeners.add (listener); }
        void removeListener (textSetCurListener* listener) { listeners.remove (listener); }

        void paint (juce::Graphics& g) override;
        void resized() override;
        void mouseDown (const juce::MouseEvent& e) override;
        bool keyPressed (const juce::KeyPress&) override { return false; }

    private:
        void LibBut_Clicked (LibBut* button, int id) override;
        void LibBut_Enter (LibBut*, int) override {}
        void LibBut_Exit (LibBut*, int) override {}

        juce::String slotLine (int slot) const;

        MidiCntrState& hub;
        juce::TextEditor nameField;
        LibBut okButton{"OK", okId}, cancelButton{"CANCEL", cancelId};
        int targetSlot = 0;
        juce::String slotText;

        juce::ListenerList<textSetCurListener, juce::Array<textSetCurListener*, juce::CriticalSection>> listeners;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextSetCurCont)
    };
} // namespace korvane
