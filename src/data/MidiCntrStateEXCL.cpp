// The system-exclusive conversation with the synthesizer: every sysex that
// arrives on the direct input, the single and bulk dumps, and the programs
// and banks sent to it. Message thread throughout.

#include "BankReceiver.h"
#include "BankTransmitter.h"
#include "ExchangeMessages.h"
#include "GlobalPositions.h"
#include "device/EditHistory.h"
#include "device/MidiCntrState.h"
#include "files/SettingsLayout.h"

#include <algorithm>

namespace korvane
{
    namespace
    {
        namespace Msg = ExchangeMessages;

        // This is the last bank number and not a count, so loops over the banks run with <=.
        constexpr int highestBank = 1;
        constexpr int lastProgram = programsPerBank - 1;

        bool isBank (int bank)
        {
            return bank >= 0 && bank <= highestBank;
        }
        bool isProgram (int program)
        {
            return juce::isPositiveAndBelow (program, programsPerBank);
        }

        /** A dump arrives whole or not at all: F0, seven-bit bytes, F7. A byte
            lost or garbled on the wire shows here or in the length. */
        bool isWellFramed (const ByteArray& message)
        {
            // The length is tested first because getUnchecked makes no range check, and two bytes
            // are the least that can hold both markers.
            const int size = message.size();
            if (size < 2 || message.getUnchecked (0) != Msg::sysexStart ||
                message.getUnchecked (size - 1) != Msg::sysexEnd)
                return false;

            // Just the bytes between the markers are tested, since F0 and F7 themselves have the
            // top bit set.
            for (int i = 1; i < size - 1; ++i)
                if (message.getUnchecked (i) >= 0x80)
                    return false;

            return true;
        }

        // Makes no length check of its own: the caller must know that packedSize bytes follow
        // dataPos. Rec_Sound_Dump ensures it by accepting exact dump sizes.
        ByteArray unpackRecord (const ByteArray& message, int dataPos)
        {
            Qor_Program program;
            program.UnPackData (ByteArray (message.begin() + dataPos, packedSize));
            return program.record;
        }
    } // namespace

    juce::MemoryBlock MidiCntrState::QHEAD()
    {
        return Msg::header();
    }

    //==============================================================================
    void MidiCntrState::MIDIExclRec (const juce::MemoryBlock& block)
    {
        const auto message = toByteArray (block);
        const int size = message.size();

        // The inquiry reply is tested before the device id below because it has the universal
        // layout, with the id in another place, where DeviceInq looks for it.
        if (size > Msg::codePos && message[Msg::codePos] == Msg::generalInformation &&
            message[Msg::manufacturerPos] == Msg::universalNonRealTime)
        {
            deviceInquiryText = DeviceInq (message);
            return;
        }

        // Messages without a code byte or for another device end here, so the handlers can read
        // the code again.
        if (size <= Msg::codePos || message[Msg::devicePos] != Msg::deviceId)
            return;

        switch (message[Msg::codePos])
        {
        case Msg::globalDump:
            Main_Dump (message);
            break;
        // Both dump kinds share one handler, which tells them apart by their length and not by
        // this code.
        case Msg::editBufferDump:
        case Msg::programDump:
            Rec_Sound_Dump (message);
            break;
        default:
            break;
        }
    }

    juce::String MidiCntrState::DeviceInq (const ByteArray& message)
    {
        // A reply too short to reach the family byte reads as unknown, the same as one from
        // another family.
        if (message.size() <= Msg::inquiryFamilyPos || message[Msg::inquiryFamilyPos] != Msg::deviceId)
            return "Connected - Device Unknown";

        // Missing bytes of a short reply read as 0.
        const int main = message[Msg::inquiryMainVersionPos], voice = message[Msg::inquiryVoiceVersionPos];
        // Each version byte holds the main number in its high four bits and the minor one in its
        // low four: 0x12 is 18, 18 >> 4 is 1 and 18 & 15 is 2, shown as 1.2.
        return " QOR - Korvane 08 - Main: " + juce::String (main >> 4) + "." + juce::String (main & 15) +
               " Voice: " + juce::String (voice >> 4) + "." + juce::String (voice & 15);
    }

