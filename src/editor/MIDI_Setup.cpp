/*
 * Shows the MIDI ports, THRU switches, clock and transfer pacing as a scaled, scrollable sheet.
 * refresh copies the hub's state into members, Surface paints from those and turns presses into
 * menus, and a choice goes out through report as a command and value in a synchronous change
 * message. The sheet applies no port or pacing choice itself: its listeners act on the message.
 * resized picks a wide or a one-column layout, and the globals panel, while open, takes the place
 * of the advice text.
 */
#include "editor/MIDI_Setup.h"

#include "data/PrintableText.h"
#include "device/MidiCntrState.h"
#include "editor/Global_Container.h"
#include "files/SettingsLayout.h"
#include "widgets/KorvaneLookAndFeel.h"
#include "widgets/ParDesMenus.h"

namespace korvane
{
    namespace
    {
        namespace Slot = SettingsLayout::Slot;

        const juce::Colour captionColour (0xfff3f3f3);
        // The sheet is not drawn smaller than this: below it the layout changes to one column, or
        // the rest is reached by scrolling.
        constexpr float smallestLayoutScale = 0.75f;
        // A vertical scroll bar may take this much of the width.
        constexpr int scrollRoom = 10;

        struct PortBox
        {
            int command;
            const char* caption;
            // captionY is a text baseline and boxY a top edge, so a caption at 74 stands 6 pixels
            // above its box at 80. Both are design values, to which boxShift is added wherever
            // they are used.
            int captionY, boxY;
        };
        constexpr PortBox portBoxes[] = {{MIDI_Setup::midiInCommand, "MIDI In Port", 74, 80},
                                         {MIDI_Setup::midiOutCommand, "MIDI Out Port", 124, 130},
                                         {MIDI_Setup::kbcCommand, "MIDI In Controller Port (Optional)", 174, 180}};
        constexpr int boxWidth = 290, boxHeight = 24;
        constexpr int transferBoxWidth = 110;
        constexpr int transferCommands[] = {MIDI_Setup::transferPauseCommand, MIDI_Setup::transferRateCommand};

        // Gives null for a command that has no port box, such as the transfer commands; callers
        // must test for it.
        const PortBox* portBoxFor (int command)
        {
            for (const auto& box : portBoxes)
                if (box.command == command)
                    return &box;
            return nullptr;
        }

        /** How entry index of a device list is shown: its name, and when
            devices before it have the same name, " #2", " #3" ... so that the
            menu's rows and the box tell such devices apart. */
        juce::String shownName (const juce::StringArray& names, int index)
        {
            // Counts the entry itself and its equals before it: in {"NONE", "A", "B", "A"} index 1
            // shows as "A" and index 3 as "A #2". The names are compared as the device list gives
            // them, and made printable only for showing.
            int same = 1;
            for (int i = 0; i < index; ++i)
                if (names[i] == names[index])
                    ++same;
            const auto name = printableName (names[index]);
            return same > 1 ? name + " #" + juce::String (same) : name;
        }
    } // namespace

    const juce::String MIDI_Setup::adviceText (
        "Korvane global settings should be set manually as follows:\n\nMIDI Channel = All channels\nMIDI sysex "
        "send/receive = ON\nMIDI Controller Send = ON\nMIDI Controller Receive = ON\nParameter send = NRPN\nParameter "
        "Receive = ALL\nMIDI Out select = OUT\n");

    //==============================================================================
    /** The design-sized drawing surface: panels, captions, port boxes and
        their lamps; a press on a box opens its menu. */
    class MIDI_Setup::Surface final : public juce::Component
    {
    public:
        // Created in MIDI_Setup's initialiser list, when the owner may not be fully built: only
        // the reference may be kept here, and the owner's members not read before painting.
        explicit Surface (MIDI_Setup& o) : owner (o) { setSize (designWidth, designHeight); }

