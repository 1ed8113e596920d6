#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace korvane
{
    /** The library page's search field: one line of at most 16 characters
        (a program name's length). It takes the keys only when the musician
        clicks it, never as the window's default, and hands them back to
        whatever had them before the click on Escape or Enter, keeping its
        text. Message thread only. */
    class LibrarySearchField final : public juce::TextEditor, private juce::FocusChangeListener
    {
    public:
        static constexpr int maximumLength = 16;

        LibrarySearchField();
        ~LibrarySearchField() override;

        /** Called after every change of the text (typing reports on the next
            message-loop round). */
        std::function<void()> onSearchChanged;

        /** Shows this text and reports it at once, as typing it would. */
        void setSearch (const juce::String& text);

        void mouseDown (const juce::MouseEvent& e) override;
        void returnPressed() override;
        void escapePressed() override;
        void focusLost (FocusChangeType cause) override;

    private:
        void giveBackKeys();
        void globalFocusChanged (juce::Component* focused) override;
        void stopWaitingForKeys();

        juce::Component::SafePointer<juce::Component> hadKeys;
        // Asked for the keys while another window had them: the window gets
        // the focus a round trip later, and then hands it to the field.
        bool waitingForKeys = false;
        juce::uint32 askedForKeysAt = 0;
        static constexpr juce::uint32 keysSettleMs = 1000;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibrarySearchField)
    };
} // namespace korvane
