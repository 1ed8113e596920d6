#pragma once

#include "support/MessagePump.h"
#include "widgets/MenuDriver.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace korvane::test
{
    /** One row of an open pop-up menu as a screen reader sees it. */
    struct MenuRow
    {
        juce::String text; // "---" for a separator
        bool ticked = false;
        juce::Component* component = nullptr;
    };

    /** Waits (up to limitMs) for a menu window to be open. */
    inline juce::Component* waitForMenu (int limitMs = 3000)
    {
        pumpUntilTrue ([] { return openMenuWindow() != nullptr; }, limitMs);
        return openMenuWindow();
    }

    /** The rows of the topmost open menu, top to bottom, read through the
        accessibility interface that JUCE gives every menu item. */
    inline std::vector<MenuRow> openMenuRows()
    {
        std::vector<MenuRow> rows;
        auto* menu = openMenuWindow();
        if (menu == nullptr)
            return rows;

        for (auto* child : menu->getChildren())
        {
            auto* handler = child->getAccessibilityHandler();
            if (handler == nullptr)
                continue;
            if (handler->getRole() == juce::AccessibilityRole::ignored)
            {
                rows.push_back ({"---", false, child});
                continue;
            }
            rows.push_back ({handler->getTitle(), handler->getCurrentState().isChecked(), child});
        }
        return rows;
    }

    inline juce::StringArray openMenuTexts()
    {
        juce::StringArray texts;
        for (const auto& row : openMenuRows())
            texts.add (row.text);
        return texts;
    }

    /** Chooses the row of the topmost open menu with this text as a screen
        reader would (a row with a submenu opens it), and lets the answer
        arrive. False when no row has the text. */
    inline bool chooseMenuItem (const juce::String& text)
    {
        for (const auto& row : openMenuRows())
        {
            if (row.text != text)
                continue;
            auto* handler = row.component->getAccessibilityHandler();
            const auto& actions = handler->getActions();
            if (actions.contains (juce::AccessibilityActionType::showMenu))
            {
                actions.invoke (juce::AccessibilityActionType::showMenu);
                pumpUntilTrue ([menu = openMenuWindow()] { return openMenuWindow() != menu; }, 2000);
                return true;
            }
            if (!actions.invoke (juce::AccessibilityActionType::press))
                return false;
            pumpMessages (60);
            return true;
        }
        return false;
    }
} // namespace korvane::test
