/*
 * Turns the computer keyboard into a one-octave note source with a few commands while this strip
 * has the keyboard focus, and passes its mouse events on to listeners. A click takes the focus;
 * Escape, a second click or a loss of focus ends that and releases the held notes. Each letter
 * remembers the note and channel it started, so its note-off matches even after the octave or
 * channel has changed. A key-up is not acted on at once: keyStateChanged starts a timer, and
 * confirmReleases ends the letters that are still up.
 */
#include "keyboard/KeyPlayClass.h"

#include "device/MidiCntrState.h"
#include "widgets/KorvaneLookAndFeel.h"
#include "widgets/HostWindowLink.h"

namespace korvane
{
    namespace
    {
        // The bottom letter row, one octave from C, in semitone order.
        constexpr char noteLetters[] = "ZSXDCVGBHNJM";
        constexpr int velocityStep = 5, highestVelocity = 125;
        // At this base the first eight letters, Z to B, give notes 120 to 127; the other four
        // would pass 127, and noteOn ignores them.
        constexpr int highestOctaveBase = 120;

        // Commands the hub understands (it ignores 621 and 622).
        constexpr int previousCommand = 621, nextCommand = 622, f9Command = 623, f7Command = 624, f8Command = 625,
                      digitCommand = 726;

        int letterIndex (int keyCode) noexcept
        {
            // Letters arrive in lower case on some platforms, upper case on others.
            if (keyCode >= 'a' && keyCode <= 'z')
                keyCode -= 'a' - 'A';
            for (int i = 0; noteLetters[i] != 0; ++i)
                if (keyCode == noteLetters[i])
                    return i;
            return -1;
        }

        int upper (int keyCode) noexcept
        {
            return keyCode >= 'a' && keyCode <= 'z' ? keyCode - ('a' - 'A') : keyCode;
        }
    } // namespace

    KeyPlayClass::KeyPlayClass (MidiCntrState& hubToUse, int stripId) : hub (hubToUse), id (stripId)
    {
        // -1 marks a letter that sounds nothing; 0 would not do, as it is a valid note.
        startedNote.fill (-1);
        // Not a focus target until clicked: a traverser looking for somewhere
        // to put the keys (a click elsewhere, the window being activated)
        // must never find this strip and take them from the host.
        setWantsKeyboardFocus (false);
        setMouseClickGrabsKeyboardFocus (false);
        setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
        setSize (10, 10);
        releaseCheck.onTimer = [this] { confirmReleases(); };
    }

    KeyPlayClass::~KeyPlayClass()
    {
        // The timer's callback uses this object, so it is stopped first. The note-offs then go
        // through the hub, which must therefore outlive the strip.
        releaseCheck.stopTimer();
        releaseAllNotes();
    }

    void KeyPlayClass::addListener (KeyPlayListener* listener)
    {
        const juce::ScopedLock sl (listenerLock);
        listeners.addIfNotAlreadyThere (listener);
    }

    void KeyPlayClass::removeListener (KeyPlayListener* listener)
    {
        const juce::ScopedLock sl (listenerLock);
        listeners.removeFirstMatchingValue (listener);
    }

    template <typename Call> void KeyPlayClass::callListeners (Call&& call)
    {
        // The calls run on a copy and outside the lock, so a listener may add or remove listeners
        // without disturbing the loop. One removed during the round is still called and has to
        // stay alive until it ends.
        juce::Array<KeyPlayListener*> copy;
        {
            const juce::ScopedLock sl (listenerLock);
            copy = listeners;
        }
        for (auto* listener : copy)
            call (*listener);
    }

    void KeyPlayClass::setColours (juce::Colour newBackground, juce::Colour newText)
    {
        background = newBackground;
        textColour = newText;
        repaint();
    }

    void KeyPlayClass::setFontHeight (float height)
    {
        fontHeight = juce::jmax (1.0f, height);
        repaint();
    }

    // Octaves count from 0 at note 0, so note 60 is "C5" and note 61 "C#5".
    juce::String KeyPlayClass::noteName (int note)
    {
        static const char* const names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
        note = juce::jlimit (0, 127, note);
        return juce::String (names[note % 12]) + juce::String (note / 12);
    }

    //==============================================================================
    void KeyPlayClass::noteOn (int letter)
    {
        // Auto-repeat: the letter is already sounding.
        if (startedNote[(size_t) letter] >= 0)
            return;

        const int note = octaveBase + letter;
        // A note beyond the MIDI range, or one already marked as sounding, is not started, and the
        // letter stays idle.
        if (note < 0 || note > 127 || marks[(size_t) note])
            return;

        // Read once, so that the note-on, the stored channel and the caption agree even if the
        // hub's channel changes meanwhile.
        const int channel = hub.midiChannel.load();
        marks[(size_t) note] = true;
        startedNote[(size_t) letter] = note;
        startedChannel[(size_t) letter] = channel;
        hub.Send_NoteOn_Message (channel, note, juce::jlimit (0, 127, velocity), true, false);
        showCaption ("Play Chn: " + juce::String (channel) + " Key: " + noteName (note) +
                     " Vel: " + juce::String (velocity));
    }

