/*
 * Lays out the keyboard drawer, draws its background and lets the user drag it by its top strip.
 * Presses come either from the drawer's own mouse events or, where the caption strip covers the
 * top strip, through the KPMouse callbacks; both paths share startMove, moveTo and Action_Piano.
 * ScaleMe stores the scale and the design rectangle, from which homeTop derives the resting place
 * that limits and snaps each move. Hiding or destroying the drawer ends its notes.
 */
#include "keyboard/KeyBrd.h"

#include "widgets/KorvaneLookAndFeel.h"

#include <cmath>

namespace korvane
{
    namespace
    {
        constexpr int windowLength = 65;
        constexpr float octaveStripScale = 0.7f;
        constexpr int wellX[] = {109, 169};
        constexpr int wellY = 43, wellDrawnWidth = 43, wellDrawnHeight = 116;

        // Truncates to whole pixels: 43 units at a scale of 0.75 are 32.25 and give 32.
        int scaled (int designUnits, float s) noexcept
        {
            return (int) ((float) designUnits * s);
        }
    } // namespace

    KeyBrd::KeyBrd (MidiCntrState& hub)
        : velocitySlider (hub), pad (hub), pitchWheel (hub, 0, 127, 64, true), modWheel (hub, 0, 127, 0, false),
          octaveStrip (hub, windowLength), keyPlay (hub, KeyPlayClass::drawerId)
    {
        // Opaque means that nothing behind the drawer is drawn first, so paint has to fill the
        // whole area.
        setOpaque (true);
        // Only the caption strip may take the keys, and only when clicked.
        setWantsKeyboardFocus (false);
        setMouseClickGrabsKeyboardFocus (false);

        pitchWheel.setPosition (110, 45, 31, 112);
        modWheel.setPosition (170, 45, 31, 112);
        // The background has an alpha of 0, so the drawer's strip stays visible behind the
        // caption.
        keyPlay.setColours (juce::Colour (0x000a0a0a), juce::Colours::white);
        keyPlay.addListener (this);

        for (juce::Component* c : std::initializer_list<juce::Component*>{&velocitySlider, &pad, &pitchWheel, &modWheel,
                                                                          &octaveStrip, &keyPlay})
            addAndMakeVisible (c);

        // There is no parent yet, so homeTop gives the plain design position here; a later ScaleMe
        // inside a parent takes the window's height into account.
        ScaleMe (1.0f, design.getX(), design.getY(), design.getWidth(), design.getHeight());
    }

    KeyBrd::~KeyBrd()
    {
        // The drawer stops listening before its notes are released and its members are destroyed.
        keyPlay.removeListener (this);
        releaseNotes (false);
    }

    int KeyBrd::homeTop() const noexcept
    {
        const int home = scaled (design.getY(), scale);
        const auto* parent = getParentComponent();
        if (parent == nullptr || parent->getHeight() <= 0)
            return home;
        // A short window would hide the top strip below its edge.
        const int lowestShowingStrip = parent->getHeight() - (int) std::ceil ((float) stripHeight * scale);
        // At scale 1 in a parent 600 pixels high, home is 692 but the strip shows only down to
        // 580, so the result is 580. highestTop wins over both and is in pixels, not scaled.
        return juce::jmax (highestTop, juce::jmin (home, lowestShowingStrip));
    }

    void KeyBrd::ScaleMe (float s, int x, int y, int w, int h)
    {
        // Written as a negated test so that NaN is refused too; the previous layout then stays as
        // it is.
        if (!(s > 0.0f) || !std::isfinite (s))
            return;

        // Both fields must be set before homeTop is called below, because it computes from them.
        // The y argument takes effect only that way.
        scale = s;
        design = {x, y, w, h};
        setBounds (scaled (x, s), homeTop(), scaled (w, s), scaled (h, s));

        velocitySlider.ScaleMe (s, 35, 38);
        pad.setBounds (scaled (232, s), scaled (20, s), scaled (PianoPad::designWidth, s),
                       scaled (PianoPad::designHeight, s));
        pad.ScaleMe (s);
        pitchWheel.ScaleMe (s);
        modWheel.ScaleMe (s);
        octaveStrip.ScaleMe (octaveStripScale * s, 55, 37, OctaveKeyClass::designWidth, 16);
        keyPlay.setBounds (scaled (400, s), scaled (4, s), scaled (200, s), scaled (12, s));
        keyPlay.setFontHeight (10.0f * s);

        toFront (false);
        repaint();
    }

