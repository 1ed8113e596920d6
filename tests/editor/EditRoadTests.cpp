// The roads between the screen, the host and the synthesizer, through the
// real editor: mouse events through the window's peer, the real processor,
// and the synthesizer model on virtual ports.

#include "EditorRig.h"
#include "widgets/WidgetTestSupport.h"

#include "device/UpdateCodes.h"
#include "editor/EditorPanelLayout.h"

using namespace korvane;
using namespace korvane::test;

namespace
{
    /** What the host hears: parameter changes and gestures, in order. */
    struct HostEar final : juce::AudioProcessorListener
    {
        // Keeps the order and the index but not the value; the tests read values from the hub, the
        // controls and the model.
        struct Event
        {
            char what; // 'b' gesture begins, 'v' value, 'e' gesture ends
            int index;
        };

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
        {
            events.push_back ({'v', index});
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
        {
            events.push_back ({'b', index});
        }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
        {
            events.push_back ({'e', index});
        }

        // Walks the events of one index and ignores the others. Begin, value, end gives true;
        // value, begin, end gives false. One value inside is enough, even if others came outside.
        bool valueInsideGesture (int index) const
        {
            bool open = false;
            for (const auto& e : events)
            {
                if (e.index != index)
                    continue;
                if (e.what == 'b')
                    open = true;
                else if (e.what == 'e')
                    open = false;
                else if (e.what == 'v' && open)
                    return true;
            }
            return false;
        }

        std::vector<Event> events;
    };

