/*
 * Tests the envelope graph from its geometry up to mouse gestures. The first tests set values
 * directly and compare the polygon, the limits and the handle hit test; the later ones mostly use
 * GraphOnScreen, which drives the graph with a MouseDriver and records the action reported by each
 * change message. Those messages and the timer that ends a gesture arrive through the message
 * loop, so a test has to pump messages before it looks at the recorded actions. The last two tests
 * examine painted pixels.
 */
#include "EditorTestSupport.h"

#include "editor/Envelope.h"
#include "widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace korvane;
using namespace korvane::test;

namespace
{
    using Points = std::vector<juce::Point<float>>;

    void expectPolygon (const Envel& e, const Points& expected)
    {
        const auto& p = e.getPolygon();
        // A failed ASSERT leaves only this helper, keeping the loop below from reading past the
        // end; the calling test goes on.
        ASSERT_EQ (p.size(), expected.size());
        for (size_t i = 0; i < p.size(); ++i)
        {
            EXPECT_NEAR (p[i].x, expected[i].x, 0.01f) << "P" << i;
            EXPECT_NEAR (p[i].y, expected[i].y, 0.01f) << "P" << i;
        }
    }

    bool sameValues (Envel::Values a, Envel::Values b)
    {
        return a.attack == b.attack && a.decay == b.decay && a.sustain == b.sustain && a.release == b.release;
    }

    /** An envelope graph in a window, with the actions of its change messages in order. */
    struct GraphOnScreen
    {
        explicit GraphOnScreen (float scale = 1.0f)
        {
            graph.ScaleMe (scale);
            graph.setSize ((int) (226 * scale), (int) (82 * scale));
            // The action is read when the message arrives, not when it was sent, so changes merged
            // into one message leave a single entry with the latest action.
            counter.onChange = [this] { actions.push_back (graph.getAction()); };
            graph.addChangeListener (&counter);
            mouse = std::make_unique<MouseDriver> (graph);
        }

        ~GraphOnScreen()
        {
            // The counter is destroyed before the graph, as it is declared after it, so it has to
            // be unregistered here first.
            mouse.reset();
            graph.removeChangeListener (&counter);
        }

        // Polygon points are in pixels at the current scale: 1 is the attack peak, 2 and 3 are the
        // ends of the sustain segment, 4 is the release end.
        juce::Point<float> handle (int point) const { return graph.getPolygon()[(size_t) point]; }

        Envel graph{nullptr, 1};
        ChangeCounter counter;
        std::vector<int> actions;
        std::unique_ptr<MouseDriver> mouse;
    };

    // Reference units per step of a value: the full range of 127 spans 48 units, so 30 is about
    // 11.34.
    constexpr float u = 48.0f / 127.0f;
} // namespace