        void paint (juce::Graphics& g) override
        {
            const auto panel = [&g] (juce::Rectangle<float> area)
            {
                g.setColour (juce::Colour (0xf215222a));
                g.fillRoundedRectangle (area, 8.0f);
                g.setColour (juce::Colour (0xdd457089));
                g.drawRoundedRectangle (area, 8.0f, 2.0f);
            };
            // The second panel is the background of the advice text, so it is left out while the
            // globals panel has hidden that label.
            if (owner.narrow)
            {
                panel ({10.0f, 4.0f, 410.0f, 458.0f});
                if (owner.adviceLabel.isVisible())
                    panel ({10.0f, 466.0f, 410.0f, 166.0f});
            }
            else
            {
                panel ({40.0f, 20.0f, 749.0f, 250.0f});
                if (owner.adviceLabel.isVisible())
                    panel ({40.0f, 310.0f, 749.0f, 160.0f});
            }

            g.setFont (KorvaneLookAndFeel::arial (14.0f));
            for (const auto& box : portBoxes)
            {
                g.setColour (captionColour);
                const int left = owner.boxLeft(), shift = owner.boxShift();
                g.drawSingleLineText (box.caption, left, box.captionY + shift);

                const juce::Rectangle<int> area (left, box.boxY + shift, boxWidth, boxHeight);
                g.setColour (juce::Colour (0xff282626));
                g.fillRect (area);
                g.setColour (juce::Colour (0xffa0a0a0));
                g.drawRect (area, 1);

                g.setColour (juce::Colours::white);
                // The text runs from 6 to 260 within the 290 pixel box, which keeps it clear of
                // the lamp at 270. A long name is squeezed to 80 percent of its width at most,
                // then shortened.
                g.drawFittedText (owner.boxText (box.command), area.reduced (6, 0).withTrimmedRight (24),
                                  juce::Justification::centredLeft, 1, 0.8f);

                const juce::Rectangle<float> lamp ((float) (left + 270), (float) area.getY() + 8.0f, 10.0f, 8.0f);
                g.setColour (owner.isPortOpen (box.command) ? juce::Colour (0xffe8231c) : juce::Colour (0xff4a2222));
                g.fillEllipse (lamp);
            }

            // The MIDI OUT port's pacing for system-exclusive data.
            const auto pauseBox = owner.transferBox (transferPauseCommand);
            g.setColour (captionColour);
            g.drawSingleLineText ("Transfer", owner.boxLeft(), pauseBox.getY() + 17);
            for (auto command : transferCommands)
            {
                const auto area = owner.transferBox (command);
                g.setColour (juce::Colour (0xff282626));
                g.fillRect (area);
                g.setColour (juce::Colour (0xffa0a0a0));
                g.drawRect (area, 1);
                // Grey while MIDI OUT is closed, when PopTransfer opens no menu either.
                g.setColour (owner.outOpen ? juce::Colours::white : juce::Colour (0xff8a8a8a));
                g.drawFittedText (owner.transferText (command), area.reduced (6, 0), juce::Justification::centredLeft,
                                  1, 0.8f);
            }
        }

        void mouseDown (const juce::MouseEvent& e) override
        {
            // The boxes' inner areas, as the design gives them.
            const auto p = e.getPosition();
            // One pixel is taken off each side, so a press on the drawn border does not count.
            for (auto command : transferCommands)
                if (owner.transferBox (command).reduced (1).contains (p))
                    owner.PopTransfer (command);

            const int left = owner.boxLeft(), shift = owner.boxShift();
            // The port boxes share one left edge and width, so a single test of x serves them all
            // and the loop below needs only y. For a box at 80 with no shift, presses from 81 to
            // 103 count.
            if (p.x < left + 1 || p.x > left + boxWidth - 1)
                return;
            for (const auto& box : portBoxes)
                if (p.y >= box.boxY + shift + 1 && p.y <= box.boxY + shift + 23)
                    owner.PopPorts (box.command);
        }

    private:
        MIDI_Setup& owner;
    };

