// The table of the synthesizer's globals and the value logic of one global
// control: clamping, sending, gestures and menus.

#include "data/GlbContValue.h"
#include "data/GlobalPositions.h"
#include "data/Main_ValDes.h"
#include "support/HubTestSupport.h"

using namespace korvane;
using namespace korvane::test;

namespace
{
    // Four control changes on MIDI channel 1: controllers 99 and 98 carry the upper and lower 7
    // bits of the NRPN number, 6 and 38 those of the value. NRPN 386 with value 16 gives 3 and 2,
    // then 0 and 16.
    Bytes nrpnMessage (int nrpn, int value)
    {
        return {0xB0, 99, (juce::uint8) (nrpn >> 7),  0xB0, 98, (juce::uint8) (nrpn & 127),
                0xB0, 6,  (juce::uint8) (value >> 7), 0xB0, 38, (juce::uint8) (value & 127)};
    }

    int stored (MidiCntrState& hub, int g)
    {
        // The globals are written as char, which may be signed. The cast makes a stored byte read
        // back as 0..255.
        return (juce::uint8) hub.globals[g];
    }

    // Ties one control to its own hub and output port, ready for a test to act on. A test builds
    // it with a row and a start value, drives control, then looks at stored() and sent().
    struct GlobalControl
    {
        explicit GlobalControl (int g, int startValue)
        {
            // Written straight into the hub, past the clamping and sending of SEND_CHANGE, and
            // before InitializeMe so that the control starts out on this value.
            h.hub.globals[g] = (char) startValue;
            control.InitializeMe (g);
            // Discards whatever went out during setup, so that the first sent() holds only what
            // the test itself caused.
            h.rig.out.takeSent();
        }

        // Takes the messages away as it reads them, so a second call without a change in between
        // comes back empty.
        Bytes sent() { return wireBytes (h.rig.out.takeSent()); }

        // Must stay declared before control, because members are initialised in declaration order
        // and control is built from h.hub.
        HubWithPort h;
        GlbContValue control{h.hub};
    };
} // namespace

TEST (GlobalTable, ValueTexts)
{
    // Some rows show an offset value: row 0 subtracts 12 (24 gives "12") and row 1 subtracts 50.
    // Past the end of a list the rows differ: row 2 gives an empty text for 17, while row 3 falls
    // back to the number 4. Rows -1 and 24 lie outside the table and print the number.
    const struct
    {
        int g, v;
        const char* text;
    } cases[] = {
        {0, 0, "-12"},
        {0, 24, "12"},
        {1, 50, "0"},
        {1, 100, "50"},
        {2, 0, "ALL CHANNELS"},
        {2, 1, "CHANNEL 1"},
        {2, 16, "CHANNEL 16"},
        {2, 17, ""},
        {3, 3, "IN"},
        {3, 4, "4"},
        {4, 1, "Intr with send"},
        {5, 1, "1"},
        {7, 1, "NRPN only"},
        {12, 5, "Filter Freq. / 2"},
        {12, 6, "6"},
        {13, 3, "Arp -"},
        {18, 1, "Program Change"},
        {19, 14, "14"},
        {21, 1, "Non-detented"},
        {22, 0, "0"},
        {23, 1, "1"},
        {-1, 7, "7"},
        {24, 7, "7"},
    };

    for (auto& c : cases)
        EXPECT_EQ (GlobalTable::Main_ValDes (c.g, c.v), juce::String (c.text)) << c.g << " / " << c.v;
}

TEST (GlobalTable, RowsOutsideTheTableAreParkedAndEveryRowHasItsNrpn)
{
    for (int g : {-1, 24, 39})
    {
        EXPECT_EQ (GlobalTable::get_Caption (g), "");
        EXPECT_EQ (GlobalTable::get_Max (g), 1);
        EXPECT_EQ (GlobalTable::get_Left (g), -1000);
        EXPECT_EQ (GlobalTable::get_Top (g), -1000);
        EXPECT_EQ (GlobalTable::get_Width (g), 40);
        EXPECT_EQ (GlobalTable::get_Height (g), 30);
        EXPECT_EQ (GlobalTable::get_CntTyp (g), (int) GlobalTable::textDisplay);
    }

    for (int g = 0; g < GlobalPositions::count; ++g)
    {
        // Row and NRPN differ by a fixed 384, which is why the control tests below expect 386 for
        // row 2 and 389 for row 5.
        EXPECT_EQ (GlobalTable::get_NRPN (g), 384 + g);
        EXPECT_TRUE (GlobalTable::get_Caption (g).isNotEmpty());
        EXPECT_GT (GlobalTable::get_Max (g), GlobalTable::get_Min (g));
    }
    // The trailing blank is part of the caption and has to match.
    EXPECT_EQ (GlobalTable::get_Caption (17), "LCD Param Change ");
}

