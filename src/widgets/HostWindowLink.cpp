// The X declarations JUCE keeps for code that talks to its windows directly;
// must come before anything includes juce_gui_basics.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "HostWindowLink.h"

namespace korvane
{
    namespace
    {
        // Message thread only: the live links, for takeKeys.
        juce::Array<HostWindowLink*>& liveLinks()
        {
            static juce::Array<HostWindowLink*> links;
            return links;
        }

#if JUCE_LINUX || JUCE_BSD
        using Symbols = juce::X11Symbols;

        ::Display* display()
        {
            return juce::XWindowSystem::getInstance()->getDisplay();
        }

        ::Window parentOf (::Window w)
        {
            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            if (Symbols::getInstance()->xQueryTree (display(), w, &root, &parent, &children, &count) == 0)
                return 0;
            if (children != nullptr)
                Symbols::getInstance()->xFree (children);
            return parent == root ? 0 : parent;
        }

        ::Window currentFocus()
        {
            ::Window focus = 0;
            int revert = 0;
            Symbols::getInstance()->xGetInputFocus (display(), &focus, &revert);
            return focus;
        }
#endif
    } // namespace

    HostWindowLink::HostWindowLink (juce::Component& editorToLink, Limits editorLimits)
        : editor (editorToLink), limits (editorLimits)
    {
        liveLinks().add (this);
        editor.addMouseListener (this, true);
        juce::Desktop::getInstance().addFocusChangeListener (this);
    }

    HostWindowLink::~HostWindowLink()
    {
        returnKeys();
        watchTopLevel (nullptr);
        juce::Desktop::getInstance().removeFocusChangeListener (this);
        editor.removeMouseListener (this);
        liveLinks().removeFirstMatchingValue (this);
    }

