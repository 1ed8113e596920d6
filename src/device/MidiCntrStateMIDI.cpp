// Parameter messages: NRPN out with running state, NRPN / bank / program in,
// and the plain channel messages of the keyboard and wheels.

#include "MidiCntrState.h"
#include "EditHistory.h"
#include "data/ExchangeMessages.h"

namespace korvane
{
    namespace
    {
        // Controllers 99 and 98 select an NRPN, 6 and 38 carry the high and low seven bits of its
        // value. Sending and receiving below share these numbers.
        constexpr int ccDataMsb = 6, ccDataLsb = 38, ccNrpnLsb = 98, ccNrpnMsb = 99;
        constexpr int ccBankMsb = 0, ccBankLsb = 32, ccModWheel = 1;
    }

    // Picks one of three forms: delayed and in full, at once and in full while a delayed group may
    // still be under way, or at once and cut down to what differs from the last send. lastTxNrpn,
    // lastTxMsb and lastTxLsb hold that last send and are touched only under the lock.
    void MidiCntrState::Send_PARAM (int nrpn, int value, int delayMs, double)
    {
        if (midiOut == nullptr || ! midiOut->isActive())
            return;

        // Seven bits per data byte: 300 gives msb 2 and lsb 44, since 2 * 128 + 44 = 300.
        const int msb = value / 128, lsb = value % 128;
        const int channel = midiChannel;
        juce::MidiMessage messages[4];
        int count = 0;

        // Comparing, sending and updating the running state is one step, so
        // that host automation and editor edits never interleave on the wire.
        const juce::ScopedLock sl (lock);

        const juce::MidiMessage full[] = {
            juce::MidiMessage::controllerEvent (channel, ccNrpnMsb, (nrpn / 128) & 127),
            juce::MidiMessage::controllerEvent (channel, ccNrpnLsb, nrpn % 128),
            juce::MidiMessage::controllerEvent (channel, ccDataMsb, msb & 127),
            juce::MidiMessage::controllerEvent (channel, ccDataLsb, lsb),
        };
        const double now = midiOut->backend.nowMs();

        if (delayMs > 0)
        {
            // A delayed value reaches the wire after edits sent at once later
            // on, so it can neither lean on the running state nor leave one
            // behind: it goes in full, and sends until it is out go in full too.
            // Host automation may arrive on the audio thread: the sender
            // thread's queue takes it without allocating. A full queue drops
            // the rest of the group; the next send is whole anyway.
            const double when = now + delayMs;
            for (const auto& message : full)
                if (! midiOut->sendFromAudioThread (message, when))
                    break;

            // Drops the running state and stretches the unsafe window: at time 1000 with a delay
            // of 20 the group is due at 1020 and the window lasts until 1030. It takes the lock
            // again, which works because a JUCE CriticalSection is re-entrant.
            noteDelayedNrpnTraffic (when);
            return;
        }

        // Tested before the duplicate check, so inside the window even an unchanged value goes out
        // again, whole. A shortened message here could land on whatever NRPN the delayed group has
        // just selected.
        if (now <= runningNrpnUnsafeUntilMs)
        {
            midiOut->sendMessagesNow (full, 4);
            // Leaves nothing to lean on, so the first send after the window is a full one too.
            lastTxNrpn = -1;
            return;
        }

        // Each comparison below starts with lastTxNrpn, so setting that one field to -1 is enough
        // to void the stored data bytes as well.
        if (nrpn == lastTxNrpn && msb == lastTxMsb && lsb == lastTxLsb)
            return;

        // Same NRPN and same high byte: going from 300 to 301 only changes lsb from 44 to 45, so
        // one message does.
        if (nrpn == lastTxNrpn && msb == lastTxMsb)
        {
            messages[count++] = juce::MidiMessage::controllerEvent (channel, ccDataLsb, lsb);
        }
        else if (nrpn == lastTxNrpn)
        {
            // The low byte follows a new high byte even when it is unchanged, as from 300 to 428,
            // where lsb stays 44. Controller 38 is what completes a value, as in completeNrpn on
            // our own receiving side.
            messages[count++] = juce::MidiMessage::controllerEvent (channel, ccDataMsb, msb);
            messages[count++] = juce::MidiMessage::controllerEvent (channel, ccDataLsb, lsb);
        }
        else
        {
            // Another NRPN, or none remembered: selection first, then data, because data bytes
            // apply to whichever parameter is selected when they arrive.
            messages[count++] = juce::MidiMessage::controllerEvent (channel, ccNrpnMsb, (nrpn / 128) & 127);
            messages[count++] = juce::MidiMessage::controllerEvent (channel, ccNrpnLsb, nrpn % 128);
            messages[count++] = juce::MidiMessage::controllerEvent (channel, ccDataMsb, msb & 127);
            messages[count++] = juce::MidiMessage::controllerEvent (channel, ccDataLsb, lsb);
            lastTxNrpn = nrpn;
        }

        lastTxMsb = msb;
        lastTxLsb = lsb;
        midiOut->sendMessagesAfter (messages, count, delayMs);
    }