// Two sets of index constants exist for the same three globals. The captions tie the Table set to
// real rows, and the fixed distance of two ties the ScanAdvice set to it, so neither can move
// alone unnoticed.
TEST (GlobalTable, BothReadingsOfTheMidiGlobalsAreKept)
{
    namespace Table = GlobalPositions::Table;
    namespace Scan = GlobalPositions::ScanAdvice;

    // The table's reading names its own rows ...
    EXPECT_EQ (GlobalTable::get_Caption (Table::paramSend), "MIDI Param Send");
    EXPECT_EQ (GlobalTable::get_Caption (Table::paramReceive), "MIDI Param Recv.");
    EXPECT_EQ (GlobalTable::get_Caption (Table::controllerEnable), "MIDI Controller Enable");

    // ... and the scan's is the same three, two places on.
    EXPECT_EQ (Scan::paramSend, Table::paramSend + 2);
    EXPECT_EQ (Scan::paramReceive, Table::paramReceive + 2);
    EXPECT_EQ (Scan::controllerEnable, Table::controllerEnable + 2);
}

//==============================================================================
TEST (GlobalControl, ChangeIsClampedSentOnceAndStored)
{
    GlobalControl c (2, 0);

    // Row 2 runs from 0 to 16, so 30 is stored and sent as 16. The clamped value is the one that
    // goes out.
    EXPECT_TRUE (c.control.SEND_CHANGE (30));
    EXPECT_EQ (stored (c.h.hub, 2), 16);
    EXPECT_EQ (c.sent(), nrpnMessage (386, 16));

    // Equal to the stored value, so the call reports no change and sends nothing.
    EXPECT_FALSE (c.control.SEND_CHANGE (16));
    EXPECT_TRUE (c.sent().empty());

    EXPECT_TRUE (c.control.SEND_CHANGE (-4));
    EXPECT_EQ (stored (c.h.hub, 2), 0);
    EXPECT_EQ (c.sent(), nrpnMessage (386, 0));
}

TEST (GlobalControl, WithoutAPortTheValueIsStillKept)
{
    GlobalControl c (1, 50);
    c.h.hub.midiOut->Deactivate_Port();

    // True means that the value changed, not that a message left: with the port closed the store
    // is updated and nothing is sent.
    EXPECT_TRUE (c.control.SEND_CHANGE (60));
    EXPECT_EQ (stored (c.h.hub, 1), 60);
    EXPECT_TRUE (c.sent().empty());
}

TEST (GlobalControl, KnobDragStepsAndDirections)
{
    // Travel is dx - dy, since screen y grows downwards. Row 1 takes 2 pixels a step, row 0 takes
    // 15, and fractions are cut towards zero: 4 right and 2 up is 6 / 2 = 3, so 50 becomes 53,
    // while 3 left is -3 / 2 = -1, giving 49.
    const struct
    {
        const char* name;
        int g, start, dx, dy, expected;
    } cases[] = {
        {"Fine: 4 right, 2 up", 1, 50, 4, -2, 53},          {"Fine: 3 left truncates", 1, 50, -3, 0, 49},
        {"Fine: down decreases", 1, 50, 0, 10, 45},         {"Fine: clamped at the top", 1, 99, 40, 0, 100},
        {"Coarse: 14 pixels is no step", 0, 12, 14, 0, 12}, {"Coarse: 15 pixels is one", 0, 12, 15, 0, 13},
        {"Coarse: 30 up is two", 0, 12, 0, -30, 14},        {"Coarse: clamped at the bottom", 0, 1, -45, 0, 0},
    };

    for (auto& k : cases)
    {
        SCOPED_TRACE (k.name);
        GlobalControl c (k.g, k.start);
        EXPECT_FALSE (c.control.mouseDown (100, 100));
        c.control.mouseDrag (100 + k.dx, 100 + k.dy);
        EXPECT_FALSE (c.control.mouseUp());
        EXPECT_EQ (stored (c.h.hub, k.g), k.expected);
    }
}

