/*
 * Builds the two constant tables behind the panel: the frames of the sections and the place, range
 * and text kind of the controls. buildControls writes a local array by control number through
 * small lambdas, with loops for groups that repeat. The two accessors keep their tables in
 * function-local statics and hand out const references, so the data is set up on the first call
 * and only read afterwards. The tables are tied by index: a control's section is a position in the
 * section table, and its own position is its number, so neither can be reordered alone.
 */
#include "editor/EditorPanelLayout.h"

namespace korvane::EditorPanelLayout
{
    namespace
    {
        // These must agree with the kinds listed at Control::kind, because the table stores them
        // as plain integers.
        constexpr int valueBox = 0, switchLed = 1, knob = 3, ledButton = 101;
        constexpr float knobW = 65.0f, knobH = 64.0f;

        // The index, not the order of the statements, decides which control a line describes.
        // Together the assignments fill 0..103 without gap or overlap, and a changed loop base or
        // count has to keep it so.
        std::array<Control, numControls> buildControls()
        {
            // Value-initialised, so an entry left out would be a zero-sized value box with a null
            // caption in section 0, not garbage.
            std::array<Control, numControls> c{};
            // minimum comes last so that it can default to 0. Tempo (91) is the one knob that
            // passes it, for a range of 30..250, and so must spell out w and h as well.
            auto knobAt = [] (const char* caption, int maximum, int textKind, int section, float x, float y,
                              float w = knobW, float h = knobH, int minimum = 0)
            { return Control{caption, knob, minimum, maximum, textKind, section, x, y, w, h}; };
            // The minimum is fixed at 0, so a box with maximum 3 has the four values 0..3.
            auto boxAt = [] (const char* caption, int maximum, int textKind, int section, float x, float y, float w,
                             float h = 32.0f) { return Control{caption, valueBox, 0, maximum, textKind, section, x, y, w, h}; };
            auto switchAt = [] (const char* caption, int section, float x, float y, float w, float h)
            { return Control{caption, switchLed, 0, 1, 333, section, x, y, w, h}; };
            // Differs from switchAt only in the kind: both make two-state controls with range 0..1
            // and text kind 333.
            auto ledAt = [] (const char* caption, int section, float x, float y, float w, float h)
            { return Control{caption, ledButton, 0, 1, 333, section, x, y, w, h}; };

            // Oscillators: one row per oscillator.
            for (int osc = 0; osc < 2; ++osc)
            {
                const int base = osc * 5;
                // With tops 16 above the row line, the knobs cover 35..99 in the first row and
                // 99..163 in the second, so the rows touch without overlapping.
                const float rowY = osc == 0 ? 51.0f : 115.0f;
                c[(size_t) base + 0] = knobAt (osc == 0 ? "Osc 1 Freq" : "Osc 2 Freq", 120, 778, 0, 50, rowY);
                c[(size_t) base + 1] = knobAt ("Fine", 100, 888, 0, 115, rowY);
                c[(size_t) base + 2] = knobAt ("Shape/PW", 103, 2, 0, 180, rowY);
                c[(size_t) base + 3] = knobAt ("Glide", 127, 222, 0, 245, rowY);
                c[(size_t) base + 4] = ledAt ("Keyboard", 0, 373, osc == 0 ? 78.0f : 143.0f, 55, 32);
            }
            c[10] = switchAt ("Sync Off / On", 0, 163, 32, 100, 20);
            c[11] = boxAt ("Glide Mode", 3, 11, 0, 370, 42, 100);
            c[12] = knobAt ("Osc Slop", 5, 222, 0, 424, 115);
            c[13] = knobAt ("Mix", 127, 222, 0, 317, 51, 50);
            c[14] = knobAt ("Noise", 127, 222, 0, 317, 115, 50);

            // Low-pass filter.
            c[15] = knobAt ("Frequency", 164, 222, 1, 50, 214);
            c[16] = knobAt ("Resonance", 127, 222, 1, 115, 214);
            c[17] = knobAt ("Key Amount", 127, 222, 1, 310, 214);
            c[18] = knobAt ("Audio Mod", 127, 222, 1, 523, 278);
            c[19] = ledAt ("4 Pole", 1, 50, 286, 65, 45);
            c[20] = knobAt ("Env Amount", 254, 555, 1, 180, 214);
            c[21] = knobAt ("Velocity", 127, 222, 1, 245, 214);

            // Delay, attack, decay, sustain and release of the three envelopes.
            static const char* const stages[] = {"Delay", "Attack", "Decay", "Sustain", "Release"};
            for (int i = 0; i < 5; ++i)
            {
                // Delay lands on 22 and 32, attack on 23 and 33. The envelope graphs start at the
                // attack number and take the next three as decay, sustain and release, so the
                // stage order must stay.
                c[(size_t) (22 + i)] = knobAt (stages[i], 127, 222, 1, 115.0f + 65.0f * (float) i, 278);
                c[(size_t) (32 + i)] = knobAt (stages[i], 127, 222, 2, 50.0f + 65.0f * (float) i, 441);
            }

            // Amplifier.
            c[27] = knobAt ("VCA Level", 127, 222, 2, 50, 377);
            c[28] = knobAt ("Pan Spread", 127, 222, 2, 245, 377);
            c[29] = knobAt ("Voice Vol", 127, 222, 2, 310, 377);
            c[30] = knobAt ("Env Amount", 127, 222, 2, 115, 377);
            c[31] = knobAt ("Velocity", 127, 222, 2, 180, 377);

            // Four LFOs side by side.
            for (int i = 0; i < 4; ++i)
            {
                // The LFOs own 37..41, 42..46, 47..51 and 52..56.
                const auto base = (size_t) (37 + 5 * i);
                // A step of 138 leaves 23 units between the 115 wide boxes. The last column starts
                // at 1042 and its boxes end at 1157, inside the frame's right edge at 617 + 551 =
                // 1168.
                const float x0 = 628.0f + 138.0f * (float) i;
                c[base + 0] = knobAt ("Frequency", 166, 37, 7, x0, 540);
                // Two units lower than the knob row's reach, so that the
                // knob's caption is not covered by the box at small scales.
                c[base + 1] = boxAt ("Shape", 4, 38, 7, x0, 604, 115);
                c[base + 2] = knobAt ("Amount", 127, 222, 7, x0 + 65.0f, 540, 60);
                c[base + 3] = boxAt ("Destination", 43, 40, 7, x0, 636, 115);
                c[base + 4] = switchAt ("Sync", 7, x0 + 48.0f, 523, 64, 16);
            }

            // Envelope 3.
            c[57] = boxAt ("Destination", 43, 40, 3, 55, 550, 105);
            c[58] = knobAt ("Amount", 254, 555, 3, 180, 540);
            c[59] = knobAt ("Velocity", 127, 222, 3, 245, 540);
            c[60] = knobAt ("Delay", 127, 222, 3, 310, 540);
            for (int i = 0; i < 4; ++i)
                c[(size_t) (61 + i)] = knobAt (stages[i + 1], 127, 222, 3, 115.0f + 65.0f * (float) i, 604);

            // Modulators: four slots.
            static const float sourceY[] = {219, 293, 367, 439};
            // The slots are not evenly spaced (the amounts are 75, 73 and 75 apart), so a single
            // step in a formula would shift them.
            static const float amountY[] = {222, 297, 370, 445};
            static const float destY[] = {251, 325, 398, 473};
            for (int i = 0; i < 4; ++i)
            {
                // The slots take 65..67, 68..70, 71..73 and 74..76.
                const auto base = (size_t) (65 + 3 * i);
                c[base + 0] = boxAt ("Mod Source", 20, 65, 4, 624, sourceY[i], 110);
                c[base + 1] = knobAt ("Amount", 254, 555, 4, 739, amountY[i], 48);
                c[base + 2] = boxAt ("Mod Dest", 43, 40, 4, 624, destY[i], 110);
            }

            // The sequencer's track destinations, kept off screen: the
            // sequencer page shows them.
            static const char* const sequenceCaptions[] = {"Sequence 1 Dest", "Sequence 2 Dest", "Sequence 3 Dest",
                                                           "Sequence 4 Dest"};
            static const int sequenceTextKinds[] = {40, 4078, 40, 4080};
            // The row lines run from -150 to -45, so even the lowest box spans only -61 to -29 and
            // stays above the canvas, whose top is 0.
            for (int i = 0; i < 4; ++i)
                c[(size_t) (77 + i)] = boxAt (sequenceCaptions[i], 43, sequenceTextKinds[i], noSection, 1207,
                                              -150.0f + 35.0f * (float) i, 130);

            // Controllers: five sources, each with an amount and a destination.
            static const char* const controllerDestinations[] = {"Mod Wheel Dest.", "Pressure Dest.", "Breath Dest.",
                                                                 "Velocity Dest.", "Foot Dest."};
            for (int i = 0; i < 5; ++i)
            {
                // The pairs run from 81/82 to 89/90, the odd number being the amount.
                const auto base = (size_t) (81 + 2 * i);
                c[base + 0] = knobAt ("Amount", 254, 555, 5, 926, 202.0f + 60.0f * (float) i, 48, 62);
                c[base + 1] = boxAt (controllerDestinations[i], 43, 40, 5, 811, 229.0f + 60.0f * (float) i, 110);
            }

            // Sequencer and arpeggiator, unison, and the rest.
            c[91] = knobAt ("Tempo", 250, 444, 8, 995, 222, 55, 64, 30);
            c[92] = boxAt ("Clock Divide", 12, 92, 8, 1055, 229, 95);
            // Covers 54..86 vertically, above the frame of section 9 that starts at 98, and so
            // belongs to no section.
            c[93] = boxAt ("Pitch Bend Range", 12, 93, noSection, 979, 70, 96);
            c[94] = boxAt ("Sequencer Trigger", 4, 94, 8, 1055, 266, 95);
            c[95] = boxAt ("Unison Mode", 4, 95, 6, 1024, 429, 110);
            c[96] = boxAt ("Unison Assign", 5, 96, 6, 1024, 465, 110);
            c[97] = boxAt ("Arpeggiator Mode", 14, 97, 8, 1055, 349, 95);
            c[98] = ledAt ("Repeat Mode", 3, 48, 610, 69, 45);
            c[99] = switchAt ("On/Off", 6, 1060, 401, 100, 20);
            c[100] = switchAt ("Arp", 8, 996, 350, 60, 20);
            c[101] = switchAt ("Gated Sequencer", 8, 996, 310, 129, 20);
            c[102] = boxAt ("Split", 127, 778, 9, 1040, 120, 50);
            c[103] = boxAt ("Stack A/B", 2, 119, 9, 960, 120, 70);
            return c;
        }
    } // namespace

    // The position of an entry is the number that Control::section and the envelope graphs refer
    // to; the third graph's section 3, for example, is ENVELOPE 3. Inserting an entry in the
    // middle would renumber those after it.
    const std::array<Section, numSections>& sections()
    {
        static const std::array<Section, numSections> table{{
            {"OSCILLATORS", 43, 14, 454, 153},
            {"LOW PASS FILTER", 43, 177, 562, 153},
            {"AMP", 43, 340, 562, 153},
            {"ENVELOPE 3", 43, 503, 562, 153},
            {"MODULATORS", 617, 177, 176, 316},
            {"CONTROLS", 804, 177, 176, 316},
            {"UNISON", 991, 382, 176, 111},
            {"LFO", 617, 503, 551, 153},
            {"SEQUENCER & ARP", 991, 177, 176, 195},
            {"", 885, 98, 282, 62},
        }};
        return table;
    }

    const std::array<Control, numControls>& controls()
    {
        // Initialised once, on the first call, which C++ also guarantees when threads race for it.
        // The captions point to string literals, so copies of an entry stay valid.
        static const auto table = buildControls();
        return table;
    }
} // namespace korvane::EditorPanelLayout
