#include "WidgetTestSupport.h"
#include "widgets/Check_But.h"
#include "widgets/RateSlider.h"
#include "widgets/StBut.h"
#include "widgets/StsLabel.h"
#include "widgets/SwitchLED.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace korvane;
using korvane::test::ChangeCounter;
using korvane::test::HostKeys;
using korvane::test::MouseDriver;
using korvane::test::pumpMessages;

// What the small controls share: they tell their owners through change
// messages, and a click on them never takes the host's keys.

TEST (SmallControls, DeletedFromTheirOwnChangeMessageStopQuietly)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<juce::ChangeBroadcaster>()> make;
        juce::Point<float> click;
    };
    const Case cases[] = {
        {"StBut",
         []
         {
             auto b = std::make_unique<StBut> ("OK", 7);
             b->InitializeMe (0, 0, 100, 18, true);
             return std::unique_ptr<juce::ChangeBroadcaster> (std::move (b));
         },
         {50.0f, 9.0f}},
        {"Check_But",
         []
         {
             auto b = std::make_unique<Check_But>();
             b->InitializeMe ("Clock ON/OFF", 0, 0, 300, 18, 13.0f, juce::Colours::white, false);
             return std::unique_ptr<juce::ChangeBroadcaster> (std::move (b));
         },
         {8.0f, 9.0f}},
        {"SwitchLED",
         []
         {
             return std::unique_ptr<juce::ChangeBroadcaster> (
                 std::make_unique<SwitchLED> ("Use Loaded Data", juce::Colours::white, 0, 0, 160, 18, 13.0f));
         },
         {8.0f, 9.0f}},
        {"StsLabel",
         []
         {
             auto label = std::make_unique<StsLabel>();
             label->setSize (60, 14);
             return std::unique_ptr<juce::ChangeBroadcaster> (std::move (label));
         },
         {30.0f, 7.0f}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto widget = c.make();
        auto* component = dynamic_cast<juce::Component*> (widget.get());
        ASSERT_NE (component, nullptr);

        ChangeCounter changes;
        changes.onChange = [&] { widget.reset(); };
        widget->addChangeListener (&changes);

        MouseDriver mouse (*component);
        mouse.click (c.click.x, c.click.y);
        pumpMessages (30);

        EXPECT_EQ (changes.count, 1);
        EXPECT_EQ (widget, nullptr);
    }
}

TEST (SmallControls, AClickLeavesTheKeyboardFocusWhereItWas)
{
    // The host's window holds the keys; the editor has a text field of its
    // own that a focus-grabbing click would hand them to.
    HostKeys host;

    juce::Component editor;
    editor.setSize (660, 100);
    juce::TextEditor editorField;
    editorField.setBounds (0, 60, 200, 30);
    editor.addAndMakeVisible (editorField);

    StBut button ("OK", 1);
    button.InitializeMe (0, 0, 100, 18, true);
    Check_But box;
    box.InitializeMe ("Clock ON/OFF", 110, 0, 120, 18, 13.0f, juce::Colours::white, false);
    SwitchLED led ("Use Loaded Data", juce::Colours::white, 240, 0, 150, 18, 13.0f);
    StsLabel label;
    label.setBounds (400, 0, 60, 14);
    RateSlider slider;
    slider.setTopLeftPosition (460, 30);
    juce::Component ordinary; // JUCE's default: a click takes the focus
    ordinary.setBounds (600, 0, 50, 18);
    for (auto* c : std::initializer_list<juce::Component*>{&button, &box, &led, &label, &slider, &ordinary})
        editor.addAndMakeVisible (c);
    MouseDriver mouse (editor);

    // A display of this process's own gives the focus to whichever window asks.
    ASSERT_TRUE (host.take()) << "the display gave the host's field no keyboard focus";

    const juce::Point<float> clicks[] = {
        {50.0f, 9.0f},   // StBut
        {118.0f, 9.0f},  // Check_But's box
        {248.0f, 9.0f},  // SwitchLED's LED
        {430.0f, 7.0f},  // StsLabel
        {465.0f, 39.0f}, // RateSlider's left arrow
        {560.0f, 39.0f}, // its bar
        {650.0f, 39.0f}, // its right arrow
    };
    for (const auto& at : clicks)
    {
        mouse.click (at.x, at.y);
        pumpMessages (30);
        EXPECT_TRUE (host.held()) << "after a click at " << at.toString();
    }

    // The same click on an ordinary component does move the focus, so the
    // checks above can see a theft.
    mouse.click (620.0f, 9.0f);
    pumpMessages (30);
    EXPECT_FALSE (host.held());
}
