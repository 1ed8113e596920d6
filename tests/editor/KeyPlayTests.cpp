// The computer keyboard as a note keyboard: real key events through the X
// server (XTEST) into the editor's caption strip, and the strip's key table
// with KeyPress objects where the X path adds nothing.

#include "KeyboardTestSupport.h"

#include "support/HubTestSupport.h"
#include "widgets/WidgetTestSupport.h"

using namespace korvane;
using namespace korvane::test;

namespace
{
    /** Counts the key presses that reach a component (auto-repeats included). */
    struct PressCounter final : juce::KeyListener
    {
        bool keyPressed (const juce::KeyPress&, juce::Component*) override
        {
            ++count;
            return false; // the strip still handles the key
        }
        int count = 0;
    };

    /** The editor with the caption strip holding the keys of its own display. */
    struct TypingRig
    {
        TypingRig() : rig (false, 1216, 880)
        {
            if (auto* peer = rig.editor->getPeer())
                keys.setTargetWindow ((unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle());
            takeChannelMessages (rig);
            strip().addKeyListener (&presses);
        }

        ~TypingRig() { strip().removeKeyListener (&presses); }

        KeyPlayClass& strip() { return rig.main().getKeyboard().getKeyPlay(); }

        /** Clicks the strip, as the user does to play from the computer keyboard. */
        bool takeKeys()
        {
            const auto at = rig.centreOf (strip());
            rig.mouse->click (at.x, at.y);
            return pumpUntil ([this] { return strip().hasKeyboardFocus (false); });
        }

        /** Waits until count channel messages have reached the port; all of them. */
        Lines waitForMessages (size_t count, int limitMs = 3000)
        {
            pumpUntil (
                [&]
                {
                    for (auto& m : takeChannelMessages (rig))
                        got.push_back (m);
                    return got.size() >= count;
                },
                limitMs);
            auto lines = describe (got);
            got.clear();
            return lines;
        }

        EditorRig rig;
        FakeKeys keys;
        PressCounter presses;
        std::vector<juce::MidiMessage> got;
    };
} // namespace

TEST (KeyPlay, TheLetterRowPlaysOneOctaveFromC3)
{
    TypingRig t;
    ASSERT_TRUE (t.keys.ok()) << "no XTEST on the test's display";
    ASSERT_TRUE (t.takeKeys()) << "the caption strip did not get the keyboard focus";

    const char letters[] = "zsxdcvgbhnjm";
    for (int i = 0; i < 12; ++i)
    {
        SCOPED_TRACE (std::string (1, letters[i]));
        t.keys.tap ((unsigned long) letters[i]);
        const auto note = std::to_string (36 + i);
        EXPECT_EQ (t.waitForMessages (2), (Lines{"on 1 " + note + " 100", "off 1 " + note}));
    }
    EXPECT_EQ (t.strip().getCaption(), "Play Chn: 1 Key: B3 Vel: 100");
    // The caption goes after its 750 ms.
    EXPECT_TRUE (pumpUntil ([&] { return t.strip().getCaption().isEmpty(); }));
}

TEST (KeyPlay, TheCaptionCountsOctavesAsTheNoteNamesDoAndNoKeyGoesAbove127)
{
    TypingRig t;
    ASSERT_TRUE (t.keys.ok()) << "no XTEST on the test's display";
    ASSERT_TRUE (t.takeKeys()) << "the caption strip did not get the keyboard focus";

    const auto waitForCaption = [&t] (const juce::String& text)
    { return pumpUntil ([&] { return t.strip().getCaption() == text; }); };

    t.keys.tap ('z');
    EXPECT_EQ (t.waitForMessages (2), (Lines{"on 1 36 100", "off 1 36"}));
    EXPECT_TRUE (waitForCaption ("Play Chn: 1 Key: C3 Vel: 100"));
    t.keys.tap ('p');
    EXPECT_TRUE (waitForCaption ("Octave 4"));
    t.keys.tap ('z');
    EXPECT_EQ (t.waitForMessages (2), (Lines{"on 1 48 100", "off 1 48"}));
    EXPECT_TRUE (waitForCaption ("Play Chn: 1 Key: C4 Vel: 100"));

    // At the top Z plays C10 and B the last note, G10; the keys above it send nothing.
    for (int i = 0; i < 7; ++i)
        t.keys.tap ('p');
    EXPECT_TRUE (waitForCaption ("Octave 10"));
    t.keys.tap ('z');
    EXPECT_EQ (t.waitForMessages (2), (Lines{"on 1 120 100", "off 1 120"}));
    EXPECT_TRUE (waitForCaption ("Play Chn: 1 Key: C10 Vel: 100"));
    t.keys.tap ('b');
    EXPECT_EQ (t.waitForMessages (2), (Lines{"on 1 127 100", "off 1 127"}));
    for (const char c : {'h', 'n', 'j', 'm'})
    {
        SCOPED_TRACE (std::string (1, c));
        const int before = t.presses.count;
        t.keys.tap ((unsigned long) c);
        ASSERT_TRUE (pumpUntil ([&] { return t.presses.count > before; }));
        EXPECT_EQ (t.waitForMessages (1, 300), Lines{});
    }

    for (int i = 0; i < 12; ++i)
        t.keys.tap ('o');
    EXPECT_TRUE (waitForCaption ("Octave 0"));
    t.keys.tap ('z');
    EXPECT_EQ (t.waitForMessages (2), (Lines{"on 1 0 100", "off 1 0"}));
}

TEST (KeyPlay, AHeldKeyPlaysOneNoteThroughAutoRepeatAndItsStrayKeyUps)
{
    TypingRig t;
    ASSERT_TRUE (t.keys.ok()) << "no XTEST on the test's display";
    ASSERT_TRUE (t.takeKeys()) << "the caption strip did not get the keyboard focus";
    t.keys.setAutoRepeat (60, 15);

    t.keys.press ('z');
    ASSERT_TRUE (pumpUntil ([&] { return t.presses.count >= 8; })) << "the server did not repeat the held key";
    // A key-up and key-down in the middle of the repeats, as the platform may report them.
    for (int i = 0; i < 3; ++i)
    {
        const int before = t.presses.count;
        t.keys.upAndDownAgain ('z');
        ASSERT_TRUE (pumpUntil ([&] { return t.presses.count > before && !t.strip().releaseCheckPending(); }));
    }
    EXPECT_EQ (t.waitForMessages (1), (Lines{"on 1 36 100"}));
    EXPECT_TRUE (t.strip().isMarked (36));

    t.keys.release ('z');
    EXPECT_EQ (t.waitForMessages (1), (Lines{"off 1 36"}));
    EXPECT_TRUE (pumpUntil ([&] { return !t.strip().releaseCheckPending(); }));
    EXPECT_EQ (t.waitForMessages (1, 200), Lines{});
}

TEST (KeyPlay, AKeyReleasesTheNoteItStartedWhateverHappenedMeanwhile)
{
    TypingRig t;
    ASSERT_TRUE (t.keys.ok()) << "no XTEST on the test's display";
    ASSERT_TRUE (t.takeKeys()) << "the caption strip did not get the keyboard focus";

    // The octave changes while Z is held: Z still ends note 36.
    t.keys.press ('z');
    EXPECT_EQ (t.waitForMessages (1), (Lines{"on 1 36 100"}));
    t.keys.tap ('p');
    ASSERT_TRUE (pumpUntil ([&] { return t.strip().getOctaveBase() == 48; }));
    t.rig.hub().midiChannel = 4; // so does the channel
    t.keys.release ('z');
    EXPECT_EQ (t.waitForMessages (1), (Lines{"off 1 36"}));

    // Other letters come and go while V is held; V sounds until V is let go.
    t.keys.press ('v');
    EXPECT_EQ (t.waitForMessages (1), (Lines{"on 4 53 100"}));
    t.keys.tap ('z');
    EXPECT_EQ (t.waitForMessages (2), (Lines{"on 4 48 100", "off 4 48"}));
    t.keys.tap ('x');
    EXPECT_EQ (t.waitForMessages (2), (Lines{"on 4 50 100", "off 4 50"}));
    EXPECT_TRUE (pumpUntil ([&] { return !t.strip().releaseCheckPending(); }));
    EXPECT_TRUE (t.strip().isMarked (53));
    t.keys.release ('v');
    EXPECT_EQ (t.waitForMessages (1), (Lines{"off 4 53"}));
}

TEST (KeyPlay, LosingTheKeyboardFocusEndsTheHeldNotes)
{
    TypingRig t;
    ASSERT_TRUE (t.keys.ok()) << "no XTEST on the test's display";
    ASSERT_TRUE (t.takeKeys()) << "the caption strip did not get the keyboard focus";

    t.keys.press ('c');
    t.keys.press ('g');
    EXPECT_EQ (t.waitForMessages (2), (Lines{"on 1 40 100", "on 1 42 100"}));

    // Another window takes the keys while both are down: no key-up will come.
    HostKeys host;
    ASSERT_TRUE (host.take());
    const auto ended = t.waitForMessages (2);
    EXPECT_EQ (std::set<std::string> (ended.begin(), ended.end()), (std::set<std::string>{"off 1 40", "off 1 42"}));
    EXPECT_FALSE (t.strip().getWantsKeyboardFocus()); // back only by a new click
}

TEST (KeyPlay, OctaveVelocityAllOffAndCommandKeys)
{
    VirtualMidiBackend backend;
    backend.addInput ("Synth In");
    auto& out = backend.addOutput ("Synth Out");
    MidiCntrState hub (backend);
    hub.chooseMidiOutPort (1);
    CountingListener editor; // the hub queues update codes only while someone listens
    hub.addListener (&editor);
    KeyPlayClass drawerStrip (hub, KeyPlayClass::drawerId), libraryStrip (hub, KeyPlayClass::libraryId);
    const auto press = [] (KeyPlayClass& s, const juce::KeyPress& key) { return s.keyPressed (key); };
    const auto notesSent = [&out]
    {
        int ons = 0, offs = 0;
        for (const auto& m : out.takeSent())
        {
            const juce::MidiMessage message (m.bytes.data(), (int) m.bytes.size());
            ons += message.isNoteOn() ? 1 : 0;
            offs += message.isNoteOff() ? 1 : 0;
        }
        return std::pair<int, int> (ons, offs);
    };

    // P seven times: base 120, "Octave 10"; the notes above 127 then play nothing.
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE (press (drawerStrip, juce::KeyPress ('p')));
    EXPECT_EQ (drawerStrip.getOctaveBase(), 120);
    EXPECT_EQ (drawerStrip.getCaption(), "Octave 10");
    press (drawerStrip, juce::KeyPress ('P'));
    EXPECT_EQ (drawerStrip.getOctaveBase(), 120);
    for (const char c : {'h', 'n', 'j', 'm'})
        EXPECT_TRUE (press (drawerStrip, juce::KeyPress (c)));
    EXPECT_EQ (notesSent(), (std::pair<int, int> (0, 0)));
    press (drawerStrip, juce::KeyPress ('g')); // 127, the last that sounds
    EXPECT_EQ (notesSent(), (std::pair<int, int> (1, 0)));
    for (int i = 0; i < 12; ++i)
        press (drawerStrip, juce::KeyPress ('o'));
    EXPECT_EQ (drawerStrip.getOctaveBase(), 0);
    EXPECT_EQ (drawerStrip.getCaption(), "Octave 0");

    // Velocity: U twenty times reaches 0 and stays; I climbs to 125 and stays.
    for (int i = 0; i < 20; ++i)
        press (drawerStrip, juce::KeyPress ('u'));
    EXPECT_EQ (drawerStrip.getVelocity(), 0);
    EXPECT_EQ (drawerStrip.getCaption(), "Note Velocity: 0");
    for (int i = 0; i < 30; ++i)
        press (drawerStrip, juce::KeyPress ('i'));
    EXPECT_EQ (drawerStrip.getVelocity(), 125);

    // Space: exactly 128 note-offs, and the marks are gone.
    EXPECT_TRUE (press (drawerStrip, juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_EQ (notesSent(), (std::pair<int, int> (0, 128)));
    EXPECT_EQ (drawerStrip.getCaption(), "All Notes OFF");
    EXPECT_FALSE (drawerStrip.isMarked (127));

    // Commands: the hub turns 623..625 and 726 + digit into update codes.
    struct Case
    {
        juce::KeyPress key;
        std::vector<uint32_t> drawerCodes, libraryCodes;
    };
    const Case cases[] = {
        {juce::KeyPress ('3'), {UpdateCode::keyPlay + 729}, {}},
        {juce::KeyPress (juce::KeyPress::F7Key), {UpdateCode::keyPlay + 624}, {UpdateCode::keyPlay + 624}},
        {juce::KeyPress (juce::KeyPress::F8Key), {UpdateCode::keyPlay + 625}, {UpdateCode::keyPlay + 625}},
        {juce::KeyPress (juce::KeyPress::F9Key), {UpdateCode::keyPlay + 623}, {UpdateCode::keyPlay + 623}},
        {juce::KeyPress (juce::KeyPress::upKey), {}, {}}, // 621 and 622: consumed, ignored by the hub
        {juce::KeyPress (juce::KeyPress::rightKey), {}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key.getTextDescription().toStdString());
        std::vector<uint32_t> codes;
        EXPECT_TRUE (press (drawerStrip, c.key));
        hub.takeUpdates (codes);
        EXPECT_EQ (codes, c.drawerCodes);
        codes.clear();
        EXPECT_TRUE (press (libraryStrip, c.key));
        hub.takeUpdates (codes);
        EXPECT_EQ (codes, c.libraryCodes);
    }

    // Everything else goes on to the host, and so do keys with command modifiers.
    for (const auto& key : {juce::KeyPress ('q'), juce::KeyPress (juce::KeyPress::returnKey),
                            juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0),
                            juce::KeyPress ('s', juce::ModifierKeys::commandModifier, 0)})
        EXPECT_FALSE (press (drawerStrip, key)) << key.getTextDescription();
    EXPECT_EQ (notesSent(), (std::pair<int, int> (0, 0)));
    hub.removeListener (&editor);
}

TEST (KeyPlay, NoteNamesCountOctavesFromZero)
{
    struct Case
    {
        int note;
        const char* name;
    };
    for (const auto& c : {Case{36, "C3"}, Case{60, "C5"}, Case{0, "C0"}, Case{61, "C#5"}, Case{127, "G10"},
                          Case{200, "G10"}, Case{-4, "C0"}})
        EXPECT_EQ (KeyPlayClass::noteName (c.note), c.name) << c.note;
}