    void KeyPlayClass::noteOff (int letter)
    {
        const int note = startedNote[(size_t) letter];
        if (note < 0)
            return;

        // The entry is cleared here, so a second release of the same letter sends nothing. The
        // releasing paths can therefore overlap freely.
        startedNote[(size_t) letter] = -1;
        marks[(size_t) note] = false;
        hub.Send_NoteOff_Message (startedChannel[(size_t) letter], note, true, false);
    }

    void KeyPlayClass::releaseAllNotes()
    {
        for (int letter = 0; letter < numLetters; ++letter)
            noteOff (letter);
    }

    // Unlike releaseAllNotes, this sends a note-off for all 128 notes on the current channel,
    // whether or not this strip started them.
    void KeyPlayClass::allNotesOff()
    {
        startedNote.fill (-1);
        const int channel = hub.midiChannel.load();
        for (int note = 0; note < 128; ++note)
        {
            marks[(size_t) note] = false;
            hub.Send_NoteOff_Message (channel, note, true, false);
        }
        showCaption ("All Notes OFF");
    }

    void KeyPlayClass::confirmReleases()
    {
        // A letter still up after the pause was really let go; one that is
        // down again was only between two auto-repeats.
        for (int letter = 0; letter < numLetters; ++letter)
            if (startedNote[(size_t) letter] >= 0 &&
                !juce::KeyPress::isKeyCurrentlyDown (noteLetters[letter] + ('a' - 'A')))
                noteOff (letter);
    }

    void KeyPlayClass::showOctave()
    {
        // Counted as the note names count them: "Octave 3" is where Z plays C3.
        showCaption ("Octave " + juce::String (octaveBase / 12));
    }

    void KeyPlayClass::showCaption (const juce::String& text)
    {
        caption = text;
        // Starting the timer again restarts its interval, so a new caption gets its full time even
        // when it replaces another.
        startTimer (captionTimeMs);
        repaint();
    }

    void KeyPlayClass::timerCallback()
    {
        // The timer would repeat otherwise; a caption needs to be cleared only once.
        stopTimer();
        caption.clear();
        repaint();
    }

    void KeyPlayClass::handBackKeys()
    {
        // Giving the focus away leads to focusLost, which also releases the notes. The lines below
        // cover the case where the strip did not have the focus.
        if (hasKeyboardFocus (false))
            giveAwayKeyboardFocus();
        setWantsKeyboardFocus (false);
        repaint();
    }

    //==============================================================================
    bool KeyPlayClass::keyPressed (const juce::KeyPress& key)
    {
        const auto mods = key.getModifiers();
        if (mods.isCommandDown() || mods.isAltDown() || mods.isCtrlDown())
            return false; // the host's shortcuts

        const int code = key.getKeyCode();
        // Note letters are tested before the commands; the two sets share no letter.
        const int letter = letterIndex (code);
        if (letter >= 0)
        {
            noteOn (letter);
            return true;
        }

        if (code == juce::KeyPress::spaceKey)
        {
            allNotesOff();
            return true;
        }

        if (code == juce::KeyPress::escapeKey)
        {
            // Done explicitly because handBackKeys releases notes only by way of a focus loss.
            releaseAllNotes();
            handBackKeys();
            return true;
        }

        switch (upper (code))
        {
        case 'I':
            // Steps of 5 up to 125: 120 becomes 125, and 121 also becomes 125 through jmin. From
            // 122 on the value stays, but the caption is still shown.
            if (velocity <= highestVelocity - velocityStep + 1)
                velocity = juce::jmin (highestVelocity, velocity + velocityStep);
            showCaption ("Note Velocity: " + juce::String (velocity));
            return true;
        case 'U':
            // The lowest value that can step down is 5, which becomes 0.
            if (velocity > 4)
                velocity = juce::jmax (0, velocity - velocityStep);
            showCaption ("Note Velocity: " + juce::String (velocity));
            return true;
        case 'O':
            // Letters held now keep their old note, because noteOff uses the stored one; only new
            // presses follow the new base.
            if (octaveBase > 0)
                octaveBase -= 12;
            showOctave();
            return true;
        case 'P':
            // The last step up is from 108 to 120, where the condition then stops further ones.
            if (octaveBase <= highestOctaveBase - 6)
                octaveBase = juce::jmin (highestOctaveBase, octaveBase + 12);
            showOctave();
            return true;
        default:
            break;
        }

        int command = 0;
        if (code == juce::KeyPress::upKey || code == juce::KeyPress::leftKey)
            command = previousCommand;
        else if (code == juce::KeyPress::downKey || code == juce::KeyPress::rightKey)
            command = nextCommand;
        else if (code == juce::KeyPress::F7Key)
            command = f7Command;
        else if (code == juce::KeyPress::F8Key)
            command = f8Command;
        else if (code == juce::KeyPress::F9Key)
            command = f9Command;

        // 0 stands for no command, so none of the command numbers may be 0.
        if (command != 0)
        {
            hub.KeyPlayCommand (command, 0);
            return true;
        }

        if (code >= '0' && code <= '9')
        {
            // The library manager's strip takes digits without acting on them.
            if (id == drawerId)
                hub.KeyPlayCommand (digitCommand, code - '0');
            // True in both cases, so a digit typed while the strip has the focus does not travel
            // on to other key handlers.
            return true;
        }

        return false;
    }

