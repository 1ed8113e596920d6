#include "BankTransmitter.h"
#include "ExchangeMessages.h"
#include "device/MidiCntrState.h"

#include <cmath>

namespace korvane
{
    namespace
    {
        // While the port is closed the transfer waits; look again this often.
        constexpr int portRetryMs = 100;
    } // namespace

    BankTransmitter::BankTransmitter (MidiCntrState& h) : hub (h) {}

    BankTransmitter::~BankTransmitter()
    {
        stopTimer();
    }

    void BankTransmitter::start (int mode, int bank, bool driveByTimer)
    {
        if (!juce::isPositiveAndBelow (bank, hub.banks.size()))
        {
            stop();
            return;
        }

        std::vector<BankReceiver::Slot> bankSlots;
        const int lastBank = mode == MidiCntrState::bulkTransmitAll ? hub.banks.size() - 1 : bank;
        for (int b = bank; b <= lastBank; ++b)
            for (int p = 0; p < programsPerBank; ++p)
                bankSlots.push_back ({b, p});
        startSlots (std::move (bankSlots), driveByTimer);
        hub.bulkMode = mode;
    }

    void BankTransmitter::startSlots (std::vector<BankReceiver::Slot> slotsToSend, bool driveByTimer)
    {
        stop();
        slots = std::move (slotsToSend);
        if (slots.empty())
            return;

        position = 0;
        hub.bulkBank = slots[0].bank;
        hub.bulkProgram = slots[0].program;
        hub.bankTransmitRunning = true;
        running = true;
        allSent = false;
        timerDriven = driveByTimer;
        wireFreeAtMs = 0.0;

        if (timerDriven)
            startTimer (1);
    }

    void BankTransmitter::stop()
    {
        stopTimer();
        running = false;
        hub.bankTransmitRunning = false;
    }

    void BankTransmitter::timerCallback()
    {
        auto* out = hub.midiOut.get();
        if (out != nullptr)
            tick (out->backend.nowMs());

        if (!running)
            return;

        // Wake when the wire is free again, or poll while the port is shut.
        const double wait = out != nullptr && (out->isActive() || allSent)
                                ? std::ceil (wireFreeAtMs - out->backend.nowMs())
                                : (double) portRetryMs;
        startTimer (juce::jmax (1, (int) wait));
    }

    bool BankTransmitter::tick (double nowMs)
    {
        if (!running || nowMs < wireFreeAtMs)
            return false;

        // The end is told once the wire has carried the last byte, so the
        // progress bar closes when the synthesizer has it all.
        if (allSent)
        {
            finish();
            return false;
        }

        const auto slot = slots[position];
        const int bytesSent = hub.Transmit_Program (slot.bank, slot.program);

        // A closed port sends nothing: the transfer waits for it (or the user's cancel).
        if (bytesSent <= 0)
            return false;

        // The port's own pacing: its byte rate, and the pause its interface needs.
        wireFreeAtMs = nowMs + hub.currentPacing().wireMs (bytesSent);
        hub.Internal_UpdInt (UpdateCode::bankReceiveProgress | (uint32_t) (slot.bank << 8) | (uint32_t) slot.program);

        if (++position < slots.size())
        {
            hub.bulkBank = slots[position].bank;
            hub.bulkProgram = slots[position].program;
        }
        else
        {
            allSent = true;
        }

        return true;
    }

    void BankTransmitter::finish()
    {
        stop();
        hub.transmissionFinished();
    }
} // namespace korvane
