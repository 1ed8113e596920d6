// The sequencer page through the real editor: strokes drawn with mouse events
// through the window peer become NRPN messages to the synthesizer model, and
// what the synthesizer reports moves the steps.

#include "SequencerTestSupport.h"

using namespace korvane;
using namespace korvane::test;

namespace
{
    using Sent = std::vector<std::pair<int, int>>;
}

TEST (SequencerPage, SequencerButtonOpensThePageWithTheEditorAsAnInsetThatDialogsCanCover)
{
    SequencerRig rig;
    rig.openPage();
    ASSERT_EQ (rig.main().getMode(), MainComp::sequencerMode);
    EXPECT_TRUE (rig.page().isVisible());
    const auto inset = rig.panel().getBounds();
    EXPECT_EQ (inset, juce::Rectangle<int> (720, 223, 456, 264));
    EXPECT_FLOAT_EQ (rig.panel().getScale(), 0.375f);
    // JUCE keeps always-on-top children in front of their ordinary siblings, so an inset with that
    // flag would also cover the write dialog opened below. The order has to come from the child
    // index alone, where a higher index is painted later and so lies over a lower one.
    EXPECT_FALSE (rig.panel().isAlwaysOnTop());
    EXPECT_GT (rig.main().getIndexOfChildComponent (&rig.panel()), rig.main().getIndexOfChildComponent (&rig.page()))
        << "the inset lies over the page";

    // The write dialog opened now must come over the inset.
    rig.click (rig.barButton (MainComp::writeButtonId));
    ASSERT_NE (rig.main().getWriteDialog(), nullptr);
    EXPECT_GT (rig.main().getIndexOfChildComponent (rig.main().getWriteDialog()),
               rig.main().getIndexOfChildComponent (&rig.panel()));
    rig.click (rig.barButton (MainComp::writeButtonId));

    rig.click (rig.page().getProgramButton());
    EXPECT_EQ (rig.main().getMode(), MainComp::programMode);
    EXPECT_FALSE (rig.page().isVisible());
    // The inset was 456 wide at scale 0.375, and 456 / 0.375 = 1216, so this width means the panel
    // is back at full size.
    EXPECT_EQ (rig.panel().getBounds().getWidth(), 1216);
}

TEST (SequencerPage, APenStrokeSendsEveryStepCrossedInTheOrderDrawnOnTheLayerShown)
{
    struct Case
    {
        const char* name;
        int layer, lane;
        int firstIndex; // of step 0 of the lane on that layer
        int stride;     // steps the pointer jumps per event: fast hands skip steps
    };
    // Index of a step = 120 + 16 * lane + step, plus 200 on layer B. With lane counted from 0,
    // layer A lane 3 starts at 120 + 48 = 168 and layer B lane 2 at 200 + 120 + 32 = 352.
    for (const auto& c : {Case{"layer A lane 1, slow", 0, 0, 120, 1}, Case{"layer A lane 4, fast", 0, 3, 168, 4},
                          Case{"layer B lane 3, fast", 1, 2, 352, 5}})
    {
        SCOPED_TRACE (c.name);
        // Each case gets its own rig, so neither the layer chosen nor the steps drawn in one case
        // reach the next.
        SequencerRig rig;
        rig.openPage();
        ASSERT_TRUE (rig.chooseDrawMode ("Pen"));
        if (c.layer == 1)
            rig.main().SwitchLayers (1);
        // Drop whatever opening the page, choosing the mode and switching the layer may have sent,
        // so that the count of 16 below covers the stroke alone.
        rig.forgetSent();

        // From step 0 at 10 to step 15 at 100: a straight line.
        std::vector<juce::Point<float>> points;
        for (int j = 0; j < 16; j += c.stride)
            points.push_back (rig.stepPoint (c.lane, j, 10 + 6 * j));
        // Stride 4 visits steps 0, 4, 8 and 12, so step 15 has to be added to finish the line.
        // Strides 1 and 5 have already reached it at 10 + 6 * 15 = 100; there the point is
        // repeated, and the repeat must not produce a 17th message.
        points.push_back (rig.stepPoint (c.lane, 15, 100));
        rig.stroke (points);

        const auto sent = rig.nrpnsSent();
        ASSERT_EQ (sent.size(), 16u) << "one message per step, no more";
        for (int j = 0; j < 16; ++j)
        {
            EXPECT_EQ (sent[(size_t) j].first, c.firstIndex + j) << "step " << j;
            // A step may differ by one from the ideal line. The model's buffer and the lane are
            // then compared with the value really sent, not with the ideal one, so those two
            // checks stay exact.
            EXPECT_NEAR (sent[(size_t) j].second, 10 + 6 * j, 1) << "step " << j;
            EXPECT_EQ ((int) rig.model.editBuffer[(size_t) (c.firstIndex + j)], sent[(size_t) j].second);
            EXPECT_EQ (rig.lane (c.lane).getValue (j), sent[(size_t) j].second) << "shown once the echo came";
        }
        for (int other = 0; other < 4; ++other)
        {
            if (other != c.lane)
            {
                // The lanes not drawn on must still agree with what the hub stores for the layer
                // shown. For lane 0 on layer B, step 3 is read from 120 + 3 + 200 = 323.
                EXPECT_EQ (rig.lane (other).getValue (3),
                           rig.hub().Program_Param_Get (120 + 16 * other + 3 + 200 * c.layer));
            }
        }
    }
}