    // The next Send_PARAM then selects its parameter again. Needed whenever something else may
    // have moved the receiver's NRPN selection.
    void MidiCntrState::forgetRunningNrpn()
    {
        const juce::ScopedLock sl (lock);
        lastTxNrpn = -1;
    }

    // The host copy has all four messages each time, while the port copy may be shortened or left
    // out by the running state in Send_PARAM.
    void MidiCntrState::SEND_NRPN (int nrpn, int value, bool toOut, bool toHost)
    {
        if (toHost)
            SendH_NRPN (hostChannel, nrpn / 128, nrpn % 128, value / 128, value % 128);
        if (toOut)
            Send_PARAM (nrpn, value, 0, 0.0);
    }

    // Sends through HOST_SEND_PARAM and not SEND_NRPN, so the change is not queued back to the
    // host it came from and gets the host's delay on its way to the port.
    void MidiCntrState::HOST_PARAMETER_CHANGE (int index, int value)
    {
        Program_Param_Set (index, value);
        HOST_SEND_PARAM (index, value);
        Internal_UpdInt (UpdateCode::parameterChange (index, value));
    }

    void MidiCntrState::HOST_SEND_PARAM (int index, int value)
    {
        // A negative result means the index has no NRPN to send, and the call ends without a
        // message.
        const auto nrpn = nrpnOfIndex (index);
        if (nrpn < 0)
            return;

        // Delayed like the host's own messages to the port, so that both
        // arrive in the order the host meant; the MIDI-effect build has no delays.
        const int delayMs = hostTimedOutput.load() ? GetOffSet (sampleRateIndex) : 0;
        Send_PARAM (nrpn, value, delayMs, sampleRate);
    }

    // Sends the full group at once, with no comparison, so a repeated value still reaches the
    // port.
    void MidiCntrState::SEND_NRPN_MAIN (int nrpn, int value)
    {
        if (midiOut == nullptr || ! midiOut->isActive())
            return;

        const int channel = midiChannel;
        const juce::MidiMessage messages[] = {
            juce::MidiMessage::controllerEvent (channel, ccNrpnMsb, (nrpn / 128) & 127),
            juce::MidiMessage::controllerEvent (channel, ccNrpnLsb, nrpn % 128),
            juce::MidiMessage::controllerEvent (channel, ccDataMsb, (value / 128) & 127),
            juce::MidiMessage::controllerEvent (channel, ccDataLsb, value % 128),
        };

        const juce::ScopedLock sl (lock);
        midiOut->sendMessagesNow (messages, 4);
        // Send_PARAM may build on this group: after NRPN 5 at 300, a send of 5 at 301 needs only
        // the low byte. If a delayed group is still pending, its window check comes first and
        // forces the full form anyway.
        lastTxNrpn = nrpn;
        lastTxMsb = value / 128;
        lastTxLsb = value % 128;
    }