    //==============================================================================
    MIDI_Setup::MIDI_Setup (MidiCntrState& h) : hub (h), surface (std::make_unique<Surface> (*this))
    {
        setWantsKeyboardFocus (false);
        viewport.setScrollBarsShown (true, true, false, false);
        // The viewport owns this plain holder, while the surface inside it belongs to the
        // unique_ptr. The holder is needed because the surface is scaled by a transform: resized
        // gives the holder the scaled size, and the viewport scrolls by that.
        viewport.setViewedComponent (new juce::Component(), true);
        viewport.getViewedComponent()->addAndMakeVisible (*surface);
        addAndMakeVisible (viewport);

        statusLabel.InitializeMe ("Arial", "------", 13.0f, captionColour, juce::Font::bold,
                                  juce::Justification::centredLeft);
        // Inside the panel's rounded corner rather than on its edge.

        surface->addAndMakeVisible (statusLabel);

        // The positions given here are provisional, since layOutSurface sets them again for the
        // layout in use; the size, caption and listener are set only here.
        const auto placeCheck = [this] (Check_But& box, const char* caption, int x, int y)
        {
            box.InitializeMe (caption, x, y, 300, 18, 13.0f, captionColour, false);
            box.setSize (300, 18);
            box.addChangeListener (this);
            surface->addAndMakeVisible (box);
        };
        placeCheck (thruInHost, "THRU: MIDI In Port -> Host", 390, 84);
        placeCheck (thruHostOut, "THRU: Host -> MIDI Out Port", 390, 108);
        placeCheck (thruMonitor, "THRU: Host -> Host Tonexa Monitoring", 390, 132);
        placeCheck (thruKbcHost, "THRU: MIDI Kbd Cntr Port -> Host", 390, 156);
        placeCheck (clockBox, "Clock ON/OFF", 60, 220);

        for (auto* button : {&globalsButton, &scanButton, &okButton})
        {
            button->addListener (this);
            surface->addAndMakeVisible (*button);
        }

        latency.addChangeListener (this);
        surface->addAndMakeVisible (latency);

        adviceLabel.setText (adviceText, juce::dontSendNotification);
        adviceLabel.setFont (KorvaneLookAndFeel::arial (13.0f));
        adviceLabel.setColour (juce::Label::textColourId, juce::Colour (0xffdddddd));
        adviceLabel.setColour (juce::Label::backgroundColourId, juce::Colour (0xff3353b4));
        adviceLabel.setJustificationType (juce::Justification::topLeft);
        adviceLabel.setEditable (false);
        surface->addAndMakeVisible (adviceLabel);
        // resized lays the surface out only when the layout changes between wide and narrow, so
        // the first layout has to be made here. The three buttons get their bounds from it too.
        layOutSurface();
    }

    MIDI_Setup::~MIDI_Setup()
    {
        // The panel goes first, while the surface it sits on and the label that hide_Globals shows
        // again still exist.
        hide_Globals();
        for (auto* box : {&clockBox, &thruHostOut, &thruInHost, &thruMonitor, &thruKbcHost})
            box->removeChangeListener (this);
        for (auto* button : {&globalsButton, &scanButton, &okButton})
            button->removeListener (this);
        latency.removeChangeListener (this);
    }

    //==============================================================================
    void MIDI_Setup::SetPortNames (const juce::StringArray& inputs, const juce::StringArray& outputs)
    {
        // "NONE" takes index 0, so a port number is its device's place counted from 1: inputs
        // {"A", "B"} become {"NONE", "A", "B"}, and 2 means "B".
        inputNames = juce::StringArray ("NONE");
        inputNames.addArray (inputs);
        outputNames = juce::StringArray ("NONE");
        outputNames.addArray (outputs);
    }

