#pragma once

#include "widgets/StsResor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{
    /** Told by a StBut of its press (code 1215) and of a release inside it
        (code 1216), with the button's id. */
    class StButListener
    {
    public:
        virtual ~StButListener() = default;
        virtual void StBut_Action (int code, int id) = 0;
    };

    /** A push button with an id: a picture, coloured or rectangle face with
        its caption and a hover look. Tells its StButListeners of press and
        release, and sends a change message on a release inside it.
        Message thread only. */
    class StBut final : public juce::Component, public juce::ChangeBroadcaster
    {
    public:
        enum Style
        {
            picture = 0,
            coloured = 1,
            rectangle = 2
        };

        static constexpr int pressCode = 1215;
        static constexpr int releaseCode = 1216;

        StBut (const juce::String& caption, int id, int style = picture);
        ~StBut() override;

        /** Remembers the design rectangle; place also puts the button there. */
        void InitializeMe (int x, int y, int w, int h, bool place);

        /** Lit or not; only the coloured and rectangle styles show a value. */
        void SetValue (bool newValue);

        /** The value and the two colours it picks from; coloured style only. */
        void SetValueCol (bool newValue, juce::Colour on, juce::Colour off);

        /** Moves the button, keeping the size given to InitializeMe. */
        void MoveMe (int x, int y);

        /** Calls every listener with (code, id), the last added first. Stops
            when a listener deletes the button. */
        void Action (int code);

        void addListener (StButListener* listener) { listeners.add (listener); }
        void removeListener (StButListener* listener) { listeners.remove (listener); }

        const juce::String& getCaption() const noexcept { return caption; }
        int getId() const noexcept { return id; }
        int getStyle() const noexcept { return style; }
        bool getValue() const noexcept { return value; }
        bool isHover() const noexcept { return hover; }
        bool isPressed() const noexcept { return pressed; }

        //==============================================================================
        void paint (juce::Graphics& g) override;
        void mouseEnter (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;

    private:
        void setHover (bool isOver);

        juce::SharedResourcePointer<StsResor> resor;
        juce::ListenerList<StButListener> listeners;

        juce::String caption;
        int id = 0;
        int style = picture;
        bool value = false;
        bool hover = false;
        bool pressed = false;
        juce::Colour colourOn{0xffdcb598}, colourOff{0xffacaaae};
        juce::Rectangle<int> design;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StBut)
    };
} // namespace korvane