    // Decodes the globals into the hub's block and raises the globalsAnswered update. While a
    // connection scan is active, the answer also proves that the scanned ports work, so they are
    // saved before the update goes out.
    void MidiCntrState::Main_Dump (const ByteArray& message)
    {
        const int size = message.size();
        auto* store = static_cast<juce::uint8*> (globals.getData());
        const int storeSize = (int) globals.getSize();

        // One low / high nibble pair per value; the closing F7 is never a low
        // nibble, and values past the store are dropped.
        for (int k = 0; Msg::globalDumpDataPos + 2 * k < size - 1 && k < storeSize; ++k)
        {
            // The low nibble comes first: 0x05 followed by 0x02 gives 5 + 16 * 2 = 37. The mask
            // keeps the sum within one byte.
            const int low = message[Msg::globalDumpDataPos + 2 * k], high = message[Msg::globalDumpDataPos + 2 * k + 1];
            store[k] = (juce::uint8) ((low + 16 * high) & 0xFF);
        }

        globalsAnswered = true;

        if (scanActive)
        {
            // The pair that answered becomes the MIDI setup, by number and by
            // name, so the next start reopens these devices wherever they are listed.
            auto& ports = midiOut->backend;
            keepPortChoice (SettingsLayout::Slot::midiInPort, SettingsLayout::Slot::midiInPortName, scanInPort,
                            ports.getInputNames());
            keepPortChoice (SettingsLayout::Slot::midiOutPort, SettingsLayout::Slot::midiOutPortName, scanOutPort,
                            ports.getOutputNames());
            ReadWriteIni (1);
        }

        Internal_UpdInt (UpdateCode::globalsAnswered);
    }

    // Sorts a dump by its size and by what the editor is waiting for. The order of the tests
    // matters: damage first, then the edit buffer, then a late answer after a cancel, then a dump
    // outside a bank receive, and last the running receive.
    void MidiCntrState::Rec_Sound_Dump (const ByteArray& message)
    {
        const int size = message.size();
        const bool receiveRunning = bankReceiver != nullptr && bankReceiver->isRunning();
        if ((size != editBufferDumpSize && size != programDumpSize) || !isWellFramed (message))
        {
            // During a bank receive a damaged dump is an answer that failed:
            // counted in the report, and the slot is asked for again.
            if (receiveRunning && message[Msg::codePos] == Msg::programDump)
                bankReceiver->refuse();
            return;
        }

        if (size == editBufferDumpSize)
        {
            // answerArriving runs before the edited program is replaced and foldAnswer after it,
            // the latter just when the former returned null. The result stays in scope across
            // SEND_PROGRAM, so the replacement happens while it is held.
            const auto answer = editHistory->answerArriving (backend.nowMs());
            SEND_PROGRAM (true, false, currentBank, currentProgram, unpackRecord (message, Msg::editBufferDumpDataPos),
                          true, true, true);
            if (answer == nullptr)
                editHistory->foldAnswer (backend.nowMs());
            return;
        }

        const int bank = message[Msg::programDumpBankPos], program = message[Msg::programDumpProgramPos];
        const auto record = unpackRecord (message, Msg::programDumpDataPos);
        // Noted before the branches below, so even a dump that a bank receive refuses updates what
        // is known of the synthesizer's memory.
        synthMemory.remember (bank, program, record);

        // The answer to a cancelled receive's last request (or a repeat of
        // it) only fills its slot: the musician's edit stays.
        if (lateAnswerAwaited && backend.nowMs() > lateAnswersUntilMs)
            lateAnswerAwaited = false;
        // The flag is not cleared by the first dump, which is how a repeat within the grace time
        // is also kept out of the edited program. A running receive goes past this test.
        if (!bulkReceiving && lateAnswerAwaited)
        {
            if (isBank (bank) && isProgram (program))
                storeInBank (bank, program, record);
            return;
        }

        if (!bulkReceiving)
        {
            // There are only banks A and B: a dump for another bank still
            // shows its program, but the display keeps its bank and slot.
            if (isBank (bank))
            {
                currentBank = bank;
                currentProgram = program;
                // notify is false because the second SEND_PROGRAM below raises wholeProgram, so
                // that update comes once for the pair.
                SEND_PROGRAM (true, true, bank, program, record, true, true, false);
            }
            SEND_PROGRAM (true, false, bank, program, record, true, true, true);
            return;
        }

        // During a bank receive only the slot asked for is taken; anything
        // else (another slot, no bank at all) is refused and counted.
        if (receiveRunning)
        {
            if (isBank (bank) && isProgram (program))
                bankReceiver->dumpArrived (bank, program, record);
            else
                bankReceiver->refuse();
            return;
        }

        // Receiving without the progress bar: every dump only fills its slot.
        if (isBank (bank) && isProgram (program))
            storeInBank (bank, program, record);
    }