    // The bank goes ahead of the program, since a bank select takes effect with the program change
    // that follows it. The host copy uses hostChannel, the port copy the channel passed in.
    void MidiCntrState::SEND_BNPR (int channel, int bank, int program, bool toOut, bool toHost)
    {
        if (toHost)
        {
            SendH_ContCntr (hostChannel, ccBankLsb, bank);
            SendH_ProgChng (hostChannel, program);
        }

        if (toOut && midiOut != nullptr && midiOut->isActive())
        {
            midiOut->Send_CC (channel, ccBankLsb, bank);
            midiOut->Send_PrCh (channel, program);
        }
    }

    // Makes bank and program the current selection, shows the bank's copy, then tells the
    // interface, port and host as the flags ask. With toOut and requestDump both false, as for
    // changes received from the synthesizer, nothing is sent to the port and no dump is requested.
    void MidiCntrState::PROGRAM_MESSAGE (int bank, int program, bool notify, bool toOut, bool toHost,
                                         bool requestDump)
    {
        currentBank = bank;
        currentProgram = program;

        // Without a bank copy, or with a program outside 0 to programsPerBank - 1, the patch on
        // show stays as it was, but the selection is still stored and sent.
        if (auto* source = banks[bank]; source != nullptr && program >= 0 && program < programsPerBank)
            programBank->Patch_Set (source->GetData (program));

        if (notify)
            Internal_UpdInt (UpdateCode::wholeProgram);

        SEND_BNPR (midiChannel, currentBank, currentProgram, toOut, toHost);

        // The bank copy just shown may not be what the synthesizer now plays:
        // its own program is fetched, and the bank copy stays as it is.
        if (requestDump || (toOut && !bankMatchesSynth (bank)))
        {
            // Done ahead of the request, so that it is in place before an answer can come.
            editHistory->answerWillShowSelection (backend.nowMs());
            Dump_Request (6, 0, 0);
        }
    }

    // A bank with no copy counts as not matching, which makes PROGRAM_MESSAGE fetch the program
    // from the synthesizer.
    bool MidiCntrState::bankMatchesSynth (int bank) const
    {
        const juce::ScopedLock sl (lock);
        const auto* copy = banks[bank];
        return copy != nullptr && synthMemory.matches (bank, *copy);
    }

    // Bank and program enter the message only for requestProgram; the other two kinds ignore them.
    void MidiCntrState::Dump_Request (int kind, int bank, int program)
    {
        if (midiOut == nullptr || ! midiOut->isActive())
            return;

        using namespace ExchangeMessages;
        juce::MidiMessage request;
        if (kind == requestProgram)
        {
            // Bytes inside a sysex must stay below 128, hence the masks. createSysExMessage adds
            // the F0 and F7 around the body itself.
            const juce::uint8 body[] = { manufacturerId, deviceId, programDumpRequest, (juce::uint8) (bank & 127),
                                         (juce::uint8) (program & 127) };
            request = juce::MidiMessage::createSysExMessage (body, (int) sizeof (body));
        }
        else if (kind == requestEditBuffer || kind == requestGlobals)
        {
            const juce::uint8 body[] = { manufacturerId, deviceId, (juce::uint8) kind };
            request = juce::MidiMessage::createSysExMessage (body, (int) sizeof (body));
        }
        else
        {
            // An unknown kind leaves before anything is sent, so the running state stays valid.
            return;
        }

        // Any sysex ends the synthesizer's running NRPN reception.
        const juce::ScopedLock sl (lock);
        // Sending and voiding the state share one lock, so no Send_PARAM can slip a shortened
        // message in between.
        midiOut->sendMessagesNow (&request, 1);
        lastTxNrpn = -1;
    }