TEST (SequencerPage, SlidersModeEditsOnlyTheStepWhereTheDragBeganAndLimitsTheBarArea)
{
    SequencerRig rig;
    rig.openPage();
    rig.forgetSent();
    auto& lane = rig.lane (1);
    const auto start = rig.stepPoint (1, 3, 40);
    // Just under the button strip is the top of the bar area, which gives 125 and not 127: 126 and
    // 127 are the rest and off values, which a drag in this mode must not reach.
    const auto above = rig.pointIn (lane, start.x, lane.buttonStripHeight() + 1.0f);
    // The middle of step 7, 30 pixels below the lane's bottom edge. The drag has left the lane and
    // must still act on step 3, limited to 0.
    const auto below = rig.pointIn (lane, (7.5f) * (float) lane.getStepWidth(), (float) lane.getHeight() + 30.0f);
    rig.stroke ({start, rig.stepPoint (1, 5, 60), rig.stepPoint (1, 7, 80), above, below});

    // Each new height of step 3 goes out (the press only begins the edit);
    // the steps passed over stay.
    EXPECT_EQ (rig.nrpnsSent(), (Sent{{139, 60}, {139, 80}, {139, 125}, {139, 0}}));
    EXPECT_EQ (rig.lane (1).getValue (3), 0);
}

TEST (SequencerPage, TheStepButtonCyclesRestOffAndBackAndQuantizeKeepsValuesEven)
{
    SequencerRig rig;
    rig.setStep (120 + 2, 50);
    rig.main().Display_Program();
    rig.openPage();
    rig.forgetSent();

    const auto button = rig.buttonPoint (0, 2);
    // 126 is shown as RST and 127 as OFF. The third click has to bring back 50, so the lane must
    // remember the value the step had before the cycle began.
    for (const int expected : {126, 127, 50})
    {
        rig.mouse->click (button.x, button.y);
        rig.settle();
        // Each pass expects just its own message without a call to forgetSent, so the check relies
        // on nrpnsSent handing over only what came since it was last asked.
        EXPECT_EQ (rig.nrpnsSent(), (Sent{{122, expected}}));
        EXPECT_EQ (rig.lane (0).getValue (2), expected);
    }
    EXPECT_EQ (rig.lane (0).stepText (2), "50");

    ASSERT_TRUE (rig.chooseDrawMode ("Quantize"));
    EXPECT_TRUE (rig.lane (3).isQuantized()) << "all four lanes";
    // The press at 40 sends nothing; only the move to 45 does, rounded down to 44. The next stroke
    // likewise turns 47 into 46.
    rig.stroke ({rig.stepPoint (0, 2, 40), rig.stepPoint (0, 2, 45)});
    EXPECT_EQ (rig.nrpnsSent(), (Sent{{122, 44}})) << "45 is made even";
    rig.stroke ({rig.stepPoint (0, 2, 44), rig.stepPoint (0, 2, 47)});
    EXPECT_EQ (rig.nrpnsSent(), (Sent{{122, 46}}));

    // RST, then OFF made even is RST again: the cycle stops there.
    for (int i = 0; i < 2; ++i)
    {
        rig.mouse->click (button.x, button.y);
        rig.settle();
        EXPECT_EQ (rig.lane (0).getValue (2), 126);
    }

    ASSERT_TRUE (rig.chooseDrawMode ("Quantize"));
    EXPECT_FALSE (rig.lane (0).isQuantized()) << "chosen twice: off again";
}