    // Copies everything the sheet shows from the hub, so it must be called after the hub's ports,
    // pacing or switches change; painting reads only the copies, apart from the saved port names.
    // hub.midiOut has to exist, whereas midiIn and midiKbc may be null and then count as closed.
    void MIDI_Setup::refresh()
    {
        auto& backend = hub.midiOut->backend;
        SetPortNames (backend.getInputNames(), backend.getOutputNames());
        // A setting that holds no number reads as 0, which is "NONE".
        selectedIn = hub.settings[Slot::midiInPort].getIntValue();
        selectedKbc = hub.settings[Slot::kbcInPort].getIntValue();
        selectedOut = hub.settings[Slot::midiOutPort].getIntValue();
        inOpen = hub.midiIn != nullptr && hub.midiIn->isActive();
        kbcOpen = hub.midiKbc != nullptr && hub.midiKbc->isActive();
        outOpen = hub.midiOut->isActive();
        const auto pacing = hub.currentPacing();
        pauseMs = pacing.pauseMs;
        bytesPerSecond = pacing.bytesPerSecond;

        clockBox.SetValue (hub.clockOn);
        thruHostOut.SetValue (hub.thruHostToOut);
        thruMonitor.SetValue (hub.thruHostMonitor);
        thruInHost.SetValue (hub.thruInToHost);
        thruKbcHost.SetValue (hub.thruKbcToHost);
        surface->repaint();
    }

    juce::String MIDI_Setup::boxText (int forCommand) const
    {
        const bool isOutput = forCommand == midiOutCommand;
        const auto& names = isOutput ? outputNames : inputNames;
        // Here and in the name slot below, a command that is neither of the two inputs is taken as
        // MIDI OUT.
        const int selected = forCommand == midiInCommand ? selectedIn : forCommand == kbcCommand ? selectedKbc : selectedOut;
        const int nameSlot = forCommand == midiInCommand ? Slot::midiInPortName
                             : forCommand == kbcCommand  ? Slot::kbcInPortName
                                                         : Slot::midiOutPortName;

        // The number decides first: at 0 the box shows "NONE", whatever name is still saved.
        if (selected <= 0)
            return "NONE";

        // The saved name tells which device was chosen; a list that has
        // changed since must not put another device's name in its place.
        const auto saved = hub.settings[nameSlot];
        // A saved "0" counts as no name, just like an empty entry; the number alone then picks the
        // device.
        const bool savedNameKnown = saved.isNotEmpty() && saved != "0";
        // Say number 2 was saved with the name "B". In {"NONE", "A", "B"} both agree and "B" is
        // shown; in {"NONE", "B"} the number is past the end, but the name is still found; in
        // {"NONE", "A"} the result is "B (missing)".
        if (selected < names.size() && (!savedNameKnown || names[selected] == saved))
            return shownName (names, selected);
        if (savedNameKnown && names.contains (saved))
            return printableName (saved);
        // A number beyond the list with no name behind it chose nothing.
        return savedNameKnown ? printableName (saved) + " (missing)" : juce::String ("NONE");
    }

    bool MIDI_Setup::isPortOpen (int forCommand) const noexcept
    {
        return forCommand == midiInCommand ? inOpen : forCommand == kbcCommand ? kbcOpen : outOpen;
    }

    // Gives the box in this component's own pixels, with the surface's scale and scroll position
    // worked in, so that a menu opens at the box as seen. An unknown command gives an empty area.
    juce::Rectangle<int> MIDI_Setup::boxArea (int forCommand) const
    {
        const auto* box = portBoxFor (forCommand);
        if (box == nullptr)
            return {};
        return getLocalArea (surface.get(),
                             juce::Rectangle<int> (boxLeft(), box->boxY + boxShift(), boxWidth, boxHeight));
    }

    juce::Rectangle<int> MIDI_Setup::transferBox (int forCommand) const
    {
        // Below the clock switch in the design; above the buttons in one column.
        const int y = narrow ? 404 : 242;
        // The pause box starts 70 pixels right of the port boxes' left edge, which leaves room for
        // the word "Transfer"; the rate box starts at 188, after the pause box's 110 and a gap of
        // 8.
        const int x = boxLeft() + 70 + (forCommand == transferRateCommand ? transferBoxWidth + 8 : 0);
        return {x, y, transferBoxWidth, boxHeight};
    }

    juce::Rectangle<int> MIDI_Setup::transferArea (int forCommand) const
    {
        return getLocalArea (surface.get(), transferBox (forCommand));
    }

    juce::String MIDI_Setup::transferText (int forCommand) const
    {
        if (forCommand == transferPauseCommand)
            return "Pause " + juce::String (pauseMs) + " ms";
        return juce::String (bytesPerSecond) + " bytes/s";
    }

