#pragma once

#include "support/MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace korvane::test
{
    /** Gives a component's window the X focus, as a click on it does under
        a window manager, and waits until JUCE counts the application as in
        front. JUCE keeps a pop-up menu open only while it is: otherwise it
        closes the menu once ten milliseconds have passed since it opened,
        which on a loaded machine can be before a test looks at it. */
    inline void bringWindowToFront (juce::Component& c)
    {
        auto* peer = c.getPeer();
        if (peer == nullptr)
            return;
        peer->grabFocus();
        for (int waited = 0; waited < 2000 && !(peer->isFocused() && juce::Process::isForegroundProcess());
             waited += 10)
            pumpMessages (10);
    }

    /** Puts a component on the desktop in a window of its own and feeds it
        mouse and wheel events through the window's peer, the way the platform
        does: JUCE's own dispatch then decides the target, the click count,
        drags and modifiers. Positions are in the component's coordinates.
        Message thread only. */
    class MouseDriver final
    {
    public:
        /** take: the window also takes the X focus (see bringToFront);
            tests of pop-up menus need it, tests of where the keyboard focus
            goes leave it. */
        enum class Focus
        {
            leave,
            take
        };

        explicit MouseDriver (juce::Component& c, Focus focus = Focus::leave) : component (&c)
        {
            // A window of its own (the library window) keeps its peer.
            if (!c.isOnDesktop())
                c.addToDesktop (juce::ComponentPeer::windowIsTemporary);
            c.setVisible (true);
            pumpMessages (20);
            if (focus == Focus::take)
                bringToFront();
            // A new window may take the address of one deleted before: start
            // from outside so the first move is a real enter.
            leave();
        }

        ~MouseDriver()
        {
            // JUCE's mouse source remembers a held button across windows: let
            // go first, or the next test's clicks would arrive as drags.
            if (buttons.isAnyMouseButtonDown())
                release (-1000.0f, -1000.0f);
            juce::ModifierKeys::currentModifiers = {};

            if (component != nullptr)
                component->removeFromDesktop();
        }

        /** True while the component is still alive (a listener may delete it). */
        bool alive() const noexcept { return component != nullptr; }

        void move (float x, float y) { send (x, y, buttons); }

        void press (float x, float y, juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier,
                    int extraModifiers = 0)
        {
            buttons = juce::ModifierKeys (button | extraModifiers);
            send (x, y, buttons);
        }

        void drag (float x, float y) { send (x, y, buttons); }

        void release (float x, float y)
        {
            buttons = juce::ModifierKeys (buttons.getRawFlags() & ~juce::ModifierKeys::allMouseButtonModifiers);
            send (x, y, buttons);
        }

        void click (float x, float y, juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier,
                    int extraModifiers = 0)
        {
            press (x, y, button, extraModifiers);
            release (x, y);
        }

        void doubleClick (float x, float y)
        {
            click (x, y);
            click (x, y);
        }

        /** One wheel notch: +1 up, -1 down. */
        void wheel (float x, float y, int notches)
        {
            juce::MouseWheelDetails details;
            details.deltaX = 0.0f;
            details.deltaY = (float) notches * 0.25f;
            details.isReversed = false;
            details.isSmooth = false;
            details.isInertial = false;
            if (auto* peer = peerOrNull())
                peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, toPeer (x, y), nextTime(),
                                        details);
        }

        /** Leaves the component (the pointer goes far outside). */
        void leave() { send (-1000.0f, -1000.0f, buttons); }

        void bringToFront()
        {
            if (component != nullptr)
                bringWindowToFront (*component);
        }

    private:
        juce::ComponentPeer* peerOrNull() const { return component != nullptr ? component->getPeer() : nullptr; }

        juce::Point<float> toPeer (float x, float y) const { return {x, y}; }

        juce::int64 nextTime()
        {
            // Events a few milliseconds apart, as a hand makes them (a double
            // click is two clicks within JUCE's double-click time).
            time += 20;
            return time;
        }

        void send (float x, float y, juce::ModifierKeys mods)
        {
            if (auto* peer = peerOrNull())
            {
                juce::ModifierKeys::currentModifiers = mods;
                peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, toPeer (x, y), mods,
                                        juce::MouseInputSource::defaultPressure,
                                        juce::MouseInputSource::defaultOrientation, nextTime());
            }
        }

        juce::Component::SafePointer<juce::Component> component;
        juce::ModifierKeys buttons;
        juce::int64 time = juce::Time::currentTimeMillis();
    };
} // namespace korvane::test
