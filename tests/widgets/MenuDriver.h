#pragma once

#include "support/MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane::test
{
    /** The pop-up menu window JUCE has open on the desktop, or nullptr. */
    inline juce::Component* openMenuWindow()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* c = desktop.getComponent (i); c != nullptr && c->getName() == "menu" && c->isVisible())
                return c;
        return nullptr;
    }

    /** Picks the item `steps` rows down from the top of the open menu with the
        keyboard, as a user would, and lets the answer arrive. */
    inline bool chooseMenuRow (int steps)
    {
        auto* menu = openMenuWindow();
        if (menu == nullptr)
            return false;

        // A menu highlights the row under the real pointer: park it clear of
        // every menu so that the rows are counted from the top.
        const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);
        juce::Desktop::setMousePosition (screen.getBottomRight() - juce::Point<int> (1, 1));

        for (int i = 0; i <= steps; ++i)
            menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        pumpMessages (60);
        return true;
    }

    /** Closes every open menu without a choice and lets the answer arrive. */
    inline void dismissMenus()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessages (60);
    }
} // namespace korvane::test
