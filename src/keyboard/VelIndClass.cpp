/*
 * Shows a velocity of 0..127 as a bar and a number and lets a vertical drag change it. The press
 * decides whether the drag counts, each drag event turns the pointer height into a value, and
 * setValue clamps it, stores it in the hub and asks for a repaint. Painting and hit tests both
 * work from design sizes times scale.
 */
#include "keyboard/VelIndClass.h"

#include "device/MidiCntrState.h"
#include "widgets/KorvaneLookAndFeel.h"

#include <cmath>

namespace korvane
{
    namespace
    {
        constexpr float dragZoneWidth = 40.0f;
        constexpr float barTop = 16.0f, barWidth = 15.0f, barHeight = 103.0f;
    } // namespace

    VelIndClass::VelIndClass (MidiCntrState& hubToUse)
        : hub (hubToUse), value (juce::jlimit (0, 127, hubToUse.keyVelocity))
    {
        setWantsKeyboardFocus (false);
        setMouseClickGrabsKeyboardFocus (false);
        setSize (designWidth, designHeight);
    }

    VelIndClass::~VelIndClass() = default;

    void VelIndClass::setValue (int v)
    {
        v = juce::jlimit (0, 127, v);
        // A drag beyond either end keeps giving the same clamped value; stopping here spares the
        // hub write and the repaint.
        if (v == value)
            return;
        value = v;
        hub.keyVelocity = v;
        repaint();
    }

    void VelIndClass::ScaleMe (float s, int x, int y)
    {
        // The negated test also refuses NaN. mouseDrag divides by scale, so it must stay above 0.
        if (!(s > 0.0f) || !std::isfinite (s))
            return;
        scale = s;
        setBounds ((int) ((float) x * s), (int) ((float) y * s), (int) ((float) designWidth * s),
                   (int) ((float) designHeight * s));
        repaint();
    }

    void VelIndClass::paint (juce::Graphics& g)
    {
        const float s = scale;
        g.setColour (juce::Colours::white);
        g.setFont (KorvaneLookAndFeel::fittedArial ("Note Velocity", 10.0f * s, (float) getWidth()));
        g.drawText ("Note Velocity", juce::Rectangle<float> (0.0f, 0.0f, (float) getWidth(), 12.0f * s),
                    juce::Justification::centredLeft, false);

        // The number sits in a small LCD window beside the bar.
        const juce::Rectangle<float> box (26.0f * s, 16.0f * s, 25.0f * s, 13.0f * s);
        resor->drawLcd (g, box.expanded (2.0f * s, 1.0f * s));
        const juce::String number (value);
        g.setColour (juce::Colour (0xff76bdd2));
        g.setFont (KorvaneLookAndFeel::fittedArial (number, 11.0f * s, box.getWidth()));
        g.drawText (number, box, juce::Justification::centred, false);

        const juce::Rectangle<float> bar (0.0f, barTop * s, barWidth * s, barHeight * s);
        const float corner = 3.0f * s;
        g.setColour (juce::Colour (0x66374c53));
        g.fillRoundedRectangle (bar, corner);
        g.setColour (juce::Colour (0xff101010));
        // The dark part lies above the level: at 127 it has no height, at 0 it fills the bar.
        g.fillRoundedRectangle (bar.withHeight (bar.getHeight() * (float) (127 - value) / 127.0f), corner);
        // The level line, so the setting reads at a glance.
        g.setColour (juce::Colour (0xff76bdd2));
        const float levelY = bar.getY() + bar.getHeight() * (float) (127 - value) / 127.0f;
        // At value 0 the level is the bar's bottom edge, so jmin lifts the line to keep it inside.
        g.fillRect (bar.getX() + 1.5f * s, juce::jmin (levelY, bar.getBottom() - 1.5f * s), bar.getWidth() - 3.0f * s,
                    juce::jmax (1.0f, 1.5f * s));
        g.setColour (juce::Colour (0xff4d5051));
        g.drawRoundedRectangle (bar, corner, 1.6f * s);
    }

    // Decided once per press, so a drag may leave the zone sideways and still count.
    void VelIndClass::mouseDown (const juce::MouseEvent& e)
    {
        dragging = e.position.x < dragZoneWidth * scale;
    }

    // At scale 2 a pointer at y = 54 gives 127 - 27 = 100; setValue clamps what lies beyond the
    // ends.
    void VelIndClass::mouseDrag (const juce::MouseEvent& e)
    {
        // One step per design pixel, so the bar's travel matches it at every scale.
        if (dragging)
            setValue (127 - (int) std::floor (e.position.y / scale));
    }

    void VelIndClass::mouseUp (const juce::MouseEvent&)
    {
        dragging = false;
    }
} // namespace korvane
