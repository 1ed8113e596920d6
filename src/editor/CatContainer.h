#pragma once

#include "widgets/SimpleLabel.h"
#include "widgets/StBut.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{
    class StsFile;

    /** Told which category button of a CatContainer was clicked: 0..25 a
        program category, CatContainer::listAll for every record. */
    class CatListener
    {
    public:
        virtual ~CatListener() = default;
        virtual void Action_CatCon (int index) = 0;
    };

    /** The library page's category filter: one button per program category
        and LIST ALL, each with a label under it showing how many library
        records it holds (the library size under LIST ALL). Keeps no selection
        of its own. Message thread only, except the listener list, which has
        its own lock. */
    class CatContainer final : public juce::Component, public juce::ChangeListener
    {
    public:
        static constexpr int numCategories = 26;
        /** Index of the LIST ALL button, the last cell of the grid. */
        static constexpr int listAll = numCategories;
        static constexpr int numButtons = numCategories + 1;

        static constexpr int cellWidth = 100;
        static constexpr int cellHeight = 18;
        static constexpr int columnStep = 110;
        static constexpr int numColumns = 4;
        /** A row is a button and its label; spacing is added between rows. */
        static constexpr int rowHeight = 2 * cellHeight;

        explicit CatContainer (juce::Colour background);
        ~CatContainer() override;

        /** Lays the grid out: button j in column j mod 4 (LIST ALL in the fourth)
            at x + 110 c, row j / 4 at r * (36 + spacing), each label directly
            under its button. */
        void SetPosition (int x, int spacing);

        /** Shows a category's record count; nothing for 0. */
        void setCategoryCount (int category, int count);
        /** Shows "Size: " and the number of records under LIST ALL. */
        void setLibrarySize (int records);
        /** Every category count and the size, as the library list has counted them. */
        void showCounts (const StsFile& library);

        void addListener (CatListener* listener) { listeners.add (listener); }
        void removeListener (CatListener* listener) { listeners.remove (listener); }

        StBut& getButton (int index) { return *buttons[index]; }
        SimpleLabel& getLabel (int index) { return *labels[index]; }

        //==============================================================================
        void changeListenerCallback (juce::ChangeBroadcaster* source) override;
        bool keyPressed (const juce::KeyPress&) override { return false; }
        void paint (juce::Graphics& g) override;

        /** The caption of button index: "-----", a category in capitals, or "LIST ALL". */
        static juce::String captionOf (int index);

    private:
        juce::Colour background;
        juce::OwnedArray<StBut> buttons;
        juce::OwnedArray<SimpleLabel> labels;

        // Changed and walked under the array's lock; called newest registration
        // first, and a listener may remove itself from inside its call.
        juce::ListenerList<CatListener, juce::Array<CatListener*, juce::CriticalSection>> listeners;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CatContainer)
    };
} // namespace korvane