    // Changes the hub's program alone. Call Display_Program() afterwards to have the controls show
    // it.
    void setProgramByte (EditorRig& rig, int index, int value)
    {
        rig.hub().Program_Param_Set (index, value);
    }
} // namespace

//==============================================================================
TEST (EditorRoads, AKnobDragReachesSynthesizerAndHostAndMovesOnTheEcho)
{
    // control is the number on the panel and parameter the byte it edits. They are equal on layer
    // A and 200 apart on B.
    struct Case
    {
        const char* name;
        int layer; // 0 A, 1 B
        int control;
        int parameter;
    };
    for (const auto& c : {Case{"filter frequency on A", 0, 15, 15}, Case{"filter frequency on B", 1, 15, 215},
                          Case{"LFO 1 amount on A", 0, 39, 39}})
    {
        SCOPED_TRACE (c.name);
        EditorRig rig;
        if (c.layer == 1)
            rig.main().SwitchLayers (1);
        // A known start makes the result exact: 20 pixels up from 40 gives 60.
        setProgramByte (rig, c.parameter, 40);
        rig.main().Display_Program();
        rig.settle();

        HostEar ear;
        rig.processor->addListener (&ear);
        ASSERT_EQ (rig.control (c.control).value, 40);

        // The rig's own drag doesn't settle, which is what allows the next checks to see the
        // moment between the request and the answer.
        rig.dragKnobUp (c.control, 20.0f);
        // The control asked; it shows nothing new until the editor answers.
        EXPECT_EQ (rig.control (c.control).value, 40);
        EXPECT_EQ (rig.hub().Program_Param_Get (c.parameter), 60);
        EXPECT_TRUE (ear.valueInsideGesture (c.parameter));

        rig.settle();
        EXPECT_EQ (rig.control (c.control).value, 60);
        EXPECT_EQ ((int) rig.model.editBuffer[(size_t) c.parameter], 60) << "the NRPN reached the synthesizer";
        // The ear dies before the rig, being declared later, so it must be off the processor's
        // list by then.
        rig.processor->removeListener (&ear);
    }
}

TEST (EditorRoads, AKnobTurnedOnTheSynthesizerMovesOnlyTheControlOfTheLayerShown)
{
    EditorRig rig;
    rig.model.turnKnob (15, 99);
    rig.settle();
    EXPECT_EQ (rig.control (15).value, 99);

    // Parameter 215 is knob 15 on layer B. The value is stored while A is shown and comes to light
    // when the layer is switched.
    rig.model.turnKnob (215, 7);
    rig.settle();
    EXPECT_EQ (rig.control (15).value, 99) << "layer B's value must not move layer A's knob";

    rig.main().SwitchLayers (1);
    rig.settle();
    EXPECT_EQ (rig.control (15).value, 7);
}

TEST (EditorRoads, RecvRedisplaysEveryControlTheLcdAndTheEnvelopes)
{
    EditorRig rig;
    auto& synth = rig.model.editBuffer;
    // Fills the record with values from 0 to 99 in which neighbours differ: byte 0 is 3, byte 1 is
    // 10, byte 14 is 1. A control wired to the byte beside its own would then usually show a wrong
    // number.
    for (int i = 0; i < (int) synth.size(); ++i)
        synth[(size_t) i] = (juce::uint8) ((i * 7 + 3) % 100);
    // Filter envelope: attack, decay, sustain, release.
    synth[23] = 10;
    synth[24] = 20;
    synth[25] = 127;
    synth[26] = 40;
    const char name[] = "Glass Choir     ";
    // The name is 11 letters and 5 spaces, exactly the 16 bytes of the field, so the closing zero
    // is not copied.
    for (int i = 0; i < 16; ++i)
        synth[(size_t) (184 + i)] = (juce::uint8) name[i];
    synth[117] = 3; // category

    // The click makes the editor ask for the edit buffer, so what is checked below has travelled
    // from the model and was not set in the hub by the test.
    auto& recv = *rig.main().getAppBar().getButton (MainComp::receiveButtonId);
    const auto at = rig.centreOf (recv);
    rig.mouse->click (at.x, at.y);
    rig.settle();

    const auto& layout = EditorPanelLayout::controls();
    for (int n = 0; n < 102; ++n)
    {
        // The pattern ignores the ranges of the controls, so the expected value is limited as the
        // control limits it.
        const int expected = juce::jlimit (layout[(size_t) n].minimum, layout[(size_t) n].maximum, (int) synth[(size_t) n]);
        EXPECT_EQ (rig.control (n).value, expected) << "control " << n;
    }
    // Control 102 breaks the rule that number and parameter agree: it shows byte 118, here (118 *
    // 7 + 3) % 100 = 29.
    EXPECT_EQ (rig.control (102).value, (int) synth[118]);
    EXPECT_EQ (rig.panel().getLcd().getName().trimEnd(), "Glass Choir");
    EXPECT_EQ (rig.panel().getLcd().getCategoryName(), ParDes::CategoryName (3));

    const auto graph = rig.panel().getEnvelope (0).getValues();
    EXPECT_EQ ((int) graph.attack, 10);
    EXPECT_EQ ((int) graph.decay, 20);
    EXPECT_EQ ((int) graph.sustain, 127);
    EXPECT_EQ ((int) graph.release, 40);
}

TEST (EditorRoads, TheLayerShownDecidesWhichControlAParameterMoves)
{
    struct Step
    {
        const char* what;
        int layer;     // shown before the code arrives
        int parameter; // sent as an 0x10 code
        int value;
        int control;  // expected to show value, or -1 when nothing may change
    };
    // Codes below 104 move a control on layer A and those from 200 on layer B, where 250 is
    // control 50. 118 and 119 show in 102 and 103 on both layers.
    const Step steps[] = {
        {"250 on layer A changes nothing", 0, 250, 33, -1},
        {"50 on layer A", 0, 50, 12, 50}, // LFO 3 destination, 0..43
        {"118 on layer A shows in 102", 0, 118, 64, 102},
        {"119 on layer A shows in 103", 0, 119, 2, 103},
        {"118 on layer B shows in 102", 1, 118, 30, 102},
        {"119 on layer B shows in 103", 1, 119, 1, 103},
        {"50 on layer B changes nothing", 1, 50, 99, -1},
        {"250 on layer B", 1, 250, 21, 50},
    };

    EditorRig rig;
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        rig.main().SwitchLayers (step.layer);
        rig.settle();

        // Taken after the switch, because changing layers itself may move the controls. One rig
        // serves the whole table, so earlier steps leave their values behind.
        std::vector<int> before;
        for (int n = 0; n < EditorPanelLayout::numControls; ++n)
            before.push_back (rig.control (n).value);

        rig.main().EditPar (step.parameter, step.value);
        // Looks at the whole panel and not just the expected control, so a code that also moves a
        // second one fails.
        for (int n = 0; n < EditorPanelLayout::numControls; ++n)
            EXPECT_EQ (rig.control (n).value, n == step.control ? step.value : before[(size_t) n]) << "control " << n;
    }

