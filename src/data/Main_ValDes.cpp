/*
 * Answers questions about the synthesizer's global parameters from one constant table of rows.
 * Lookups that depend on the index go through rowOf, which gives a row or null, and null selects a
 * fallback such as a position off the window. Main_ValDes turns a value into text from the same
 * row, with the channel global handled apart. The table never changes, so the calls need no
 * particular order.
 */
#include "Main_ValDes.h"
#include "GlobalPositions.h"

#include <array>

namespace korvane::GlobalTable
{
    namespace
    {
        // Six is the longest list in the table (Pedal Destination). A row with more texts does not
        // compile until this grows.
        constexpr size_t maxTexts = 6;

        // Entries that a row leaves out are null, so {"Stereo", "Mono"} gives 2 and {} gives 0. A
        // full list of six has no null and stops at the maxTexts bound.
        int textCount (const std::array<const char*, maxTexts>& texts)
        {
            int n = 0;
            while (n < (int) maxTexts && texts[(size_t) n] != nullptr)
                ++n;
            return n;
        }

        struct Row
        {
            const char* caption;
            int maximum;
            ControlKind kind;
            int left, top, width, height;
            /** Texts of the values 0, 1, 2, ... up to the first null; none: the value is shown as a number. */
            std::array<const char*, maxTexts> texts;
            /** Added to the value before it is shown as a number. */
            int shownOffset = 0;
        };

        // The order of the rows is the contract: g is also the offset of the NRPN number, so
        // moving a row changes which global it describes. The array size is fixed, so a row left
        // out still compiles and leaves a last entry without a caption.
        const std::array<Row, GlobalPositions::count>& rows()
        {
            static const std::array<Row, GlobalPositions::count> table{{
                {"Coarse", 24, knob, 44, 50, 64, 65, {}, -12},
                {"Fine", 100, knob, 114, 50, 64, 65, {}, -50},
                {"MIDI Channel:", 16, textDisplay, 340, 50, 100, 30, {}},
                {"Poly Chain", 3, textDisplay, 140, 264, 100, 30, {"OFF", "Out 4", "Out 8", "IN"}},
                {"MIDI Clock Mode",
                 3,
                 textDisplay,
                 580,
                 50,
                 100,
                 30,
                 {"Internal", "Intr with send", "External", "Ext with send"}},
                {"Local Control", 1, switchControl, 610, 78, 40, 30, {}},
                {"MIDI Param Send", 2, textDisplay, 140, 128, 100, 30, {"NRPN", "CC", "OFF"}},
                {"MIDI Param Recv.", 3, textDisplay, 140, 162, 100, 30, {"All", "NRPN only", "CC only", "OFF"}},
                {"MIDI Program Enable", 1, switchControl, 410, 162, 40, 24, {}},
                {"Pressure Enable", 1, switchControl, 410, 196, 40, 24, {}},
                {"MIDI Controller Enable", 1, switchControl, 410, 128, 40, 30, {}},
                {"MIDI SysEx Enable", 1, switchControl, 170, 196, 40, 30, {}},
                {"Pedal Destination",
                 5,
                 textDisplay,
                 620,
                 196,
                 100,
                 30,
                 {"Foot Control", "Breath Control", "Expression", "Volume", "Filter Freq.", "Filter Freq. / 2"}},
                {"Dumper Polarity", 3, textDisplay, 620, 230, 100, 30, {"Norm +", "Norm -", "Arp +", "Arp -"}},
                {"Velocity Curve", 3, textDisplay, 380, 264, 100, 30, {"Curve 1", "Curve 2", "Curve 3", "Curve 4"}},
                {"Pressure Curve", 3, textDisplay, 380, 298, 100, 30, {"Curve 1", "Curve 2", "Curve 3", "Curve 4"}},
                {"Audio Output", 1, textDisplay, 340, 78, 100, 30, {"Stereo", "Mono"}},
                {"LCD Param Change ", 1, switchControl, 650, 264, 40, 24, {}},
                {"Controller Reset", 1, textDisplay, 140, 298, 100, 30, {"Normal", "Program Change"}},
                {"Balance Tweak", 14, textDisplay, 380, 230, 100, 30, {}},
                {"Pot Mode", 2, textDisplay, 620, 128, 100, 30, {"Relative", "Pass Thru", "Jump"}},
                {"Encoder Mode", 1, textDisplay, 620, 162, 100, 30, {"Detented", "Non-detented"}},
                {"LCD Contrast", 24, textDisplay, 620, 298, 100, 30, {}},
                {"Multi Mode", 1, switchControl, 170, 230, 40, 24, {}},
            }};
            return table;
        }

