#include "editor/EditHistoryInput.h"
#include "device/EditHistory.h"

namespace korvane
{
    namespace
    {
        // Every editor's input in the process, and the one whose windows had
        // the last press: a menu opened since is that editor's (message thread).
        juce::Array<EditHistoryInput*>& liveInputs()
        {
            static juce::Array<EditHistoryInput*> inputs;
            return inputs;
        }
        const EditHistoryInput* lastPressed = nullptr;
    } // namespace

    EditHistoryInput::EditHistoryInput (EditHistory& historyToUse, std::function<void()> onUndo,
                                        std::function<void()> onRedo,
                                        std::function<bool (const juce::Component&)> ownsWindowToUse)
        : history (historyToUse), undo (std::move (onUndo)), redo (std::move (onRedo)),
          ownsWindow (std::move (ownsWindowToUse))
    {
        liveInputs().add (this);
        // A listener of the whole desktop, since pop-up menus are windows of their own.
        juce::Desktop::getInstance().addGlobalMouseListener (this);
    }

    EditHistoryInput::~EditHistoryInput()
    {
        listenToWindow (nullptr);
        juce::Desktop::getInstance().removeGlobalMouseListener (this);
        liveInputs().removeFirstMatchingValue (this);
        if (lastPressed == this)
            lastPressed = nullptr;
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

    bool EditHistoryInput::isOwnEvent (const juce::MouseEvent& e) const
    {
        auto* component = e.originalComponent;
        if (component == nullptr)
            return false;

        const auto& top = *component->getTopLevelComponent();
        if (ownsWindow != nullptr && ownsWindow (top))
            return true;

        for (auto* other : liveInputs())
            if (other != this && other->ownsWindow != nullptr && other->ownsWindow (top))
                return false;

        auto* peer = top.getPeer();
        return lastPressed == this && peer != nullptr &&
               (peer->getStyleFlags() & juce::ComponentPeer::windowIsTemporary) != 0;
    }

    // Called after the pressed component's own handler: an edit made on the
    // press itself (a switch) is an entry already, and a drag's edits follow.
    void EditHistoryInput::mouseDown (const juce::MouseEvent& e)
    {
        if (!isOwnEvent (e))
            return;
        if (auto* component = e.originalComponent;
            ownsWindow != nullptr && ownsWindow (*component->getTopLevelComponent()))
            lastPressed = this;
        ++pressNumber;
        history.beginGesture();
    }

    // Controls hand their edits on through asynchronous change messages (an
    // envelope's handle, a sequencer lane's steps), the last ones after the
    // release: the gesture ends once the messages posted before it are
    // delivered, unless a new press has begun another one meanwhile.
    void EditHistoryInput::mouseUp (const juce::MouseEvent& e)
    {
        if (!isOwnEvent (e))
            return;
        juce::WeakReference<EditHistoryInput> self (this);
        juce::MessageManager::callAsync (
            [self, press = pressNumber]
            {
                if (self != nullptr && self->pressNumber == press)
                    self->history.endGesture();
            });
    }
} // namespace korvane
