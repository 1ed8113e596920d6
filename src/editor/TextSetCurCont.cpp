/*
 * Lets the user enter a name and pick a preset slot, then tells its listeners whether OK or CANCEL
 * was pressed. showPresetSel() fills in both values and shows the dialog; after that, a press on
 * the slot box opens a menu whose result goes through chooseSlot(). That method keeps the target
 * slot and its displayed text in step. The dialog neither stores the program nor hides itself:
 * that is left to the listeners.
 */
#include "editor/TextSetCurCont.h"

#include "data/PrintableText.h"
#include "device/MidiCntrState.h"
#include "widgets/KorvaneLookAndFeel.h"
#include "widgets/ParDesMenus.h"
#include "widgets/TextInputCont.h"

namespace korvane
{
    namespace
    {
        const juce::Colour dialogBackground (0xff191919);
        constexpr int fieldWidth = 280, fieldHeight = 24, fieldY = 64;
        constexpr int buttonWidth = 100, buttonHeight = 34, buttonsY = 256, buttonStep = 120;
    } // namespace

    TextSetCurCont::TextSetCurCont (MidiCntrState& hubToUse) : hub (hubToUse)
    {
        setSize (600, 400);

        TextInputCont::styleTextField (nameField);
        nameField.setReturnKeyStartsNewLine (false);
        nameField.setPopupMenuEnabled (true);
        nameField.setInputRestrictions (RecordIndex::nameLength);
        addAndMakeVisible (nameField);

        for (auto* button : {&okButton, &cancelButton})
        {
            button->addListener (this);
            addAndMakeVisible (button);
        }
    }

    TextSetCurCont::~TextSetCurCont() = default;

    // Slots count from 0 but are shown from 1, so slot 0 reads "1", four spaces and its name. The
    // menu and the slot box share this text.
    juce::String TextSetCurCont::slotLine (int slot) const
    {
        return juce::String (slot + 1) + "    " + printableText (hub.programBank->get_ProgramName (slot));
    }

    void TextSetCurCont::showPresetSel()
    {
        auto name = hub.programBank->PatchGetName();
        // A blank name or one starting with three dashes is replaced, so the field opens with
        // something readable.
        if (name.startsWith ("---") || name.trim().isEmpty())
            name = "Untitled";

        nameField.setText (printableText (name).trimEnd(), false);
        // The host's program number is limited first, because chooseSlot() ignores a slot out of
        // range and would leave the previous target in place.
        chooseSlot (juce::jlimit (0, programsPerBank - 1, hub.currentHostProgram.load()));
        resized();
        setVisible (true);
    }

    juce::PopupMenu TextSetCurCont::slotMenu() const
    {
        juce::PopupMenu menu;
        // The ids start at 1000, which leaves 0 free: JUCE uses it for a menu closed without a
        // choice.
        for (int slot = 0; slot < programsPerBank; ++slot)
            menu.addItem (slotMenuFirstId + slot, slotLine (slot), true, slot == targetSlot);
        return menu;
    }

    void TextSetCurCont::chooseSlot (int slot)
    {
        if (!juce::isPositiveAndBelow (slot, programsPerBank))
            return;

        targetSlot = slot;
        // The text is a stored copy, so a slot renamed later shows its new name only after another
        // chooseSlot().
        slotText = slotLine (slot);
        repaint();
    }

    juce::Rectangle<int> TextSetCurCont::getSlotBox() const noexcept
    {
        return {(getWidth() - slotBoxWidth) / 2, slotBoxTop, slotBoxWidth, slotBoxHeight};
    }

    //==============================================================================
    void TextSetCurCont::paint (juce::Graphics& g)
    {
        g.fillAll (dialogBackground);

        const auto box = getSlotBox();
        // The 280 by 30 box gets a frame of 282 by 34 that starts one pixel above and to the left
        // of it.
        const auto frame = box.expanded (1, 1).withHeight (box.getHeight() + 4);
        g.setColour (juce::Colours::black);
        g.fillRect (frame);
        g.setColour (juce::Colours::white);
        g.drawRect (frame, 1);
        g.setFont (KorvaneLookAndFeel::fittedArial (slotText, 20.0f, (float) box.getWidth() - 8.0f));
        g.drawText (slotText, frame, juce::Justification::centred, false);

        g.setFont (KorvaneLookAndFeel::arial (24.0f));
        g.drawText ("Preset name:", juce::Rectangle<int> (20, 24, getWidth() - 40, 30), juce::Justification::centred);
        g.drawText ("Replace:", juce::Rectangle<int> (20, 24, getWidth() - 40, 180), juce::Justification::centred);
    }

    void TextSetCurCont::resized()
    {
        nameField.setBounds ((getWidth() - fieldWidth) / 2, fieldY, fieldWidth, fieldHeight);
        // The 220 is the step of 120 plus one button of 100, which centres the pair: at a width of
        // 600 they start at 190 and 310.
        const int okX = (getWidth() - 220) / 2;
        okButton.setPosition (okX, buttonsY, buttonWidth, buttonHeight);
        cancelButton.setPosition (okX + buttonStep, buttonsY, buttonWidth, buttonHeight);
    }

    void TextSetCurCont::mouseDown (const juce::MouseEvent& e)
    {
        if (!getSlotBox().contains (e.getPosition()))
            return;

        // The menu's result arrives later, when the dialog may be gone, hence the safe pointer. An
        // id of 0 would become slot -1000, which chooseSlot() rejects.
        ParDesMenus::ShowMenuAt (slotMenu(), this,
                                 [safe = juce::Component::SafePointer<TextSetCurCont> (this)] (int id)
                                 {
                                     if (safe != nullptr)
                                         safe->chooseSlot (id - slotMenuFirstId);
                                 },
                                 getSlotBox());
    }

    void TextSetCurCont::LibBut_Clicked (LibBut*, int id)
    {
        // The slot is copied first, so each listener gets the same number even if one of them
        // changes the target. The name is not passed; getName() returns it.
        const int slot = targetSlot;

        if (id == okId)
            listeners.call ([slot] (textSetCurListener& l) { l.SetCur_Action_OK (slot); });
        else if (id == cancelId)
            listeners.call ([] (textSetCurListener& l) { l.SetCur_Action_CANCEL(); });
    }
} // namespace korvane
