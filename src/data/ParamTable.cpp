#include "ParamTable.h"

#include "ByteArray.h"
#include "ParDes.h"

#include <array>

namespace korvane
{
    namespace
    {
        struct Range
        {
            int first, last, maximum, kind;
        };

        /** Maximum and value-text kind of every layer index, in index order.
            The minimum is 0 everywhere but the tempo (see tempoIndex). */
        constexpr Range ranges[] = {
            {0, 0, 120, 778},     // OSC1 frequency
            {1, 1, 100, 888},     // OSC1 fine tune
            {2, 2, 103, 2},       // OSC1 shape
            {3, 3, 127, 222},     // OSC1 glide
            {4, 4, 1, 333},       // OSC1 keyboard
            {5, 5, 120, 778},     // OSC2 frequency
            {6, 6, 100, 888},     // OSC2 fine tune
            {7, 7, 103, 2},       // OSC2 shape
            {8, 8, 127, 222},     // OSC2 glide
            {9, 10, 1, 333},      // OSC2 keyboard, oscillator sync
            {11, 11, 3, 11},      // glide mode
            {12, 12, 5, 222},     // oscillator slop
            {13, 14, 127, 222},   // mix, noise
            {15, 15, 164, 222},   // filter frequency
            {16, 18, 127, 222},   // resonance .. audio mod
            {19, 19, 1, 333},     // filter poles
            {20, 20, 254, 555},   // filter envelope amount
            {21, 36, 127, 222},   // filter and VCA envelopes
            {37, 37, 166, 37},    // LFO 1
            {38, 38, 4, 38},      //
            {39, 39, 127, 222},   //
            {40, 40, 43, 40},     //
            {41, 41, 1, 333},     //
            {42, 42, 166, 37},    // LFO 2
            {43, 43, 4, 38},      //
            {44, 44, 127, 222},   //
            {45, 45, 43, 40},     //
            {46, 46, 1, 333},     //
            {47, 47, 166, 37},    // LFO 3
            {48, 48, 4, 38},      //
            {49, 49, 127, 222},   //
            {50, 50, 43, 40},     //
            {51, 51, 1, 333},     //
            {52, 52, 166, 37},    // LFO 4
            {53, 53, 4, 38},      //
            {54, 54, 127, 222},   //
            {55, 55, 43, 40},     //
            {56, 56, 1, 333},     //
            {57, 57, 43, 40},     // envelope 3 destination
            {58, 58, 254, 555},   // envelope 3 amount
            {59, 64, 127, 222},   // envelope 3 velocity .. release
            {65, 65, 20, 65},     // mod 1 source, amount, destination
            {66, 66, 254, 555},   //
            {67, 67, 43, 40},     //
            {68, 68, 20, 65},     // mod 2
            {69, 69, 254, 555},   //
            {70, 70, 43, 40},     //
            {71, 71, 20, 65},     // mod 3
            {72, 72, 254, 555},   //
            {73, 73, 43, 40},     //
            {74, 74, 20, 65},     // mod 4
            {75, 75, 254, 555},   //
            {76, 76, 43, 40},     //
            {77, 77, 43, 40},     // sequence 1 destination
            {78, 78, 43, 4078},   // sequence 2: can slew track 1
            {79, 79, 43, 40},     // sequence 3
            {80, 80, 43, 4080},   // sequence 4: can slew track 3
            {81, 81, 254, 555},   // mod wheel amount, destination
            {82, 82, 43, 40},     //
            {83, 83, 254, 555},   // pressure
            {84, 84, 43, 40},     //
            {85, 85, 254, 555},   // breath
            {86, 86, 43, 40},     //
            {87, 87, 254, 555},   // velocity
            {88, 88, 43, 40},     //
            {89, 89, 254, 555},   // foot controller
            {90, 90, 43, 40},     //
            {91, 91, 250, 444},   // tempo
            {92, 92, 12, 92},     // clock divide
            {93, 93, 12, 93},     // pitch-bend range
            {94, 94, 4, 94},      // sequencer trigger
            {95, 95, 4, 95},      // unison mode
            {96, 96, 5, 96},      // unison assign
            {97, 97, 14, 97},     // arpeggiator mode
            {98, 101, 1, 333},    // repeat, arpeggiator, gated sequencer
            {102, 117, 127, 0},   // carried bytes, wave resets, category
            {118, 118, 127, 777}, // split point
            {119, 119, 2, 119},   // layer mode
            {120, 135, 127, 567}, // sequencer track 1
            {136, 183, 126, 567}, // sequencer tracks 2..4
            {184, 199, 127, 0},   // name characters
        };

