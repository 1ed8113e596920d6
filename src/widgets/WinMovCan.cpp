/*
 * Draws the title-bar buttons and turns mouse gestures into codes for the listeners. zoneAt maps
 * an x position to a button code, and hover, press and release all go through it, so the drawing
 * and the click agree on which button is meant. mouseDown records the zone, and mouseUp compares
 * it with the zone under the release before WIN_Action passes the code on. Message thread use
 * means the state needs no lock.
 */
#include "widgets/WinMovCan.h"

namespace korvane
{
    WinMovCan::WinMovCan (bool threeButtonFace) : threeButtons (threeButtonFace)
    {
        setMouseClickGrabsKeyboardFocus (false);
        setWantsKeyboardFocus (false);
        setSize (70, 22);
    }

    WinMovCan::~WinMovCan() = default;

    void WinMovCan::setThreeButtons (bool shouldHaveThree)
    {
        threeButtons = shouldHaveThree;
        pressed = false;
        pressedZone = hoverZone = noZone;
        repaint();
    }

    // With three buttons, x below 18 is close, 18 to 34 minimise and 35 upwards full screen. The
    // height and right edge are not checked here, so callers test contains first where that
    // matters.
    int WinMovCan::zoneAt (int x) const noexcept
    {
        if (!threeButtons || x < 18)
            return closeCode;

        return x <= 34 ? minimiseCode : fullScreenCode;
    }

    void WinMovCan::addListener (winToolListener* listener)
    {
        if (listener != nullptr)
            listeners.addIfNotAlreadyThere (listener);
    }

    void WinMovCan::removeListener (winToolListener* listener)
    {
        listeners.removeFirstMatchingValue (listener);
    }

    void WinMovCan::WIN_Action (int code)
    {
        juce::Component::BailOutChecker checker (this);

        // Walks backwards because a callback may remove listeners. If three are registered and the
        // one at index 2 removes two, i is clamped to 1 and the next pass reads index 0.
        for (int i = listeners.size(); --i >= 0;)
        {
            listeners.getUnchecked (i)->WIN_Action (this, code);

            if (checker.shouldBailOut())
                return;

            i = juce::jmin (i, listeners.size());
        }
    }

    void WinMovCan::setHoverZone (int zone)
    {
        if (hoverZone == zone)
            return;

        hoverZone = zone;
        repaint();
    }

    //==============================================================================
    void WinMovCan::paint (juce::Graphics& g)
    {
        resor->drawTitleButtons (g, getLocalBounds().toFloat(), threeButtons, hoverZone, getPressedZone(), isEnabled());
    }

    void WinMovCan::mouseMove (const juce::MouseEvent& e)
    {
        setHoverZone (zoneAt (e.getPosition().x));
    }

    void WinMovCan::mouseExit (const juce::MouseEvent&)
    {
        setHoverZone (noZone);
    }

    void WinMovCan::mouseDown (const juce::MouseEvent& e)
    {
        pressed = true;
        pressedZone = zoneAt (e.getPosition().x);
        repaint();
    }

    void WinMovCan::mouseUp (const juce::MouseEvent& e)
    {
        // Copied and cleared before any listener is told, since a callback may delete this
        // component.
        const auto zone = pressedZone;
        const auto position = e.getPosition();

        pressed = false;
        pressedZone = noZone;
        hoverZone = contains (position) ? zoneAt (position.x) : noZone;
        repaint();

        if (!threeButtons)
        {
            WIN_Action (closeCode); // the lone close button acts wherever the mouse is let go
            return;
        }

        if (contains (position) && zoneAt (position.x) == zone)
            WIN_Action (zone);
    }
} // namespace korvane
