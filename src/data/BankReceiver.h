#pragma once

#include "ByteArray.h"

#include <juce_events/juce_events.h>

#include <vector>

namespace korvane
{
    class MidiCntrState;

    /** Asks the synthesizer for a run of bank slots, one program at a time,
        and takes the answers: the bank receive, and the read-back that
        verifies a transmission. A slot that does not answer within the
        time-out is asked for again, up to maxRetries times, and then skipped;
        several slots in a row without any answer mean the synthesizer has
        gone, and the rest is skipped at once. A dump for another slot than
        the one asked for is refused and counted, never stored.

        Runs on the message thread; the time-outs are read on the port
        backend's clock, from a timer, or from tick() where a test drives the
        clock. Progress reaches the interface as the 0x17 codes; the end as
        0x19 (received only) and 0x16, after which report() tells the outcome. */
    class BankReceiver final : private juce::Timer
    {
    public:
        static constexpr double defaultTimeoutMs = 1000.0;
        static constexpr int maxRetries = 3;
        /** This many slots in a row without an answer end the run. */
        static constexpr int silentSlotsBeforeGivingUp = 3;
        /** The report names at most this many groups of missing slots. */
        static constexpr int namedGroups = 4;

        struct Slot
        {
            int bank, program;
            bool operator== (const Slot& other) const noexcept
            {
                return bank == other.bank && program == other.program;
            }
        };

        /** What the answers are for: stored into the bank copy, or compared
            with what was sent (nothing stored). */
        enum class Purpose
        {
            receive,
            verify,
            verifyWrite, // one slot just written
            backup       // kept apart for a backup file, the bank copy untouched
        };

        explicit BankReceiver (MidiCntrState& hub);
        ~BankReceiver() override;

        /** Asks for the first slot. For verify, expected holds each slot's
            sent record (the same order as slots). */
        void start (Purpose purpose, std::vector<Slot> slots, std::vector<ByteArray> expected, double timeoutMs,
                    double pauseMs, bool driveByTimer = true);
        /** Stops without an end code (the user's cancel, or another transfer). */
        void stop();
        bool isRunning() const noexcept { return running; }
        Purpose purpose() const noexcept { return runPurpose; }

        /** A well-framed program dump during the run. */
        void dumpArrived (int bank, int program, const ByteArray& record);
        /** A dump that cannot be an answer (wrong length, damaged, no such bank). */
        void refuse() { ++refusedCount; }

        /** At time nowMs on the port clock: sends a request that waits for the
            pause, asks again or skips when the answer is overdue. */
        void tick (double nowMs);
        /** The port-clock time at which tick() next has something to do. */
        double nextEventMs() const noexcept { return requestDue ? requestAtMs : deadlineMs; }

        int retries() const noexcept { return retryCount; }
        int refused() const noexcept { return refusedCount; }
        int received() const noexcept { return receivedCount; }
        const std::vector<Slot>& missing() const noexcept { return missingSlots; }
        /** Backup: the record of each slot (empty where none came). */
        const std::vector<ByteArray>& collected() const noexcept { return expected; }
        /** Verify: the slots whose read-back differs from what was sent. */
        const std::vector<Slot>& differing() const noexcept { return differingSlots; }

        /** The outcome for the musician, once the run has ended. */
        juce::String report() const;

        /** "Received 127 of 128: B:045 did not answer", with runs of missing
            slots as ranges and the refused dumps counted at the end. */
        static juce::String receiveReport (int received, int total, const std::vector<Slot>& missingSlots, int refused);
        /** "Written and verified", or what went wrong with the read-back. */
        static juce::String writeReport (const Slot& slot, bool differs, bool missing);
        /** "Verified 128 of 128", or which slots differ and which did not answer. */
        static juce::String verifyReport (int total, const std::vector<Slot>& differingSlots,
                                          const std::vector<Slot>& missingSlots, int refused);
        /** "A:003, A:010 to A:012 and 2 more": runs of neighbouring slots as ranges. */
        static juce::String slotList (const std::vector<Slot>& slots);

    private:
        void timerCallback() override;
        void ask (double nowMs);
        void next (double nowMs);
        void skipCurrent (double nowMs);
        void finish();
        void progress (const Slot& slot);

        MidiCntrState& hub;
        Purpose runPurpose = Purpose::receive;
        std::vector<Slot> slots, missingSlots, differingSlots;
        std::vector<ByteArray> expected;
        size_t position = 0;
        bool running = false, requestDue = false;
        int attempts = 0, silentInARow = 0;
        int retryCount = 0, refusedCount = 0, receivedCount = 0;
        double timeoutMs = defaultTimeoutMs, pauseMs = 0.0, deadlineMs = 0.0, requestAtMs = 0.0;
        // The last slot answered, so a link that delivers twice is not counted as refusing.
        Slot lastAnswered{-1, -1};
        ByteArray lastRecord;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BankReceiver)
    };
} // namespace korvane
