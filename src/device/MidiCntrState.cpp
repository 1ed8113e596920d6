/*
 * Builds and tears down the hub, and holds its update-code queue, its parameter tables and its
 * small state changes. Events are packed into 32-bit codes and pushed to updateQueue under the hub
 * lock; listeners are then told, and the codes wait until takeUpdates() drains them. The
 * constructor's order counts: settings are read first, then the banks and the current program are
 * made, and the ports are opened after that. SetAutoParam() fills the tables that the NRPN and
 * maximum lookups read.
 */
#include "MidiCntrState.h"
#include "EditHistory.h"
#include "data/ParamTable.h"
#include "files/SettingsLayout.h"

namespace korvane
{
    namespace
    {
        constexpr int runTimeSlots = SettingsLayout::runTimeSlots;
        constexpr int settingMidiChannel = SettingsLayout::Slot::midiChannel;

        // Takes the lock itself. A listener added twice is kept once, so one removal is enough.
        template <typename ListType, typename Item>
        void addOnce (juce::CriticalSection& lock, ListType& list, Item* item)
        {
            const juce::ScopedLock sl (lock);
            list.addIfNotAlreadyThere (item);
        }

        template <typename ListType, typename Item>
        void removeFirst (juce::CriticalSection& lock, ListType& list, Item* item)
        {
            const juce::ScopedLock sl (lock);
            list.removeFirstMatchingValue (item);
        }
    }

    MidiCntrState::MidiCntrState (MidiPortBackend& portBackend) : backend (portBackend)
    {
        hostOutQueue.ensureSize (4096);
        SetAutoParam();

        ReadWriteIni (0);
        // The run-time slots go behind those read from the settings file, so the positions of the
        // stored ones do not shift.
        for (int i = 0; i < runTimeSlots; ++i)
            settings.add ("0");

        // Text that is no number reads as 0 and falls back to channel 1, as 17 would; the slot is
        // corrected too, so the settings and midiChannel agree.
        const auto channel = settings[settingMidiChannel].getIntValue();
        if (channel >= 1 && channel <= 16)
        {
            midiChannel = channel;
        }
        else
        {
            midiChannel = 1;
            settings.set (settingMidiChannel, "1");
        }

        bankA = banks.add (new Bank_Program ("Program Bank A"));
        bankB = banks.add (new Bank_Program ("Program Bank B"));

        // Each bank starts with its factory content and is then replaced by
        // the working data when that holds the bank whole, so a short file
        // never leaves a bank empty.
        bankA->PreloadFactoryData (0);
        bankB->PreloadFactoryData (1);
        LoadBanksFromAllData (LoadAllData());

        programBank = std::make_unique<Bank_Program> ("Program Bank");
        programBank->InitializeMe();
        editHistory = std::make_unique<EditHistory> (*this);

        // ActivatePorts() picks the ports from the settings, so it cannot move above ReadWriteIni
        // (0).
        ActivatePorts();
        // The delays of host-timed output (settings 10..18; writes their defaults if needed).
        GetSyncModes();
    }

    // The handlers are reset by hand because plain member destruction would reach the banks and
    // the current program first, as they are declared later; this way the ports go while those
    // still exist.
    MidiCntrState::~MidiCntrState()
    {
        ReadWriteIni (1);
        SaveAllData();
        // The inputs first: the keyboard controller's sends go through midiOut.
        midiIn.reset();
        midiKbc.reset();
        midiOut.reset();
    }

    //==============================================================================
    void MidiCntrState::addListener (MidiCntrStateListener* l) { addOnce (lock, hubListeners, l); }
    void MidiCntrState::removeListener (MidiCntrStateListener* l) { removeFirst (lock, hubListeners, l); }
    void MidiCntrState::addStateListener (stateListener* l) { addOnce (lock, stateListeners, l); }
    void MidiCntrState::removeStateListener (stateListener* l) { removeFirst (lock, stateListeners, l); }
    void MidiCntrState::addCableListener (CableListener* l) { addOnce (lock, cableListeners, l); }
    void MidiCntrState::removeCableListener (CableListener* l) { removeFirst (lock, cableListeners, l); }

