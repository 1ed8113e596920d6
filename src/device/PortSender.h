#pragma once

#include "MidiPorts.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace korvane
{
    /** Hands short MIDI messages (up to three bytes) with a send time from any
        thread, the audio thread included, to a thread of the project's own,
        which passes them on to a sink. Pushing never allocates, locks or
        waits: the queue is a fixed ring of cells claimed with atomics, made
        once at construction. When it is full a push fails and the message is
        dropped.

        Two timings: forwardAtOnce passes every message on as soon as the
        thread sees it (the sink schedules by itself, as a device's sendAt
        does); holdUntilDue keeps them in time order and passes each on when
        the clock reaches its time (a device that can only send now). */
    class PortSender final : private juce::Thread
    {
    public:
        enum class Timing
        {
            forwardAtOnce,
            holdUntilDue
        };

        /** Called on the sending thread (or on a caller of sendQueued). */
        using Sink = std::function<void (const juce::MidiMessage& message, double timeMs)>;

        static constexpr int defaultCapacity = 4096;
        static constexpr int maxMessageBytes = 3;

        PortSender (const juce::String& nameOfThread, MidiPortBackend& clock, Timing timing, Sink sink,
                    int capacity = defaultCapacity);
        ~PortSender() override;

        /** Any thread; never allocates or waits. False (message dropped) when
            the message is empty or longer than three bytes, or the queue is full. */
        bool push (const juce::MidiMessage& message, double timeMs) noexcept;
        bool push (const juce::uint8* bytes, int numBytes, double timeMs) noexcept;

        /** Starts and stops the sending thread (message thread). */
        void start();
        void stop();

        /** Passes on what the timing allows now, on the calling thread; the
            sending thread does the same about once a millisecond. Returns the
            number of messages passed on. */
        int sendQueued();
        /** Drops everything queued and held. */
        void discardQueued();

        int getCapacity() const noexcept { return capacity; }

    private:
        struct Entry
        {
            double timeMs;
            size_t order; // the ring position it was claimed at: keeps pushes of one time in order
            juce::uint8 bytes[maxMessageBytes];
            juce::uint8 size;
        };

        struct Cell
        {
            std::atomic<size_t> sequence{0};
            Entry entry{};
        };

        void run() override;
        bool pop (Entry& entry) noexcept;
        static bool later (const Entry& a, const Entry& b) noexcept;

        MidiPortBackend& clock;
        const Timing timing;
        const Sink sink;
        const int capacity;
        const size_t mask;

        std::unique_ptr<Cell[]> cells;      // made once; shared by producers and the consumer
        std::atomic<size_t> enqueuePos{0};  // producers
        std::atomic<size_t> dequeuePos{0};  // the consumer
        juce::CriticalSection consumerLock; // the sending thread and callers of sendQueued
        std::vector<Entry> held;            // a min-heap by time, under consumerLock; reserved once

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PortSender)
    };
} // namespace korvane