TEST (SequencerPage, TheWheelNudgesAStepWithinItsRange)
{
    struct Case
    {
        const char* name;
        int start, notches;
        Sent expected;
    };
    SequencerRig rig;
    rig.openPage();
    for (const auto& c : {Case{"up from 10", 10, 1, {{124, 11}}}, Case{"down from 10", 10, -1, {{124, 9}}},
                          Case{"up from OFF", 127, 1, {}}, Case{"down from 0", 0, -1, {}}})
    {
        SCOPED_TRACE (c.name);
        // One rig serves all the cases, so the start value is set through an edit, and the message
        // of that edit is dropped before the wheel turns.
        rig.main().EditPar (124, c.start);
        rig.forgetSent();
        // Only the column matters here. The pointer is at the height of 60, yet the wheel must
        // change the stored value by one, 10 to 11, and not jump to the pointer.
        const auto at = rig.stepPoint (0, 4, 60);
        rig.mouse->move (at.x, at.y);
        rig.mouse->wheel (at.x, at.y, c.notches);
        EXPECT_EQ (rig.nrpnsSent(), c.expected);
    }
}

TEST (SequencerPage, StepValuesFromTheSynthesizerMoveTheLaneOfTheLayerShown)
{
    SequencerRig rig;
    rig.openPage();
    rig.model.turnKnob (130, 77); // track 1, step 10, layer A
    rig.model.turnKnob (330, 5);  // the same step of layer B
    // 183 = 168 + 15, the last step of track 4, which is why lane 3 is asked for step 15 below.
    rig.model.turnKnob (183, 126);
    rig.settle();
    EXPECT_EQ (rig.lane (0).getValue (10), 77);
    EXPECT_EQ (rig.lane (3).stepText (15), "RST");

    rig.main().SwitchLayers (1);
    rig.settle();
    EXPECT_EQ (rig.lane (0).getValue (10), 5) << "layer B's sequencer is shown with layer B";
    rig.model.turnKnob (130, 9);
    rig.settle();
    EXPECT_EQ (rig.lane (0).getValue (10), 5) << "layer A's value must not move layer B's step";
}

TEST (SequencerPage, DestinationsMirrorTheEditorAndSwitchStepTextsToNoteNames)
{
    SequencerRig rig;
    rig.setStep (168, 48);
    rig.main().Display_Program();
    rig.openPage();

    // Parameters 77 to 80 hold the destinations of tracks 1 to 4 and belong to page controls 0 to
    // 3. With destination 2 the stored 48 reads as the note C2; with destination 4 the same 48
    // reads as a plain number.
    rig.model.turnKnob (80, 2); // track 4 to "Osc 2 Freq"
    rig.settle();
    EXPECT_EQ (rig.page().getControl (3).value, 2);
    EXPECT_EQ (rig.panel().getControl (80)->value, 2);
    EXPECT_TRUE (rig.lane (3).isCaptionMode());
    EXPECT_EQ (rig.lane (3).stepText (0), "C2");

    rig.model.turnKnob (80, 4);
    rig.settle();
    EXPECT_EQ (rig.lane (3).stepText (0), "48");

    rig.model.turnKnob (91, 140);
    rig.settle();
    EXPECT_EQ (rig.page().getControl (4).valueText, "140 bpm") << "tempo mirrors too";

    // A destination chosen on the page goes to the synthesizer on the layer shown.
    rig.main().SwitchLayers (1);
    rig.forgetSent();
    auto& destination = rig.page().getControl (1);
    ASSERT_TRUE (rig.openMenuWith (destination));
    ASSERT_TRUE (chooseMenuItem (ParDes::SndParDes (40, 3)));
    // Track 2's destination is 78 on layer A, and layer B adds 200, hence 278.
    EXPECT_EQ (rig.nrpnsSent(), (Sent{{278, 3}}));
    EXPECT_TRUE (rig.lane (1).isCaptionMode());
}

