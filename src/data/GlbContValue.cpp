/*
 * Turns mouse, wheel and menu gestures on one row of the globals table into value changes.
 * InitializeMe must pick the row first; until then the index is -1, value() reads 0 and nothing is
 * sent. The value itself lives in the hub's globals block, not here, and each gesture that alters
 * it goes through SEND_CHANGE. Between mouse-down and mouse-up only the drag origin and two flags
 * are kept.
 */
#include "GlbContValue.h"
#include "GlobalPositions.h"
#include "device/MidiCntrState.h"

namespace korvane
{
    namespace
    {
        // A short range gets coarse steps so each value is easy to hit.
        constexpr int shortRangeLimit = 30;
        constexpr int shortRangeStep = 15, longRangeStep = 2;

        // The knob strip: 57 frames, of which the sweep uses about 290 degrees.
        constexpr double knobSweep = 290.0, degreesPerFrame = 5.35;
        constexpr int lastKnobFrame = 56;
    } // namespace

    GlbContValue::GlbContValue (MidiCntrState& h) : hub (h) {}

    void GlbContValue::InitializeMe (int g)
    {
        global = juce::isPositiveAndBelow (g, GlobalPositions::count) ? g : -1;
        minValue = GlobalTable::get_Min (g);
        maxValue = GlobalTable::get_Max (g);
        controlKind = (GlobalTable::ControlKind) GlobalTable::get_CntTyp (g);
    }

    int GlbContValue::value() const
    {
        // The cast through uint8 keeps bytes above 127 from reading as negative.
        return global >= 0 && (size_t) global < hub.globals.getSize() ? (int) (juce::uint8) hub.globals[global] : 0;
    }

    juce::String GlbContValue::valueText() const
    {
        return GlobalTable::Main_ValDes (global, value());
    }

    bool GlbContValue::SEND_CHANGE (int v)
    {
        if (global < 0)
            return false;

        // Clamping before comparing means that pushing past either end of the range sends nothing.
        v = juce::jlimit (minValue, maxValue, v);
        if (v == value())
            return false;

        hub.globals[global] = (char) v;
        hub.SEND_NRPN_MAIN (GlobalTable::get_NRPN (global), v);
        return true;
    }

    bool GlbContValue::SwitchGesture()
    {
        return SEND_CHANGE (value() != 0 ? 0 : 1);
    }

    bool GlbContValue::mouseDown (int x, int y)
    {
        switch (controlKind)
        {
        case GlobalTable::switchControl:
            return SwitchGesture();

        case GlobalTable::knob:
            dragging = true;
            downX = x;
            downY = y;
            valueAtDown = value();
            return false;

        case GlobalTable::textDisplay:
        default:
            menuPending = true;
            return false;
        }
    }

    bool GlbContValue::mouseDrag (int x, int y)
    {
        if (!dragging)
            return false;

        const int step = dragStep();
        // Measured from the press, not the last event, so fractions of a step are not lost between
        // events. With a step of 15, 31 pixels right and 20 up add 2 + 1 = 3.
        return SEND_CHANGE (valueAtDown + (x - downX) / step - (y - downY) / step);
    }

    bool GlbContValue::mouseUp()
    {
        // Read before the flags are cleared; it is set only by a press on a control that is
        // neither switch nor knob.
        const bool openMenu = menuPending;
        menuPending = false;
        dragging = false;
        return openMenu;
    }

    bool GlbContValue::mouseWheel (float deltaY)
    {
        // Without this test a zero delta would count as a step down.
        if (deltaY == 0.0f)
            return false;
        return SEND_CHANGE (value() + (deltaY > 0.0f ? 1 : -1));
    }

    int GlbContValue::dragStep() const noexcept
    {
        // Decided by the maximum alone: 29 gives 15 pixels per step, 30 gives 2.
        return maxValue < shortRangeLimit ? shortRangeStep : longRangeStep;
    }

    juce::Array<GlbContValue::MenuItem> GlbContValue::menuItems() const
    {
        juce::Array<MenuItem> items;
        for (int v = 0; v <= maxValue; ++v)
            if (auto text = GlobalTable::Main_ValDes (global, v); text.isNotEmpty())
                items.add ({v + 1, text});
        return items;
    }

    bool GlbContValue::menuChosen (int itemId)
    {
        return itemId > 0 && SEND_CHANGE (itemId - 1);
    }

    int GlbContValue::knobFrame (int v, int lowest, int highest)
    {
        // At least 1, so a range of a single value does not divide by zero. For 0..127, value 0
        // gives frame 0, 64 gives 27 and 127 gives 54.
        const int range = juce::jmax (1, highest - lowest);
        const double frame = (knobSweep - (highest - v) * (knobSweep / range)) / degreesPerFrame;
        return juce::jlimit (0, lastKnobFrame, juce::roundToInt (frame));
    }
} // namespace korvane
