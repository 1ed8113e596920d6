// The keyboard drawer in the real editor: keys struck with the mouse through
// the window's peer reach the synthesizer's port, the octave strip moves the
// keys' range, the drawer pulls up and snaps back, and nothing keeps sounding
// when the editor closes.

#include "KeyboardTestSupport.h"

#include "EditorTestSupport.h"
#include "widgets/WidgetTestSupport.h"

#include <cmath>

using namespace korvane;
using namespace korvane::test;

namespace
{
    /** Window height that shows the whole drawer at its home (within the limits). */
    int tallHeightFor (int width)
    {
        return juce::jmin (TonexaAudioProcessorEditor::maximumHeight, (int) std::ceil (width * 880.0 / 1216.0));
    }

    struct DrawerRig
    {
        explicit DrawerRig (int width = 1216) : rig (false, width, tallHeightFor (width))
        {
            takeChannelMessages (rig); // what the opening sent
        }

        KeyBrd& drawer() { return rig.main().getKeyboard(); }
        float scale() { return drawer().getScale(); }

        /** A point on key k, designY design units below the keys' top edge. */
        juce::Point<float> onKey (int k, float designY)
        {
            auto& key = drawer().getPad().getKey (k);
            const float x = (float) key.getX() + (float) key.getWidth() * 0.5f;
            return rig.pointIn (drawer().getPad(), x, std::round (designY * scale()));
        }

        Lines sent()
        {
            rig.settle();
            return describe (takeChannelMessages (rig));
        }

        EditorRig rig;
    };
} // namespace

TEST (KeyboardDrawer, AKeyPlaysOnTheHubsChannelWithTheVelocityItsPositionGivesAtEveryScale)
{
    struct Case
    {
        int sliderVelocity, key;
        float designY;
        int expected; // -1: no note
    };
    const Case cases[] = {
        {100, 0, 140.0f, 100},                    // a fixed velocity, wherever the key is struck
        {100, 1, 20.0f, 100},  {3, 2, 60.0f, 10}, // white key: (60 - 52) x 1.27
        {3, 2, 20.0f, 5},                         // under the black keys' fronts: the least
        {3, 4, 145.0f, 118},                      // near the front edge: nearly the most
        {3, 1, 90.0f, 114},                       // black key: 90 x 1.27
        {5, 3, 30.0f, 38},                        // 5 still means by position
        {6, 3, 30.0f, 6},
    };

    for (const int width : {452, 1216, 1459})
    {
        DrawerRig d (width);
        d.rig.hub().midiChannel = 5;
        const float pixel = 1.27f / d.scale(); // one pixel of travel in velocity steps
        for (const auto& c : cases)
        {
            SCOPED_TRACE ("width " + std::to_string (width) + ", key " + std::to_string (c.key) + " at " +
                          std::to_string (c.designY));
            d.drawer().getVelocitySlider().setValue (c.sliderVelocity);
            const auto at = d.onKey (c.key, c.designY);
            d.rig.mouse->press (at.x, at.y);
            const auto down = d.sent();
            d.rig.mouse->release (at.x, at.y);
            const auto up = d.sent();

            const int note = 24 + c.key;
            ASSERT_EQ (down.size(), 1u);
            int channel = 0, number = 0, velocity = 0;
            ASSERT_EQ (std::sscanf (down[0].c_str(), "on %d %d %d", &channel, &number, &velocity), 3) << down[0];
            EXPECT_EQ (channel, 5);
            EXPECT_EQ (number, note);
            EXPECT_NEAR (velocity, c.expected, c.sliderVelocity <= 5 ? pixel + 1.0f : 0.0f);
            EXPECT_EQ (up, Lines{"off 5 " + std::to_string (note)});
        }
    }
}