TEST (GlobalControl, SwitchToggleWheelAndDragEnds)
{
    GlobalControl sw (5, 0);
    // A switch acts on the press itself, unlike the knob and text rows, whose mouseDown returns
    // false.
    EXPECT_TRUE (sw.control.mouseDown (0, 0));
    EXPECT_EQ (stored (sw.h.hub, 5), 1);
    EXPECT_EQ (sw.sent(), nrpnMessage (389, 1));
    sw.control.mouseUp();
    sw.h.hub.globals[5] = 7; // any non-zero value switches off
    EXPECT_TRUE (sw.control.SwitchGesture());
    EXPECT_EQ (stored (sw.h.hub, 5), 0);

    GlobalControl knob (0, 12);
    // Only the sign of the wheel movement counts, one step per call: 12 + 1 - 1 - 1 = 11.
    EXPECT_TRUE (knob.control.mouseWheel (0.3f));
    EXPECT_TRUE (knob.control.mouseWheel (-0.1f));
    EXPECT_TRUE (knob.control.mouseWheel (-0.1f));
    EXPECT_FALSE (knob.control.mouseWheel (0.0f));
    EXPECT_EQ (stored (knob.h.hub, 0), 11);

    // After the mouse-up a drag changes nothing.
    knob.control.mouseDown (0, 0);
    knob.control.mouseUp();
    // While the button is held, 300 pixels would be 20 steps, far enough to reach the top of the
    // range.
    EXPECT_FALSE (knob.control.mouseDrag (300, 0));
    EXPECT_EQ (stored (knob.h.hub, 0), 11);
}

TEST (GlobalControl, TextDisplayMenuListsTheTextsAndAppliesTheChoice)
{
    GlobalControl c (2, 0);
    EXPECT_FALSE (c.control.mouseDown (0, 0));
    // For a text display, true from mouseUp asks the caller to open the menu. The press is used up
    // by it, so a second mouseUp returns false.
    EXPECT_TRUE (c.control.mouseUp());
    EXPECT_FALSE (c.control.mouseUp());

    const auto items = c.control.menuItems();
    ASSERT_EQ (items.size(), 17);
    EXPECT_EQ (items[0].text, "ALL CHANNELS");
    EXPECT_EQ (items[0].id, 1);
    EXPECT_EQ (items[16].text, "CHANNEL 16");
    EXPECT_EQ (items[16].id, 17);

    EXPECT_FALSE (c.control.menuChosen (0)); // dismissed
    // Item ids are the value plus one, because 0 stands for a dismissed menu. Id 6 therefore
    // stores 5.
    EXPECT_TRUE (c.control.menuChosen (6));
    EXPECT_EQ (stored (c.h.hub, 2), 5);
    EXPECT_EQ (c.sent(), nrpnMessage (386, 5));
}

TEST (GlobalControl, KnobFramesSpanTheStrip)
{
    for (int g : {0, 1})
    {
        const int top = GlobalTable::get_Max (g);
        EXPECT_EQ (GlbContValue::knobFrame (0, 0, top), 0);
        EXPECT_EQ (GlbContValue::knobFrame (top, 0, top), 54);
        // The strip has frames 0 to 54, scaled by value over range: 12 of 24 and 50 of 100 both
        // land on 27.
        EXPECT_EQ (GlbContValue::knobFrame (top / 2, 0, top), 27);
    }
}

TEST (GlobalControl, OutsideTheTableNothingIsStoredOrSent)
{
    GlobalControl c (0, 0);
    // Moves the control to the first row past the table. Its byte in globals can still be read,
    // which lets the test show that it stays 0.
    c.control.InitializeMe (24);
    EXPECT_FALSE (c.control.SEND_CHANGE (1));
    EXPECT_FALSE (c.control.mouseDown (0, 0));
    EXPECT_EQ (stored (c.h.hub, 24), 0);
    EXPECT_TRUE (c.sent().empty());
}
