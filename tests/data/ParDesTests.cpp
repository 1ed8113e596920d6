/*
 * Pins the texts that ParDes gives for parameter values, notes, categories and captions, and the
 * menus built from them. The first half compares single lookups with literal tables, including
 * values just outside a list. The menu tests then check counts and ids, and for several menus
 * compare the item texts with those same lookup functions, so a wrong text is caught by the tables
 * and a wrong menu by the later tests. No state is shared, and the tests can run in any order.
 */
#include "data/ParDes.h"

#include <gtest/gtest.h>

#include <set>

using korvane::ParDes;

namespace
{
    // One lookup: kind selects the list or number format, value the entry in it.
    struct ValueTextCase
    {
        int kind;
        int value;
        const char* expected;
    };

    // Both ends of every list, the first value past it, and the values whose
    // texts are easy to get subtly wrong (spaces, padding, offsets).
    const ValueTextCase valueTextCases[] = {
        {0, 17, "17"},
        {0, -3, "-3"},
        {1234, 99, "99"}, // unknown kinds print the number
        {222, 127, "127"},
        {567, 126, "126"},

        {2, 0, "OFF"},
        {2, 1, "SAW"},
        {2, 2, "TRI"},
        {2, 3, "SAW/TRI"},
        {2, 4, "PW 00"},
        {2, 13, "PW 09"},
        {2, 14, "PW 10"},
        {2, 103, "PW 99"},

        {11, 0, "Fixed Rate"},
        {11, 3, "Fixed Time Auto"},
        {11, 4, "*/*"},
        {11, -1, "*/*"},

        {37, 0, "0"},
        {37, 150, "150"},
        {37, 151, "32 st"},
        {37, 158, "1.5 st"},
        {37, 160, "2/3 st"},
        {37, 166, "1/16 st"},
        {37, 167, "167"},

        {38, 0, "Triangle"},
        {38, 3, "Pulse (square)"},
        {38, 4, "Random"},
        {38, 5, "*/*"},

        {40, 0, "Off"},
        {40, 6, "Osc 1 Pulse Width"},
        {40, 27, "Env All Amounts"},
        {40, 43, "Mod 4 Amt"},
        {40, 44, ""},
        {40, -1, ""},
        {4078, 43, "Mod 4 Amt"},
        {4078, 44, "Sequencer 1 Slew"},
        {4078, 45, ""},
        {4080, 9, "Low Pass"},
        {4080, 44, "Sequencer 3 Slew"},

        {65, 0, "Off"},
        {65, 1, "Sequence Track 1"},
        {65, 20, "Noise"},
        {65, 21, "*/*"},

        {92, 0, "Half Note"},
        {92, 3, "8th N 1/2S"},
        {92, 12, "64th N T"},
        {92, 13, "*/*"},

        {93, 0, "Range   0"},
        {93, 12, "Range   12"},

        {94, 0, "Normal"},
        {94, 4, "Key Step"},
        {94, 5, "*/*"},

        {95, 0, "1 voice"},
        {95, 4, "8 voice detune3"},
        {95, 5, "*/*"},

        {96, 0, "Low Note "},
        {96, 1, "Low Note RT"},
        {96, 2, "High Note "},
        {96, 5, "Last Note Hit RT"},
        {96, 6, "*/*"},

        {97, 0, "Up"},
        {97, 7, "2 Oct Up/Down"},
        {97, 14, "3 Oct Random"},
        {97, 15, "*/*"},

        {119, 0, "8 Voice"},
        {119, 1, "Stack"},
        {119, 2, "Split"},
        {119, 3, "*/*"},

        {333, 0, "OFF"},
        {333, 1, "ON"},
        {333, 5, "ON"},

        {444, 30, "30 bpm"},
        {444, 250, "250 bpm"},

        {555, 0, "-127"},
        {555, 127, "0"},
        {555, 254, "127"},

        {777, 0, "C2"},
        {777, 36, "C5"},
        {778, 36, "C3"},
        {778, 61, "C#5"},

        {888, 0, "-50"},
        {888, 50, "0"},
        {888, 100, "50"},
    };

