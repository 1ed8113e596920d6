#pragma once

#include "keyboard/KeyPlayListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace korvane
{
    class MidiCntrState;

    /** A thin caption strip that, once clicked, turns the computer keyboard
        into a one-octave note keyboard (Z S X D C V G B H N J M), with keys
        for octave (O P), velocity (U I), all notes off (space) and a few
        commands for its owner and the hub. It shows what was played for
        750 ms, and it is a drag handle for its parent.

        It takes the keyboard focus only when it is clicked (a click anywhere
        else in the editor leaves the keys with the host), and shows clearly
        while it has it; Escape or a second click hands the keys back.

        Each letter remembers the note it started, and that note is the one
        released. Key-ups are confirmed about 30 ms later, because the
        platform's auto-repeat can report a key-up in the middle of a repeat;
        and since a window that loses the focus gets no key-ups at all, every
        sounding note is released on focus loss, on hiding and on deletion.
        Message thread only. */
    class KeyPlayClass final : public juce::Component, private juce::Timer
    {
    public:
        static constexpr int drawerId = 100, libraryId = 101;
        static constexpr int captionTimeMs = 750;
        static constexpr int releaseConfirmMs = 30;
        static constexpr int startVelocity = 100, startOctaveBase = 36;

        KeyPlayClass (MidiCntrState& hub, int id);
        ~KeyPlayClass() override;

        void addListener (KeyPlayListener* listener);
        void removeListener (KeyPlayListener* listener);

        void setColours (juce::Colour background, juce::Colour text);
        void setFontHeight (float height);

        /** Ends every note this strip started (what focus loss and hiding do). */
        void releaseAllNotes();

        int getId() const noexcept { return id; }
        int getVelocity() const noexcept { return velocity; }
        int getOctaveBase() const noexcept { return octaveBase; }
        bool isMarked (int note) const noexcept { return note >= 0 && note < 128 && marks[(size_t) note]; }
        const juce::String& getCaption() const noexcept { return caption; }
        /** A key-up is waiting for its confirmation. */
        bool releaseCheckPending() const noexcept { return releaseCheck.isTimerRunning(); }
        /** "C3" for 36, "C5" for 60. */
        static juce::String noteName (int note);

        //==============================================================================
        void paint (juce::Graphics& g) override;
        bool keyPressed (const juce::KeyPress& key) override;
        bool keyStateChanged (bool isKeyDown) override;
        void focusGained (FocusChangeType cause) override;
        void focusLost (FocusChangeType cause) override;
        void visibilityChanged() override;
        void parentHierarchyChanged() override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;

    private:
        static constexpr int numLetters = 12;

        struct ReleaseCheck final : juce::Timer
        {
            std::function<void()> onTimer;
            void timerCallback() override
            {
                stopTimer();
                onTimer();
            }
        };

        void timerCallback() override;
        void noteOn (int letter);
        void noteOff (int letter);
        void allNotesOff();
        void confirmReleases();
        void showCaption (const juce::String& text);
        void showOctave();
        void handBackKeys();
        template <typename Call> void callListeners (Call&& call);

        MidiCntrState& hub;
        const int id;
        int velocity = startVelocity;
        int octaveBase = startOctaveBase;
        std::array<bool, 128> marks{};
        std::array<int, numLetters> startedNote; // -1: the letter plays nothing
        std::array<int, numLetters> startedChannel{};
        juce::String caption;
        juce::Colour background{0x000a0a0a}, textColour{juce::Colours::white};
        float fontHeight = 12.0f;
        bool focusedAtPress = false;
        ReleaseCheck releaseCheck;

        juce::CriticalSection listenerLock;
        juce::Array<KeyPlayListener*> listeners; // under listenerLock

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyPlayClass)
    };
} // namespace korvane