    void KeyBrd::releaseNotes (bool centrePitchWheel)
    {
        pad.releaseAll();
        keyPlay.releaseAllNotes();
        if (centrePitchWheel)
            pitchWheel.SetValue (pitchWheel.restValue(), true);
    }

    //==============================================================================
    void KeyBrd::startMove (int y)
    {
        toFront (false);
        // A press below the strip leaves moving false, so the drag and the release that follow do
        // nothing.
        moving = inStrip (y);
        pressOffset = y;
    }

    void KeyBrd::moveTo (int y)
    {
        if (!moving)
            return;
        // y is relative to the drawer, which moves along with the pointer. Adding its distance
        // from the press point to the current top keeps the grabbed spot under the pointer: top
        // 692, pressed at 5, now at -95 gives 592.
        const int top = getY() + y - pressOffset;
        // The inner jmax keeps the upper limit from falling below the lower one, which jlimit
        // requires.
        setTopLeftPosition (getX(), juce::jlimit (highestTop, juce::jmax (highestTop, homeTop()), top));
    }

    void KeyBrd::Action_Piano()
    {
        const int home = homeTop();
        const int y = getY();
        // In a short window home can lie above the middle stop; the smaller value keeps the strip
        // reachable.
        const int middle = juce::jmin (home, scaled (middleStop, scale));

        // Within half its height of home it goes home; a little above that it
        // rests at the middle stop; higher up it stays where it was left.
        if ((float) y > (float) home - (float) designHeight * scale * 0.5f)
            setTopLeftPosition (getX(), home);
        else if ((float) y > (float) middleCatch * scale)
            setTopLeftPosition (getX(), middle);

        // The message is delivered asynchronously, so listeners run after the new position is set.
        sendChangeMessage();
    }

    void KeyBrd::mouseMove (const juce::MouseEvent& e)
    {
        setMouseCursor (inStrip (e.getPosition().y) ? juce::MouseCursor::UpDownResizeCursor
                                                    : juce::MouseCursor::NormalCursor);
    }

    void KeyBrd::mouseDown (const juce::MouseEvent& e)
    {
        startMove (e.getPosition().y);
    }

    void KeyBrd::mouseDrag (const juce::MouseEvent& e)
    {
        moveTo (e.getPosition().y);
    }

    void KeyBrd::mouseUp (const juce::MouseEvent&)
    {
        if (moving)
        {
            moving = false;
            Action_Piano();
        }
    }

    // The caption strip reports positions in this drawer's coordinates, so y can be used as in
    // mouseDown.
    void KeyBrd::KPMouseDown (int x, int y)
    {
        juce::ignoreUnused (x);
        startMove (y);
    }

    void KeyBrd::KPMouseDrag (int x, int y)
    {
        juce::ignoreUnused (x);
        moveTo (y);
    }

    void KeyBrd::KPMouseUp (int x, int y)
    {
        juce::ignoreUnused (x, y);
        if (moving)
        {
            moving = false;
            Action_Piano();
        }
    }

    void KeyBrd::visibilityChanged()
    {
        // The pitch wheel is left where it stands; only notes are ended.
        if (!isVisible())
            releaseNotes (false);
    }

    //==============================================================================
    void KeyBrd::paint (juce::Graphics& g)
    {
        const float s = scale;
        g.fillAll (juce::Colour (0xff111214));
        art->drawDrawerStrip (g, {0.0f, 0.0f, (float) designWidth * s, (float) stripHeight * s});

        for (const int x : wellX)
            art->drawWheelWell (
                g, {(float) x * s, (float) wellY * s, (float) wellDrawnWidth * s, (float) wellDrawnHeight * s});

        // Names under the wells, in the panel's legend grey.
        g.setColour (juce::Colour (0xff9a9ca2));
        // The captions fill what is left under the wells: from 43 + 116 = 159 down to 172, 13
        // units high.
        const float labelY = (float) (wellY + wellDrawnHeight) * s;
        const float labelHeight = (float) (designHeight - wellY - wellDrawnHeight) * s;
        for (const auto& [x, name] : {std::pair<int, const char*>{wellX[0], "PITCH"}, {wellX[1], "MOD"}})
        {
            g.setFont (KorvaneLookAndFeel::fittedArial (name, 9.0f * s, (float) wellDrawnWidth * s, true));
            g.drawText (name, juce::Rectangle<float> ((float) x * s, labelY, (float) wellDrawnWidth * s, labelHeight),
                        juce::Justification::centred, false);
        }
    }
} // namespace korvane