    // Ports count from 1 and the device list from 0, so port 1 reads devices[0]. Port 0 reads
    // index -1, which a StringArray answers with an empty string, and the name slot then gets "0".
    void MidiCntrState::keepPortChoice (int numberSlot, int nameSlot, int port, const juce::StringArray& devices)
    {
        settings.set (numberSlot, juce::String (port));

        // "0" marks no name; a name holding the file's slot markers cannot be kept.
        const auto name = devices[port - 1];
        const bool storable = name.isNotEmpty() && name != "0" && !name.contains (SettingsLayout::open) &&
                              !name.contains (SettingsLayout::close);
        settings.set (nameSlot, storable ? name : juce::String ("0"));
    }

    //==============================================================================
    void MidiCntrState::storeInBank (int bank, int program, const ByteArray& record)
    {
        // Host calls read the banks from their own threads.
        const juce::ScopedLock sl (lock);
        // The caller must have tested bank and program, since banks is indexed directly.
        banks[bank]->SetData (program, record);
    }

    // Puts a record into a bank slot or, with toBank false, into the edited program, where bank
    // and program play no part. It does not call sendSysexMessage; callers that want the record
    // sent do that themselves. The two unnamed flags have no effect. A record of the wrong size or
    // a slot out of range ends the call before any update is raised.
    void MidiCntrState::SEND_PROGRAM (bool enabled, bool toBank, int bank, int program, const ByteArray& record, bool,
                                      bool, bool notify)
    {
        if (!enabled || record.size() != recordSize)
            return;

        if (toBank)
        {
            if (!isBank (bank) || !isProgram (program))
                return;
            storeInBank (bank, program, record);
            Internal_UpdInt (UpdateCode::bankContents);
        }
        else
        {
            programBank->Patch_Set (record);
        }

        if (notify)
            Internal_UpdInt (UpdateCode::wholeProgram);
    }

    //==============================================================================
    int MidiCntrState::sendSysexMessage (const ByteArray& message)
    {
        // A result of 0 means that nothing was sent, and callers then leave synthMemory as it was.
        if (midiOut == nullptr || !midiOut->isActive())
            return 0;

        midiOut->sendSysex (toMemoryBlock (message));
        // The synthesizer forgets its running NRPN number on any sysex.
        forgetRunningNrpn();
        // The length says that the message went to the output, not that the synthesizer took it;
        // reading the slot back settles that.
        return message.size();
    }

    int MidiCntrState::Transmit_Program (int bank, int program)
    {
        if (!isBank (bank) || !isProgram (program))
            return 0;

        ByteArray dump, record;
        {
            // Dump and record are copied under one lock, so the record remembered below matches
            // the bytes sent. The sending itself stays outside the lock, so host threads do not
            // wait for MIDI.
            const juce::ScopedLock sl (lock);
            dump = banks[bank]->PackData (true, bank, program);
            record = banks[bank]->GetData (program);
        }
        const int sent = sendSysexMessage (dump);
        if (sent > 0)
            synthMemory.remember (bank, program, record);
        return sent;
    }

    // Sends a record that need not be in any bank and leaves the banks alone. Just a dump into a
    // slot is remembered, because the edit buffer is not program memory.
    int MidiCntrState::SendRecord (const ByteArray& record, bool toBank, int bank, int program)
    {
        if (record.size() != recordSize || (toBank && (!isBank (bank) || !isProgram (program))))
            return 0;
        const int sent = sendSysexMessage (Qor_Program::buildDump (record, toBank, bank, program));
        if (sent > 0 && toBank)
            synthMemory.remember (bank, program, record);
        return sent;
    }

