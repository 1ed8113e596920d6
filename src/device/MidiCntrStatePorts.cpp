// The direct MIDI ports: opening them from the settings (by device name when
// it is still listed, by number otherwise), and taking what the two inputs
// queued on the message thread.

#include "MidiCntrState.h"
#include "files/SettingsLayout.h"

namespace korvane
{
    namespace
    {
        namespace Slot = SettingsLayout::Slot;

        constexpr int ccBankMsb = 0, ccModWheel = 1, ccDataMsb = 6, ccBankLsb = 32, ccDataLsb = 38, ccNrpnLsb = 98,
                      ccNrpnMsb = 99;

        /** The setting of a name slot that holds no name. */
        bool holdsName (const juce::String& stored)
        {
            return stored.isNotEmpty() && stored != "0";
        }

        /** A name the settings file can keep: its slot markers must not occur in it. */
        bool storableName (const juce::String& name)
        {
            return holdsName (name) && !name.contains (SettingsLayout::open) && !name.contains (SettingsLayout::close);
        }

        /** The 1-based port to open for a stored number and name: the number
            while the device listed there has that name (two devices may share
            one), else the first listed device of that name. A named device
            that is not listed opens nothing (another device now under its
            number is not the one chosen); the setting keeps it, so it opens
            again when it comes back. A number without a name opens as it is. */
        int resolvePort (const juce::StringArray& devices, int number, const juce::String& name)
        {
            if (number < 1 || !holdsName (name) || devices[number - 1] == name)
                return number;

            return devices.indexOf (name) + 1;
        }

        /** A switch's setting, read as on or off; a value that is neither
            "1" nor "0" is the switch's default, and the slot is mended to it. */
        bool readSwitch (juce::StringArray& settings, int slot)
        {
            const auto stored = settings[slot];
            if (stored != "1" && stored != "0")
                settings.set (slot, SettingsLayout::switchOnByDefault (slot) ? "1" : "0");
            return settings[slot] == "1";
        }

        int channelOf (uint32_t code)
        {
            const auto field = (int) ((code >> 20) & 15);
            return field == 0 ? 16 : field;
        }
    } // namespace

    void MidiCntrState::ActivatePorts()
    {
        CheckDelayBlock();
        synthMemory.forget();

        midiIn.reset();
        midiKbc.reset();
        midiOut = std::make_unique<MIDI_OUT_Control> (backend);
        midiOut->onRunningNrpnLost = [this] { forgetRunningNrpn(); };
        midiIn = std::make_unique<MIDI_IN_Control> (backend);

        const auto inputs = backend.getInputNames();
        const auto inPort =
            resolvePort (inputs, settings[Slot::midiInPort].getIntValue(), settings[Slot::midiInPortName]);
        const auto outPort = resolvePort (backend.getOutputNames(), settings[Slot::midiOutPort].getIntValue(),
                                          settings[Slot::midiOutPortName]);
        const auto kbcPort =
            resolvePort (inputs, settings[Slot::kbcInPort].getIntValue(), settings[Slot::kbcInPortName]);

        const auto remember = [this] (int numberSlot, int nameSlot, int port, const juce::StringArray& devices)
        {
            // A port found under its name may have moved; one opened by
            // number keeps a stored name (its device may come back), and a
            // setting from before names were kept gets its name now.
            settings.set (numberSlot, juce::String (port));
            if (!holdsName (settings[nameSlot]) && storableName (devices[port - 1]))
                settings.set (nameSlot, devices[port - 1]);
        };

        if (midiIn->Activate_MIDI_IN (inPort))
            remember (Slot::midiInPort, Slot::midiInPortName, inPort, inputs);

        midiKbc = std::make_unique<MIDI_KBC_Control> (backend, *midiOut);
        if (kbcPort >= 1 && kbcPort == inPort)
        {
            // One device cannot serve both inputs.
            settings.set (Slot::kbcInPort, "0");
            settings.set (Slot::kbcInPortName, "0");
        }
        else if (midiKbc->Activate_MIDI_IN (kbcPort))
        {
            remember (Slot::kbcInPort, Slot::kbcInPortName, kbcPort, inputs);
        }

        if (midiOut->Activate_Port (outPort))
            remember (Slot::midiOutPort, Slot::midiOutPortName, outPort, backend.getOutputNames());

        // Files written before slots 8 and 44 were kept as chosen hold "0"
        // in slot 8 while the switch was on: they start as those sessions did.
        if (settings[Slot::thruSwitchesKept] != "1")
        {
            settings.set (Slot::thruHostToOut, "1");
            settings.set (Slot::thruHostMonitor, "0");
            settings.set (Slot::thruSwitchesKept, "1");
        }

        const std::pair<int, std::atomic<bool>*> switches[] = {{Slot::thruHostToOut, &thruHostToOut},
                                                               {Slot::clock, &clockOn},
                                                               {Slot::thruHostMonitor, &thruHostMonitor},
                                                               {Slot::thruKbcToHost, &thruKbcToHost},
                                                               {Slot::thruInToHost, &thruInToHost}};
        for (const auto& [slot, flag] : switches)
            flag->store (readSwitch (settings, slot));

        midiIn->addChangeListener (this);
        midiKbc->addChangeListener (this);
    }

