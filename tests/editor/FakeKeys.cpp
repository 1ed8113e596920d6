/*
 * Sends fake key events to the X server through the XTest extension and wakes the target window
 * after each one. Presses and releases go through send, which waits for the server and then
 * nudges, while held lists the keys still down. The FakeKeys built last is the one nudgeFakeKeys
 * reaches. Without a display or the extension, no key is sent.
 */
#include "KeyboardTestSupport.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace korvane::test
{
    namespace
    {
        Display* asDisplay (void* d)
        {
            return static_cast<Display*> (d);
        }

        // The fake keyboard in use, for the waiting loops' nudges.
        FakeKeys* active = nullptr;
    } // namespace

    void nudgeFakeKeys()
    {
        if (active != nullptr)
            active->nudge();
    }

    FakeKeys::FakeKeys() : display (XOpenDisplay (nullptr))
    {
        int event = 0, error = 0, major = 0, minor = 0;
        available = display != nullptr && XTestQueryExtension (asDisplay (display), &event, &error, &major, &minor);
        active = this;
    }

    FakeKeys::~FakeKeys()
    {
        if (active == this)
            active = nullptr;

        // Loops over a copy, because release erases from held and would invalidate the iterator.
        // It must run before the display is closed.
        for (const auto sym : std::set<unsigned long> (held))
            release (sym);
        if (display != nullptr)
            XCloseDisplay (asDisplay (display));
    }

    void FakeKeys::press (unsigned long sym)
    {
        send (sym, true);
        held.insert (sym);
    }

    void FakeKeys::release (unsigned long sym)
    {
        send (sym, false);
        held.erase (sym);
    }

    void FakeKeys::tap (unsigned long sym)
    {
        press (sym);
        release (sym);
    }

    // Goes straight to send, so held is unchanged and a key pressed earlier stays listed for the
    // destructor.
    void FakeKeys::upAndDownAgain (unsigned long sym)
    {
        send (sym, false);
        send (sym, true);
    }

    void FakeKeys::setAutoRepeat (unsigned int delayMs, unsigned int intervalMs)
    {
        if (display == nullptr)
            return;
        XkbSetAutoRepeatRate (asDisplay (display), XkbUseCoreKbd, delayMs, intervalMs);
        XAutoRepeatOn (asDisplay (display));
        XFlush (asDisplay (display));
    }

    void FakeKeys::send (unsigned long sym, bool down)
    {
        if (!available)
            return;
        auto* d = asDisplay (display);
        // XTest takes key codes, so the keysym is first looked up in the keyboard map.
        XTestFakeKeyEvent (d, XKeysymToKeycode (d, (KeySym) sym), down ? True : False, CurrentTime);
        // Once the server has the key, poke the editor's connection after it.
        XSync (d, False);
        nudge();
    }

    void FakeKeys::nudge()
    {
        if (display == nullptr || target == 0)
            return;

        auto* d = asDisplay (display);
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = (Window) target;
        event.xclient.message_type = XInternAtom (d, "KORVANE_TEST_NUDGE", False);
        event.xclient.format = 32;
        // With an empty event mask the server delivers the event to the client that created the
        // window.
        XSendEvent (d, (Window) target, False, NoEventMask, &event);
        XFlush (d);
    }
} // namespace korvane::test