    // Sends the edited program to the edit buffer, then sets the same record again so that
    // wholeProgram is raised, which happens even with the output closed. The zeros fill the
    // address arguments, as no slot is meant.
    void MidiCntrState::TransmitBuffer()
    {
        const auto record = programBank->Patch_Get();
        sendSysexMessage (Qor_Program::buildDump (record, false, 0, 0));
        SEND_PROGRAM (true, false, currentBank, currentProgram, record, true, true, true);
    }

    // Names the edited program, stores it in the given slot, makes that slot current and sends it.
    // The bank copy changes even when the output is closed; remembering the slot and reading it
    // back depend on the sending.
    void MidiCntrState::WriteProgram (const juce::String& name, int category, int bank, int program)
    {
        if (!isBank (bank) || !isProgram (program))
            return;

        // Name and category are set before Patch_Get, so the record stored, sent and remembered
        // already holds them.
        programBank->PatchSetName (name);
        programBank->PatchSetCat (category);
        const auto record = programBank->Patch_Get();

        currentBank = bank;
        currentProgram = program;
        // Has to come before startVerify below, which takes the expected record from the banks.
        SEND_PROGRAM (true, true, bank, program, record, true, true, true);
        if (sendSysexMessage (Qor_Program::buildDump (record, true, bank, program)) <= 0)
            return;
        synthMemory.remember (bank, program, record);

        // The slot is read back, unless a bank transfer has the line.
        const bool lineFree = !progressShown && !bulkReceiving && !bankTransmitRunning;
        if (lineFree && midiIn != nullptr && midiIn->isActive())
            startVerify ({{bank, program}}, BankReceiver::Purpose::verifyWrite, false);
    }

    //==============================================================================
    void MidiCntrState::transmissionFinished()
    {
        // The single request made by resendDiffering is read and cleared at once, so it counts for
        // one transmission even when no verify follows.
        const bool verify = transfer.verifyAlways || verifyNextTransmission;
        verifyNextTransmission = false;
        if (verify && bankTransmitter != nullptr)
        {
            // The slot list is complete before startVerify stops the transmitter through
            // endBankTransfer. bankReceiveDone is not raised on this path, as the verify is still
            // to run.
            startVerify (bankTransmitter->slotsSent(), BankReceiver::Purpose::verify, true,
                         bankTransmitter->isTimerDriven());
            return;
        }

        endBankTransfer();
        Internal_UpdInt (UpdateCode::bankReceiveDone);
    }

    // Has the receiver read the given slots back, with the banks' records as the expected answers.
    // It ends a running transfer first; if no valid slot is left, it returns with everything idle.
    void MidiCntrState::startVerify (std::vector<BankReceiver::Slot> slots, BankReceiver::Purpose purpose,
                                     bool withProgress, bool driveByTimer)
    {
        endBankTransfer();

        std::vector<ByteArray> expected;
        {
            const juce::ScopedLock sl (lock);
            // Slots out of range go first because banks is indexed with the rest. Entry i of
            // expected belongs to entry i of slots, so both lists must keep the same order.
            slots.erase (std::remove_if (slots.begin(), slots.end(),
                                         [] (const auto& s) { return !isBank (s.bank) || !isProgram (s.program); }),
                         slots.end());
            for (const auto& slot : slots)
                expected.push_back (banks[slot.bank]->GetData (slot.program));
        }
        if (slots.empty())
            return;

        progressShown = withProgress;
        bulkMode = bulkVerify;
        // This makes Rec_Sound_Dump pass program dumps to the receiver instead of showing them in
        // the editor, so it is set before the receiver starts.
        bulkReceiving = true;
        if (bankReceiver == nullptr)
            bankReceiver = std::make_unique<BankReceiver> (*this);
        bankReceiver->start (purpose, std::move (slots), std::move (expected), receiveTimeoutMs(),
                             currentPacing().pauseMs, driveByTimer);
    }

    bool MidiCntrState::verifyLastTransmission (bool driveByTimer)
    {
        if (bankTransmitter == nullptr || bankTransmitter->slotsSent().empty())
            return false;
        startVerify (bankTransmitter->slotsSent(), BankReceiver::Purpose::verify, true, driveByTimer);
        return true;
    }