TEST (KeyboardDrawer, ADragReleasesTheOldKeyAndStrikesTheNewOneAndAReleaseEndsIt)
{
    DrawerRig d;
    const auto c = d.onKey (0, 130.0f), cSharp = d.onKey (1, 50.0f), d2 = d.onKey (2, 130.0f);
    d.rig.mouse->press (c.x, c.y);
    d.rig.mouse->drag (c.x + 2.0f, c.y); // same key: nothing new
    EXPECT_EQ (d.sent(), (Lines{"on 1 24 100"}));

    // Over the black key: the first event lets C go, the next strikes C#.
    d.rig.mouse->drag (cSharp.x, cSharp.y);
    EXPECT_EQ (d.sent(), (Lines{"off 1 24"}));
    d.rig.mouse->drag (cSharp.x, cSharp.y + 1.0f);
    EXPECT_EQ (d.sent(), (Lines{"on 1 25 100"}));
    d.rig.mouse->drag (d2.x, d2.y);
    d.rig.mouse->drag (d2.x, d2.y + 1.0f);
    EXPECT_EQ (d.sent(), (Lines{"off 1 25", "on 1 26 100"}));

    // Off the keys the held one ends; the release is then harmless.
    d.rig.mouse->drag (d2.x, d2.y - 300.0f);
    d.rig.mouse->release (d2.x, d2.y - 300.0f);
    EXPECT_EQ (d.sent(), (Lines{"off 1 26"}));
}

TEST (KeyboardDrawer, TheOctaveStripMovesTheKeysRangeAndNotesAbove127StaySilent)
{
    DrawerRig d;
    auto& strip = d.drawer().getOctaveStrip();
    EXPECT_EQ (strip.getStartNote(), 24); // the hub's keyOctave 2

    struct Case
    {
        float fraction; // of the strip's width
        int start;
    };
    for (const auto& c : {Case{0.99f, 72}, Case{0.01f, 0}, Case{0.5f, 48}, Case{0.2f, 12}, Case{0.75f, 72}})
    {
        SCOPED_TRACE (c.fraction);
        const auto at = d.rig.pointIn (strip, (float) strip.getWidth() * c.fraction, (float) strip.getHeight() * 0.7f);
        d.rig.mouse->click (at.x, at.y);
        EXPECT_EQ (strip.getStartNote(), c.start);
        EXPECT_EQ (d.rig.hub().keyOctave, c.start / 12);

        const auto low = d.onKey (0, 130.0f);
        d.rig.mouse->click (low.x, low.y);
        EXPECT_EQ (d.sent(), (Lines{"on 1 " + std::to_string (c.start) + " 100", "off 1 " + std::to_string (c.start)}));
    }

    // From 72 up: key 55 is note 127, the last that sounds; key 56 (128) and key 64 (136) do not.
    for (const auto& [key, expected] : {std::pair<int, Lines>{55, {"on 1 127 100", "off 1 127"}}, {56, {}}, {64, {}}})
    {
        const auto at = d.onKey (key, PianoKey::kindOf (key) == PianoKey::blackKey ? 60.0f : 130.0f);
        d.rig.mouse->click (at.x, at.y);
        EXPECT_EQ (d.sent(), expected) << "key " << key;
        EXPECT_FALSE (d.drawer().getPad().getKey (key).isPressed());
    }
}

TEST (KeyboardDrawer, TheDrawerPullsUpByItsTopStripAndSnapsBack)
{
    DrawerRig d;
    auto& drawer = d.drawer();
    ASSERT_EQ (drawer.getY(), 692);
    ChangeCounter changes;
    drawer.addChangeListener (&changes);

    struct Case
    {
        int releasedAt, restsAt;
    };
    for (const auto& c : {Case{650, 692}, Case{607, 692}, Case{600, 540}, Case{500, 540}, Case{455, 540},
                          Case{300, 300}, Case{-200, 23}, Case{2000, 692}})
    {
        SCOPED_TRACE (c.releasedAt);
        const int before = changes.count;
        const auto grip = d.rig.pointIn (drawer, 900.0f, 10.0f); // on the strip, clear of the caption
        d.rig.mouse->press (grip.x, grip.y);
        d.rig.mouse->drag (grip.x, grip.y + 5.0f);
        d.rig.mouse->drag (grip.x, (float) (c.releasedAt + 10));
        d.rig.mouse->release (grip.x, (float) (c.releasedAt + 10));
        EXPECT_EQ (drawer.getY(), c.restsAt);
        EXPECT_TRUE (pumpUntil ([&] { return changes.count == before + 1; }));
        // In front of the program page wherever it rests.
        EXPECT_EQ (d.rig.main().getComponentAt (d.rig.main().getLocalPoint (&drawer, juce::Point<int> (600, 100))),
                   &drawer.getPad().getOverlay());
        d.rig.settle();
    }

    // A press below the strip does not move it.
    const auto onKeys = d.rig.pointIn (drawer, 100.0f, 100.0f);
    d.rig.mouse->press (onKeys.x, onKeys.y);
    d.rig.mouse->drag (onKeys.x, onKeys.y - 200.0f);
    d.rig.mouse->release (onKeys.x, onKeys.y - 200.0f);
    EXPECT_EQ (drawer.getY(), 692);
    drawer.removeChangeListener (&changes);
}

