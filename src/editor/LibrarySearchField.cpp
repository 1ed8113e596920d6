#include "editor/LibrarySearchField.h"

#include "widgets/HostWindowLink.h"
#include "widgets/TextInputCont.h"

namespace korvane
{
    LibrarySearchField::LibrarySearchField()
    {
        TextInputCont::styleTextField (*this);
        setFont (juce::Font (getFont()).withHeight (15.0f));
        setIndents (6, 4);
        setInputRestrictions (maximumLength);
        setTextToShowWhenEmpty ("Search names", juce::Colour (0xff8a8a96));
        setSelectAllWhenFocused (false);
        // Not a focus target until clicked: JUCE would otherwise hand it the
        // keys whenever the window or a control that takes none is clicked.
        setWantsKeyboardFocus (false);
        // JUCE's own focus on a press would come before mouseDown, and pass
        // to the window: mouseDown takes the keys itself, after noting
        // which component had them.
        setMouseClickGrabsKeyboardFocus (false);
        onTextChange = [this]
        {
            if (onSearchChanged)
                onSearchChanged();
        };
    }

    LibrarySearchField::~LibrarySearchField()
    {
        stopWaitingForKeys();
    }

    void LibrarySearchField::setSearch (const juce::String& text)
    {
        setText (text, false);
        if (onSearchChanged)
            onSearchChanged();
    }

    void LibrarySearchField::mouseDown (const juce::MouseEvent& e)
    {
        if (!hasKeyboardFocus (false) && isEnabled())
        {
            auto* holder = juce::Component::getCurrentlyFocusedComponent();
            hadKeys = holder != this ? holder : nullptr;
            setWantsKeyboardFocus (true);
            HostWindowLink::takeKeys (*this);

            askedForKeysAt = juce::Time::getMillisecondCounter();
            if (!std::exchange (waitingForKeys, true))
                juce::Desktop::getInstance().addFocusChangeListener (this);
        }

        juce::TextEditor::mouseDown (e);
    }

    void LibrarySearchField::returnPressed()
    {
        giveBackKeys();
    }

    void LibrarySearchField::escapePressed()
    {
        giveBackKeys();
    }

    void LibrarySearchField::focusLost (FocusChangeType cause)
    {
        setWantsKeyboardFocus (false);
        juce::TextEditor::focusLost (cause);
    }

    void LibrarySearchField::globalFocusChanged (juce::Component* focused)
    {
        // The window's own focus, arriving after the field took the keys,
        // goes back to the component it last had (or to the window): for a
        // moment after the click the field takes the keys back from it.
        if (juce::Time::getMillisecondCounter() - askedForKeysAt > keysSettleMs)
        {
            stopWaitingForKeys();
            return;
        }

        if (focused == nullptr || focused == this || focused->getTopLevelComponent() != getTopLevelComponent() ||
            !isShowing())
            return;

        setWantsKeyboardFocus (true);
        grabKeyboardFocus();
    }

    void LibrarySearchField::stopWaitingForKeys()
    {
        if (std::exchange (waitingForKeys, false))
            juce::Desktop::getInstance().removeFocusChangeListener (this);
    }

    void LibrarySearchField::giveBackKeys()
    {
        stopWaitingForKeys();
        setWantsKeyboardFocus (false);
        const auto previous = std::exchange (hadKeys, nullptr);

        if (previous != nullptr && previous->isShowing() && previous->getWantsKeyboardFocus())
            previous->grabKeyboardFocus();
        else
            giveAwayKeyboardFocus();
    }
} // namespace korvane
