#pragma once

#include "MouseDriver.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace korvane::test
{
    /** One mouse gesture of a case table. */
    using Gesture = std::function<void (MouseDriver&)>;

    /** Counts change messages and can run something inside the callback. */
    struct ChangeCounter final : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override
        {
            ++count;
            if (onChange)
                onChange();
        }

        int count = 0;
        std::function<void()> onChange;
    };

    /** A text field in a window of its own holding the keyboard, as a host's
        window does while the user clicks the editor. */
    class HostKeys final
    {
    public:
        HostKeys()
        {
            field.setSize (200, 30);
            window = std::make_unique<MouseDriver> (field);
        }

        /** Gives the field the keys; false when the display gives no window the focus. */
        bool take()
        {
            // JUCE hands a component the keys only once its window holds the
            // X focus, which arrives a round trip after it is asked for: ask
            // until it has them.
            for (int waited = 0; waited < 2000 && !held(); waited += 10)
            {
                field.grabKeyboardFocus();
                pumpMessages (10);
            }
            return held();
        }

        bool held() const { return field.hasKeyboardFocus (false); }

    private:
        juce::TextEditor field;
        std::unique_ptr<MouseDriver> window;
    };
} // namespace korvane::test