TEST (SequencerPage, TheLargeViewShowsOneLaneWithTheOthersAsThumbnailsAndOkBringsTheInsetBack)
{
    SequencerRig rig;
    // Track 3 starts at 120 + 32 = 152. Step j gets 3 * j, so step 7 must show 21 once the lane is
    // large.
    for (int j = 0; j < 16; ++j)
        rig.setStep (152 + j, 3 * j);
    rig.main().Display_Program();
    rig.openPage();

    rig.click (rig.page().getEditButton (2));
    rig.settle();
    ASSERT_TRUE (rig.page().isLargeView());
    EXPECT_EQ (rig.page().getLargeLane(), 2);
    EXPECT_FALSE (rig.panel().isVisible());
    EXPECT_EQ (rig.lane (2).getView(), SeqClass::largeView);
    EXPECT_EQ (rig.lane (2).getBounds(), juce::Rectangle<int> (118, 108, 976, 522));
    EXPECT_EQ (rig.lane (0).getView(), SeqClass::thumbnailView);
    EXPECT_EQ (rig.lane (2).getValue (7), 21);

    // Drawing in the large view edits track 3.
    rig.forgetSent();
    // Step 7 of track 3 is 152 + 7 = 159. The lane is now much larger, so this also checks that
    // pointer positions are converted with the lane's present size.
    rig.stroke ({rig.stepPoint (2, 7, 90), rig.stepPoint (2, 7, 99)});
    EXPECT_EQ (rig.nrpnsSent(), (Sent{{159, 99}}));

    // A click on a thumbnail shows that lane large instead.
    rig.click (rig.lane (0));
    rig.settle();
    EXPECT_EQ (rig.page().getLargeLane(), 0);
    EXPECT_EQ (rig.lane (2).getView(), SeqClass::thumbnailView);
    EXPECT_EQ (rig.lane (2).getValue (7), 99) << "the thumbnail shows the value drawn large";
    EXPECT_TRUE (rig.nrpnsSent().empty()) << "choosing a lane sends nothing";

    rig.click (rig.page().getOkButton());
    rig.settle();
    EXPECT_FALSE (rig.page().isLargeView());
    EXPECT_TRUE (rig.panel().isVisible());
    EXPECT_EQ (rig.panel().getBounds(), juce::Rectangle<int> (720, 223, 456, 264));
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ (rig.lane (t).getView(), SeqClass::normalView);

    // BANKS from the large view ends on the program page.
    rig.click (rig.page().getEditButton (1));
    rig.settle();
    rig.click (rig.barButton (MainComp::banksButtonId));
    EXPECT_EQ (rig.main().getMode(), MainComp::programMode);
    EXPECT_FALSE (rig.page().isLargeView());
    EXPECT_FALSE (rig.page().isVisible());
}

TEST (SequencerPage, AStoredValueReadsTheSameOnTheProgramPageAndTheSequencerPage)
{
    SequencerRig rig;
    rig.openPage();

    struct Case
    {
        // Page controls 0 to 3 show parameters 77 to 80, and control 6 shows the trigger,
        // parameter 94.
        int index, stored, pageControl;
        const char* text;
    };
    const Case cases[] = {
        {94, 16, 6, "*/*"},              // a trigger from a dump, outside every range
        {94, 5, 6, "*/*"},               // inside the page's range, not the program page's
        {78, 44, 1, "Sequencer 1 Slew"}, // track 2 names its slew on both
        {80, 44, 3, "Sequencer 3 Slew"},
        {77, 47, 0, ""},
        {94, 4, 6, "Key Step"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.index) + " = " + juce::String (c.stored));
        rig.setStep (c.index, c.stored);
        // Loads the stored value into the controls of both pages; the single value further down
        // arrives by the other route, as a message from the synthesizer.
        rig.main().Display_Program();
        EXPECT_EQ (rig.panel().getControl (c.index)->valueText, c.text);
        EXPECT_EQ (rig.page().getControl (c.pageControl).valueText, c.text);
    }

    // A single value from the synthesizer reads the same on both as well.
    rig.model.turnKnob (94, 16);
    rig.settle();
    // The hub keeps the raw 16. Only the text shown tells that it lies outside the range.
    EXPECT_EQ (rig.hub().Program_Param_Get (94), 16);
    EXPECT_EQ (rig.panel().getControl (94)->valueText, "*/*");
    EXPECT_EQ (rig.page().getControl (6).valueText, "*/*");
}

TEST (SequencerPage, OutOfRangeProgramBytesAreShownLimitedAndNothingIsSentUndrawn)
{
    SequencerRig rig;
    rig.setStep (120, 200);
    rig.setStep (121, 126);
    rig.setStep (77, 99); // a destination beyond the menu
    rig.setStep (94, 250);
    rig.main().Display_Program();
    rig.openPage();
    rig.forgetSent();

    // Each number is limited to its own control's top: step 200 to 127, destination 99 to 47,
    // trigger 250 to 5.
    EXPECT_EQ (rig.lane (0).getValue (0), 127);
    EXPECT_EQ (rig.lane (0).stepText (0), "OFF");
    EXPECT_EQ (rig.page().getControl (0).value, 47);
    EXPECT_EQ (rig.page().getControl (6).value, 5);
    // Opening and closing the large view and showing the program again all set the controls anew.
    // If one of them passed its limited value on as an edit, a message would go out and the stored
    // 200 would become 127.
    rig.click (rig.page().getEditButton (0));
    rig.click (rig.page().getOkButton());
    rig.main().Display_Program();
    EXPECT_TRUE (rig.nrpnsSent().empty());
    EXPECT_EQ (rig.hub().Program_Param_Get (120), 200) << "stored as loaded until edited";
}
