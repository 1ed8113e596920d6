// Backups of the synthesizer: both banks and the globals received into a
// file of their own, and a backup sent back and verified.

#include "SynthBackup.h"
#include "data/ExchangeMessages.h"
#include "device/EditHistory.h"
#include "device/MidiCntrState.h"

namespace korvane
{
    void MidiCntrState::startBackup (bool driveByTimer)
    {
        endBankTransfer();

        // The globals come first: their answer is long in when the banks are.
        Dump_Request (ExchangeMessages::requestGlobals, 0, 0);

        std::vector<BankReceiver::Slot> slots;
        for (int b = 0; b < banks.size(); ++b)
            for (int p = 0; p < programsPerBank; ++p)
                slots.push_back ({b, p});

        progressShown = true;
        bulkMode = bulkReceiveAll;
        bulkReceiving = true;
        if (bankReceiver == nullptr)
            bankReceiver = std::make_unique<BankReceiver> (*this);
        bankReceiver->start (BankReceiver::Purpose::backup, std::move (slots), {}, receiveTimeoutMs(),
                             currentPacing().pauseMs, driveByTimer);
    }

    juce::String MidiCntrState::finishBackup (const BankReceiver& receiver)
    {
        const auto& records = receiver.collected();
        const int total = (int) records.size();

        // A backup with holes would restore the editor's guesses: none is written.
        if (!receiver.missing().empty() || total != 2 * programsPerBank)
            return "Backup not written: " +
                   BankReceiver::receiveReport (receiver.received(), total, receiver.missing(), receiver.refused());

        ByteArray bankImages[2];
        for (int i = 0; i < total; ++i)
            bankImages[i / programsPerBank].addArray (records[(size_t) i]);

        lastBackup = SynthBackup::write (SynthBackup::build (bankImages[0], bankImages[1], globals),
                                         juce::Time::getCurrentTime());
        if (lastBackup == juce::File())
            return "Backup not written: " + SynthBackup::folder().getFullPathName() + " cannot be written";
        return "Backup written: " + lastBackup.getFileName();
    }

    juce::String MidiCntrState::restoreBackup (const juce::File& file, bool driveByTimer)
    {
        ByteArray imageA, imageB;
        if (const auto problem = SynthBackup::read (file, imageA, imageB); problem.isNotEmpty())
            return problem;

        endBankTransfer();
        {
            // What the bank copy held before is one entry of the history.
            ProgramReplacement entry (*editHistory, {});
            entry.slotsOnly();
            entry.setName ("Restore " + file.getFileNameWithoutExtension());
            for (int b = 0; b < banks.size(); ++b)
                entry.addBank (b, false);

            const juce::ScopedLock sl (lock);
            bankA->bank = imageA;
            bankB->bank = imageB;
        }
        Internal_UpdInt (UpdateCode::bankContents);

        startBankTransfer (bulkTransmitAll, 0, driveByTimer);
        verifyNextTransmission = true;
        return {};
    }
} // namespace korvane
