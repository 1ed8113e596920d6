/*
 * Builds a grid of buttons in four columns and gives each button a label directly below it. One
 * index ties a cell together: it picks the button, its label, its caption and the number sent to
 * listeners. Clicks come in as change messages from a button, are matched to an index and go out
 * through Action_CatCon. Counts travel the other way, from an StsFile into the labels, and only
 * when the owner calls for them.
 */
#include "editor/CatContainer.h"

#include "data/ParDes.h"
#include "library/StsFile.h"

namespace korvane
{
    namespace
    {
        constexpr juce::uint32 countTextColour = 0xffaaaaaa;
        // The unassigned category's own name is too long for a button.
        const char* const unassignedCaption = "-----";
        const char* const listAllCaption = "LIST ALL";
        const char* const sizePrefix = "Size: ";
    } // namespace

    CatContainer::CatContainer (juce::Colour backgroundColour) : background (backgroundColour)
    {
        setWantsKeyboardFocus (false);
        setMouseClickGrabsKeyboardFocus (false);
        // paint fills the whole area with this one colour, so the component may claim to be opaque
        // only when the colour has no transparency.
        setOpaque (background.isOpaque());
        // Twenty-seven buttons and labels that rarely change: drawn once.
        setBufferedToImage (true);

        for (int j = 0; j < numButtons; ++j)
        {
            auto* button = buttons.add (new StBut (captionOf (j), j));
            button->InitializeMe (0, 0, cellWidth, cellHeight, true);
            button->addChangeListener (this);
            addAndMakeVisible (button);

            auto* label = labels.add (new SimpleLabel (background));
            label->setTextColour (juce::Colour (countTextColour));
            label->setJustification (juce::Justification::centred);
            label->setSize (cellWidth, cellHeight);
            addAndMakeVisible (label);
        }

        SetPosition (0, 0);
    }

    CatContainer::~CatContainer()
    {
        for (auto* button : buttons)
            button->removeChangeListener (this);
    }

    juce::String CatContainer::captionOf (int index)
    {
        // Index 26 is not a category, so it has to be caught before CategoryName is asked.
        if (index == listAll)
            return listAllCaption;

        return index == 0 ? juce::String (unassignedCaption) : ParDes::CategoryName (index).toUpperCase();
    }

    void CatContainer::SetPosition (int x, int spacing)
    {
        for (int j = 0; j < numButtons; ++j)
        {
            // LIST ALL closes the last row in the fourth column, apart from the
            // categories, leaving the cell after "ARPEGGIATOR" empty.
            const int column = j == listAll ? numColumns - 1 : j % numColumns;
            const int left = x + column * columnStep;
            // Integer division gives the row: with spacing 4, button 25 lies in row 6 at 6 * (36 +
            // 4) = 240, and LIST ALL (26) shares that row.
            const int top = (j / numColumns) * (rowHeight + spacing);
            buttons[j]->InitializeMe (left, top, cellWidth, cellHeight, true);
            labels[j]->setTopLeftPosition (left, top + cellHeight);
        }
    }

    void CatContainer::setCategoryCount (int category, int count)
    {
        // Out-of-range categories are ignored; this also keeps a count from landing on label 26,
        // which shows the library size.
        if (juce::isPositiveAndBelow (category, numCategories))
            labels[category]->set_CaptionCN (count);
    }

    void CatContainer::setLibrarySize (int records)
    {
        labels[listAll]->setText (sizePrefix + juce::String (records));
    }

    void CatContainer::showCounts (const StsFile& library)
    {
        for (int category = 0; category < numCategories; ++category)
            setCategoryCount (category, library.getCategoryCount (category));

        // The size is the library's own record count, not a sum of the category counts above.
        setLibrarySize (library.getLibrary().getCount());
    }

    void CatContainer::changeListenerCallback (juce::ChangeBroadcaster* source)
    {
        for (int j = 0; j < numButtons; ++j)
        {
            // The sender is matched by address, and a source that is not one of the buttons tells
            // no one.
            if (buttons[j] == source)
            {
                listeners.call ([j] (CatListener& l) { l.Action_CatCon (j); });
                return;
            }
        }
    }

    void CatContainer::paint (juce::Graphics& g)
    {
        g.fillAll (background);
    }
} // namespace korvane
