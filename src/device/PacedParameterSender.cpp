/*
 * Marked record indexes queue in waiting, and tick() reads each one's current value from the hub
 * at its turn, sending only what differs from lastSent. wireFreeAtMs carries the pacing from one
 * tick to the next, and schedule() arms the timer from it.
 */
#include "PacedParameterSender.h"

#include "MidiCntrState.h"
#include "data/ByteArray.h"
#include "data/ExchangeMessages.h"

#include <cmath>

namespace korvane
{
    PacedParameterSender::PacedParameterSender (MidiCntrState& hubToUse, bool driveByTimer)
        : hub (hubToUse), timerDriven (driveByTimer), isWaiting ((size_t) recordSize, false),
          lastSent ((size_t) recordSize, -1)
    {
    }

    PacedParameterSender::~PacedParameterSender()
    {
        stopTimer();
    }

    void PacedParameterSender::mark (int index)
    {
        // An index already waiting keeps its place, and its newest value is read when it goes.
        if (!juce::isPositiveAndBelow (index, recordSize) || isWaiting[(size_t) index])
            return;

        isWaiting[(size_t) index] = true;
        waiting.push_back (index);
        schedule();
    }

    void PacedParameterSender::startFrom (const ByteArray& record)
    {
        for (int index = 0; index < recordSize; ++index)
            lastSent[(size_t) index] = record[index];
    }

    void PacedParameterSender::clear()
    {
        for (auto index : waiting)
            isWaiting[(size_t) index] = false;
        waiting.clear();
        // wireFreeAtMs stays, since bytes already sent still occupy the wire.
        stopTimer();
    }

    int PacedParameterSender::tick (double nowMs)
    {
        int bytes = 0;
        size_t taken = 0;

        while (taken < waiting.size() && nowMs >= wireFreeAtMs)
        {
            const int index = waiting[taken++];
            isWaiting[(size_t) index] = false;

            const int value = hub.Program_Param_Get (index);
            const int nrpn = hub.nrpnOfIndex (index);
            // A skipped parameter costs no wire time, so the loop goes on; after a real send
            // wireFreeAtMs lies past nowMs and ends it.
            if (nrpn < 0 || value == lastSent[(size_t) index])
                continue;

            hub.SEND_NRPN (nrpn, value, true, false);
            lastSent[(size_t) index] = value;
            bytes += bytesPerParameter;
            // The wire is busy with these bytes from now, or from when it is free.
            wireFreeAtMs = juce::jmax (wireFreeAtMs, nowMs) + bytesPerParameter * MidiWire::msPerByte;
        }

        waiting.erase (waiting.begin(), waiting.begin() + (std::ptrdiff_t) taken);
        return bytes;
    }

    void PacedParameterSender::timerCallback()
    {
        // schedule() returns early while the timer runs, so it is stopped first and each start
        // serves one tick.
        stopTimer();
        tick (hub.clockMs());
        schedule();
    }

    void PacedParameterSender::schedule()
    {
        if (!timerDriven || waiting.empty() || isTimerRunning())
            return;
        // Rounded up, as firing early would send nothing: 2.3 ms left waits 3. A wire already free
        // gives 1.
        startTimer (juce::jmax (1, (int) std::ceil (wireFreeAtMs - hub.clockMs())));
    }
} // namespace korvane
