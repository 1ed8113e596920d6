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
        stop();

        if (!juce::isPositiveAndBelow (bank, hub.banks.size()))
            return;

        hub.bulkMode = mode;
        hub.bulkBank = bank;
        hub.bulkProgram = 0;
        hub.bankTransmitRunning = true;
        lastBank = mode == MidiCntrState::bulkTransmitAll ? hub.banks.size() - 1 : bank;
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

        const int bank = hub.bulkBank, program = hub.bulkProgram;
        const int bytesSent = hub.Transmit_Program (bank, program);

        // A closed port sends nothing: the transfer waits for it (or the user's cancel).
        if (bytesSent <= 0)
            return false;

        // The port's own pacing: its byte rate, and the pause its interface needs.
        wireFreeAtMs = nowMs + hub.currentPacing().wireMs (bytesSent);
        hub.Internal_UpdInt (UpdateCode::bankReceiveProgress | (uint32_t) (bank << 8) | (uint32_t) program);

        if (program + 1 < programsPerBank)
        {
            hub.bulkProgram = program + 1;
        }
        else if (bank < lastBank)
        {
            hub.bulkBank = bank + 1;
            hub.bulkProgram = 0;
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
        hub.endBankTransfer();
        hub.Internal_UpdInt (UpdateCode::bankReceiveDone);
    }
} // namespace korvane
