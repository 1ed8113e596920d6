/*
 * Draws a captioned button and reports presses and the mouse coming and going to its listeners.
 * The mouse handlers and press() all go through notify, which works from a copy of the listener
 * list so that listeners may add or remove themselves, or delete the button, during a call. The
 * down flag changes only the picture; the click itself is reported as soon as the button goes
 * down.
 */
#include "widgets/LibBut.h"

namespace korvane
{
    LibBut::LibBut (const juce::String& captionToUse, int idToUse, float fontHeightToUse, const juce::String& hintToUse)
        : caption (captionToUse), hint (hintToUse), id (idToUse), fontHeight (fontHeightToUse)
    {
        setMouseClickGrabsKeyboardFocus (false);
        setWantsKeyboardFocus (false);
        // mouseEnter and mouseExit do not repaint, so the hover look in paint depends on this.
        setRepaintsOnMouseActivity (true);
        setSize (60, 40);
    }

    LibBut::~LibBut() = default;

    void LibBut::setPosition (int x, int y, int w, int h)
    {
        setBounds (x, y, w, h);
        repaint();
    }

    void LibBut::setCaption (const juce::String& newCaption)
    {
        caption = newCaption;
        repaint();
    }

    void LibBut::addListener (LibButListener* listener)
    {
        if (listener == nullptr)
            return;

        const juce::ScopedLock sl (listenerLock);
        // Adding the same listener twice still gives it one call per event.
        listeners.addIfNotAlreadyThere (listener);
    }

    void LibBut::removeListener (LibButListener* listener)
    {
        const juce::ScopedLock sl (listenerLock);
        listeners.removeFirstMatchingValue (listener);
    }

    void LibBut::notify (Event event)
    {
        // The lock is never held across a call: a listener may delete this
        // button, and with it the lock.
        juce::Array<LibButListener*> toCall;
        {
            const juce::ScopedLock sl (listenerLock);
            toCall = listeners;
        }

        // Watches for the button's deletion without keeping it alive; after that no member, not
        // even the lock, may be touched.
        juce::Component::BailOutChecker checker (this);
        // Copied so that every listener in this round gets the same id, even if one calls setId.
        const auto buttonId = id;

        for (int i = toCall.size(); --i >= 0;)
        {
            auto* listener = toCall.getUnchecked (i);
            {
                // An earlier listener may have removed this one.
                const juce::ScopedLock sl (listenerLock);
                if (!listeners.contains (listener))
                    continue;
            }

            switch (event)
            {
            case Event::clicked:
                listener->LibBut_Clicked (this, buttonId);
                break;
            case Event::enter:
                listener->LibBut_Enter (this, buttonId);
                break;
            case Event::exit:
                listener->LibBut_Exit (this, buttonId);
                break;
            }

            // Must come before the next pass, which locks listenerLock and reads listeners again.
            if (checker.shouldBailOut())
                return;
        }
    }

    //==============================================================================
    void LibBut::paint (juce::Graphics& g)
    {
        const auto bounds = getLocalBounds().toFloat();
        const auto pieceHeight = juce::jmin ((float) bodyHeight, bounds.getHeight());
        const auto row = bounds.withSizeKeepingCentre (bounds.getWidth(), pieceHeight);
        // At the default 60 x 40 the row is 24 high starting at y 8, the cap spans x 55 to 60 and
        // the body 0 to 55. A row narrower than the cap becomes all cap, leaving the body empty.
        const auto cap = row.withLeft (juce::jmax (row.getX(), row.getRight() - (float) capWidth));
        const auto body = row.withRight (cap.getX());
        const bool hover = isMouseOver();

        resor->drawButton (g, row, StsResor::ButtonFace::plain, down, hover);

        // The right cap: a darker end piece that closes the body's edge.
        g.setColour (juce::Colour (0xff17181b).withAlpha (0.6f));
        g.fillRoundedRectangle (cap.reduced (0.0f, 1.0f), 2.0f);

        if (caption.isNotEmpty())
        {
            g.setFont (KorvaneLookAndFeel::arial (fontHeight));
            g.setColour (juce::Colour (0xfff7f7f7));
            // The caption drops one pixel while pressed, and is centred in the body alone, not
            // under the cap.
            g.drawText (caption, body.translated (0.0f, down ? 1.0f : 0.0f), juce::Justification::centred, false);
        }
    }

    void LibBut::mouseDown (const juce::MouseEvent&)
    {
        down = true;
        repaint();
        // Kept last: a listener may delete this button, so nothing here may use it afterwards.
        notify (Event::clicked);
    }

    void LibBut::mouseUp (const juce::MouseEvent&)
    {
        down = false;
        repaint();
    }

    void LibBut::mouseEnter (const juce::MouseEvent&)
    {
        notify (Event::enter);
    }

    void LibBut::mouseExit (const juce::MouseEvent&)
    {
        notify (Event::exit);
    }
} // namespace korvane
