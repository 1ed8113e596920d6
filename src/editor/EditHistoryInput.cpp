#include "editor/EditHistoryInput.h"
#include "device/EditHistory.h"

namespace korvane
{
    EditHistoryInput::EditHistoryInput (EditHistory& historyToUse, std::function<void()> onUndo,
                                        std::function<void()> onRedo)
        : history (historyToUse), undo (std::move (onUndo)), redo (std::move (onRedo))
    {
        juce::Desktop::getInstance().addGlobalMouseListener (this);
    }

    EditHistoryInput::~EditHistoryInput()
    {
        listenToWindow (nullptr);
        juce::Desktop::getInstance().removeGlobalMouseListener (this);
        // A press that is still held ends with this editor.
        history.endGesture();
    }

    bool EditHistoryInput::isUndoKey (const juce::KeyPress& key)
    {
        return key == juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0);
    }

    bool EditHistoryInput::isRedoKey (const juce::KeyPress& key)
    {
        const auto command = juce::ModifierKeys::commandModifier;
        return key == juce::KeyPress ('z', command | juce::ModifierKeys::shiftModifier, 0) ||
               key == juce::KeyPress ('y', command, 0);
    }

    bool EditHistoryInput::handleKey (const juce::KeyPress& key)
    {
        if (isUndoKey (key))
        {
            undo();
            return true;
        }
        if (isRedoKey (key))
        {
            redo();
            return true;
        }
        return false;
    }

    void EditHistoryInput::listenToWindow (juce::Component* newWindow)
    {
        if (window == newWindow)
            return;
        if (window != nullptr)
            window->removeKeyListener (this);
        window = newWindow;
        if (window != nullptr)
            window->addKeyListener (this);
    }

    // Called after the pressed component's own handler: an edit made on the
    // press itself (a switch) is an entry already, and a drag's edits follow.
    void EditHistoryInput::mouseDown (const juce::MouseEvent&)
    {
        history.beginGesture();
    }

    void EditHistoryInput::mouseUp (const juce::MouseEvent&)
    {
        history.endGesture();
    }
} // namespace korvane