    // Milliseconds, in the order of the menu's rows. The array is built on the first call and
    // lives until the program ends, so the reference stays valid.
    const juce::Array<int>& MIDI_Setup::pauseChoices()
    {
        static const juce::Array<int> choices{0, 10, 20, 50, 100, 200, 300, 500};
        return choices;
    }

    // Bytes per second, fastest first. PopTransfer marks the one equal to
    // PortPacing::dinBytesPerSecond.
    const juce::Array<int>& MIDI_Setup::rateChoices()
    {
        static const juce::Array<int> choices{3125, 2500, 2000, 1500, 1000, 500, 250};
        return choices;
    }

    void MIDI_Setup::PopTransfer (int forCommand)
    {
        // The pacing belongs to the MIDI OUT port's device: without one there is nothing to set.
        if (!outOpen)
            return;

        const bool pause = forCommand == transferPauseCommand;
        const auto& choices = pause ? pauseChoices() : rateChoices();
        // A current value that is not among the choices is no error: no row is ticked then.
        const int current = pause ? pauseMs : bytesPerSecond;
        juce::PopupMenu menu;
        menu.setLookAndFeel (&ParDesMenus::setLAF());
        for (int i = 0; i < choices.size(); ++i)
            menu.addItem (i + 1,
                          pause ? "Pause " + juce::String (choices[i]) + " ms"
                                : juce::String (choices[i]) + " bytes/s" +
                                      (choices[i] == PortPacing::dinBytesPerSecond ? " (DIN)" : ""),
                          true, choices[i] == current);

        // The menu answers later, when the sheet may have been deleted or hidden: the SafePointer
        // turns null in the first case, and isShowing covers the second. The choices are captured
        // as a copy.
        juce::Component::SafePointer<MIDI_Setup> self (this);
        menu.showMenuAsync (
            juce::PopupMenu::Options().withTargetScreenArea (localAreaToGlobal (transferArea (forCommand))),
            [self, forCommand, choices] (int chosen)
            {
                // Item ids start at 1 because 0 means the menu was dismissed. In the pause menu id
                // 3 is choices[2], so 20 ms is reported.
                if (self != nullptr && self->isShowing() && chosen > 0)
                    self->report (forCommand, choices[chosen - 1]);
            });
    }

    //==============================================================================
    void MIDI_Setup::ShowMe (int width, int height)
    {
        // Sized before it is made visible, so that resized has chosen the layout by the time the
        // sheet appears.
        setSize (width, height);
        setVisible (true);
    }

    void MIDI_Setup::resized()
    {
        viewport.setBounds (getLocalBounds());
        const bool wasNarrow = narrow;
        // The wide layout is kept only while its width fits at the smallest scale. Right at this
        // limit, widthScale below is 0.75 plus 10 / designWidth, so just above the minimum; the 20
        // covers scrollRoom and a little more.
        narrow = (float) getWidth() < (float) designWidth * smallestLayoutScale + 20.0f;
        if (narrow != wasNarrow)
            layOutSurface();

        const int surfaceWidth = narrow ? narrowWidth : designWidth;
        // An open globals panel makes the surface taller, so show_Globals and hide_Globals must
        // call resized after changing globalsPanel.
        const int surfaceHeight = (narrow ? narrowHeight : designHeight) + (globalsPanel != nullptr ? globalsRoom() : 0);
        surface->setSize (surfaceWidth, surfaceHeight);

        // The whole width in view; what is below scrolls.
        const float widthScale = (float) (getWidth() - scrollRoom) / (float) surfaceWidth;
        // The wide layout also shrinks to fit the height, but measured against designHeight
        // without the globals' room: opening that panel adds scrolling and leaves the scale as it
        // was. With a width scale of 0.9 and a height scale of 0.6 the result is 0.75, and the
        // bottom scrolls.
        layoutScale = juce::jlimit (smallestLayoutScale, 1.0f,
                                    narrow ? widthScale
                                           : juce::jmin (widthScale, (float) getHeight() / (float) designHeight));
        surface->setTransform (juce::AffineTransform::scale (layoutScale));
        // Rounded up, so that the last part pixel of the scaled surface is not cut off.
        viewport.getViewedComponent()->setSize ((int) std::ceil ((float) surfaceWidth * layoutScale),
                                                (int) std::ceil ((float) surfaceHeight * layoutScale));
    }

