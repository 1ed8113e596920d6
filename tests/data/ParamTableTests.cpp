/*
 * Pins the parameter table to hand-written expectations, then sweeps its whole index range for
 * rules that must hold everywhere. Two index spaces are in play: ranges and text kinds are looked
 * up by layer index 0..199, names and ids by host index 0..399, where the second layer is the
 * first plus 200. The case tables give exact values at chosen rows, while the sweeps compare the
 * table with itself and with the text catalogue. The tests share no mutable state and can run in
 * any order.
 */
#include "data/ParamTable.h"
#include "data/ParDes.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace ParamTable = korvane::ParamTable;
using korvane::ParDes;

namespace
{
    struct RangeCase
    {
        // layerIndex counts within one layer; the rows at -1 and 200 lie just outside it and
        // expect 0 for both maximum and kind.
        int layerIndex, maximum, kind;
    };

    // One or two indices from every row of the host's range table, taking
    // the ends of multi-index rows.
    const RangeCase rangeCases[] = {
        {0, 120, 778},   {5, 120, 778},   {1, 100, 888},  {6, 100, 888},   {2, 103, 2},     {7, 103, 2},
        {3, 127, 222},   {64, 127, 222},  {4, 1, 333},    {10, 1, 333},    {101, 1, 333},   {11, 3, 11},
        {12, 5, 222},    {15, 164, 222},  {20, 254, 555}, {89, 254, 555},  {37, 166, 37},   {52, 166, 37},
        {38, 4, 38},     {53, 4, 38},     {40, 43, 40},   {90, 43, 40},    {65, 20, 65},    {74, 20, 65},
        {78, 43, 4078},  {80, 43, 4080},  {91, 250, 444}, {92, 12, 92},    {93, 12, 93},    {94, 4, 94},
        {95, 4, 95},     {96, 5, 96},     {97, 14, 97},   {102, 127, 0},   {117, 127, 0},   {184, 127, 0},
        {199, 127, 0},   {118, 127, 777}, {119, 2, 119},  {120, 127, 567}, {135, 127, 567}, {136, 126, 567},
        {183, 126, 567}, {-1, 0, 0},      {200, 0, 0},
    };

    struct NameCase
    {
        // Subtracting 200 gives the place in the second layer: 357 is 157 there, and 157 - 120 =
        // 37 = 2 * 16 + 5, hence sequence 3, step 6.
        int index;
        // Empty where the table has no caption. The host name must then still say something,
        // except outside 0..399, where both are empty.
        const char* parameterName;
        const char* hostName;
    };

    const NameCase nameCases[] = {
        {0, "L1 OSC1 FREQ", "L1 OSC1 FREQ"},
        {200, "L2 OSC1 FREQ", "L2 OSC1 FREQ"},
        {240, "L2 LFO 1 Mod  Destin", "L2 LFO 1 Mod  Destin"},
        {100, "L1 Arp On/Off", "L1 Arp On/Off"},
        {315, "L2 Wav1 Rst", "L2 Wav1 Rst"},
        {10, "", "L1 Osc Sync"},
        {210, "", "L2 Osc Sync"},
        {102, "", "L1 Reserved 102"},
        {114, "", "L1 Reserved 114"},
        {304, "", "L2 Reserved 104"},
        {117, "", "L1 Category"},
        {317, "", "L2 Category"},
        {118, "", "L1 Split Point"},
        {318, "", "L2 Split Point"},
        {119, "", "L1 Layer Mode"},
        {319, "", "L2 Layer Mode"},
        {120, "", "L1 Seq 1 Step 1"},
        {135, "", "L1 Seq 1 Step 16"},
        {136, "", "L1 Seq 2 Step 1"},
        {157, "", "L1 Seq 3 Step 6"},
        {183, "", "L1 Seq 4 Step 16"},
        {357, "", "L2 Seq 3 Step 6"},
        {184, "", "L1 Name Char 1"},
        {199, "", "L1 Name Char 16"},
        {386, "", "L2 Name Char 3"},
        {399, "", "L2 Name Char 16"},
        {400, "", ""},
        {-1, "", ""},
    };
} // namespace