TEST (KeyboardDrawer, TheTopStripStaysInTheWindowAtEveryAllowedSize)
{
    EditorRig rig;
    auto& drawer = rig.main().getKeyboard();
    struct Size
    {
        int width, height;
    };
    for (const auto& size : {Size{1459, 672}, Size{1216, 692}, Size{1148, 672}, Size{452, 150}, Size{1459, 150},
                             Size{452, 1036}, Size{1459, 1036}, Size{900, 500}})
    {
        SCOPED_TRACE (std::to_string (size.width) + " x " + std::to_string (size.height));
        rig.editor->setSize (size.width, size.height);
        const float s = (float) size.width / 1216.0f;
        const int strip = (int) std::ceil (20.0f * s);
        EXPECT_EQ (drawer.getY(), juce::jmin ((int) (692.0f * s), size.height - strip));
        EXPECT_LE (drawer.getY() + strip, size.height);
        EXPECT_GE (drawer.getY(), 23);
        EXPECT_EQ (drawer.getBounds().withY (0), juce::Rectangle<int> (0, 0, (int) (1216 * s), (int) (172 * s)));

        // Reachable means it can be pulled: up by a hand's width, and it stays there or snaps.
        const auto grip = rig.pointIn (drawer, (float) drawer.getWidth() * 0.75f, 10.0f * s);
        rig.mouse->press (grip.x, grip.y);
        rig.mouse->drag (grip.x, grip.y - 1.0f);
        rig.mouse->drag (grip.x, juce::jmax (30.0f, grip.y - 120.0f * s));
        const int pulledTo = drawer.getY();
        rig.mouse->release (grip.x, juce::jmax (30.0f, grip.y - 120.0f * s));
        EXPECT_LT (pulledTo, drawer.homeTop());
        rig.main().ResizePanels(); // home again for the next size
    }
}

TEST (KeyboardDrawer, ClosingTheEditorEndsHeldNotesAndCentresThePitchWheel)
{
    DrawerRig d;
    auto& drawer = d.drawer();
    const auto key = d.onKey (4, 130.0f);
    d.rig.mouse->press (key.x, key.y); // held while the host closes the window
    drawer.getPitchWheel().SetValue (100, true);
    drawer.getKeyPlay().keyPressed (juce::KeyPress ('v'));
    EXPECT_EQ (d.sent(), (Lines{"on 1 28 100", "bend 1 12800", "on 1 41 100"}));

    d.rig.closeEditor();
    d.rig.settle();
    const auto closing = describe (takeChannelMessages (d.rig));
    EXPECT_EQ (std::set<std::string> (closing.begin(), closing.end()),
               (std::set<std::string>{"off 1 28", "off 1 41", "bend 1 8192"}));
    EXPECT_EQ (closing.size(), 3u);
}

TEST (KeyboardDrawer, HidingTheDrawerEndsItsNotes)
{
    DrawerRig d;
    auto& drawer = d.drawer();
    drawer.getPad().getKey (0).NoteON (100);
    drawer.getKeyPlay().keyPressed (juce::KeyPress ('z'));
    EXPECT_EQ (d.sent(), (Lines{"on 1 24 100", "on 1 36 100"}));
    drawer.setVisible (false);
    EXPECT_EQ (d.sent(), (Lines{"off 1 24", "off 1 36"}));
}

