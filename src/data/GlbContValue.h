#pragma once

#include "Main_ValDes.h"

namespace korvane
{
    class MidiCntrState;

    /** What one control of the globals window does with its value, apart from
        drawing it: the row of the table it edits, the mouse and wheel gestures
        turned into values, and sending a changed value to the synthesizer.
        The globals window's control draws from it and forwards its mouse
        events; everything here runs on the message thread. */
    class GlbContValue
    {
    public:
        explicit GlbContValue (MidiCntrState& hub);

        /** Takes row g of the table (a g outside 0..23 leaves the control inert). */
        void InitializeMe (int g);

        int index() const noexcept { return global; }
        int minimum() const noexcept { return minValue; }
        int maximum() const noexcept { return maxValue; }
        GlobalTable::ControlKind kind() const noexcept { return controlKind; }

        /** The stored value: the hub's globals byte. */
        int value() const;
        juce::String valueText() const;

        /** Clamps v to the range; when it differs from the stored value, stores
            it and sends NRPN 384 + g. True when the value changed (repaint). */
        bool SEND_CHANGE (int v);
        /** 0 when the value is non-zero, else 1. */
        bool SwitchGesture();

        /** Mouse-down at (x, y): a switch toggles, a knob starts a drag, a text
            display waits for the mouse-up. True when the value changed. */
        bool mouseDown (int x, int y);
        /** While a knob is dragged: right and up increase. True when the value changed. */
        bool mouseDrag (int x, int y);
        /** Ends a gesture; true when the value menu should open now. */
        bool mouseUp();
        /** One step by the sign of the vertical wheel delta. */
        bool mouseWheel (float deltaY);

        /** Pixels of drag per step for this control's range. */
        int dragStep() const noexcept;

        struct MenuItem
        {
            int id; // value + 1
            juce::String text;
        };
        /** The value menu: values 0..maximum with a text, item id value + 1. */
        juce::Array<MenuItem> menuItems() const;
        /** Applies a menu choice; 0 (dismissed) changes nothing. */
        bool menuChosen (int itemId);

        /** The knob strip frame (0..56) that shows value v of a range. */
        static int knobFrame (int v, int minValue, int maxValue);

    private:
        MidiCntrState& hub;
        int global = -1;
        int minValue = 0, maxValue = 1;
        GlobalTable::ControlKind controlKind = GlobalTable::textDisplay;

        int downX = 0, downY = 0, valueAtDown = 0;
        bool dragging = false, menuPending = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlbContValue)
    };
} // namespace korvane