    void MidiCntrState::reopenSavedPorts()
    {
        if (midiIn == nullptr || midiOut == nullptr)
            return;

        scanInPort = resolvePort (backend.getInputNames(), settings[Slot::midiInPort].getIntValue(),
                                  settings[Slot::midiInPortName]);
        scanOutPort = resolvePort (backend.getOutputNames(), settings[Slot::midiOutPort].getIntValue(),
                                   settings[Slot::midiOutPortName]);
        midiIn->Activate_MIDI_IN (scanInPort);
        midiOut->Activate_Port (scanOutPort);
        forgetRunningNrpn();
        synthMemory.forget();
    }

    bool MidiCntrState::chooseMidiInPort (int port)
    {
        const auto inputs = backend.getInputNames();
        const auto opened = midiIn->Activate_MIDI_IN (port);
        // A scan's answer keeps the ports in use, and this is one of them now.
        scanInPort = port;
        settings.set (Slot::midiInPort, juce::String (port));
        settings.set (Slot::midiInPortName, opened && storableName (inputs[port - 1]) ? inputs[port - 1] : "0");

        if (opened && midiKbc->isActive() && settings[Slot::kbcInPort].getIntValue() == port)
        {
            midiKbc->Deactivate_MIDI_IN();
            settings.set (Slot::kbcInPort, "0");
            settings.set (Slot::kbcInPortName, "0");
        }
        return opened;
    }

    bool MidiCntrState::chooseKbcPort (int port)
    {
        const auto inputs = backend.getInputNames();
        const auto sameAsMidiIn = port >= 1 && midiIn->isActive() && settings[Slot::midiInPort].getIntValue() == port;
        const auto opened = !sameAsMidiIn && midiKbc->Activate_MIDI_IN (port);

        if (sameAsMidiIn)
            midiKbc->Deactivate_MIDI_IN();

        settings.set (Slot::kbcInPort, sameAsMidiIn ? "0" : juce::String (port));
        settings.set (Slot::kbcInPortName, opened && storableName (inputs[port - 1]) ? inputs[port - 1] : "0");
        return opened;
    }

    bool MidiCntrState::chooseMidiOutPort (int port)
    {
        const auto outputs = backend.getOutputNames();
        const auto opened = midiOut->Activate_Port (port);
        scanOutPort = port;
        // Another port may lead to another synthesizer, or to none.
        synthMemory.forget();
        settings.set (Slot::midiOutPort, juce::String (port));
        settings.set (Slot::midiOutPortName, opened && storableName (outputs[port - 1]) ? outputs[port - 1] : "0");
        return opened;
    }

    void MidiCntrState::changeListenerCallback (juce::ChangeBroadcaster* source)
    {
        if (source == nullptr)
            return;

        if (source == midiIn.get())
            Receive_MIDI_MESS();
        else if (source == midiKbc.get())
            Receive_CNT_MESS();
    }

    void MidiCntrState::Receive_MIDI_MESS()
    {
        if (midiIn == nullptr)
            return;

        for (auto& received : midiIn->takeReceived())
        {
            if (received.isSysex())
                MIDIExclRec (received.sysex);
            else if (thruInToHost)
                MIDI_MESS_rec (received.code);
            else
                MIDI_MESS_dis (received.code);
        }
    }

    void MidiCntrState::Receive_CNT_MESS()
    {
        if (midiKbc == nullptr)
            return;

        for (auto& received : midiKbc->takeReceived())
        {
            const auto code = received.code;
            const auto channel = channelOf (code);
            const auto toHost = thruKbcToHost.load();

            switch (code >> 24)
            {
            case 0x8:
                if (toHost)
                    SendH_NoteOff (channel, (int) (code & 127));
                Internal_UpdInt (code);
                break;

            case 0x9:
                if (toHost)
                    SendH_NoteOn (channel, (int) ((code >> 7) & 127), (int) (code & 127));
                Internal_UpdInt (code);
                break;

            case 0xB:
            {
                const auto controller = (int) ((code >> 7) & 127);
                const auto value = (int) (code & 127);
                if (controller == ccBankMsb || controller == ccDataMsb || controller == ccBankLsb ||
                    controller == ccDataLsb || controller == ccNrpnLsb || controller == ccNrpnMsb)
                    break;

                if (toHost)
                    SendH_ContCntr (channel, controller, value);
                if (controller == ccModWheel)
                    Internal_UpdInt (code);
                break;
            }

            case 0xE:
                if (toHost)
                    SendH_PitchBend (channel, (int) (code & 0x3fff));
                Internal_UpdInt (code);
                break;

            default:
                break;
            }
        }
    }
} // namespace korvane
