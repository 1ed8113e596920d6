// The pitch and modulation wheels of the keyboard drawer: what a drag, the
// mouse wheel and a release send, and values from the synthesizer moving them
// without an echo.

#include "KeyboardTestSupport.h"

#include "device/UpdateCodes.h"

using namespace korvane;
using namespace korvane::test;

namespace
{
    struct WheelRig
    {
        WheelRig() : rig (false, 1216, 880) { takeChannelMessages (rig); }

        KeyBrd& drawer() { return rig.main().getKeyboard(); }

        Lines sent()
        {
            rig.settle();
            return describe (takeChannelMessages (rig));
        }

        /** Drags the wheel up by the given steps (pixels), one event each. */
        void dragUp (WheelCnt& wheel, const std::vector<int>& steps)
        {
            const auto at = rig.centreOf (wheel);
            rig.mouse->press (at.x, at.y);
            for (const int dy : steps)
                rig.mouse->drag (at.x, at.y - (float) dy);
            lastDrag = {at.x, at.y - (float) (steps.empty() ? 0 : steps.back())};
        }

        void letGo() { rig.mouse->release (lastDrag.x, lastDrag.y); }

        EditorRig rig;
        juce::Point<float> lastDrag;
    };
} // namespace

TEST (Wheels, ThePitchWheelBendsUpToItsTopAndSpringsBackToTheCentreOnRelease)
{
    WheelRig w;
    auto& wheel = w.drawer().getPitchWheel();
    EXPECT_EQ (wheel.getValue(), 64);

    w.dragUp (wheel, {10, 30, 60, 63, 70, 100});
    EXPECT_EQ (w.sent(), (Lines{"bend 1 9472", "bend 1 12032", "bend 1 15872", "bend 1 16256"}));
    EXPECT_EQ (wheel.getValue(), 127);
    EXPECT_EQ (wheel.getFrame(), 34);

    w.letGo();
    EXPECT_EQ (w.sent(), (Lines{"bend 1 8192"}));
    EXPECT_EQ (wheel.getValue(), 64);

    // Down past the bottom stops at 0.
    w.rig.hub().midiChannel = 9;
    w.dragUp (wheel, {-30, -64, -200});
    w.letGo();
    EXPECT_EQ (w.sent(), (Lines{"bend 9 4352", "bend 9 0", "bend 9 8192"}));
}

TEST (Wheels, TheModulationWheelStaysWhereItIsLeftAndFollowsTheMouseWheel)
{
    WheelRig w;
    auto& wheel = w.drawer().getModWheel();
    EXPECT_EQ (wheel.getValue(), 0);

    w.dragUp (wheel, {30});
    w.letGo();
    EXPECT_EQ (w.sent(), (Lines{"cc 1 1 30"}));
    EXPECT_EQ (wheel.getValue(), 30);

    const auto at = w.rig.centreOf (wheel);
    w.rig.mouse->wheel (at.x, at.y, 1);
    w.rig.mouse->wheel (at.x, at.y, -1);
    w.rig.mouse->wheel (at.x, at.y, -1);
    EXPECT_EQ (w.sent(), (Lines{"cc 1 1 31", "cc 1 1 30", "cc 1 1 29"}));

    // The pitch wheel turns by notches too (the spring is the hand's release).
    auto& pitch = w.drawer().getPitchWheel();
    const auto p = w.rig.centreOf (pitch);
    w.rig.mouse->wheel (p.x, p.y, 1);
    EXPECT_EQ (w.sent(), (Lines{"bend 1 8320"}));
}

TEST (Wheels, ValuesFromTheSynthesizerMoveTheWheelsWithoutSendingAnything)
{
    WheelRig w;
    auto& pitch = w.drawer().getPitchWheel();
    auto& mod = w.drawer().getModWheel();
    auto* synth = w.rig.backend.inputPort (0);
    ASSERT_NE (synth, nullptr);

    synth->inject (juce::MidiMessage::pitchWheel (1, 12800)); // 100 in the wheel's steps
    synth->inject (juce::MidiMessage::controllerEvent (1, 1, 100));
    synth->inject (juce::MidiMessage::controllerEvent (1, 7, 20)); // not the modulation wheel's
    ASSERT_TRUE (pumpUntil ([&] { return pitch.getValue() == 100 && mod.getValue() == 100; }));
    EXPECT_EQ (mod.getFrame(), 26); // int (34 / 127 * 100)
    EXPECT_EQ (w.sent(), Lines{});

    // Update codes straight into the main component (any channel), extremes included.
    struct Case
    {
        uint32_t code;
        int pitch, mod;
    };
    for (const auto& c : {Case{UpdateCode::pitchBend + 0x3fff, 127, 100}, Case{UpdateCode::pitchBend + 0, 0, 100},
                          Case{UpdateCode::controller + UpdateCode::channelField (3) + 128 + 127, 0, 127},
                          Case{UpdateCode::controller + 2 * 128 + 5, 0, 127}})
    {
        w.rig.main().Update_From_State (c.code);
        EXPECT_EQ (pitch.getValue(), c.pitch);
        EXPECT_EQ (mod.getValue(), c.mod);
    }
    EXPECT_EQ (w.sent(), Lines{});
}

TEST (Wheels, ValuesOutsideTheRangeAreClamped)
{
    WheelRig w;
    auto& pitch = w.drawer().getPitchWheel();
    auto& mod = w.drawer().getModWheel();
    pitch.SetValue (500, true);
    mod.SetValue (200, true);
    pitch.SetValue (-7, true);
    mod.SetValue (-1, true);
    mod.SetValue (0, true); // no change: nothing sent
    EXPECT_EQ (w.sent(), (Lines{"bend 1 16256", "cc 1 1 127", "bend 1 0", "cc 1 1 0"}));
    EXPECT_EQ (pitch.getFrame(), 0);
}
