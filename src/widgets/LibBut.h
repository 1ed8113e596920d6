#pragma once

#include "widgets/StsResor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{
    class LibBut;

    /** Told when a LibBut is pressed, entered or left. */
    class LibButListener
    {
    public:
        virtual ~LibButListener() = default;
        virtual void LibBut_Clicked (LibBut* button, int id) = 0;
        virtual void LibBut_Enter (LibBut* button, int id) = 0;
        virtual void LibBut_Exit (LibBut* button, int id) = 0;
    };

    /** The push button of the library, preset and manager windows: a caption
        on the button art, an id its listeners act on, and a hint text the
        windows show while the mouse is over it. Reports on press, not on
        release. Message thread only (the listener list has its own lock so
        that registering from elsewhere cannot corrupt it). */
    class LibBut final : public juce::Component
    {
    public:
        static constexpr int bodyHeight = 24;
        static constexpr int capWidth = 5;

        explicit LibBut (const juce::String& caption = {}, int id = 0, float fontHeight = 12.0f,
                         const juce::String& hint = {});
        ~LibBut() override;

        void setPosition (int x, int y, int w, int h);

        void setCaption (const juce::String& newCaption);
        void setHint (const juce::String& newHint) { hint = newHint; }
        void setId (int newId) noexcept { id = newId; }

        const juce::String& getCaption() const noexcept { return caption; }
        const juce::String& getHint() const noexcept { return hint; }
        int getId() const noexcept { return id; }
        float getFontHeight() const noexcept { return fontHeight; }

        /** Tells the listeners the button was clicked, as a press does (an
            owner pressing DONE on the user's behalf). */
        void press() { notify (Event::clicked); }

        void addListener (LibButListener* listener);
        void removeListener (LibButListener* listener);

        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void mouseEnter (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;

    private:
        enum class Event
        {
            clicked,
            enter,
            exit
        };

        /** Calls every listener, newest first; stops if one deletes this button. */
        void notify (Event event);

        juce::SharedResourcePointer<StsResor> resor;
        juce::String caption, hint;
        int id = 0;
        float fontHeight = 12.0f;
        bool down = false;

        juce::CriticalSection listenerLock;
        juce::Array<LibButListener*> listeners; // guarded by listenerLock

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibBut)
    };
} // namespace korvane
