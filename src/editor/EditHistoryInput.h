#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace korvane
{
    class EditHistory;

    /** Where the edit history meets the mouse and the keys: every mouse press
        in the editor's own windows, and in the pop-up menus it opened, opens
        a gesture and its release closes it (so a drag is one entry); presses
        in another instance's editor in the same process are not this one's.
        The undo and redo keys reach the history from the components it is a
        key listener of. Message thread only. */
    class EditHistoryInput final : public juce::MouseListener, public juce::KeyListener
    {
    public:
        /** ownsWindow tells whether a top-level window is one of the editor's own. */
        EditHistoryInput (EditHistory& history, std::function<void()> onUndo, std::function<void()> onRedo,
                          std::function<bool (const juce::Component& window)> ownsWindow);
        ~EditHistoryInput() override;

        /** Ctrl+Z (Cmd+Z on macOS). */
        static bool isUndoKey (const juce::KeyPress& key);
        /** Ctrl+Shift+Z or Ctrl+Y (Cmd on macOS). */
        static bool isRedoKey (const juce::KeyPress& key);
        /** Undoes or redoes for an undo or redo key; false for any other key. */
        bool handleKey (const juce::KeyPress& key);

        /** Also listens to the keys of window (the standalone's own window,
            whose keys are the application's); null stops that. */
        void listenToWindow (juce::Component* window);

        void mouseDown (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override { return handleKey (key); }

    private:
        /** Whether a mouse event belongs to this editor: it happened in one of
            its windows, or in a pop-up menu (a temporary window of no editor)
            while this editor had the last press. */
        bool isOwnEvent (const juce::MouseEvent& e) const;

        EditHistory& history;
        std::function<void()> undo, redo;
        std::function<bool (const juce::Component&)> ownsWindow;
        juce::Component::SafePointer<juce::Component> window;
        int pressNumber = 0;

        JUCE_DECLARE_WEAK_REFERENCEABLE (EditHistoryInput)
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditHistoryInput)
    };
} // namespace korvane