TEST (EnvelopeGraph, PolygonFollowsTheValuesAndTheScale)
{
    struct Case
    {
        const char* name;
        int a, d, s, r;
        float scale;
        Points points;
    };
    // With values a, d, s, r the points are (16, 70), (16 + a * u, 16), then d * u further right
    // at height 70 - s * u, a sustain of fixed length 100 * u, and r * u more back down to 70. For
    // 30 everywhere x is about 16, 27.3, 38.7, 76.5 and 87.8. The scale multiplies the finished
    // coordinates.
    const Case cases[] = {
        {"all zero", 0, 0, 0, 0, 1.0f, {{16, 70}, {16, 16}, {16, 70}, {16 + 100 * u, 70}, {16 + 100 * u, 70}}},
        {"sustain 127", 0, 0, 127, 0, 1.0f, {{16, 70}, {16, 16}, {16, 22}, {16 + 100 * u, 22}, {16 + 100 * u, 70}}},
        {"everything 127",
         127,
         127,
         127,
         127,
         1.0f,
         {{16, 70}, {64, 16}, {112, 22}, {112 + 100 * u, 22}, {160 + 100 * u, 70}}},
        {"at the start",
         30,
         30,
         30,
         30,
         1.0f,
         {{16, 70}, {16 + 30 * u, 16}, {16 + 60 * u, 70 - 30 * u}, {16 + 160 * u, 70 - 30 * u}, {16 + 190 * u, 70}}},
        {"half scale", 0, 0, 127, 0, 0.5f, {{8, 35}, {8, 8}, {8, 11}, {8 + 50 * u, 11}, {8 + 50 * u, 35}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Envel graph (nullptr, 0);
        graph.ScaleMe (c.scale);
        graph.SetValueS (c.a, c.d, c.s, c.r);
        expectPolygon (graph, c.points);
        // The peak is the highest point even at sustain 127, where the segment lies at 22 against
        // 16.
        EXPECT_EQ (graph.getPath().getBounds().getTopLeft().y, c.points[1].y);
    }
}

TEST (EnvelopeGraph, ValuesAreLimitedAndBadInputChangesNothing)
{
    Envel graph (nullptr, 2);
    EXPECT_EQ (graph.getId(), 2);
    EXPECT_TRUE (sameValues (graph.getValues(), {30, 30, 30, 30}));

    graph.SetValue (0, 200);
    graph.SetValue (1, -4);
    graph.SetValue (2, 127);
    graph.SetValue (3, 64);
    EXPECT_TRUE (sameValues (graph.getValues(), {127, 0, 127, 64}));

    // Only points 0 to 3 exist; other numbers are ignored, not moved to the nearest one.
    for (const int point : {-1, 4, 1000})
        graph.SetValue (point, 5);
    // Zero, negative and infinite scales leave the old scale of 1 in place.
    for (const float scale : {0.0f, -2.0f, std::numeric_limits<float>::infinity()})
        graph.ScaleMe (scale);
    EXPECT_TRUE (sameValues (graph.getValues(), {127, 0, 127, 64}));
    EXPECT_FLOAT_EQ (graph.getScale(), 1.0f);

    graph.SetValueS (300, -1, 50, 128);
    EXPECT_TRUE (sameValues (graph.getValues(), {127, 0, 50, 127}));

    graph.ScaleMe (0.5f);
    // Resets the scale as well as the values, so the 0.5 set just before is gone.
    graph.Initialize();
    EXPECT_TRUE (sameValues (graph.getValues(), {30, 30, 30, 30}));
    EXPECT_FLOAT_EQ (graph.getScale(), 1.0f);
}

// Handles within 7 units (strictly), tested attack, release, then sustain.
TEST (EnvelopeGraph, FindControlHitsTheHandlesInOrder)
{
    struct Case
    {
        const char* name;
        float scale;
        int a, d, s, r;
        float x, y; // reference units
        int handle;
    };
    const float releaseX = 16 + 100 * u; // all zero: P2..P4 on the base line
    // The tolerance is a box, not a circle: 6.9 off on both axes is about 9.8 away and still hits.
    // With all values zero the release end sits on the end of the sustain segment, and the test
    // order decides for release.
    const Case cases[] = {
        {"attack peak", 1.0f, 30, 30, 30, 30, 16 + 30 * u, 16, Envel::attackPeak},
        {"attack, 6.9 left", 1.0f, 30, 30, 30, 30, 16 + 30 * u - 6.9f, 22.9f, Envel::attackPeak},
        {"attack, 7 left", 1.0f, 30, 30, 30, 30, 16 + 30 * u - 7.0f, 16, Envel::noHandle},
        {"attack, 7 above", 1.0f, 30, 30, 30, 30, 16 + 30 * u, 9, Envel::noHandle},
        {"release end", 1.0f, 30, 30, 30, 30, 16 + 190 * u, 70, Envel::releaseEnd},
        {"sustain middle", 1.0f, 30, 30, 30, 30, 16 + 110 * u, 70 - 30 * u, Envel::sustainSegment},
        {"sustain, left tolerance", 1.0f, 30, 30, 30, 30, 16 + 60 * u - 6.5f, 70 - 30 * u + 6.5f,
         Envel::sustainSegment},
        {"under the sustain", 1.0f, 30, 30, 30, 30, 16 + 110 * u, 70 - 30 * u + 7.0f, Envel::noHandle},
        {"empty corner", 1.0f, 30, 30, 30, 30, 200, 20, Envel::noHandle},
        {"all zero: release before sustain", 1.0f, 0, 0, 0, 0, releaseX, 70, Envel::releaseEnd},
        {"all zero: sustain start", 1.0f, 0, 0, 0, 0, 20, 70, Envel::sustainSegment},
        {"all zero: attack over sustain", 1.0f, 0, 0, 0, 0, 16, 22, Envel::attackPeak},
        {"half scale attack", 0.5f, 30, 30, 30, 30, 16 + 30 * u, 16, Envel::attackPeak},
        {"half scale release", 0.5f, 30, 30, 30, 30, 16 + 190 * u, 70, Envel::releaseEnd},
        {"half scale sustain", 0.5f, 30, 30, 30, 30, 16 + 110 * u, 70 - 30 * u, Envel::sustainSegment},
        {"half scale, just over 7 units off", 0.5f, 30, 30, 30, 30, 16 + 190 * u + 7.05f, 70, Envel::noHandle},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Envel graph (nullptr, 0);
        graph.ScaleMe (c.scale);
        graph.SetValueS (c.a, c.d, c.s, c.r);
        // Cases are in reference units but hits are asked in pixels, so 7 units are 3.5 pixels at
        // half scale.
        EXPECT_EQ (graph.FindControl (c.x * c.scale, c.y * c.scale), c.handle);
    }
}

TEST (EnvelopeGraph, DraggingAHandleChangesItsValuesAndReports)
{
    struct Case
    {
        const char* name;
        float scale;
        int point;    // the handle's polygon point
        float dx, dy; // pixels
        Envel::Values expected;
    };
    // One value step takes 1.5 pixels whatever the scale, so 15 pixels make 10 steps and 30
    // becomes 40; at 1.2 a move of -6 gives 26. The 14 pixel case arrives in five moves of 2.8;
    // rounding each by itself would add 5 * 2 = 10, so 39 shows that the drag is measured as a
    // whole.
    const Case cases[] = {
        {"attack 15 right", 1.0f, 1, 15, 0, {40, 30, 30, 30}},
        {"attack 14 right (9.33 rounds to 9)", 1.0f, 1, 14, 0, {39, 30, 30, 30}},
        {"attack far left stops at 0", 1.0f, 1, -100, 0, {0, 30, 30, 30}},
        {"attack up and down: only x counts", 1.0f, 1, 0, -30, {30, 30, 30, 30}},
        {"release far right stops at 127", 1.0f, 4, 400, 0, {30, 30, 30, 127}},
        {"sustain: decay and sustain together", 1.0f, 2, 15, -15, {30, 40, 40, 30}},
        {"sustain down to 0", 1.0f, 2, 0, 100, {30, 30, 0, 30}},
        {"half scale release: pixels unscaled", 0.5f, 4, 15, 0, {30, 30, 30, 40}},
        {"1.2 scale sustain", 1.2f, 3, -6, -3, {30, 26, 32, 30}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        GraphOnScreen screen (c.scale);
        auto at = screen.handle (c.point);
        if (c.point == 3) // the sustain segment's end, just inside it
            at.x -= 2.0f;
        else if (c.point == 2)
            at.x += 2.0f;

        screen.mouse->press (at.x, at.y);
        pumpMessages (20);
        ASSERT_EQ (screen.actions, std::vector<int> ({Envel::handlePressed}));

        // In steps, as a hand drags.
        for (int step = 1; step <= 5; ++step)
            screen.mouse->drag (at.x + c.dx * (float) step / 5.0f, at.y + c.dy * (float) step / 5.0f);
        pumpMessages (20);
        EXPECT_TRUE (sameValues (screen.graph.getValues(), c.expected))
            << screen.graph.getValues().attack << " " << screen.graph.getValues().decay << " "
            << screen.graph.getValues().sustain << " " << screen.graph.getValues().release;

        // The vertical attack drag changes no value, so no drag message may come and the press
        // stays the last action.
        const bool moved = !sameValues (c.expected, {30, 30, 30, 30});
        EXPECT_EQ (screen.actions.back(), moved ? Envel::valuesDragged : Envel::handlePressed);

        // The end comes from a timer, never from the release itself.
        screen.mouse->release (at.x + c.dx, at.y + c.dy);
        // Read from the graph directly, before any messages are pumped, so the timer has had no
        // chance to fire.
        EXPECT_NE (screen.graph.getAction(), Envel::gestureEnded);
        pumpMessages (250);
        EXPECT_EQ (screen.actions.back(), Envel::gestureEnded);
        EXPECT_EQ (screen.graph.getHandle(), Envel::noHandle);
    }
}

TEST (EnvelopeGraph, PopupGesturesAskToEnlargeAndDoNotEdit)
{
    struct Case
    {
        const char* name;
        juce::ModifierKeys::Flags button;
        int modifiers;
        bool onHandle;
    };
    const Case cases[] = {
        {"right button on a handle", juce::ModifierKeys::rightButtonModifier, 0, true},
        {"right button elsewhere", juce::ModifierKeys::rightButtonModifier, 0, false},
        {"control-click on a handle", juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::ctrlModifier, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        GraphOnScreen screen;
        const auto at = c.onHandle ? screen.handle (1) : juce::Point<float> (200, 20);
        screen.mouse->press (at.x, at.y, c.button, c.modifiers);
        screen.mouse->drag (at.x + 30, at.y);
        screen.mouse->release (at.x + 30, at.y);
        pumpMessages (200);

        // The whole list is compared: no press, no drag and no end of gesture may be reported
        // beside the request.
        EXPECT_EQ (screen.actions, std::vector<int> ({Envel::enlargeRequested}));
        EXPECT_TRUE (sameValues (screen.graph.getValues(), {30, 30, 30, 30}));
    }
}

TEST (EnvelopeGraph, APressOffTheHandlesEditsNothing)
{
    GraphOnScreen screen;
    screen.mouse->press (200, 20);
    screen.mouse->drag (150, 40);
    pumpMessages (20);
    EXPECT_TRUE (screen.actions.empty());
    screen.mouse->release (150, 40);
    pumpMessages (200);
    // The end is reported even though no press was, so a listener cannot count on the two coming
    // in pairs.
    EXPECT_EQ (screen.actions, std::vector<int> ({Envel::gestureEnded}));
    EXPECT_TRUE (sameValues (screen.graph.getValues(), {30, 30, 30, 30}));
}

TEST (EnvelopeGraph, TheCursorIsACrosshairOverAHandle)
{
    GraphOnScreen screen;
    const juce::MouseCursor crosshair (juce::MouseCursor::CrosshairCursor), normal (juce::MouseCursor::NormalCursor);

    const auto peak = screen.handle (1);
    screen.mouse->move (peak.x + 3, peak.y + 3);
    EXPECT_TRUE (screen.graph.getMouseCursor() == crosshair);
    screen.mouse->move (200, 20);
    EXPECT_TRUE (screen.graph.getMouseCursor() == normal);
}

TEST (EnvelopeGraph, WhileRepaintingIsOffChangesWaitAndThenShow)
{
    Envel graph (nullptr, 0);
    graph.setSize (226, 82);
    const auto before = snapshot (graph);

    graph.setRepaintNow (false);
    graph.SetValue (0, 100);
    EXPECT_TRUE (graph.isRepaintPending());
    EXPECT_NEAR (graph.getPolygon()[1].x, 16 + 100 * u, 0.01f) << "the values stay current";

    graph.setRepaintNow (true);
    EXPECT_FALSE (graph.isRepaintPending());
    const auto after = snapshot (graph);
    // At x = 50 the first polygon reaches up only to about y = 58.7, so y = 30 is background. With
    // attack 100 the peak moves to x = 53.8 and the rising edge passes at about 21.4, which puts
    // the pixel inside the fill.
    EXPECT_NE (before.getPixelAt (50, 30), after.getPixelAt (50, 30)) << "the new attack shows";
}

TEST (EnvelopeGraph, PaintsTheFilledPolygonOverItsBackground)
{
    for (const float s : {0.37f, 1.0f, 1.2f})
    {
        SCOPED_TRACE (s);
        Envel graph (nullptr, 0);
        graph.ScaleMe (s);
        graph.setSize ((int) (226 * s), (int) (82 * s));
        graph.SetValueS (20, 40, 80, 40);
        // An opaque component promises JUCE to cover every pixel, as nothing behind it need be
        // painted.
        EXPECT_TRUE (graph.isOpaque());
        const auto image = snapshot (graph);

        // Inside the polygon (under the sustain segment): the brown fill,
        // a little lightened by the glass.
        const auto& p = graph.getPolygon();
        // Halfway along the sustain and halfway down to the base line: at scale 1 the pixel is
        // (57, 54).
        const auto inside = image.getPixelAt ((int) ((p[2].x + p[3].x) * 0.5f), (int) ((p[2].y + p[0].y) * 0.5f));
        EXPECT_NEAR (inside.getRed(), 0x5f, 24);
        EXPECT_NEAR (inside.getGreen(), 0x44, 24);
        EXPECT_LT (inside.getBlue(), 0x30);

        // Outside it, the dark graph area.
        const auto outside = image.getPixelAt ((int) (200 * s), (int) (20 * s));
        // The release ends at about x = 91.6 in reference units, so x = 200 is clear of the
        // polygon.
        EXPECT_LT (outside.getBrightness(), 0.2f);
        EXPECT_EQ (image.getPixelAt (0, 0), juce::Colour (0xff232323));
    }
}
