// The MIDI setup window and the connection scan: opening and closing them,
// and carrying out every choice made in the setup window on the hub.

#include "editor/MainComp.h"

#include "device/MidiCntrState.h"
#include "files/SettingsLayout.h"

namespace korvane
{
    namespace
    {
        namespace Slot = SettingsLayout::Slot;

        constexpr int appBarHeight = 23;

        juce::String flag (int value)
        {
            return value == 1 ? "1" : "0";
        }
    } // namespace

    void MainComp::show_MIDI (bool show)
    {
        if (!show)
        {
            if (midiSetup == nullptr)
                return;
            midiSetup->removeChangeListener (this);
            midiSetup->getLatencyPanel().removeChangeListener (this);
            midiSetup->setVisible (false);
            removeChildComponent (midiSetup.get());
            // OK closes the window from inside its own button's call.
            retired.add (midiSetup.release());
            closeRetiredLater();
            return;
        }

        if (midiSetup != nullptr)
            return;

        midiSetup = std::make_unique<MIDI_Setup> (hub);
        addChildComponent (*midiSetup);
        midiSetup->addChangeListener (this);
        midiSetup->refresh();
        midiSetup->setStatus (hub.globalsAnswered ? onLineText : offLineText);
        midiSetup->getLatencyPanel().SetMe (hub.hostIsLogic != 0, hub.syncMode, hub.syncValues,
                                            hub.sampleRateIndex);
        midiSetup->getLatencyPanel().addChangeListener (this);
        ResizePanels();
        midiSetup->toFront (false);
        hub.getPOLL();
    }

    void MainComp::Config_MIDI (int command, int value)
    {
        bool save = true;
        switch (command)
        {
        case MIDI_Setup::thruHostOutCommand:
            hub.thruHostToOut = value == 1;
            hub.settings.set (Slot::thruHostToOut, flag (value));
            break;

        case MIDI_Setup::clockCommand:
            hub.clockOn = value == 1;
            hub.settings.set (Slot::clock, flag (value));
            break;

        case MIDI_Setup::thruMonitorCommand:
            hub.thruHostMonitor = value == 1;
            hub.settings.set (Slot::thruHostMonitor, flag (value));
            break;

        case MIDI_Setup::thruKbcHostCommand:
            hub.thruKbcToHost = value == 1;
            hub.settings.set (Slot::thruKbcToHost, flag (value));
            break;

        case MIDI_Setup::thruInHostCommand:
            hub.thruInToHost = value == 1;
            hub.settings.set (Slot::thruInToHost, flag (value));
            break;

        case MIDI_Setup::midiInCommand:
            hub.chooseMidiInPort (value);
            portsChosenByHand();
            break;

        case MIDI_Setup::kbcCommand:
            hub.chooseKbcPort (value);
            break;

        case MIDI_Setup::midiOutCommand:
            hub.chooseMidiOutPort (value);
            hub.forgetRunningNrpn();
            portsChosenByHand();
            break;

        case MIDI_Setup::scanCommand:
            show_Scan (false);
            show_Scan (true);
            save = false;
            break;

        case MIDI_Setup::okCommand:
            hub.getPOLL();
            hub.ReadWriteIni (1);
            Show_Window (midiWindowId, false, 0);
            return;

        case MIDI_Setup::transferPauseCommand:
        case MIDI_Setup::transferRateCommand:
        {
            auto pacing = hub.currentPacing();
            (command == MIDI_Setup::transferPauseCommand ? pacing.pauseMs : pacing.bytesPerSecond) = value;
            hub.transfer.setPacing (hub.settings[Slot::midiOutPortName], pacing);
            break;
        }

        case MIDI_Setup::globalsCommand:
            hub.SEND_NRPN_MAIN (388, value);
            save = false;
            break;

        default:
            return;
        }

        if (!save)
            return;

        // Every change is kept at once, and the synthesizer is asked whether
        // it is (still) there on the ports now chosen.
        hub.getPOLL();
        hub.ReadWriteIni (1);
        if (midiSetup != nullptr)
            midiSetup->refresh();
    }

    void MainComp::applyLatency()
    {
        auto& panel = midiSetup->getLatencyPanel();
        hub.SetSyncModes (panel.getMode(), panel.getValues());
        hub.ReadWriteIni (1);
    }

    //==============================================================================
    void MainComp::show_Scan (bool show)
    {
        if (!show)
        {
            hub.scanActive = false;
            if (scanWindow == nullptr)
                return;

            // A scan that ends without an answer leaves the pair it was trying
            // open: the ports the settings name come back.
            if (!hub.globalsAnswered)
                reopenSavedPorts();

            scanWindow->getScan().removeChangeListener (this);
            scanWindow->setVisible (false);
            removeChildComponent (scanWindow.get());
            // Its own click closes it, from inside its mouse call.
            retired.add (scanWindow.release());
            closeRetiredLater();
            return;
        }

        show_Scan (false);
        hub.scanActive = true;
        scanWindow = std::make_unique<ScanWindow> (hub);
        scanWindow->getScan().addChangeListener (this);
        addAndMakeVisible (*scanWindow);
        scanWindow->getScan().startScan();
        scanWindow->place (getWidth());
        scanWindow->toFront (false);
    }

    void MainComp::portsChosenByHand()
    {
        if (scanWindow == nullptr)
            return;

        // The musician has taken over from the scan: it tries no more pairs,
        // and the pair it left open gives way to the ports the settings now
        // name, so that the boxes show what is open and an answer keeps them.
        scanWindow->getScan().stopSearching();
        hub.reopenSavedPorts();
    }

    void MainComp::reopenSavedPorts()
    {
        hub.reopenSavedPorts();
        if (midiSetup != nullptr)
            midiSetup->refresh();
    }
} // namespace korvane
