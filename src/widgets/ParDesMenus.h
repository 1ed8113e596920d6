#pragma once

#include "data/ParDes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace korvane
{
    /** The catalogue's pop-up menus: a parameter's values, the split points and
        the categories, in the menu look (black, white text, grey highlight).
        Each opens asynchronously and hands the choice to onChosen; a dismissed
        menu calls nothing, and neither does a choice that arrives after the
        owner component was deleted. The current choice, when given (ticked,
        -1 for none), is ticked. Message thread only. */
    class ParDesMenus final
    {
    public:
        using Choice = std::function<void (int)>;

        /** Values 0..maxValue of kind (leaving out values that do not exist) at
            the mouse; onChosen gets the value. */
        static void ParameterMenus (juce::Component* owner, int kind, int maxValue, Choice onChosen,
                                    int tickedValue = -1);

        /** The same menu attached to target (also its owner). */
        static void ParameterMenusAt (juce::Component* target, int kind, int maxValue, Choice onChosen,
                                      int tickedValue = -1);

        /** The 128 note names at the mouse; onChosen gets the note 0..127. */
        static void SplitPointMenu (juce::Component* owner, Choice onChosen, int tickedNote = -1);

        /** The 26 categories attached to target; onChosen gets the identifier
            (category + 1). */
        static void ShowCategoryMenu (juce::Component* target, Choice onChosen, int tickedCategory = -1);

        /** Any menu in the menu look, attached to target (also its owner), or
            to area (in target's pixels) when one is given; onChosen gets the
            chosen item's id. */
        static void ShowMenuAt (juce::PopupMenu menu, juce::Component* target, Choice onChosen,
                                juce::Rectangle<int> area = {});

        /** The menu look, one object shared by every menu. */
        static juce::LookAndFeel& setLAF();

        /** The menus as built (for checks of their items). */
        static juce::PopupMenu parameterMenu (int kind, int maxValue, int tickedValue = -1);
        static juce::PopupMenu splitPointMenu (int tickedNote = -1);
        static juce::PopupMenu categoryMenu (int tickedCategory = -1);

    private:
        /** Shows menu; a non-zero result r reaches onChosen as toChoice (r)
            while owner (if given) still exists. */
        static void showAsync (juce::PopupMenu menu, juce::PopupMenu::Options options, juce::Component* owner,
                               Choice onChosen, std::function<int (int)> toChoice);
    };
} // namespace korvane