        constexpr int tempoIndex = 91;
        constexpr int tempoMinimum = 30;

        struct Entry
        {
            int maximum = 0, kind = 0;
        };

        constexpr std::array<Entry, layerSize> buildEntries()
        {
            std::array<Entry, layerSize> entries{};

            for (const auto& range : ranges)
                for (int index = range.first; index <= range.last; ++index)
                    entries[(size_t) index] = {range.maximum, range.kind};

            return entries;
        }

        /** True when the ranges follow each other without gap or overlap
            and end at the last layer index. */
        constexpr bool rangesCoverLayer()
        {
            int next = 0;

            for (const auto& range : ranges)
            {
                if (range.first != next || range.last < range.first)
                    return false;

                next = range.last + 1;
            }

            return next == layerSize;
        }

        static_assert (rangesCoverLayer(), "every layer index needs exactly one range");

        constexpr auto entries = buildEntries();

        constexpr bool isLayerIndex (int layerIndex) noexcept
        {
            return layerIndex >= 0 && layerIndex < layerSize;
        }

        constexpr bool isHostIndex (int index) noexcept
        {
            return index >= 0 && index < ParamTable::numHostParameters;
        }

        /** What a host lane shows for an index that has no caption: these
            bytes are still automatable, and hosts reject an empty title. */
        juce::String descriptionOfUncaptioned (int layerIndex)
        {
            constexpr int firstStep = 120, firstNameChar = 184, stepsPerTrack = 16;

            if (layerIndex >= firstNameChar)
                return "Name Char " + juce::String (layerIndex - firstNameChar + 1);

            if (layerIndex >= firstStep)
            {
                const auto step = layerIndex - firstStep;
                return "Seq " + juce::String (step / stepsPerTrack + 1) + " Step " +
                       juce::String (step % stepsPerTrack + 1);
            }

            switch (layerIndex)
            {
            case 10:
                return "Osc Sync";
            case 117:
                return "Category";
            case 118:
                return "Split Point";
            case 119:
                return "Layer Mode";
            default:
                return "Reserved " + juce::String (layerIndex);
            }
        }

        juce::String withLayerPrefix (int index, const juce::String& text)
        {
            return "L" + juce::String (index / layerSize + 1) + " " + text;
        }
    } // namespace

    int ParamTable::maximum (int layerIndex) noexcept
    {
        return isLayerIndex (layerIndex) ? entries[(size_t) layerIndex].maximum : 0;
    }

    int ParamTable::minimum (int layerIndex) noexcept
    {
        return layerIndex == tempoIndex ? tempoMinimum : 0;
    }

    int ParamTable::textKind (int layerIndex) noexcept
    {
        return isLayerIndex (layerIndex) ? entries[(size_t) layerIndex].kind : 0;
    }

    juce::String ParamTable::parameterName (int index)
    {
        if (!isHostIndex (index))
            return {};

        const auto caption = ParDes::ParamCaption (index % layerSize);
        return caption.isEmpty() ? juce::String() : withLayerPrefix (index, caption);
    }

    juce::String ParamTable::hostParameterName (int index)
    {
        if (!isHostIndex (index))
            return {};

        const auto layerIndex = index % layerSize;
        auto caption = ParDes::ParamCaption (layerIndex);

        if (caption.isEmpty())
            caption = descriptionOfUncaptioned (layerIndex);

        return withLayerPrefix (index, caption);
    }

    juce::String ParamTable::parameterId (int index)
    {
        if (!isHostIndex (index))
            return {};

        return "p" + juce::String (index).paddedLeft ('0', 3);
    }
} // namespace korvane
