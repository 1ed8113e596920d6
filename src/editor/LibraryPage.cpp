/*
 * Makes the button column and the hint line from a table of ButtonSpec entries, and places them
 * and the list. A derived page passes its table to the constructor, then sets visibility with
 * showButtons and positions with placeButtons; both match their entries to the table by index and
 * ignore a surplus on either side. Entering a button writes its hint into the hint line, and
 * leaving it clears that hint.
 */
#include "editor/LibraryPage.h"

#include "widgets/KorvaneLookAndFeel.h"

namespace korvane
{
    namespace
    {
        const juce::Colour hintColour (0xffcebdbd);
        const juce::Colour stripe (0xff0a0a0a);
    } // namespace

    void LibraryPage::styleHintLine (juce::Label& label)
    {
        label.setFont (KorvaneLookAndFeel::arial (15.0f));
        label.setJustificationType (juce::Justification::centredLeft);
        label.setColour (juce::Label::textColourId, hintColour);
        label.setEditable (false);
        label.setInterceptsMouseClicks (false, false);
    }

    LibraryPage::LibraryPage (const std::vector<ButtonSpec>& buttonSpecs)
    {
        setWantsKeyboardFocus (false);

        for (const auto& entry : buttonSpecs)
        {
            // The OwnedArray deletes the button; as a child component it is only referred to.
            auto* button = buttons.add (new LibBut (entry.caption, entry.id, 12.0f, entry.hint));
            button->addListener (this);
            addChildComponent (button);
        }

        styleHintLine (hint);
        addAndMakeVisible (hint);
    }

    // Gives null for an id that no button has; if an id is repeated, the first button with it
    // wins.
    LibBut* LibraryPage::findButton (int id) const noexcept
    {
        for (auto* button : buttons)
            if (button->getId() == id)
                return button;

        return nullptr;
    }

    void LibraryPage::LibBut_Enter (LibBut* button, int)
    {
        setHint (button->getHint());
    }

    void LibraryPage::LibBut_Exit (LibBut* button, int)
    {
        // Only the button's own hint goes: a report of the last action stays
        // when a question opens over the button.
        if (hint.getText() == button->getHint())
            setHint ({});
    }

    void LibraryPage::showButtons (const std::vector<bool>& visible)
    {
        // Only the buttons whose state changes are touched.
        for (int i = 0; i < buttons.size() && i < (int) visible.size(); ++i)
            if (buttons[i]->isVisible() != visible[(size_t) i])
                buttons[i]->setVisible (visible[(size_t) i]);
    }

    void LibraryPage::placeList (ProgramRowList& list)
    {
        // As many whole rows as the page has room for (15 at the window's own size).
        const int rows = juce::jmax (3, (getHeight() - listY - 8) / ProgramRowList::rowHeight);
        // A page 418 high leaves 400 pixels for rows, and the integer division above drops the
        // part row. Three rows are kept even where the page is too low for them.
        list.setBounds (listX, listY, listWidth, rows * ProgramRowList::rowHeight);
    }

    void LibraryPage::placeButtons (const std::vector<int>& tops)
    {
        // With 120 from the right and a width of 100, 20 pixels stay free at the page's edge.
        const int x = getWidth() - buttonsFromRight;
        for (int i = 0; i < buttons.size() && i < (int) tops.size(); ++i)
            buttons[i]->setPosition (x, tops[(size_t) i], buttonWidth, buttonHeight);

        hint.setBounds (hintX, getHeight() - 30, hintWidth, hintHeight);
    }

    void LibraryPage::paint (juce::Graphics& g)
    {
        g.fillAll (juce::Colour (background));
        g.setColour (stripe);
        g.fillRect (0, 4, getWidth(), 2);
    }
} // namespace korvane
