/*
 * Walks a list of program slots one at a time: it asks the synthesizer for a slot's dump, waits,
 * then stores the answer, keeps it for a backup or compares it with an expected record. start()
 * sends the first request; after that tick() deals with time passing and dumpArrived() with
 * answers, and both move on through next() until finish() leaves a report in the hub. Deadlines
 * are set from the hub's clock, so a caller that ticks by hand must pass times from that same
 * clock.
 */
#include "BankReceiver.h"
#include "ExchangeMessages.h"
#include "device/EditHistory.h"
#include "device/MidiCntrState.h"

#include <algorithm>

namespace korvane
{
    namespace
    {
        // How often the timer looks at the port clock while a run waits.
        constexpr int pollMs = 20;

        /** Whether two records agree in every byte a dump carries (bytes past
            them live only in the editor's copy). */
        bool sameInTheSynth (const ByteArray& a, const ByteArray& b)
        {
            // The size tests come first because std::equal reads transmittedSize bytes from both
            // records without checking the second.
            return a.size() >= transmittedSize && b.size() >= transmittedSize &&
                   std::equal (a.begin(), a.begin() + transmittedSize, b.begin());
        }

        int slotNumber (const BankReceiver::Slot& slot)
        {
            // One running number across banks, so the last program of one bank and the first of
            // the next count as neighbours.
            return slot.bank * programsPerBank + slot.program;
        }
    } // namespace

    BankReceiver::BankReceiver (MidiCntrState& h) : hub (h) {}

    BankReceiver::~BankReceiver()
    {
        stopTimer();
    }

    // For the verifying purposes newExpected needs one record per slot, in the same order, because
    // answers are compared by position. Without driveByTimer the run advances on time only when
    // the caller calls tick().
    void BankReceiver::start (Purpose newPurpose, std::vector<Slot> newSlots, std::vector<ByteArray> newExpected,
                              double newTimeoutMs, double newPauseMs, bool driveByTimer)
    {
        stop();
        runPurpose = newPurpose;
        slots = std::move (newSlots);
        expected = std::move (newExpected);
        // A backup fills these in as answers arrive, so each slot needs an empty place beforehand.
        if (newPurpose == Purpose::backup)
            expected.assign (slots.size(), {});
        missingSlots.clear();
        differingSlots.clear();
        position = 0;
        attempts = silentInARow = retryCount = refusedCount = receivedCount = 0;
        timeoutMs = juce::jmax (1.0, newTimeoutMs);
        pauseMs = juce::jmax (0.0, newPauseMs);
        lastAnswered = {-1, -1};
        lastRecord.clear();
        running = true;

        if (driveByTimer)
            startTimer (pollMs);

        // An empty list finishes before start() returns, so the hub still gets its report and its
        // done message.
        if (slots.empty())
        {
            finish();
            return;
        }
        ask (hub.clockMs());
    }

    void BankReceiver::stop()
    {
        stopTimer();
        running = false;
        requestDue = false;
    }

    void BankReceiver::timerCallback()
    {
        tick (hub.clockMs());
    }

    void BankReceiver::ask (double nowMs)
    {
        requestDue = false;
        ++attempts;
        // Set before the request goes out, so an answer handled during that call would find the
        // state complete.
        deadlineMs = nowMs + timeoutMs;
        hub.bulkBank = slots[position].bank;
        hub.bulkProgram = slots[position].program;
        hub.Dump_Request (ExchangeMessages::requestProgram, slots[position].bank, slots[position].program);
    }

    void BankReceiver::tick (double nowMs)
    {
        if (!running)
            return;

        // During the pause the deadline still belongs to the previous slot, so this branch must
        // return before the time-out test.
        if (requestDue)
        {
            if (nowMs >= requestAtMs)
                ask (nowMs);
            return;
        }

        if (nowMs < deadlineMs)
            return;

        // ask() has already counted the first request, so a slot is asked maxRetries + 1 times in
        // all: with two retries, attempts 1 and 2 ask again and 3 gives up.
        if (attempts <= maxRetries)
        {
            ++retryCount;
            ask (nowMs);
            return;
        }

        skipCurrent (nowMs);
    }

    void BankReceiver::skipCurrent (double nowMs)
    {
        missingSlots.push_back (slots[position]);
        progress (slots[position]);

        // A synthesizer that has stopped answering altogether would cost the
        // time-outs of every slot left: those are named as missing at once.
        if (++silentInARow >= silentSlotsBeforeGivingUp)
        {
            for (size_t i = position + 1; i < slots.size(); ++i)
                missingSlots.push_back (slots[i]);
            finish();
            return;
        }

        next (nowMs);
    }

    void BankReceiver::dumpArrived (int bank, int program, const ByteArray& record)
    {
        if (!running)
            return;

        const Slot slot{bank, program};
        // During a pause position already names the next slot, but nothing has been asked for it
        // yet, so even a dump for that slot is not taken. After a retry both requests may be
        // answered; the second, identical copy is dropped without being counted as refused.
        if (requestDue || !(slot == slots[position]))
        {
            // A second copy of the answer just taken is the link's doing, not a wrong answer.
            if (!(slot == lastAnswered && record == lastRecord))
                ++refusedCount;
            return;
        }

        if (runPurpose == Purpose::receive)
            hub.storeInBank (bank, program, record);
        else if (runPurpose == Purpose::backup)
            expected[position] = record;
        else if (!sameInTheSynth (record, expected[position]))
            differingSlots.push_back (slot);

        ++receivedCount;
        // Any accepted answer restarts the count, so only an unbroken run of silent slots ends the
        // transfer early.
        silentInARow = 0;
        lastAnswered = slot;
        lastRecord = record;
        progress (slot);
        next (hub.clockMs());
    }