    void HostWindowLink::windowChanged()
    {
        auto* peer = editor.getPeer();
        const auto newWindow =
            peer != nullptr ? (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle() : 0ul;
        if (newWindow == window)
            return;

        returnTo.reset();
        window = newWindow;
        embedded = false;
#if JUCE_LINUX || JUCE_BSD
        // Created inside a window of someone else's (the wrappers pass the
        // host's), not as a top-level window: asked before a window manager
        // could have framed a top-level one, since JUCE creates the window
        // and then reports the new hierarchy at once.
        if (window != 0 && !juce::JUCEApplicationBase::isStandaloneApp())
        {
            const juce::XWindowSystemUtilities::ScopedXLock lock;
            embedded = parentOf ((::Window) window) != 0;
        }
#endif
        watchTopLevel (embedded ? editor.getTopLevelComponent() : nullptr);
        if (!embedded)
            return;

        refuseClickFocus (true);
        publishLimits();
    }

    void HostWindowLink::watchTopLevel (juce::Component* newTopLevel)
    {
        if (topLevel != nullptr)
            topLevel->removeComponentListener (this);
        topLevel = newTopLevel;
        if (topLevel != nullptr)
            topLevel->addComponentListener (this);
    }

    void HostWindowLink::componentMovedOrResized (juce::Component&, bool, bool)
    {
        // JUCE replaces the window's hints whenever it moves or resizes it.
        publishLimits();
    }

    void HostWindowLink::publishLimits()
    {
#if JUCE_LINUX || JUCE_BSD
        auto* peer = editor.getPeer();
        if (!embedded || peer == nullptr || topLevel == nullptr)
            return;

        // The limits in the window's pixels: the editor may be scaled inside
        // the wrapper's component, and that by the platform's factor.
        const auto toWindow = [&] (int w, int h)
        {
            const auto area = topLevel->getLocalArea (&editor, juce::Rectangle<int> (w, h)).toDouble();
            const auto factor = peer->getPlatformScaleFactor();
            return juce::Point<int> (juce::roundToInt (area.getWidth() * factor),
                                     juce::roundToInt (area.getHeight() * factor));
        };
        const auto least = toWindow (limits.minWidth, limits.minHeight);
        const auto most = toWindow (limits.maxWidth, limits.maxHeight);

        const juce::XWindowSystemUtilities::ScopedXLock lock;
        auto* symbols = Symbols::getInstance();
        if (auto* hints = symbols->xAllocSizeHints())
        {
            hints->flags = PMinSize | PMaxSize;
            hints->min_width = least.x;
            hints->min_height = least.y;
            hints->max_width = most.x;
            hints->max_height = most.y;
            symbols->xSetWMNormalHints (display(), (::Window) window, hints);
            symbols->xFree (hints);
            symbols->xFlush (display());
        }
#endif
    }

    void HostWindowLink::windowPainted()
    {
        // JUCE lets its window's image go after a few seconds without
        // painting, and places the window again when it makes a new one,
        // which replaces the hints without a move or resize to tell of it.
        const auto now = juce::Time::getMillisecondCounter();
        if (now - lastPaint > imageKeptMs / 3)
            publishLimits();
        lastPaint = now;
    }

    void HostWindowLink::refuseClickFocus (bool refuse)
    {
#if JUCE_LINUX || JUCE_BSD
        // JUCE stamps its focus request with the window's _NET_WM_USER_TIME.
        // The server ignores a request stamped before its last focus change,
        // and a time of 1 is before any: the request made on a click does
        // nothing. Without the property the request is made at the current
        // time and succeeds.
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        auto* symbols = Symbols::getInstance();
        const auto userTime = symbols->xInternAtom (display(), "_NET_WM_USER_TIME", False);
        if (refuse)
        {
            const long longAgo = 1;
            symbols->xChangeProperty (display(), (::Window) window, userTime, XA_CARDINAL, 32, PropModeReplace,
                                      reinterpret_cast<const unsigned char*> (&longAgo), 1);
        }
        else
        {
            symbols->xDeleteProperty (display(), (::Window) window, userTime);
        }
#else
        juce::ignoreUnused (refuse);
#endif
    }

    void HostWindowLink::takeKeys (juce::Component& component)
    {
        for (auto* link : liveLinks())
            if (link->embedded && link->editor.isParentOf (&component))
            {
                link->take (component);
                return;
            }
        component.grabKeyboardFocus();
    }

    void HostWindowLink::take (juce::Component& component)
    {
#if JUCE_LINUX || JUCE_BSD
        if (!returnTo.has_value())
        {
            const juce::XWindowSystemUtilities::ScopedXLock lock;
            const auto focus = currentFocus();
            if (!juce::XWindowSystem::getInstance()->isParentWindowOf ((::Window) window, focus))
                returnTo = focus;
        }
#endif
        refuseClickFocus (false);
        component.grabKeyboardFocus();
        refuseClickFocus (true);
    }

    void HostWindowLink::returnKeys()
    {
#if JUCE_LINUX || JUCE_BSD
        if (!returnTo.has_value() || window == 0)
            return;
        const auto to = *returnTo;
        returnTo.reset();

        // Only while the keys are still here: the musician may have clicked
        // into the host meanwhile.
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        if (juce::XWindowSystem::getInstance()->isFocused ((::Window) window))
        {
            Symbols::getInstance()->xSetInputFocus (display(), (::Window) to, RevertToParent, CurrentTime);
            Symbols::getInstance()->xFlush (display());
        }
#endif
    }

    void HostWindowLink::globalFocusChanged (juce::Component* focused)
    {
        if (focused == nullptr || !editor.isParentOf (focused))
            returnKeys();
    }

    void HostWindowLink::mouseDown (const juce::MouseEvent& e)
    {
        // A click into a text field asks for keys; the click on anything
        // else was refused its focus by the server.
        if (!embedded || e.eventComponent == nullptr)
            return;
        auto* field = dynamic_cast<juce::TextEditor*> (e.eventComponent);
        if (field == nullptr)
            field = e.eventComponent->findParentComponentOfClass<juce::TextEditor>();
        if (field != nullptr && !field->isReadOnly() && field->isEnabled() && !field->hasKeyboardFocus (true))
            take (*field);
    }
} // namespace korvane
