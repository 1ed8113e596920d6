/*
 * Walks through the MIDI port pairs one tick at a time, polling the synthesizer until the hub's
 * globalsAnswered turns true. startScan() takes the port lists and polls once; after that tick()
 * hands an answer to checkGlobals(), opens the next pair through ask_Ports(), or gives up.
 * checkGlobals() ends either in a request to close or in a window sized for its advice. The hub's
 * scanInPort and scanOutPort follow the pair being tried.
 */
#include "MIDI_scan.h"
#include "MidiCntrState.h"
#include "data/GlobalPositions.h"
#include "files/SettingsLayout.h"

namespace korvane
{
    namespace
    {
        namespace Advice = GlobalPositions::ScanAdvice;

        // The advice window grows by one line per setting to change.
        constexpr int adviceLineHeight = 20, adviceBaseHeight = 50;
    } // namespace

    MIDI_scan::MIDI_scan (MidiCntrState& h, bool driveByTimer) : hub (h), timerDriven (driveByTimer) {}

    MIDI_scan::~MIDI_scan()
    {
        stopTimer();
    }

    void MIDI_scan::startScan()
    {
        bounds = scanningArea;

        auto& backend = hub.midiOut->backend;
        // The lists are taken once per scan. An empty one passes the checks below unchanged: index
        // -1 reads as an empty string, and removing at -1 does nothing.
        inputNames = backend.getInputNames();
        outputNames = backend.getOutputNames();
        // The built-in model comes last in both lists and is never tried:
        // a real instrument must win.
        if (inputNames[inputNames.size() - 1] == builtInPortName)
            inputNames.remove (inputNames.size() - 1);
        if (outputNames[outputNames.size() - 1] == builtInPortName)
            outputNames.remove (outputNames.size() - 1);
        inputCount = inputNames.size();
        outputCount = outputNames.size();
        hub.globalsAnswered = false;
        inputIndex = outputIndex = 0;

        // The first poll goes out before tick() opens any pair, so the hub starts from the port
        // numbers in the settings, not from a pair left by an earlier scan.
        hub.scanInPort = hub.settings[SettingsLayout::Slot::midiInPort].getIntValue();
        hub.scanOutPort = hub.settings[SettingsLayout::Slot::midiOutPort].getIntValue();

        scanning = true;
        hub.getPOLL();
        EngageTimer (stepMs);
    }

    void MIDI_scan::EngageTimer (int ms)
    {
        started = true;
        ticking = true;
        if (timerDriven)
            startTimer (ms);
    }

    void MIDI_scan::stopTicking()
    {
        ticking = false;
        stopTimer();
    }

    void MIDI_scan::tick()
    {
        if (!ticking)
            return;

        // The answer is looked at before another pair is opened, so the hub's scan ports still
        // name the last pair polled.
        if (hub.globalsAnswered)
        {
            stopTicking();
            scanning = false;
            checkGlobals();
            return;
        }

        // With 2 inputs and 3 outputs each input takes four ticks, three polls and the idle one,
        // so an unanswered scan gives up on the ninth.
        if (inputIndex < inputCount)
        {
            // After the last output of an input one tick stays idle.
            if (outputIndex < outputCount)
            {
                ask_Ports (inputIndex, outputIndex);
                ++outputIndex;
            }
            else
            {
                outputIndex = 0;
                ++inputIndex;
            }
            return;
        }

        stopTicking();
        scanning = false;
        gaveUp = true;
        hostSettingsLinkShown = true;
        bounds = scanningArea;
    }

    void MIDI_scan::ask_Ports (int in, int out)
    {
        // An index outside its list leaves that port as it is, yet the poll at the end still goes
        // out.
        if (juce::isPositiveAndBelow (in, inputCount))
        {
            hub.scanInPort = in + 1;
            if (hub.midiIn != nullptr)
                hub.midiIn->Activate_MIDI_IN (hub.scanInPort);
        }

        if (juce::isPositiveAndBelow (out, outputCount))
        {
            hub.scanOutPort = out + 1;
            hub.midiOut->Activate_Port (hub.scanOutPort);
            // A newly opened port starts from the full NRPN form, and may
            // lead to another synthesizer.
            hub.forgetRunningNrpn();
            hub.synthMemory.forget();
        }

        hub.getPOLL();
    }

    void MIDI_scan::checkGlobals()
    {
        controllerAdvice = sendAdvice = receiveAdvice = false;
        // MemoryBlock hands out plain char, which may be signed; the cast keeps values from 128 up
        // positive for the comparisons.
        const auto global = [this] (int g) { return (int) (juce::uint8) hub.globals[g]; };
        int added = 0;

        if (global (Advice::controllerEnable) != Advice::controllerEnableWanted)
        {
            controllerAdvice = true;
            advice.add ("- MIDI Controller Send/Receive = ON");
            ++added;
        }

        if (global (Advice::paramSend) != Advice::paramSendWanted)
        {
            sendAdvice = true;
            advice.add ("- Parameter send = NRPN");
            ++added;
        }

        if (global (Advice::paramReceive) != Advice::paramReceiveWanted)
        {
            receiveAdvice = true;
            advice.add ("- Parameter Receive = ALL");
            ++added;
        }

        if (added == 0)
        {
            stopTicking();
            requestClose();
            return;
        }

        // Two lines of advice give 20 * 2 + 50 = 90 pixels.
        bounds.height = adviceLineHeight * advice.size() + adviceBaseHeight;
    }

    void MIDI_scan::stopSearching()
    {
        // Every pair counts as tried: the next tick waits no longer.
        if (scanning)
            inputIndex = inputCount;
    }

    void MIDI_scan::answeredAfterGivingUp()
    {
        if (!gaveUp || !hub.globalsAnswered)
            return;

        // Cleared so that a second call does not check the same answer again.
        gaveUp = false;
        hostSettingsLinkShown = false;
        checkGlobals();
    }

    void MIDI_scan::dismiss()
    {
        stopTicking();
        requestClose();
    }

    void MIDI_scan::requestClose()
    {
        // Set before the message, which JUCE delivers later, so a listener already finds it true.
        closeRequested = true;
        sendChangeMessage();
    }
} // namespace korvane