    //==============================================================================
    void MidiCntrState::Send_CC_Message (int channel, int controller, int value, bool toOut, bool toHost)
    {
        // The host copy goes out on hostChannel, whatever channel is passed; the note, wheel and
        // pressure senders below keep the caller's channel for both.
        if (toHost)
            SendH_ContCntr (hostChannel, controller, value);
        if (toOut && midiOut != nullptr)
            midiOut->Send_CC (channel, controller, value);
    }

    void MidiCntrState::Send_PC_Message (int channel, int program, bool toOut, bool toHost)
    {
        if (toHost)
            SendH_ProgChng (hostChannel, program);
        if (toOut && midiOut != nullptr)
            midiOut->Send_PrCh (channel, program);
    }

    void MidiCntrState::Send_NoteOn_Message (int channel, int note, int velocity, bool toOut, bool toHost)
    {
        // Refused here because SendH_NoteOn masks the note to seven bits: 130 would otherwise
        // sound as note 2 at the host.
        if (note > 127)
            return;
        if (toHost)
            SendH_NoteOn (channel, note, velocity);
        if (toOut && midiOut != nullptr)
            midiOut->Send_NoteOn (channel, note, velocity);
    }

    void MidiCntrState::Send_NoteOff_Message (int channel, int note, bool toOut, bool toHost)
    {
        // Same limit as for note-on, so a refused note cannot later release another one, such as 2
        // for 130.
        if (note > 127)
            return;
        if (toHost)
            SendH_NoteOff (channel, note);
        if (toOut && midiOut != nullptr)
            midiOut->Send_NoteOff (channel, note);
    }

    void MidiCntrState::Send_PchBn_Message (int channel, int value, bool toOut, bool toHost)
    {
        // The value is the raw 14-bit position, 0 to 16383 with 8192 as centre, not a signed
        // offset.
        if (toHost)
            SendH_PitchBend (channel, value);
        if (toOut && midiOut != nullptr)
            midiOut->Send_PitchBend (channel, value);
    }

    void MidiCntrState::Send_ChannelPressure_Message (int channel, int value, bool toOut, bool toHost)
    {
        if (toHost)
            SendH_ChannelPressure (channel, value);
        if (toOut && midiOut != nullptr)
            midiOut->Send_ChannelPressure (channel, value);
    }

    void MidiCntrState::Send_AfterTouch_Message (int channel, int note, int value, bool toOut, bool toHost)
    {
        if (toHost)
            SendH_AfterTouch (channel, note, value);
        if (toOut && midiOut != nullptr)
            midiOut->Send_AfterTouch (channel, note, value);
    }

    //==============================================================================
    void MidiCntrState::MIDI_MESS_rec (uint32_t code) { handleReceivedCode (code, true); }
    // Does the same as MIDI_MESS_rec, but queues no host copy of notes, wheels, pressure and other
    // controllers.
    void MidiCntrState::MIDI_MESS_dis (uint32_t code) { handleReceivedCode (code, false); }

