#pragma once

#include "editor/MIDI_SyncPanel.h"
#include "widgets/Check_But.h"
#include "widgets/StsBut.h"
#include "widgets/StsLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace korvane
{
    class MidiCntrState;

    /** The MIDI setup window over the editor: the three direct ports (MIDI
        IN, MIDI OUT, the keyboard controller's input), the four thru paths,
        MIDI clock, the latency settings, SCAN and GLOBALS, the status of the
        connection and how the synthesizer's globals must be set.

        It changes nothing itself: every choice is reported as a (command,
        value) pair through a synchronous change message (so that no two
        choices merge), and the main window carries it out on the hub and
        refreshes the window from the hub (refresh()). Port menus are built
        from the device lists at the moment they open; a saved port whose
        device has gone is shown by its saved name, marked missing, and the
        second and later devices of one name are numbered ("Name #2").

        The layout is the design's at 830 x 480 pixels, scaled down (not
        below 0.75) for a smaller window; a window too narrow even for that
        gets one column 430 pixels wide. What does not fit scrolls.
        Message thread only. */
    class MIDI_Setup final : public juce::Component,
                             public juce::ChangeListener,
                             public juce::ChangeBroadcaster,
                             public stsbutChangeListener
    {
    public:
        // Commands (getCommand) and their sources.
        static constexpr int thruHostOutCommand = 202;
        static constexpr int okCommand = 203;
        static constexpr int clockCommand = 206;
        static constexpr int thruMonitorCommand = 207;
        static constexpr int thruKbcHostCommand = 209;
        static constexpr int thruInHostCommand = 210;
        static constexpr int scanCommand = 211;
        static constexpr int midiInCommand = 300;
        static constexpr int kbcCommand = 301;
        static constexpr int midiOutCommand = 302;
        static constexpr int globalsCommand = 303;
        /** The MIDI OUT port's pacing: the value is the pause in ms, or the byte rate. */
        static constexpr int transferPauseCommand = 304;
        static constexpr int transferRateCommand = 305;

        static constexpr int designWidth = 830;
        static constexpr int designHeight = 480;
        // The one-column layout of narrow windows.
        static constexpr int narrowWidth = 430;
        static constexpr int narrowHeight = 636;

        static const juce::String adviceText;

        explicit MIDI_Setup (MidiCntrState& hub);
        ~MIDI_Setup() override;

        /** inputNames / outputNames := "NONE" followed by the device names. */
        void SetPortNames (const juce::StringArray& inputs, const juce::StringArray& outputs);
        /** Places everything for a window area of width x height and shows it. */
        void ShowMe (int width, int height);
        /** Reads the device lists, the selections (settings 1, 3, 2), the open
            lamps and the five switches from the hub. */
        void refresh();
        /** The port menu of one box (300 MIDI IN, 301 controller, 302 MIDI OUT). */
        void PopPorts (int command);
        /** The menu of a transfer box (304 pause, 305 byte rate). */
        void PopTransfer (int command);
        /** What a transfer box shows: "Pause 20 ms", "3125 bytes/s". */
        juce::String transferText (int command) const;
        /** A transfer box's area in this window's pixels. */
        juce::Rectangle<int> transferArea (int command) const;
        /** The choices of the transfer menus. */
        static const juce::Array<int>& pauseChoices();
        static const juce::Array<int>& rateChoices();
        void setStatus (const juce::String& text) { statusLabel.setText (text); }

        void show_Globals();
        void hide_Globals();

        //==============================================================================
        int getCommand() const noexcept { return command; }
        int getValue() const noexcept { return value; }
        const juce::StringArray& getInputNames() const noexcept { return inputNames; }
        const juce::StringArray& getOutputNames() const noexcept { return outputNames; }
        /** What a port box shows ("NONE", a device, or a missing device's saved name). */
        juce::String boxText (int command) const;
        bool isPortOpen (int command) const noexcept;
        /** A port box's area in this window's pixels. */
        juce::Rectangle<int> boxArea (int command) const;
        float getLayoutScale() const noexcept { return layoutScale; }
        bool isNarrow() const noexcept { return narrow; }

        StsLabel& getStatusLabel() noexcept { return statusLabel; }
        StsBut& getOkButton() noexcept { return okButton; }
        StsBut& getScanButton() noexcept { return scanButton; }
        StsBut& getGlobalsButton() noexcept { return globalsButton; }
        Check_But& getClockBox() noexcept { return clockBox; }
        Check_But& getThruHostOut() noexcept { return thruHostOut; }
        Check_But& getThruInHost() noexcept { return thruInHost; }
        Check_But& getThruMonitor() noexcept { return thruMonitor; }
        Check_But& getThruKbcHost() noexcept { return thruKbcHost; }
        juce::Label& getAdviceLabel() noexcept { return adviceLabel; }
        MIDI_SyncPanel& getLatencyPanel() noexcept { return latency; }
        juce::Component* getGlobalsPanel() const noexcept { return globalsPanel.get(); }

        void changeListenerCallback (juce::ChangeBroadcaster* source) override;
        void StsBut_Change (StsBut* button) override;
        void resized() override;
        void paint (juce::Graphics& g) override;

    private:
        class Surface;
        void report (int newCommand, int newValue);
        void layOutSurface();
        void placeGlobals();
        int globalsRoom() const noexcept;
        int boxLeft() const noexcept { return narrow ? 20 : 60; }
        int boxShift() const noexcept { return narrow ? -20 : 0; }
        juce::Rectangle<int> transferBox (int command) const;
        void choosePort (int command, int itemId);

        MidiCntrState& hub;
        int command = 0, value = 0;
        juce::StringArray inputNames, outputNames;
        int selectedIn = 0, selectedKbc = 0, selectedOut = 0;
        int pauseMs = 0, bytesPerSecond = 0;
        bool inOpen = false, kbcOpen = false, outOpen = false;
        float layoutScale = 1.0f;
        bool narrow = false;

        juce::Viewport viewport;
        std::unique_ptr<Surface> surface;
        StsLabel statusLabel;
        StsBut okButton{"OK", okCommand, 140}, scanButton{"SCAN", scanCommand, 140},
            globalsButton{"GLOBALS", globalsCommand, 140};
        Check_But clockBox, thruHostOut, thruInHost, thruMonitor, thruKbcHost;
        juce::Label adviceLabel;
        MIDI_SyncPanel latency;
        std::unique_ptr<juce::Component> globalsPanel;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDI_Setup)
    };
} // namespace korvane
