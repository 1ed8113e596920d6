#pragma once

#include <juce_core/juce_core.h>

namespace korvane
{
    /** The table of the synthesizer's 24 global parameters: caption, range,
        the kind of control that edits it, its place in the globals window (at
        scale 1) and the text of each value. Index g is the position in the
        hub's globals block and in the global dump; its NRPN number is 384 + g.
        Rows outside 0..23 read as an empty, hidden switch-sized slot. */
    namespace GlobalTable
    {
        enum ControlKind
        {
            textDisplay = 0,
            switchControl = 1,
            knob = 3
        };

        /** The text shown for value v of global g. */
        juce::String Main_ValDes (int g, int v);

        juce::String get_Caption (int g);
        int get_Min (int g);
        int get_Max (int g);
        int get_Left (int g);
        int get_Top (int g);
        int get_Width (int g);
        int get_Height (int g);
        int get_CntTyp (int g);
        /** 384 + g for a global of the table; -1 outside it. */
        int get_NRPN (int g);
    } // namespace GlobalTable
} // namespace korvane
