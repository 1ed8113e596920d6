#include "device/MidiCntrState.h"
#include "device/VirtualMidiBackend.h"
#include "editor/AboutPanel.h"
#include "editor/AppBar.h"
#include "editor/Envelope.h"
#include "editor/LCD_Comp.h"
#include "keyboard/ZoneKeyClass.h"
#include "widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

// The editor lives in the host's window: a click on any of its parts must
// leave the host's keyboard focus where it was.
TEST (EditorParts, AClickLeavesTheKeyboardFocusWhereItWas)
{
    HostKeys host;
    VirtualMidiBackend backend;
    MidiCntrState hub (backend);

    // The editor has a text field of its own that a focus-grabbing click
    // would hand the keys to.
    juce::Component editor;
    editor.setSize (1216, 400);
    juce::TextEditor editorField;
    editorField.setBounds (0, 300, 200, 30);
    editor.addAndMakeVisible (editorField);
    AppBar bar (hub);
    bar.setSize (1216, AppBar::barHeight);
    LCD_Comp lcd;
    lcd.ScaleMe (0, 40, 1.0f);
    Envel graph (nullptr, 0);
    graph.setBounds (400, 40, 226, 82);
    ZoneKeyClass strip;
    strip.ScaleMe (1.0f, 700, 40, 269, 18);
    juce::Component ordinary; // JUCE's default: a click takes the focus
    ordinary.setBounds (1000, 40, 50, 50);
    for (auto* c : std::initializer_list<juce::Component*>{&bar, &lcd, &graph, &strip, &ordinary})
        editor.addAndMakeVisible (c);
    MouseDriver mouse (editor);

    ASSERT_TRUE (host.take()) << "the display gave the host's field no keyboard focus";

    const auto peak = graph.getPolygon()[1] + graph.getPosition().toFloat();
    const juce::Point<float> clicks[] = {
        {75.0f, 11.0f},   // BANKS
        {18.0f, 10.0f},   // library button
        {670.0f, 10.0f},  // channel label
        {100.0f, 85.0f},  // LCD name field
        {250.0f, 100.0f}, // LCD bezel
        peak,             // envelope handle
        {750.0f, 49.0f},  // split strip
    };
    for (const auto& at : clicks)
    {
        mouse.click (at.x, at.y);
        pumpMessages (30);
        EXPECT_TRUE (host.held()) << "after a click at " << at.toString();
    }

    {
        AboutPanel about (1216, 692, 0);
        editor.addAndMakeVisible (about);
        mouse.click (600.0f, 200.0f);
        pumpMessages (30);
        EXPECT_TRUE (host.held()) << "after a click on the About panel";
        editor.removeChildComponent (&about);
    }

    mouse.click (1020.0f, 60.0f);
    pumpMessages (30);
    EXPECT_FALSE (host.held()) << "an ordinary component does take it, so a theft would show";
}