    // What was stored while layer A was shown appears when B is.
    rig.main().SwitchLayers (0);
    // The byte is stored and then announced while A is shown, so control 50 doesn't follow;
    // switching to B has to read 17 from the program.
    rig.hub().Program_Param_Set (250, 17);
    rig.main().EditPar (250, 17);
    rig.main().SwitchLayers (1);
    EXPECT_EQ (rig.control (50).value, 17);
    // The button names the layer a click would lead to, while the label names the one shown.
    EXPECT_EQ (rig.panel().getLayerButton().getCaption(), "Layer A");
    EXPECT_EQ (rig.panel().getLayerButton().getId(), MainComp::showLayerAButtonId);
    EXPECT_EQ (rig.panel().getLayerLabel().getText(), "B");
}

TEST (EditorRoads, TheLayerButtonSwitchesLayersBothWays)
{
    EditorRig rig;
    rig.hub().Program_Param_Set (15, 11);
    rig.hub().Program_Param_Set (215, 22);
    rig.main().Display_Program();

    // The first click goes from A to B, so the knob shows 22 and the button offers A. The second
    // comes back to 11 and offers B, which leaves layerOffset at 0.
    for (const auto& expected : {std::make_pair (22, "A"), std::make_pair (11, "B")})
    {
        auto& button = rig.panel().getLayerButton();
        const auto at = rig.centreOf (button);
        rig.mouse->click (at.x, at.y);
        rig.settle();
        EXPECT_EQ (rig.control (15).value, expected.first);
        EXPECT_EQ (button.getCaption(), juce::String ("Layer ") + expected.second);
    }
    EXPECT_EQ (rig.hub().layerOffset, 0);
}

TEST (EditorRoads, DraggingAnEnvelopeHandleEditsItsFourParametersOnly)
{
    EditorRig rig;
    // Sets 23 to 26, the filter envelope, to 30 and 33 to 36, the amplifier's, to 50, so a change
    // in the wrong envelope stands out.
    for (int i = 0; i < 4; ++i)
    {
        rig.hub().Program_Param_Set (23 + i, 30);
        rig.hub().Program_Param_Set (33 + i, 50);
    }
    rig.main().Display_Program();
    rig.settle();

    auto& graph = rig.panel().getEnvelope (0);
    const float s = rig.panel().getScale();
    const auto peak = graph.getPolygon()[1]; // the attack peak, in the graph's pixels
    const auto at = rig.pointIn (graph, peak.x, peak.y);
    juce::ignoreUnused (s);
    rig.mouse->move (at.x, at.y);
    rig.mouse->press (at.x, at.y);
    // Five moves of 3 pixels with the height unchanged, ending where the button is released.
    for (int dx = 3; dx <= 15; dx += 3)
        rig.mouse->drag (at.x + (float) dx, at.y);
    rig.mouse->release (at.x + 15.0f, at.y);
    rig.settle();

    EXPECT_EQ (rig.hub().Program_Param_Get (23), 40) << "15 pixels right raise attack by 10";
    EXPECT_EQ (rig.control (23).value, 40);
    EXPECT_EQ ((int) rig.model.editBuffer[23], 40);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (rig.control (33 + i).value, 50) << "the amplifier envelope stays";
}

TEST (EditorRoads, TheStatusLabelFollowsTheConnection)
{
    EditorRig rig; // opening polls; the model answers
    auto& status = rig.main().getAppBar().getStatusLabel();
    EXPECT_EQ (status.getText(), MainComp::onLineText);

    // A poll that has been sent but not answered counts as off-line; the answer about the globals
    // brings the status back.
    rig.main().Update_From_State (UpdateCode::pollSent);
    EXPECT_EQ (status.getText(), MainComp::offLineText);
    rig.main().Update_From_State (UpdateCode::globalsAnswered);
    EXPECT_EQ (status.getText(), "QOR:  KORVANE'08 ON-LINE");
}