    struct CaptionCase
    {
        int index;
        const char* expected;
    };

    // Indices 200..399 repeat the captions of 0..199, so 316 reads like 116. Below 0 and from 400
    // on the caption is empty.
    const CaptionCase captionCases[] = {
        {0, "OSC1 FREQ"},
        {13, "OSC 1->2 Mix"},
        {40, "LFO 1 Mod  Destin"},
        {55, "LFO 4 Mod  Destin"},
        {57, "Env 3 Mod Destin"},
        {82, "Mod Wheel  Dest"},
        {84, "Pressure  Dest"},
        {86, "Breath  Destin"},
        {91, "BPM Tempo"},
        {99, "Arp On/Off"},
        {100, "Arp On/Off"},
        {101, "Gated Sequencer"},
        {115, "Wav1 Rst"},
        {116, "Wav2 Rst"},
        {200, "OSC1 FREQ"}, // layer B starts at 200, not 201
        {240, "LFO 1 Mod  Destin"},
        {300, "Arp On/Off"},
        {316, "Wav2 Rst"},
        {400, ""},
        {-1, ""},
        {1000, ""},
    };

    // Expects an index within one layer, 0..199. The captionless ones are 10, 102..114 and
    // 117..199; callers bring a layer B index down by 200 first.
    bool hasNoCaption (int layerIndex)
    {
        return layerIndex == 10 || (layerIndex >= 102 && layerIndex <= 114) || layerIndex >= 117;
    }
} // namespace

TEST (ParDes, ValueTextsOfEveryKind)
{
    // Several kinds shift the value before printing. Kind 2 shows pulse widths from value 4 on
    // with two digits, so 13 gives "PW 09". Kind 555 subtracts 127 and kind 888 subtracts 50. Kind
    // 777 names the note 24 above the value, so 36 is "C5", while 778 names the value itself, so
    // 36 is "C3".
    for (const auto& c : valueTextCases)
        EXPECT_EQ (ParDes::SndParDes (c.kind, c.value), juce::String (c.expected))
            << "kind " << c.kind << ", value " << c.value;
}

TEST (ParDes, NoValueMarker)
{
    EXPECT_EQ (ParDes::noValue, juce::String ("*/*"));
    // Kind 11 has entries 0..3, so 9 has to come back as the marker itself.
    EXPECT_EQ (ParDes::SndParDes (11, 9), ParDes::noValue);
}

TEST (ParDes, NoteNames)
{
    // The octave is note / 12 and the letter comes from the remainder: 70 = 5 * 12 + 10 gives
    // "A#5". Below 0 there is no letter, only the quotient, and integer division cuts towards
    // zero: -1 gives "0", and -12 and -13 both give "-1".
    const std::pair<int, const char*> cases[] = {
        {0, "C0"},    {1, "C#0"}, {11, "B0"},  {12, "C1"},  {60, "C5"},  {70, "A#5"},
        {127, "G10"}, {-1, "0"},  {-12, "-1"}, {-13, "-1"}, {-24, "-2"},
    };

    for (const auto& [note, expected] : cases)
        EXPECT_EQ (ParDes::KeyListCol (note), juce::String (expected)) << "note " << note;
}

TEST (ParDes, CategoryNames)
{
    // Category 0 has a real text of its own. Only numbers outside the list, such as -1 and 26,
    // give an empty one.
    const std::pair<int, const char*> cases[] = {
        {0, "- Not Assigned -"}, {1, "Keys"},         {9, "Bright Bass"}, {13, "Instruments"},
        {23, "Sound FX"},        {25, "Arpeggiator"}, {26, ""},           {-1, ""},
    };

    for (const auto& [category, expected] : cases)
        EXPECT_EQ (ParDes::CategoryName (category), juce::String (expected)) << "category " << category;
}

TEST (ParDes, Captions)
{
    for (const auto& c : captionCases)
        EXPECT_EQ (ParDes::ParamCaption (c.index), juce::String (c.expected)) << "index " << c.index;
}

