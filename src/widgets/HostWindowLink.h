#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace korvane
{
    /** What an editor tells the X window a host embeds it in.

        A host keeps its shortcuts only while the X input focus stays in its
        own windows, but JUCE's window takes that focus on every button press.
        Embedded, the window therefore asks the X server to refuse those
        requests (its user time lies before any focus change), and takes the
        focus only for a component that asks for keys on purpose (takeKeys, or
        a click into a text field), handing it back to the window that had it
        once JUCE's keyboard focus leaves the editor. It also publishes the
        editor's size limits as the window's normal size hints, which suil and
        the hosts read (JUCE rewrites those hints on every resize of its
        window, so they are written again after each, and after a paint that
        follows a pause).

        A window that is not embedded (the standalone app, a window of the
        editor's own) keeps JUCE's ordinary focus. Message thread only. */
    class HostWindowLink final : private juce::MouseListener,
                                 private juce::FocusChangeListener,
                                 private juce::ComponentListener
    {
    public:
        /** The editor's limits, in its own coordinates. */
        struct Limits
        {
            int minWidth, minHeight, maxWidth, maxHeight;
        };

        HostWindowLink (juce::Component& editor, Limits limits);
        ~HostWindowLink() override;

        /** The editor's window may have changed (call from parentHierarchyChanged). */
        void windowChanged();

        /** Writes the size limits onto the embedding window again. */
        void publishLimits();

        /** Call from the editor's paintOverChildren (every paint of the window passes there). */
        void windowPainted();

        bool isEmbedded() const noexcept { return embedded; }

        /** Gives `component` the keyboard focus on purpose: inside an embedded
            editor it takes the X focus from the host until JUCE's focus leaves
            the editor again; anywhere else it is grabKeyboardFocus(). */
        static void takeKeys (juce::Component& component);

    private:
        void mouseDown (const juce::MouseEvent& e) override;
        void globalFocusChanged (juce::Component* focused) override;
        void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

        void take (juce::Component& component);
        void returnKeys();
        void refuseClickFocus (bool refuse);
        void watchTopLevel (juce::Component* newTopLevel);

        juce::Component& editor;
        const Limits limits;
        juce::Component::SafePointer<juce::Component> topLevel;
        unsigned long window = 0; // the X window of the editor's peer
        bool embedded = false;
        std::optional<unsigned long> returnTo;            // the X focus before keys were taken
        static constexpr juce::uint32 imageKeptMs = 3000; // how long JUCE keeps an unused window image
        juce::uint32 lastPaint = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostWindowLink)
    };
} // namespace korvane