        // Must stay the position of the "MIDI Channel:" row, which lists no texts because
        // Main_ValDes words its values itself.
        constexpr int midiChannelGlobal = 2;
        constexpr int highestChannel = 16;

        // Rows outside the table: a slot parked off the window.
        constexpr int outsideMaximum = 1, outsidePosition = -1000, outsideWidth = 40, outsideHeight = 30;

        // Null stands for any g outside 0..23, negative ones included, so callers test before they
        // read. The pointer stays valid because the table is static.
        const Row* rowOf (int g)
        {
            return juce::isPositiveAndBelow (g, GlobalPositions::count) ? &rows()[(size_t) g] : nullptr;
        }
    } // namespace

    // Tries in turn a plain number for an unknown global, the channel wording, a listed text and
    // then a number.
    juce::String Main_ValDes (int g, int v)
    {
        const auto* row = rowOf (g);
        if (row == nullptr)
            return juce::String (v);

        if (g == midiChannelGlobal)
        {
            if (v == 0)
                return "ALL CHANNELS";
            if (v >= 1 && v <= highestChannel)
                return "CHANNEL " + juce::String (v);
            // Above 16 the text is empty. Otherwise v is negative here and is shown as it is.
            return v > highestChannel ? juce::String() : juce::String (v);
        }

        const int listed = textCount (row->texts);
        if (juce::isPositiveAndBelow (v, listed))
            return row->texts[(size_t) v];

        // Coarse lists no texts, so its offset of -12 applies and value 12 reads 0. A value past
        // the end of a list is not shifted: Audio Output with 5 reads 5.
        return juce::String (v + (listed == 0 ? row->shownOffset : 0));
    }

    juce::String get_Caption (int g)
    {
        const auto* row = rowOf (g);
        return row != nullptr ? juce::String (row->caption) : juce::String();
    }

    int get_Min (int)
    {
        // Signed settings are counted from 0 as well and get their sign just in the text: Fine
        // runs 0..100 and reads -50..50.
        return 0;
    }

    int get_Max (int g)
    {
        const auto* row = rowOf (g);
        return row != nullptr ? row->maximum : outsideMaximum;
    }

    int get_Left (int g)
    {
        const auto* row = rowOf (g);
        return row != nullptr ? row->left : outsidePosition;
    }

    int get_Top (int g)
    {
        const auto* row = rowOf (g);
        return row != nullptr ? row->top : outsidePosition;
    }

    int get_Width (int g)
    {
        const auto* row = rowOf (g);
        return row != nullptr ? row->width : outsideWidth;
    }

    int get_Height (int g)
    {
        const auto* row = rowOf (g);
        return row != nullptr ? row->height : outsideHeight;
    }

    int get_CntTyp (int g)
    {
        const auto* row = rowOf (g);
        return row != nullptr ? (int) row->kind : (int) textDisplay;
    }

    int get_NRPN (int g)
    {
        // rowOf serves as the range test here. Global 10 gives 384 + 10 = 394, and the last one,
        // 23, gives 407.
        return rowOf (g) != nullptr ? GlobalPositions::firstNrpn + g : -1;
    }
} // namespace korvane::GlobalTable
