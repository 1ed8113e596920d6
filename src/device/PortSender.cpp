/*
 * Carries short MIDI messages from several threads to one sink through a ring of fixed size.
 * Producers claim cells in push() without a lock, while sendQueued() and discardQueued() take them
 * out under consumerLock. Depending on timing, a message goes straight to the sink or stays in the
 * held heap until the clock reaches its time. The thread runs between start() and stop() and does
 * nothing but call sendQueued() repeatedly.
 */
#include "PortSender.h"

#include <algorithm>

namespace korvane
{
    namespace
    {
        int powerOfTwoAtLeast (int n)
        {
            // Starts at 2 because in a ring of one cell a filled cell's sequence would equal the
            // next push position and look free. A request for 100 gives 128, so mask is 127 and
            // pos & mask wraps the position.
            int p = 2;
            while (p < n)
                p *= 2;
            return p;
        }
    } // namespace

    PortSender::PortSender (const juce::String& nameOfThread, MidiPortBackend& clockToUse, Timing timingToUse,
                            Sink sinkToUse, int requestedCapacity)
        : juce::Thread (nameOfThread), clock (clockToUse), timing (timingToUse), sink (std::move (sinkToUse)),
          capacity (powerOfTwoAtLeast (requestedCapacity)), mask ((size_t) capacity - 1),
          cells (new Cell[(size_t) capacity])
    {
        // A cell is free for position p when its sequence is p, and filled when it is p + 1.
        for (size_t i = 0; i < (size_t) capacity; ++i)
            cells[i].sequence.store (i, std::memory_order_relaxed);

        // held never grows past capacity, so sendQueued() adds to it without allocating.
        held.reserve ((size_t) capacity);
    }

    PortSender::~PortSender()
    {
        // The thread uses the sink, the cells and held, so it has to end before they are
        // destroyed.
        stop();
    }

    bool PortSender::push (const juce::MidiMessage& message, double timeMs) noexcept
    {
        return push (message.getRawData(), message.getRawDataSize(), timeMs);
    }

    // A bounded multi-producer queue after Dmitry Vyukov's design: each cell's
    // sequence says whose turn it is, so producers only race for the position.
    bool PortSender::push (const juce::uint8* bytes, int numBytes, double timeMs) noexcept
    {
        if (bytes == nullptr || numBytes < 1 || numBytes > maxMessageBytes)
            return false;

        auto pos = enqueuePos.load (std::memory_order_relaxed);
        Cell* cell = nullptr;

        for (;;)
        {
            cell = &cells[pos & mask];
            const auto sequence = cell->sequence.load (std::memory_order_acquire);
            // Negative means the cell still holds an entry from one lap earlier: with 4 cells,
            // position 4 finds sequence 1 in cell 0, giving -3. Positive means another producer
            // has taken this position.
            const auto difference = (std::ptrdiff_t) sequence - (std::ptrdiff_t) pos;

            if (difference == 0)
            {
                // On failure the exchange loads the current position into pos, so the loop simply
                // tries again.
                if (enqueuePos.compare_exchange_weak (pos, pos + 1, std::memory_order_relaxed))
                    break;
            }
            else if (difference < 0)
            {
                return false; // full
            }
            else
            {
                pos = enqueuePos.load (std::memory_order_relaxed);
            }
        }

        auto& entry = cell->entry;
        entry.timeMs = timeMs;
        // The claimed position doubles as the tie-breaker for messages of equal time.
        entry.order = pos;
        entry.size = (juce::uint8) numBytes;
        std::copy (bytes, bytes + numBytes, entry.bytes);
        // The release store comes last, so a consumer that sees pos + 1 also sees the whole entry.
        cell->sequence.store (pos + 1, std::memory_order_release);
        return true;
    }

    bool PortSender::pop (Entry& entry) noexcept
    {
        auto pos = dequeuePos.load (std::memory_order_relaxed);
        Cell* cell = nullptr;

        for (;;)
        {
            cell = &cells[pos & mask];
            const auto sequence = cell->sequence.load (std::memory_order_acquire);
            const auto difference = (std::ptrdiff_t) sequence - (std::ptrdiff_t) (pos + 1);

            if (difference == 0)
            {
                if (dequeuePos.compare_exchange_weak (pos, pos + 1, std::memory_order_relaxed))
                    break;
            }
            else if (difference < 0)
            {
                return false; // empty
            }
            else
            {
                pos = dequeuePos.load (std::memory_order_relaxed);
            }
        }

        entry = cell->entry;
        // Frees the cell for the push one lap on: with 4 cells, position 1 leaves sequence 5. The
        // entry must be copied out before this.
        cell->sequence.store (pos + mask + 1, std::memory_order_release);
        return true;
    }

    bool PortSender::later (const Entry& a, const Entry& b) noexcept
    {
        // The standard heap keeps its greatest element in front, so ordering by "later" puts the
        // earliest message there.
        return a.timeMs > b.timeMs || (a.timeMs == b.timeMs && a.order > b.order);
    }

    int PortSender::sendQueued()
    {
        const juce::ScopedLock sl (consumerLock);
        int passed = 0;
        Entry entry;

        if (timing == Timing::forwardAtOnce)
        {
            while (pop (entry))
            {
                sink (juce::MidiMessage (entry.bytes, entry.size, entry.timeMs), entry.timeMs);
                ++passed;
            }
            return passed;
        }

        // Once held is full, the rest stays in the ring, and push() returns false when that fills
        // too.
        while ((int) held.size() < capacity && pop (entry))
        {
            held.push_back (entry);
            std::push_heap (held.begin(), held.end(), later);
        }

        // Read once, so messages falling due during the sends wait for the next call.
        const auto now = clock.nowMs();
        while (!held.empty() && held.front().timeMs <= now)
        {
            std::pop_heap (held.begin(), held.end(), later);
            entry = held.back();
            held.pop_back();
            sink (juce::MidiMessage (entry.bytes, entry.size, entry.timeMs), entry.timeMs);
            ++passed;
        }
        return passed;
    }

    void PortSender::discardQueued()
    {
        const juce::ScopedLock sl (consumerLock);
        Entry entry;
        while (pop (entry))
        {
        }
        held.clear();
    }

    void PortSender::start()
    {
        startThread();
    }

    void PortSender::stop()
    {
        // Waits up to 2000 ms for run() to return; entries still queued or held are not sent by
        // this.
        stopThread (2000);
    }

    void PortSender::run()
    {
        while (!threadShouldExit())
        {
            sendQueued();
            // push() does not wake the thread, so this pause sets how often new and due messages
            // are looked for.
            wait (1);
        }
    }
} // namespace korvane