    bool MidiCntrState::resendDiffering (bool driveByTimer)
    {
        // A copy, because the list is moved into the transmitter while slotsDiffering keeps its
        // contents.
        auto slots = slotsDiffering;
        if (slots.empty())
            return false;

        endBankTransfer();
        if (bankTransmitter == nullptr)
            bankTransmitter = std::make_unique<BankTransmitter> (*this);
        progressShown = true;
        bulkMode = bulkTransmitOne;
        verifyNextTransmission = true;
        bankTransmitter->startSlots (std::move (slots), driveByTimer);
        return true;
    }

    PortPacing MidiCntrState::currentPacing() const
    {
        // The pacing is looked up by the saved name of the output port, not by its number.
        return transfer.pacingFor (settings[SettingsLayout::Slot::midiOutPortName]);
    }

    //==============================================================================
    void MidiCntrState::startBankTransfer (int mode, int bank, bool driveByTimer)
    {
        // Runs before the arguments are tested, so a call with an unknown mode or bank still ends
        // the transfer in progress.
        endBankTransfer();

        const bool receiving = mode == bulkReceiveOne || mode == bulkReceiveAll;
        const bool transmitting = mode == bulkTransmitOne || mode == bulkTransmitAll;
        if ((!receiving && !transmitting) || !isBank (bank))
            return;

        progressShown = true;
        bulkMode = mode;

        if (receiving)
        {
            // What the receive replaces is one entry of the history, recorded when it ends.
            bankReceiveEntry = std::make_unique<ProgramReplacement> (*editHistory, juce::String());
            bankReceiveEntry->slotsOnly();
            // The sum 'A' + bank is an int, and charToString turns it into a letter: bank 1 gives
            // "Receive Bank B".
            bankReceiveEntry->setName (mode == bulkReceiveAll
                                           ? juce::String ("Receive All Banks")
                                           : "Receive Bank " + juce::String::charToString ('A' + bank));
            for (int b = mode == bulkReceiveAll ? 0 : bank; b <= (mode == bulkReceiveAll ? highestBank : bank); ++b)
                bankReceiveEntry->addBank (b, false);

            // One program at a time: each answer (or its time-out) asks for the next.
            bulkReceiving = true;
            bulkBank = bank;
            bulkProgram = 0;
            std::vector<BankReceiver::Slot> slots;
            for (int b = bank; b <= (mode == bulkReceiveAll ? highestBank : bank); ++b)
                for (int p = 0; p < programsPerBank; ++p)
                    slots.push_back ({b, p});
            if (bankReceiver == nullptr)
                bankReceiver = std::make_unique<BankReceiver> (*this);
            const auto pacing = currentPacing();
            // The list of expected records is empty because a plain receive has nothing to compare
            // with.
            bankReceiver->start (BankReceiver::Purpose::receive, std::move (slots), {}, receiveTimeoutMs(),
                                 pacing.pauseMs, driveByTimer);
            return;
        }

        if (bankTransmitter == nullptr)
            bankTransmitter = std::make_unique<BankTransmitter> (*this);
        bankTransmitter->start (mode, bank, driveByTimer);
    }

    void MidiCntrState::cancelBankTransfer()
    {
        // Read before endBankTransfer clears it. The grace time is set after that call for the
        // same reason, since it clears lateAnswerAwaited too. A cancelled verify also gets the
        // grace time, as it sets bulkReceiving.
        const bool answerOnItsWay = bulkReceiving;
        endBankTransfer();

        if (answerOnItsWay)
        {
            lateAnswerAwaited = true;
            lateAnswersUntilMs = backend.nowMs() + lateAnswerGraceMs;
        }
    }

    // Brings any kind of transfer back to idle and may be called when none is running, as
    // startBankTransfer and startVerify do before they set their own state.
    void MidiCntrState::endBankTransfer()
    {
        lateAnswerAwaited = false;
        progressShown = false;
        bulkReceiving = false;
        bulkMode = bulkNone;
        // The history entry of a receive ends here, after a cancel as well as after a full run.
        bankReceiveEntry.reset();
        if (bankReceiver != nullptr)
            bankReceiver->stop();

        if (bankTransmitRunning && bankTransmitter != nullptr)
            bankTransmitter->stop();
        bankTransmitRunning = false;
    }
} // namespace korvane