    //==============================================================================
    void MidiCntrState::Internal_UpdInt (uint32_t code)
    {
        const juce::ScopedLock sl (lock);

        // Codes are only kept while someone will drain them: an editor that
        // opens later redisplays the whole program anyway.
        if (hubListeners.isEmpty() && stateListeners.isEmpty())
            return;

        updateQueue.push (code);

        // Counting down lets a listener remove itself during its callback without another being
        // skipped. The lock is re-entrant, so that removal does not block on this thread.
        for (int i = hubListeners.size(); --i >= 0;)
            hubListeners.getUnchecked (i)->handle_Update (this);
    }

    void MidiCntrState::Internal_NoteOn (int channel, int note, int velocity)
    {
        // The low 14 bits hold both data bytes: note 60 at velocity 100 adds 60 * 128 + 100 =
        // 7780. A note outside 0..127 would spill into the other fields, so it is dropped, while
        // the velocity is masked.
        if (note >= 0 && note <= 127)
            Internal_UpdInt (UpdateCode::noteOn + UpdateCode::channelField (channel) + (uint32_t) note * 128u
                             + (uint32_t) (velocity & 127));
    }

    void MidiCntrState::Internal_NoteOff (int channel, int note)
    {
        if (note >= 0 && note <= 127)
            Internal_UpdInt (UpdateCode::noteOff + UpdateCode::channelField (channel) + (uint32_t) note);
    }

    void MidiCntrState::Internal_ControlChange (int channel, int controller, int value)
    {
        if (controller >= 0 && controller <= 127)
            Internal_UpdInt (UpdateCode::controller + UpdateCode::channelField (channel) + (uint32_t) controller * 128u
                             + (uint32_t) (value & 127));
    }

    void MidiCntrState::Internal_ProgramChange (int channel, int program)
    {
        if (program >= 0 && program <= 127)
            Internal_UpdInt (UpdateCode::programChange + UpdateCode::channelField (channel) + (uint32_t) program);
    }

    void MidiCntrState::Internal_Pitch (int channel, int value)
    {
        Internal_UpdInt (UpdateCode::pitchBend + UpdateCode::channelField (channel) + (uint32_t) (value & 0x3fff));
    }

    void MidiCntrState::Update_GUI (uint32_t code, bool async)
    {
        const juce::ScopedLock sl (lock);

        // The direct form passes the code to the state listeners on the caller's thread and queues
        // nothing. The asynchronous form queues it and only signals that something waits.
        if (! async)
        {
            for (int i = stateListeners.size(); --i >= 0;)
                stateListeners.getUnchecked (i)->update_GUI_norm (code);
            return;
        }

        if (hubListeners.isEmpty() && stateListeners.isEmpty())
            return;

        updateQueue.push (code);

        for (int i = stateListeners.size(); --i >= 0;)
            stateListeners.getUnchecked (i)->update_GUI_asyn();
    }

    void MidiCntrState::KeyPlayCommand (int command, int argument)
    {
        // 726 is a base for ten commands: argument 3 posts 729. Other commands, and arguments
        // outside 0..9 with 726, post nothing.
        if (command == 623 || command == 624 || command == 625)
            Update_GUI (UpdateCode::keyPlay + (uint32_t) command, true);
        else if (command == 726 && argument >= 0 && argument <= 9)
            Update_GUI (UpdateCode::keyPlay + (uint32_t) (command + argument), true);
    }

    void MidiCntrState::takeUpdates (std::vector<uint32_t>& out)
    {
        const juce::ScopedLock sl (lock);
        updateQueue.takeAll (out);
    }

    //==============================================================================
    int MidiCntrState::Program_Param_Get (int index) const noexcept
    {
        return index >= 0 && index < recordSize ? programBank->patchByte (index) : 0;
    }