TEST (EditorRoads, ProgressCodesNeedAnOpenProgressBar)
{
    EditorRig rig;
    // With no bar: ignored, and closing twice is harmless.
    rig.main().Update_From_State (UpdateCode::bankReceiveProgress + (1u << 8) + 127u);
    rig.main().Update_From_State (UpdateCode::bankReceiveDone);
    rig.main().hideProgressBar();
    EXPECT_EQ (rig.main().getProgressBar(), nullptr);

    rig.main().openProgressBar();
    for (const auto& c : {std::make_tuple (0u, 0u, "A:1"), std::make_tuple (1u, 127u, "B:128")})
    {
        rig.main().Update_From_State (UpdateCode::bankReceiveProgress + (std::get<0> (c) << 8) + std::get<1> (c));
        ASSERT_NE (rig.main().getProgressBar(), nullptr);
        EXPECT_EQ (rig.main().getProgressBar()->getText(), std::get<2> (c));
    }
    // Ends the transfer: the bar must be gone and the hub's progressShown flag down.
    rig.main().Update_From_State (UpdateCode::bankReceiveDone);
    EXPECT_EQ (rig.main().getProgressBar(), nullptr);
    EXPECT_FALSE (rig.hub().progressShown);
}

TEST (EditorRoads, BadCodesMoveNothingThatShouldNot)
{
    EditorRig rig;
    rig.main().Display_Program();
    std::vector<int> before;
    for (int n = 0; n < EditorPanelLayout::numControls; ++n)
        before.push_back (rig.control (n).value);

    const uint32_t codes[] = {
        0x7F000000u,                                 // unknown kind
        0x00000000u,                                 // kind 0
        0xFF123456u,                                 // kind 255
        UpdateCode::parameterChange (384, 5),        // above the last layer-B parameter
        UpdateCode::parameterChange (511, 5),        // the largest the code holds
        UpdateCode::parameterChange (104, 5),        // numbers 104..117 are not controls
        UpdateCode::parameterChange (117, 5),
        UpdateCode::parameterChange (150, 5),        // a sequencer step: not on this page
        UpdateCode::parameter | 0x00FFFFFFu,         // every bit of index and value set
        UpdateCode::bankContents,                    // no bank browser yet
        UpdateCode::programChange | 0x00F00000u,     // ignored kinds
        UpdateCode::controller | (1u << 7) | 100u,   // the wheels are not built yet
    };
    // The codes are sent in one batch and compared once, so a failure names the control that moved
    // but not the code that moved it.
    for (const auto code : codes)
        rig.main().Update_From_State (code);

    for (int n = 0; n < EditorPanelLayout::numControls; ++n)
        EXPECT_EQ (rig.control (n).value, before[(size_t) n]) << "control " << n;

    // Values above a control's maximum show at its maximum.
    rig.main().EditPar (19, 200); // a two-state LED button
    EXPECT_EQ (rig.control (19).value, 1);
    rig.main().EditPar (15, 255);
    EXPECT_EQ (rig.control (15).value, 164);
    rig.main().EditPar (25, 255); // an envelope's sustain: the graph stays in range
    EXPECT_EQ ((int) rig.panel().getEnvelope (0).getValues().sustain, 127);
}

TEST (EditorRoads, ClickingTheEditorLeavesTheKeyboardWithTheHost)
{
    EditorRig rig;
    HostKeys host;
    // Without the focus to begin with, the held() checks below would say nothing about the clicks.
    ASSERT_TRUE (host.take()) << "the display gave the host's field no keyboard focus";

    for (int n : {15, 11, 19, 10})
    {
        const auto at = rig.centreOf (rig.control (n));
        rig.mouse->click (at.x, at.y);
        // A click may open a menu. It is closed and the messages are pumped before asking who
        // holds the focus.
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessages (30);
        EXPECT_TRUE (host.held()) << "after a click on control " << n;
    }
    // The casts give both items one pointer type, which the braced list needs.
    for (juce::Component* c : {(juce::Component*) &rig.panel().getLayerButton(), (juce::Component*) &rig.panel().getLcd()})
    {
        const auto at = rig.centreOf (*c);
        rig.mouse->click (at.x, at.y);
        pumpMessages (30);
        EXPECT_TRUE (host.held());
    }
}