TEST (ParamTable, MaximumAndKindOfEveryRow)
{
    for (const auto& c : rangeCases)
    {
        EXPECT_EQ (ParamTable::maximum (c.layerIndex), c.maximum) << "index " << c.layerIndex;
        EXPECT_EQ (ParamTable::textKind (c.layerIndex), c.kind) << "index " << c.layerIndex;
    }
}

TEST (ParamTable, OnlyTheTempoHasAMinimum)
{
    for (int index = 0; index < 200; ++index)
        EXPECT_EQ (ParamTable::minimum (index), index == 91 ? 30 : 0) << "index " << index;
}

TEST (ParamTable, EveryValueInRangeHasAText)
{
    // A wrong maximum or kind shows up as a value the catalogue cannot name.
    for (int index = 0; index < 200; ++index)
    {
        const auto kind = ParamTable::textKind (index);

        // Both ends are included, so the tempo row runs 30..250. Values below the minimum are not
        // required to have a text.
        for (int value = ParamTable::minimum (index); value <= ParamTable::maximum (index); ++value)
        {
            const auto text = ParDes::SndParDes (kind, value);
            EXPECT_TRUE (text.isNotEmpty() && text != ParDes::noValue)
                << "index " << index << ", value " << value << " gives \"" << text << "\"";
        }
    }
}

TEST (ParamTable, Names)
{
    for (const auto& c : nameCases)
    {
        EXPECT_EQ (ParamTable::parameterName (c.index), juce::String (c.parameterName)) << "index " << c.index;
        EXPECT_EQ (ParamTable::hostParameterName (c.index), juce::String (c.hostName)) << "index " << c.index;
    }
}

TEST (ParamTable, HostNamesFollowCaptionsAndAreNeverEmpty)
{
    for (int index = 0; index < ParamTable::numHostParameters; ++index)
    {
        const auto name = ParamTable::parameterName (index);
        const auto hostName = ParamTable::hostParameterName (index);

        EXPECT_TRUE (hostName.startsWith (index < 200 ? "L1 " : "L2 ")) << "index " << index;
        // The prefix takes three characters, so a longer string proves that something follows it.
        EXPECT_GT (hostName.length(), 3) << "index " << index;

        if (name.isNotEmpty())
            EXPECT_EQ (hostName, name) << "index " << index;
    }
}

TEST (ParamTable, HostNamesAreUniqueButForTheArpSwitchPair)
{
    std::map<juce::String, std::vector<int>> indicesByName;

    for (int index = 0; index < ParamTable::numHostParameters; ++index)
        indicesByName[ParamTable::hostParameterName (index)].push_back (index);

    // Indices 99 and 100 carry one name, and so do their second-layer twins 200 higher. The lists
    // are ascending because the loop above adds indices in that order.
    const std::map<juce::String, std::vector<int>> expectedDuplicates = {
        {"L1 Arp On/Off", {99, 100}},
        {"L2 Arp On/Off", {299, 300}},
    };

    std::map<juce::String, std::vector<int>> duplicates;

    for (const auto& [name, indices] : indicesByName)
        if (indices.size() > 1)
            duplicates[name] = indices;

    // Comparing whole maps fails on a new clash as well as on the loss of an expected one.
    EXPECT_EQ (duplicates, expectedDuplicates);
}

TEST (ParamTable, StableIds)
{
    const std::pair<int, const char*> cases[] = {
        {0, "p000"}, {7, "p007"}, {42, "p042"}, {200, "p200"}, {399, "p399"}, {400, ""}, {-1, ""},
    };

    for (const auto& [index, expected] : cases)
        EXPECT_EQ (ParamTable::parameterId (index), juce::String (expected)) << "index " << index;

    // A set drops repeats, so its size equals the parameter count only if no two ids are the same.
    std::set<juce::String> ids;

    for (int index = 0; index < ParamTable::numHostParameters; ++index)
        ids.insert (ParamTable::parameterId (index));

    EXPECT_EQ (ids.size(), (size_t) ParamTable::numHostParameters);
}