    void MidiCntrState::Program_Param_Set (int index, int value) noexcept
    {
        if (index >= 0 && index < recordSize)
            programBank->setPatchByte (index, value);
    }

    void MidiCntrState::Prepare_To_Play()
    {
        const juce::ScopedLock sl (lock);
        hostOutQueue.clear();
    }

    void MidiCntrState::Release_Resources() { Prepare_To_Play(); }

    void MidiCntrState::SEND_HOST_DISPLAY()
    {
        // The record is set before the code is posted, so an editor that redisplays on it reads
        // the new bytes.
        programBank->Patch_Set (programBank->GetData (currentHostProgram));
        Internal_UpdInt (UpdateCode::wholeProgram);
    }

    void MidiCntrState::getPOLL()
    {
        // Cleared before the request leaves, so a true value later means globals came in after
        // this poll.
        globalsAnswered = false;
        Internal_UpdInt (UpdateCode::pollSent);
        Dump_Request (14, 0, 0);
    }

    int MidiCntrState::sampleRateIndexFor (int rate)
    {
        switch (rate)
        {
            case 48000: return 1;
            case 88200: return 2;
            case 96000: return 3;
            case 176400: return 4;
            case 192000: return 5;
            // 44100 and the rates not listed share index 0, so the result stays within the
            // per-rate tables.
            default: return 0;
        }
    }

    void MidiCntrState::setSampleRate (double newRate)
    {
        // The fraction is dropped before the exact match: 48000.5 still finds index 1.
        const auto rate = (int) newRate;
        sampleRate = (double) rate;
        sampleRateIndex = sampleRateIndexFor (rate);
    }

    //==============================================================================
    void MidiCntrState::SetAutoParam()
    {
        paramMin.clearQuick();
        paramMax.clearQuick();
        paramTextKind.clearQuick();
        paramNrpn.clearQuick();
        nrpnToIndex.clearQuick();

        for (int i = 0; i < layerSize; ++i)
        {
            paramMin.add ((juce::int16) ParamTable::minimum (i));
            paramMax.add ((juce::int16) ParamTable::maximum (i));
            paramTextKind.add ((juce::uint16) ParamTable::textKind (i));
            paramNrpn.add ((juce::uint16) i);
        }

        for (int i = 0; i < layerSize; ++i)
            paramMax.add (paramMax[i]);

        // Entries past 255 wrap in the byte table; only 0..199 are ever read.
        for (int n = 0; n < 400; ++n)
            nrpnToIndex.add ((juce::uint8) n);

        // NRPN 102 and 103 break the one-to-one mapping: they lead to indices 118 and 119, as 118
        // and 119 themselves do. paramNrpn has no such exception, so nrpnOfIndex (118) gives 118.
        nrpnToIndex.set (102, 118);
        nrpnToIndex.set (103, 119);
    }

    int MidiCntrState::nrpnOfIndex (int index) const noexcept
    {
        if (index >= 0 && index < layerSize)
            return paramNrpn[index];
        if (index >= layerSize && index < recordSize)
            return paramNrpn[index - layerSize] + layerSize;
        return -1;
    }

    int MidiCntrState::FromNRPNtoINDEX (int nrpn) const noexcept
    {
        if (nrpn >= 0 && nrpn <= 199)
            return nrpnToIndex[nrpn];
        // The second layer reuses the first layer's map: 302 gives 118 + 200 = 318. The 999 for
        // other numbers lies outside the record, so Program_Param_Set() ignores it.
        if (nrpn >= 200 && nrpn <= 383)
            return nrpnToIndex[nrpn - 200] + 200;
        return 999;
    }

    int MidiCntrState::maximumOf (int index) const noexcept
    {
        // The remainder folds the second layer onto the first, so both share one maximum.
        return index >= 0 && index < recordSize ? paramMax[index % layerSize] : 0;
    }
}