TEST (KeyboardDrawer, OnlyAClickOnTheCaptionStripTakesTheComputerKeyboard)
{
    DrawerRig d;
    HostKeys host;
    ASSERT_TRUE (host.take()) << "the display gave the host's field no keyboard focus";
    auto& drawer = d.drawer();
    auto& strip = drawer.getKeyPlay();

    juce::Component* parts[] = {&drawer.getPad(), &drawer.getPitchWheel(), &drawer.getModWheel(),
                                &drawer.getVelocitySlider(), &drawer.getOctaveStrip()};
    for (auto* part : parts)
    {
        const auto at = d.rig.centreOf (*part);
        d.rig.mouse->click (at.x, at.y);
        pumpMessages (30);
        EXPECT_TRUE (host.held()) << "after a click on " << part->getWidth() << " x " << part->getHeight();
    }
    // The drawer's own strip and a knob of the page.
    const auto grip = d.rig.pointIn (drawer, 900.0f, 8.0f);
    d.rig.mouse->click (grip.x, grip.y);
    const auto knob = d.rig.centreOf (d.rig.control (15));
    d.rig.mouse->click (knob.x, knob.y);
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessages (30);
    EXPECT_TRUE (host.held());
    EXPECT_FALSE (strip.getWantsKeyboardFocus());

    const auto unfocused = snapshot (strip);
    const auto at = d.rig.centreOf (strip);
    d.rig.mouse->click (at.x, at.y);
    ASSERT_TRUE (pumpUntil ([&] { return strip.hasKeyboardFocus (false); })) << "the strip did not get the keys";
    EXPECT_FALSE (host.held());

    // Shown clearly: an amber frame that was not there before.
    const auto focused = snapshot (strip);
    const auto amber = [] (juce::Colour c) { return c.getRed() > 180 && c.getGreen() > 120 && c.getBlue() < 90; };
    EXPECT_FALSE (pixelBounds (focused, focused.getBounds(), amber).isEmpty());
    EXPECT_TRUE (pixelBounds (unfocused, unfocused.getBounds(), amber).isEmpty());

    // A knob click afterwards leaves the keys with the strip; Escape hands them back.
    d.rig.mouse->click (knob.x, knob.y);
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessages (30);
    EXPECT_TRUE (strip.hasKeyboardFocus (false));
    strip.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (strip.hasKeyboardFocus (false));
    EXPECT_FALSE (strip.getWantsKeyboardFocus());
}

TEST (KeyboardDrawer, OutOfRangeSettingsAreClampedOrSendNothing)
{
    DrawerRig d;
    auto& hub = d.rig.hub();
    auto& key = d.drawer().getPad().getKey (0);
    struct Case
    {
        const char* name;
        int channel, octave, velocity;
        Lines expected;
    };
    const Case cases[] = {
        {"velocity above 127", 1, 2, 300, {"on 1 24 127", "off 1 24"}},
        {"negative velocity: by position", 1, 2, -20, {"on 1 24 5", "off 1 24"}},
        {"channel 0", 0, 2, 100, {}},
        {"channel 17", 17, 2, 100, {}},
        {"octave 11: note 132", 1, 11, 100, {}},
        {"negative octave", 1, -1, 100, {}},
        {"highest channel", 16, 10, 100, {"on 16 120 100", "off 16 120"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        hub.midiChannel = c.channel;
        hub.keyOctave = c.octave;
        hub.keyVelocity = c.velocity;
        key.NoteON (20);
        key.NoteOFF();
        EXPECT_EQ (d.sent(), c.expected);
    }
    // A strike below the key gives no velocity by position.
    hub.midiChannel = 1;
    hub.keyOctave = 2;
    hub.keyVelocity = 0;
    EXPECT_EQ (key.GetVelocity ((int) std::ceil (153.0f * d.scale())), -1);
    key.NoteON ((int) std::ceil (153.0f * d.scale()));
    EXPECT_FALSE (key.isPressed());
    EXPECT_EQ (d.sent(), Lines{});
}