    bool KeyPlayClass::keyStateChanged (bool)
    {
        // The callback does not say which key changed, so each sounding letter is asked for its
        // state. The table holds capitals; the offset of 32 turns them into lower-case codes.
        bool letterUp = false;
        for (int letter = 0; letter < numLetters; ++letter)
            if (startedNote[(size_t) letter] >= 0 &&
                !juce::KeyPress::isKeyCurrentlyDown (noteLetters[letter] + ('a' - 'A')))
                letterUp = true;

        // A running timer is left alone: restarting it at each auto-repeat could put the check off
        // for as long as another key is held.
        if (letterUp && !releaseCheck.isTimerRunning())
            releaseCheck.startTimer (releaseConfirmMs);
        return letterUp;
    }

    void KeyPlayClass::focusGained (FocusChangeType)
    {
        repaint();
    }

    void KeyPlayClass::focusLost (FocusChangeType)
    {
        // No key-up will come for what is held now.
        releaseCheck.stopTimer();
        // The notes end at once here, without the pause, since key states can no longer be
        // followed.
        releaseAllNotes();
        // Undoes what mouseDown set, so that only another click can bring the focus back.
        setWantsKeyboardFocus (false);
        repaint();
    }

    void KeyPlayClass::visibilityChanged()
    {
        // isShowing also takes the parents into account, so a strip that is visible inside a
        // hidden parent is released too.
        if (!isShowing())
            releaseAllNotes();
    }

    void KeyPlayClass::parentHierarchyChanged()
    {
        // Covers removal from the parent or the window, which need not change this strip's own
        // visibility.
        if (!isShowing())
            releaseAllNotes();
    }

    //==============================================================================
    void KeyPlayClass::mouseDown (const juce::MouseEvent& e)
    {
        // Remembered before the focus is taken below. Otherwise the release of the very first
        // click would count as the second one and hand the keys straight back.
        focusedAtPress = hasKeyboardFocus (false);
        if (!focusedAtPress)
        {
            // Must come before takeKeys, because a component that does not want the focus is not
            // given it.
            setWantsKeyboardFocus (true);
            HostWindowLink::takeKeys (*this);
            repaint();
        }
        // Adding the strip's own position gives parent coordinates. They also suit dragging, where
        // the parent moves and the strip's place inside it stays the same.
        const auto at = e.getPosition() + getPosition();
        callListeners ([at] (KeyPlayListener& l) { l.KPMouseDown (at.x, at.y); });
    }

    void KeyPlayClass::mouseDrag (const juce::MouseEvent& e)
    {
        const auto at = e.getPosition() + getPosition();
        callListeners ([at] (KeyPlayListener& l) { l.KPMouseDrag (at.x, at.y); });
    }

    void KeyPlayClass::mouseUp (const juce::MouseEvent& e)
    {
        // A second click (not a drag of the drawer) hands the keys back.
        if (focusedAtPress && e.mouseWasClicked())
        {
            releaseAllNotes();
            handBackKeys();
        }
        const auto at = e.getPosition() + getPosition();
        callListeners ([at] (KeyPlayListener& l) { l.KPMouseUp (at.x, at.y); });
    }

    //==============================================================================
    void KeyPlayClass::paint (juce::Graphics& g)
    {
        const auto area = getLocalBounds().toFloat();
        const bool focused = hasKeyboardFocus (false);
        g.setColour (background);
        g.fillRect (area);

        const float corner = area.getHeight() * 0.3f;
        if (focused)
        {
            // Lit like an armed key: the letters now play notes.
            g.setColour (juce::Colour (0xffe0a030).withAlpha (0.28f));
            g.fillRoundedRectangle (area, corner);
            g.setColour (juce::Colour (0xffe0a030));
            g.drawRoundedRectangle (area.reduced (0.5f), corner, juce::jmax (1.0f, area.getHeight() * 0.09f));
        }
        else
        {
            g.setColour (juce::Colours::white.withAlpha (0.18f));
            g.drawRoundedRectangle (area.reduced (0.5f), corner, 1.0f);
        }

        // A caption in progress takes precedence over the standing hint, which returns when
        // timerCallback clears it.
        juce::String text = caption;
        auto colour = textColour;
        if (text.isEmpty())
        {
            text = focused ? "Computer keys play notes (Esc: stop)" : "Click to play from the computer keys";
            colour = focused ? textColour : textColour.withAlpha (0.6f);
        }
        // The side margins follow the height, so text and corners keep their proportions at every
        // scale: a strip 12 pixels high has margins of 4.8.
        const auto box = area.reduced (area.getHeight() * 0.4f, 0.0f);
        g.setColour (colour);
        g.setFont (KorvaneLookAndFeel::fittedArial (text, fontHeight, box.getWidth()));
        g.drawText (text, box, juce::Justification::centredLeft, false);
    }
} // namespace korvane