    // Unpacks a message held in one integer: status in bits 24 to 27, channel in 20 to 23, data1
    // in 7 to 13, data2 in 0 to 6. For example 0x0B3000C0 is controller 1 with value 64 on channel
    // 3.
    void MidiCntrState::handleReceivedCode (uint32_t code, bool forwardToHost)
    {
        const int status = (int) ((code >> 20) & 0xF0);
        const int channelBits = (int) ((code >> 20) & 0x0F);
        // Four bits hold only 0 to 15, so channel 16 travels as 0.
        const int channel = channelBits == 0 ? 16 : channelBits;
        const int data1 = (int) ((code >> 7) & 127);
        const int data2 = (int) (code & 127);

        switch (status)
        {
            case 0x80: // note-off: note in bits 0..6
                Internal_UpdInt (code);
                if (forwardToHost)
                    SendH_NoteOff (channel, data2);
                break;

            case 0x90:
                Internal_UpdInt (code);
                if (forwardToHost)
                    SendH_NoteOn (channel, data1, data2);
                break;

            case 0xA0:
                if (forwardToHost)
                    SendH_AfterTouch (channel, data1, data2);
                break;

            case 0xB0:
                switch (data1)
                {
                    case ccModWheel:
                        Internal_UpdInt (code);
                        if (forwardToHost)
                            SendH_ContCntr (channel, data1, data2);
                        break;
                    // The parts of an NRPN are only stored until controller 38 arrives, and are
                    // not forwarded one by one. They persist, so a sender that repeats just the
                    // low data byte still yields a complete value.
                    case ccNrpnMsb: rxNrpnMsb = (juce::uint8) data2; break;
                    case ccNrpnLsb: rxNrpnLsb = (juce::uint8) data2; break;
                    case ccDataMsb: rxDataMsb = (juce::uint8) data2; break;
                    case ccDataLsb: completeNrpn ((juce::uint8) data2); break;
                    // Only arms the bank select; its value is not used.
                    case ccBankMsb: lastBankSelectCc = 0; break;
                    case ccBankLsb:
                        // Controller 32 counts only when the last bank select byte was controller
                        // 0: 0 and then 32 with value 3 selects bank 3, and a further 32 on its
                        // own is ignored.
                        if (lastBankSelectCc == 0)
                        {
                            currentBank = data2;
                            // toOut is false so that the synthesizer's own change is not sent back
                            // to it. The program number stays as it was.
                            PROGRAM_MESSAGE (data2, currentProgram, true, false, true, false);
                        }
                        lastBankSelectCc = 32;
                        break;
                    default:
                        if (forwardToHost)
                            SendH_ContCntr (channel, data1, data2);
                        break;
                }
                break;

            case 0xC0:
                // Messages with a single data byte carry it in the low seven bits, so the program
                // is in data2.
                currentProgram = data2;
                PROGRAM_MESSAGE (currentBank, data2, true, false, true, false);
                break;

            case 0xD0:
                if (forwardToHost)
                    SendH_ChannelPressure (channel, data2);
                break;

            case 0xE0:
                Internal_UpdInt (code);
                // data1 is the high half and data2 the low one, so the low 14 bits are already the
                // position: 64 and 0 give 8192, the centre.
                if (forwardToHost)
                    SendH_PitchBend (channel, (int) (code & 0x3fff));
                break;

            default:
                break;
        }
    }

    // Joins the stored parts into number and value: selection bytes 1 and 2 with data bytes 2 and
    // 44 give NRPN 130 at 300. The pair is queued for takePendingParamChanges.
    void MidiCntrState::completeNrpn (juce::uint8 dataLsb)
    {
        rxDataLsb = dataLsb;
        const int nrpn = rxNrpnMsb * 128 + rxNrpnLsb;
        const int value = rxDataMsb * 128 + rxDataLsb;
        // Kept even for an NRPN that maps to no parameter.
        rxLastNrpn = (juce::int16) nrpn;
        rxLastValue = (juce::uint16) value;

        const int index = FromNRPNtoINDEX (nrpn);
        // 999 marks an NRPN without an index: nothing is queued and no listener is woken.
        if (index == 999)
            return;

        {
            // Index and value travel as a pair: a 14-bit value can never
            // spill into the index as it would in index x 4096 + value.
            const juce::ScopedLock sl (pendingLock);
            pendingParamChanges.add ({ index, value });
        }

        // Called after pendingLock is released. JUCE may fold several change messages into one
        // callback, so a listener has to take the whole queue and not expect one change per call.
        sendChangeMessage();
    }

    // Hands over the waiting changes in order of arrival, repeats included; the result is empty
    // when another call has already taken them.
    std::vector<MidiCntrState::ReceivedParam> MidiCntrState::takePendingParamChanges()
    {
        // Copying and clearing under one lock keeps a change that arrives meanwhile from being
        // lost or handed out twice.
        const juce::ScopedLock sl (pendingLock);
        std::vector<ReceivedParam> taken (pendingParamChanges.begin(), pendingParamChanges.end());
        pendingParamChanges.clearQuick();
        return taken;
    }
}