    void BankReceiver::next (double nowMs)
    {
        attempts = 0;
        if (++position >= slots.size())
        {
            finish();
            return;
        }

        if (pauseMs <= 0.0)
        {
            ask (nowMs);
            return;
        }

        // The request is left for a later tick(), so the real gap is the pause rounded up to the
        // next tick.
        requestDue = true;
        requestAtMs = nowMs + pauseMs;
    }

    void BankReceiver::progress (const Slot& slot)
    {
        // The slot is packed into the low bits, program below bank: bank 1, program 5 adds 256 + 5
        // = 261 to the code.
        hub.Internal_UpdInt (UpdateCode::bankReceiveProgress | (uint32_t) (slot.bank << 8) | (uint32_t) slot.program);
    }

    void BankReceiver::finish()
    {
        // Stopping first makes later ticks and dumps return at once; it leaves the slot lists and
        // counts alone, which the report still needs.
        stop();
        hub.transferReport = runPurpose == Purpose::backup ? hub.finishBackup (*this) : report();
        hub.slotsDiffering = differingSlots;
        if (runPurpose == Purpose::receive)
            hub.Internal_UpdInt (UpdateCode::bankContents);
        hub.endBankTransfer();
        hub.Internal_UpdInt (UpdateCode::bankReceiveDone);
    }

    //==============================================================================
    juce::String BankReceiver::report() const
    {
        if (runPurpose == Purpose::verifyWrite && !slots.empty())
            return writeReport (slots[0], !differingSlots.empty(), !missingSlots.empty());
        if (runPurpose == Purpose::verify)
            return verifyReport ((int) slots.size(), differingSlots, missingSlots, refusedCount);
        return receiveReport (receivedCount, (int) slots.size(), missingSlots, refusedCount);
    }

    juce::String BankReceiver::slotList (const std::vector<Slot>& list)
    {
        juce::StringArray groups;
        int notNamed = 0;

        for (size_t i = 0; i < list.size();)
        {
            size_t last = i;
            // Joins consecutive slots into one group, which relies on the list being in ascending
            // order: programs 3, 4, 5 and 9 of a bank become two groups, "3 to 5" and "9", in slot
            // names.
            while (last + 1 < list.size() && slotNumber (list[last + 1]) == slotNumber (list[last]) + 1)
                ++last;

            if (groups.size() < namedGroups)
            {
                auto text = EditHistory::slotName (list[i].bank, list[i].program);
                if (last > i)
                    text << " to " << EditHistory::slotName (list[last].bank, list[last].program);
                groups.add (text);
            }
            else
            {
                // Counts slots rather than groups, so a run of four left unnamed adds 4 to the
                // "more" figure.
                notNamed += (int) (last - i + 1);
            }
            i = last + 1;
        }

        auto text = groups.joinIntoString (", ");
        if (notNamed > 0)
            text << " and " << notNamed << " more";
        return text;
    }

    namespace
    {
        juce::String refusedText (int refused)
        {
            if (refused <= 0)
                return {};
            return "; " + juce::String (refused) + (refused == 1 ? " dump" : " dumps") + " refused";
        }
    } // namespace

    juce::String BankReceiver::receiveReport (int received, int total, const std::vector<Slot>& missingSlots,
                                              int refused)
    {
        auto text = "Received " + juce::String (received) + " of " + juce::String (total);
        if (!missingSlots.empty())
            text << ": " << slotList (missingSlots) << " did not answer";
        return text + refusedText (refused);
    }

    juce::String BankReceiver::writeReport (const Slot& slot, bool differs, bool missing)
    {
        const auto name = EditHistory::slotName (slot.bank, slot.program);
        if (missing)
            return "Written to " + name + ", but the synthesizer did not answer the read-back";
        if (differs)
            return "Written to " + name + ", but the synthesizer holds something else there";
        return "Written and verified";
    }

    juce::String BankReceiver::verifyReport (int total, const std::vector<Slot>& differingSlots,
                                             const std::vector<Slot>& missingSlots, int refused)
    {
        // A slot lands in at most one of the two lists, since the run moves on after either
        // outcome. With 128 slots, 2 differing and 1 missing, 125 are the same.
        const int same = total - (int) differingSlots.size() - (int) missingSlots.size();
        auto text = "Verified " + juce::String (same) + " of " + juce::String (total);
        if (!differingSlots.empty())
            text << ": " << slotList (differingSlots) << " differ";
        // The colon opens the details once; if differing slots were already listed, a comma
        // continues them.
        if (!missingSlots.empty())
            text << (differingSlots.empty() ? ": " : ", ") << slotList (missingSlots) << " did not answer";
        return text + refusedText (refused);
    }
} // namespace korvane
