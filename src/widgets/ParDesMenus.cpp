/*
 * Turns the item lists of ParDes into pop-up menus and shows them asynchronously in one shared
 * look. Each showing method builds or receives a menu, chooses where it opens and how an item id
 * becomes the caller's choice, then hands all of it to showAsync(), which calls back only if there
 * is a choice to report and the owner still exists. PopupMenu reports a dismissal as 0, so item
 * ids have to start at 1. Parameter and split point menus subtract that one again, while the
 * others pass the id on as it is.
 */
#include "widgets/ParDesMenus.h"

#include "widgets/KorvaneLookAndFeel.h"

namespace korvane
{
    namespace
    {
        /** The menu look: V2 menus in black with white text and a grey
            highlight, fonts through the editor's embedded faces. */
        class MenuLookAndFeel final : public juce::LookAndFeel_V2, private juce::DeletedAtShutdown
        {
        public:
            MenuLookAndFeel()
            {
                setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff000000));
                setColour (juce::PopupMenu::textColourId, juce::Colours::white);
                setColour (juce::PopupMenu::headerTextColourId, juce::Colours::white);
                setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff808080));
                setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
            }

            juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override
            {
                // Menu text gets its typefaces from KorvaneLookAndFeel; the shared pointer keeps
                // that object alive for as long as this one.
                return fonts->getTypefaceForFont (font);
            }

            // Clears the static instance pointer, so that it does not dangle once JUCE deletes
            // this object at shutdown.
            ~MenuLookAndFeel() override { clearSingletonInstance(); }

            JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (MenuLookAndFeel)

        private:
            juce::SharedResourcePointer<KorvaneLookAndFeel> fonts;
        };

        JUCE_IMPLEMENT_SINGLETON (MenuLookAndFeel)

        /** Every item of these menus stands for the value its id less one. */
        juce::PopupMenu menuOf (const std::vector<MenuItemData>& items, int tickedValue)
        {
            juce::PopupMenu menu;
            menu.setLookAndFeel (&ParDesMenus::setLAF());
            // A tickedValue of 5 ticks the item with id 6. The test for >= 0 makes -1 mean no tick
            // instead of a search for id 0, and a value missing from the list ticks nothing.
            for (const auto& item : items)
                menu.addItem (item.itemId, item.text, true, tickedValue >= 0 && item.itemId == tickedValue + 1);
            return menu;
        }
    } // namespace

    juce::LookAndFeel& ParDesMenus::setLAF()
    {
        // Lives until JUCE shuts down: a menu may still be closing while the
        // last editor goes away.
        return *MenuLookAndFeel::getInstance();
    }

    juce::PopupMenu ParDesMenus::parameterMenu (int kind, int maxValue, int tickedValue)
    {
        return menuOf (ParDes::parameterMenuItems (kind, maxValue), tickedValue);
    }

    juce::PopupMenu ParDesMenus::splitPointMenu (int tickedNote)
    {
        return menuOf (ParDes::splitPointMenuItems(), tickedNote);
    }

    juce::PopupMenu ParDesMenus::categoryMenu (int tickedCategory)
    {
        return menuOf (ParDes::categoryMenuItems(), tickedCategory);
    }

    void ParDesMenus::ParameterMenus (juce::Component* owner, int kind, int maxValue, Choice onChosen, int tickedValue)
    {
        // The lambda undoes the offset of the ids: id 1 reaches onChosen as value 0. Options
        // without a target open the menu at the mouse, so owner serves only as the lifetime guard
        // here.
        showAsync (parameterMenu (kind, maxValue, tickedValue), juce::PopupMenu::Options(), owner, std::move (onChosen),
                   [] (int id) { return id - 1; });
    }

    void ParDesMenus::ParameterMenusAt (juce::Component* target, int kind, int maxValue, Choice onChosen,
                                        int tickedValue)
    {
        showAsync (parameterMenu (kind, maxValue, tickedValue), juce::PopupMenu::Options().withTargetComponent (target),
                   target, std::move (onChosen), [] (int id) { return id - 1; });
    }

    void ParDesMenus::SplitPointMenu (juce::Component* owner, Choice onChosen, int tickedNote)
    {
        showAsync (splitPointMenu (tickedNote), juce::PopupMenu::Options(), owner, std::move (onChosen),
                   [] (int id) { return id - 1; });
    }

    void ParDesMenus::ShowCategoryMenu (juce::Component* target, Choice onChosen, int tickedCategory)
    {
        // The id goes out unchanged while the tick is given as a category: tickedCategory 4 ticks
        // id 5, and choosing that item reports 5. A caller must subtract one before passing the
        // result back as tickedCategory.
        showAsync (categoryMenu (tickedCategory), juce::PopupMenu::Options().withTargetComponent (target), target,
                   std::move (onChosen), [] (int id) { return id; });
    }

    void ParDesMenus::ShowMenuAt (juce::PopupMenu menu, juce::Component* target, Choice onChosen,
                                  juce::Rectangle<int> area)
    {
        // Replaces whatever look the caller had set on the menu.
        menu.setLookAndFeel (&setLAF());
        auto options = juce::PopupMenu::Options().withTargetComponent (target);
        // This has to come after withTargetComponent(), which sets the target area to the whole
        // component. The area is converted because the options expect screen coordinates; an empty
        // one keeps the component's bounds.
        if (target != nullptr && !area.isEmpty())
            options = options.withTargetScreenArea (target->localAreaToGlobal (area));

        showAsync (std::move (menu), options, target, std::move (onChosen), [] (int id) { return id; });
    }

    void ParDesMenus::showAsync (juce::PopupMenu menu, juce::PopupMenu::Options options, juce::Component* owner,
                                 Choice onChosen, std::function<int (int)> toChoice)
    {
        // The pointer turns null when the owner is deleted. Since it is also null when no owner
        // was given, hasOwner records which case applies; without it, menus shown with no owner
        // would never report a choice.
        juce::Component::SafePointer<juce::Component> guard (owner);
        const bool hasOwner = owner != nullptr;

        // The call returns at once and the result comes later, so the lambda owns its copies of
        // the callbacks and captures nothing by reference.
        menu.showMenuAsync (
            options,
            [guard, hasOwner, onChosen = std::move (onChosen), toChoice = std::move (toChoice)] (int result)
            {
                // A menu shown without a handler ends here too, as calling an empty std::function
                // would throw.
                if (result == 0 || onChosen == nullptr)
                    return; // dismissed

                if (hasOwner && guard == nullptr)
                    return; // the page that asked is gone

                onChosen (toChoice (result));
            });
    }
} // namespace korvane
