#pragma once

#include "widgets/StsResor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{
    class StsBut;

    /** Told when an StsBut is pressed (or its child button clicked). */
    class stsbutChangeListener
    {
    public:
        virtual ~stsbutChangeListener() = default;
        virtual void StsBut_Change (StsBut* button) = 0;
    };

    /** The editor's button with an identifier: an LED check box (type 1), an
        up or down arrow (types 2, 3), a drawn button with its caption (other
        types up to 100), or a host for a juce::TextButton child (types 130,
        135 and above 139) whose click counts as the press. Its owner tells the
        buttons apart by id (or pointer) in StsBut_Change.
        Message thread only. */
    class StsBut final : public juce::Component, private juce::Button::Listener
    {
    public:
        static constexpr int typeLedCheckBox = 1;
        static constexpr int typeArrowUp = 2;
        static constexpr int typeArrowDown = 3;
        static constexpr int typeTextButton = 130;
        static constexpr int typeTextButtonColoured = 135;

        /** The width of a type-1 button's LED area: only presses there report. */
        static constexpr int ledAreaWidth = 25;

        /** artSize is the edge of the arrow art for the arrow types (the panels
            pass 22); the other types size their art from the bounds. */
        StsBut (const juce::String& caption, int id, int type, int artSize = 22);
        ~StsBut() override;

        /** Remembers the design bounds and, when place is true, takes them
            (an owner that lays out later reads them back). */
        void InitializeMe (int x, int y, int w, int h, bool place);
        juce::Rectangle<int> getDesignBounds() const noexcept { return designBounds; }

        void SetValue (bool newValue);

        /** Stores the on and off colours with the value; type 130 and 135 keep
            their own colours. */
        void SetValueCol (bool newValue, juce::Colour colourOn, juce::Colour colourOff);

        /** Calls StsBut_Change (this) on every listener, the last added first.
            A listener may delete this button. */
        void Action_But();

        void addListener (stsbutChangeListener* listener);
        void removeListener (stsbutChangeListener* listener);

        void setCaption (const juce::String& newCaption);
        void setId (int newId) noexcept { id = newId; }

        const juce::String& getCaption() const noexcept { return caption; }
        int getId() const noexcept { return id; }
        int getType() const noexcept { return type; }
        bool getValue() const noexcept { return value; }
        bool isPressed() const noexcept { return pressed; }

        /** The TextButton child of types 130, 135 and above 139, else null. */
        juce::TextButton* getChildButton() const noexcept { return childButton.get(); }

        static bool hasChildButton (int type) noexcept
        {
            return type == typeTextButton || type == typeTextButtonColoured || type > 139;
        }

        void paint (juce::Graphics& g) override;
        void resized() override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;

    private:
        void buttonClicked (juce::Button*) override;
        void applyChildColour();

        juce::SharedResourcePointer<StsResor> resor;
        // Declared before the child so it outlives it.
        class ChildLook;
        juce::SharedResourcePointer<ChildLook> childLook;
        juce::String caption;
        int id = 0;
        int type = 0;
        int artSize = 22;
        bool value = false;
        bool pressed = false;
        juce::Colour colourOn{0xffdcb598}, colourOff{0xff3a3d42};
        juce::Rectangle<int> designBounds;
        std::unique_ptr<juce::TextButton> childButton;
        juce::Array<stsbutChangeListener*> listeners;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StsBut)
    };
} // namespace korvane