TEST (ParDes, CaptionlessIndicesAndLayerB)
{
    for (int index = 0; index < 200; ++index)
    {
        const auto caption = ParDes::ParamCaption (index);
        // Comparing the two truth values checks both directions: a caption that is missing fails,
        // and so does one that appears where none belongs.
        EXPECT_EQ (caption.isEmpty(), hasNoCaption (index)) << "index " << index << " \"" << caption << "\"";
        EXPECT_EQ (ParDes::ParamCaption (index + 200), caption) << "index " << index + 200;
    }
}

TEST (ParDes, ParameterMenuLeavesOutMissingValues)
{
    // Kind 11 has four modes; a larger maximum must not add "*/*" items.
    const auto items = ParDes::parameterMenuItems (11, 5);
    // Fatal, because the loop below indexes four items. Of the values 0..5 asked for, 4 and 5 have
    // no text and are dropped.
    ASSERT_EQ (items.size(), 4u);

    for (int value = 0; value < 4; ++value)
    {
        // The id is the value plus one, which keeps 0 free: a JUCE popup menu returns 0 when
        // nothing is chosen.
        EXPECT_EQ (items[(size_t) value].itemId, value + 1);
        EXPECT_EQ (items[(size_t) value].text, ParDes::SndParDes11 (value));
    }
}

TEST (ParDes, ParameterMenuSizes)
{
    struct Case
    {
        // maxValue is inclusive, so a full list has maxValue + 1 items: 103 gives 104. A maximum
        // of -1 gives an empty menu.
        int kind, maxValue;
        size_t expectedItems;
        const char* lastText;
    };

    // Kind 65 is asked for 0..30 but has texts only for 0..20, so 21 items remain and the last is
    // "Noise".
    const Case cases[] = {
        {2, 103, 104, "PW 99"},
        {37, 166, 167, "1/16 st"},
        {65, 30, 21, "Noise"},
        {97, 14, 15, "3 Oct Random"},
        {4078, 44, 45, "Sequencer 1 Slew"},
        {333, 1, 2, "ON"},
        {0, 0, 1, "0"},
        {38, -1, 0, nullptr},
    };

    for (const auto& c : cases)
    {
        const auto items = ParDes::parameterMenuItems (c.kind, c.maxValue);
        // A wrong count ends the whole test here, so later cases in the table do not run.
        ASSERT_EQ (items.size(), c.expectedItems) << "kind " << c.kind;

        // The empty menu carries a null text, since back() on an empty vector is undefined
        // behaviour.
        if (c.lastText != nullptr)
            EXPECT_EQ (items.back().text, juce::String (c.lastText)) << "kind " << c.kind;
    }
}

TEST (ParDes, SplitPointAndCategoryMenus)
{
    const auto notes = ParDes::splitPointMenuItems();
    // One item for each MIDI note 0..127. The size check has to hold before the loop may index up
    // to 127.
    ASSERT_EQ (notes.size(), 128u);

    for (int note = 0; note < 128; ++note)
    {
        // Choosing note 60, shown as "C5", therefore yields id 61.
        EXPECT_EQ (notes[(size_t) note].itemId, note + 1);
        EXPECT_EQ (notes[(size_t) note].text, ParDes::KeyListCol (note));
    }

    EXPECT_EQ (notes[60].text, juce::String ("C5"));
    EXPECT_EQ (notes.back().text, juce::String ("G10"));

    const auto categories = ParDes::categoryMenuItems();
    ASSERT_EQ (categories.size(), (size_t) ParDes::numCategories);

    // Collects the texts so that a name used twice shows up: the set then ends smaller than
    // numCategories, which the last check reports.
    std::set<juce::String> distinctNames;

    for (int category = 0; category < ParDes::numCategories; ++category)
    {
        const auto& item = categories[(size_t) category];
        EXPECT_EQ (item.itemId, category + 1);
        EXPECT_EQ (item.text, ParDes::CategoryName (category));
        EXPECT_FALSE (item.text.isEmpty()) << "category " << category;
        distinctNames.insert (item.text);
    }

    EXPECT_EQ (distinctNames.size(), (size_t) ParDes::numCategories);
}