    int MIDI_Setup::globalsRoom() const noexcept
    {
        return narrow ? 210 : 170;
    }

    // Sets positions in the surface's unscaled pixels, so it depends only on narrow and not on the
    // window's exact size. Both branches must place the same components, or one of them would keep
    // its place from the other layout.
    void MIDI_Setup::layOutSurface()
    {
        // The design's layout, or, for a narrow window, one column.
        if (!narrow)
        {
            statusLabel.setBounds (60, 30, 400, 14);
            thruInHost.setTopLeftPosition (390, 84);
            thruHostOut.setTopLeftPosition (390, 108);
            thruMonitor.setTopLeftPosition (390, 132);
            thruKbcHost.setTopLeftPosition (390, 156);
            clockBox.setTopLeftPosition (60, 220);
            // The buttons stand below each other at 160, 200 and 240.
            int buttonY = 160;
            for (auto* button : {&globalsButton, &scanButton, &okButton})
            {
                button->InitializeMe (690, buttonY, 74, 18, true);
                buttonY += 40;
            }
            latency.setBounds (373, 184, 300, 80);
            adviceLabel.setBounds (50, 310, 730, 160);
        }
        else
        {
            statusLabel.setBounds (20, 12, 390, 14);
            clockBox.setTopLeftPosition (20, 196);
            thruInHost.setTopLeftPosition (20, 224);
            thruHostOut.setTopLeftPosition (20, 248);
            thruMonitor.setTopLeftPosition (20, 272);
            thruKbcHost.setTopLeftPosition (20, 296);
            latency.setBounds (3, 318, 300, 80);
            // Here they stand side by side, at 20, 110 and 200.
            int buttonX = 20;
            for (auto* button : {&globalsButton, &scanButton, &okButton})
            {
                button->InitializeMe (buttonX, 436, 74, 18, true);
                buttonX += 90;
            }
            adviceLabel.setBounds (20, 474, 390, 150);
        }

        // An open globals panel has its own place in each layout, so it has to move along when the
        // layout changes.
        if (globalsPanel != nullptr)
            placeGlobals();
        surface->repaint();
    }

    void MIDI_Setup::placeGlobals()
    {
        if (narrow)
        {
            // The globals' own layout is 750 pixels wide: shown smaller in one column.
            const float k = 400.0f / 750.0f;
            // The bounds stay at the panel's full size and only the transform shrinks it: 750 by
            // 350 appears as 400 by about 187, with its top left corner at 15, 466.
            globalsPanel->setBounds (0, 0, 750, 350);
            globalsPanel->setTransform (juce::AffineTransform::scale (k).translated (15.0f, 466.0f));
        }
        else
        {
            // Clears the scale that the one-column layout may have left behind.
            globalsPanel->setTransform ({});
            globalsPanel->setBounds (38, 285, 750, 350);
        }
    }

    void MIDI_Setup::paint (juce::Graphics& g)
    {
        // Darker than the other sheets: the panels' small texts must read
        // clearly over the busy program page.
        g.fillAll (juce::Colour (0xbb000000));
    }

    //==============================================================================
    void MIDI_Setup::PopPorts (int forCommand)
    {
        // The lists as they are now: a device may have come or gone.
        auto& backend = hub.midiOut->backend;
        SetPortNames (backend.getInputNames(), backend.getOutputNames());
        const auto& names = forCommand == midiOutCommand ? outputNames : inputNames;
        // The list always holds "NONE", so a size of 1 means that no device is present.
        if (names.size() <= 1)
            return; // "NONE" alone: nothing to choose

        juce::PopupMenu menu;
        menu.setLookAndFeel (&ParDesMenus::setLAF());
        // The number comes from the last refresh, while the names were read just now; the tick
        // therefore marks a position, not a device looked up by name.
        const int selected = forCommand == midiInCommand ? selectedIn : forCommand == kbcCommand ? selectedKbc : selectedOut;
        // Each id is the list index plus 1, which choosePort takes off again.
        for (int i = 0; i < names.size(); ++i)
            menu.addItem (i + 1, shownName (names, i), true, i == selected);

        juce::Component::SafePointer<MIDI_Setup> self (this);
        const auto target = boxArea (forCommand);
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (localAreaToGlobal (target)),
                            [self, forCommand] (int chosen)
                            {
                                // The same tests as in PopTransfer: the sheet may be gone or
                                // hidden by now, and 0 is a dismissed menu.
                                if (self != nullptr && self->isShowing() && chosen > 0)
                                    self->choosePort (forCommand, chosen);
                            });
    }

    void MIDI_Setup::choosePort (int forCommand, int itemId)
    {
        // Item 1 is "NONE" and reports 0; item 3 reports 2, the second device.
        report (forCommand, itemId - 1);
    }

    // A change message carries no data, so command and value are stored first for listeners to
    // read during the callback. The message is synchronous: the listeners have finished when this
    // returns, and the next report overwrites both.
    void MIDI_Setup::report (int newCommand, int newValue)
    {
        command = newCommand;
        value = newValue;
        sendSynchronousChangeMessage();
    }

    void MIDI_Setup::changeListenerCallback (juce::ChangeBroadcaster* source)
    {
        // A switch is reported as 1 for on and 0 for off, read from the box after its change.
        const auto reportBox = [this] (Check_But& box, int boxCommand) { report (boxCommand, box.getValue() ? 1 : 0); };

        if (source == &clockBox)
            reportBox (clockBox, clockCommand);
        else if (source == &thruHostOut)
            reportBox (thruHostOut, thruHostOutCommand);
        else if (source == &thruMonitor)
            reportBox (thruMonitor, thruMonitorCommand);
        else if (source == &thruKbcHost)
            reportBox (thruKbcHost, thruKbcHostCommand);
        else if (source == &thruInHost)
            reportBox (thruInHost, thruInHostCommand);
    }

    // OK and scan go out as commands with the value 0, which carries no meaning of its own. The
    // globals button is dealt with here and sends no report; it opens and closes the panel by
    // turns.
    void MIDI_Setup::StsBut_Change (StsBut* button)
    {
        if (button == &okButton)
            report (okCommand, 0);
        else if (button == &scanButton)
            report (scanCommand, 0);
        else if (button == &globalsButton)
        {
            if (globalsPanel != nullptr)
                hide_Globals();
            else
                show_Globals();
        }
    }

    //==============================================================================
    void MIDI_Setup::show_Globals()
    {
        if (globalsPanel != nullptr)
            return;
        hub.getPOLL();
        adviceLabel.setVisible (false);
        auto panel = std::make_unique<Global_Container> (hub);
        // The delayed close may run after the sheet is gone, so it holds a SafePointer in place of
        // this.
        juce::Component::SafePointer<MIDI_Setup> self (this);
        panel->onClose = [self]
        {
            // The close mark is inside the panel's own mouse call: close after it.
            juce::Timer::callAfterDelay (100,
                                         [self]
                                         {
                                             if (self != nullptr)
                                                 self->hide_Globals();
                                         });
        };
        surface->addAndMakeVisible (*panel);
        // In front, not always on top: the menus and dialogs opened later must show above it.
        panel->toFront (false);
        // The member has to be set before the two calls below: placeGlobals uses it without a
        // test, and resized adds the panel's room only when it is set.
        globalsPanel = std::move (panel);
        placeGlobals();
        resized();
        surface->repaint();
    }

    void MIDI_Setup::hide_Globals()
    {
        // Calling this with no panel open does nothing, which the destructor relies on, as does a
        // delayed close that finds the panel already shut.
        if (globalsPanel == nullptr)
            return;
        // Deleting the panel also takes it off the surface. It comes before resized, which would
        // otherwise still add the panel's room to the height.
        globalsPanel.reset();
        adviceLabel.setVisible (true);
        resized();
        surface->repaint();
    }
} // namespace korvane
