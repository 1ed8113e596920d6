/*
 * Simulates MIDI ports whose wired traffic moves only while advance runs. An output device records
 * each message in its port and, once a receiver is connected, also puts it on one shared heap;
 * sendToInput puts messages there for inputs. An entry comes off the heap twice in popDue, first
 * to leave and take its cable, then to arrive, after which deliver hands it to the receiver or the
 * input's callback. Each port's lock guards its own state, scheduleLock the heap, cable times and
 * pacing.
 */
#include "VirtualMidiBackend.h"

#include <algorithm>

namespace korvane
{
    namespace
    {
        class VirtualOutputDevice final : public MidiOutputDevice
        {
        public:
            VirtualOutputDevice (VirtualMidiBackend& owner,
                                 std::function<void (const juce::MidiMessage&, double)> recorder)
                : backend (owner), record (std::move (recorder))
            {
            }

            void sendNow (const juce::MidiMessage& message) override { record (message, backend.nowMs()); }
            void sendAt (const juce::MidiMessage& message, double timeMs) override { record (message, timeMs); }

            std::function<void()> onClose;
            ~VirtualOutputDevice() override
            {
                if (onClose)
                    onClose();
            }

        private:
            VirtualMidiBackend& backend;
            std::function<void (const juce::MidiMessage&, double)> record;
        };

        // Holds two callbacks bound to one opening of the port; destroying the device runs the
        // closer, whether or not stop was called first.
        class VirtualInputDevice final : public MidiInputDevice
        {
        public:
            VirtualInputDevice (std::function<void (bool)> setStarted, std::function<void()> closer)
                : startStop (std::move (setStarted)), close (std::move (closer))
            {
            }

            ~VirtualInputDevice() override { close(); }
            void start() override { startStop (true); }
            void stop() override { startStop (false); }

        private:
            std::function<void (bool)> startStop;
            std::function<void()> close;
        };
    } // namespace

    std::vector<VirtualMidiBackend::SentMessage> VirtualMidiBackend::OutputPort::takeSent()
    {
        const juce::ScopedLock sl (lock);
        std::vector<SentMessage> result;
        result.swap (messages);
        return result;
    }

    std::vector<VirtualMidiBackend::SentMessage> VirtualMidiBackend::OutputPort::sent() const
    {
        const juce::ScopedLock sl (lock);
        return messages;
    }

    void VirtualMidiBackend::OutputPort::record (const juce::MidiMessage& message, double timeMs)
    {
        auto* raw = message.getRawData();
        bool wired = false;
        {
            const juce::ScopedLock sl (lock);
            messages.push_back ({std::vector<juce::uint8> (raw, raw + message.getRawDataSize()), timeMs});
            wired = receiver != nullptr && owner != nullptr;
        }

        // The port's lock is released by now, so schedule takes scheduleLock without holding both.
        if (wired)
            owner->schedule ({timeMs, 0, false, this, nullptr, message});
    }

    // The receiver is looked up at arrival, so a message already travelling goes to the new one,
    // or is dropped when that is empty.
    void VirtualMidiBackend::OutputPort::connect (Receiver newReceiver)
    {
        const juce::ScopedLock sl (lock);
        receiver = std::move (newReceiver);
    }

    void VirtualMidiBackend::InputPort::inject (const juce::MidiMessage& message)
    {
        const juce::ScopedLock sl (lock);
        // The lock stays held during the callback, so stopping or closing the device on another
        // thread waits until the message has been handled. Before start a message is dropped, not
        // kept.
        if (started && callback != nullptr)
            callback->handleIncomingMidiMessage (nullptr, message);
    }

    bool VirtualMidiBackend::InputPort::isStarted() const
    {
        const juce::ScopedLock sl (lock);
        return started;
    }

    VirtualMidiBackend::~VirtualMidiBackend() = default;

    VirtualMidiBackend::OutputPort& VirtualMidiBackend::addOutput (const juce::String& name)
    {
        auto* port = outputs.add (new OutputPort (name));
        port->owner = this;
        return *port;
    }

    VirtualMidiBackend::InputPort& VirtualMidiBackend::addInput (const juce::String& name)
    {
        return *inputs.add (new InputPort (name));
    }

    void VirtualMidiBackend::setOutputFails (int index, bool fails)
    {
        if (fails)
            failingOutputs.addIfNotAlreadyThere (index);
        else
            failingOutputs.removeFirstMatchingValue (index);
    }

    juce::StringArray VirtualMidiBackend::getOutputNames()
    {
        juce::StringArray names;
        for (auto* port : outputs)
            names.add (port->name);
        return names;
    }

    juce::StringArray VirtualMidiBackend::getInputNames()
    {
        juce::StringArray names;
        for (auto* port : inputs)
            names.add (port->name);
        return names;
    }

    std::unique_ptr<MidiOutputDevice> VirtualMidiBackend::openOutput (int index)
    {
        auto* port = outputs[index];
        if (port == nullptr || failingOutputs.contains (index))
            return {};

        // opens only grows, while openDevices falls again on close. The lambdas keep a plain
        // pointer to the port, so the device must not outlive the backend.
        ++port->opens;
        ++port->openDevices;
        auto device = std::make_unique<VirtualOutputDevice> (*this, [port] (const juce::MidiMessage& m, double t)
                                                             { port->record (m, t); });
        device->onClose = [port] { --port->openDevices; };
        return device;
    }

    std::unique_ptr<MidiInputDevice> VirtualMidiBackend::openInput (int index, juce::MidiInputCallback& callback)
    {
        auto* port = inputs[index];
        if (port == nullptr)
            return {};

        // Only the latest opening of a port may start, stop or close it: a
        // device closed after the port was reopened leaves the new one alone.
        juce::uint64 token = 0;
        {
            const juce::ScopedLock sl (port->lock);
            // Only a pointer is kept, so the callback must live until this device is destroyed or
            // the port is opened again. The port begins stopped, even if the previous opening was
            // started.
            port->callback = &callback;
            port->started = false;
            token = ++port->openings;
        }

        return std::make_unique<VirtualInputDevice> (
            [port, token] (bool start)
            {
                const juce::ScopedLock sl (port->lock);
                if (port->openings == token)
                    port->started = start;
            },
            [port, token]
            {
                const juce::ScopedLock sl (port->lock);
                if (port->openings == token)
                {
                    port->callback = nullptr;
                    port->started = false;
                }
            });
    }

    // The standard heap functions keep the greatest element in front, so answering "later" puts
    // the earliest there. Of two entries at 1000 ms with orders 4 and 7, 4 comes out first.
    bool VirtualMidiBackend::arrivesLater (const Travel& a, const Travel& b)
    {
        return a.timeMs != b.timeMs ? a.timeMs > b.timeMs : a.order > b.order;
    }

    void VirtualMidiBackend::schedule (Travel travel)
    {
        const juce::ScopedLock sl (scheduleLock);
        travel.order = nextOrder++;
        travelling.push_back (std::move (travel));
        std::push_heap (travelling.begin(), travelling.end(), arrivesLater);
    }

    // Gives the next message that has arrived by untilMs, turning entries that are still to leave
    // into arrivals on the way. False means nothing more is due; arrivals beyond untilMs stay on
    // the heap.
    bool VirtualMidiBackend::popDue (double untilMs, Travel& next)
    {
        const juce::ScopedLock sl (scheduleLock);
        while (!travelling.empty() && travelling.front().timeMs <= untilMs)
        {
            std::pop_heap (travelling.begin(), travelling.end(), arrivesLater);
            auto travel = std::move (travelling.back());
            travelling.pop_back();

            if (travel.arrived)
            {
                next = std::move (travel);
                return true;
            }

            // Leaving: the message takes its cable from when the cable is free.
            auto& cableFreeMs = travel.output != nullptr ? travel.output->cableFreeMs : travel.input->cableFreeMs;
            auto arrival = travel.timeMs;
            if (dinPacing)
            {
                // Two three-byte messages leaving at 1000 ms on a free cable take 0.96 ms each:
                // the first arrives at 1000.96, the second waits for it and arrives at 1001.92.
                arrival =
                    juce::jmax (arrival, cableFreeMs) + 1000.0 * travel.message.getRawDataSize() / dinBytesPerSecond;
                cableFreeMs = arrival;
            }

            travel.timeMs = arrival;
            travel.arrived = true;
            // A fresh order keeps arrivals at one time in the order they left. The entry goes back
            // on the heap because another message may arrive before it.
            travel.order = nextOrder++;
            travelling.push_back (std::move (travel));
            std::push_heap (travelling.begin(), travelling.end(), arrivesLater);
        }
        return false;
    }

    void VirtualMidiBackend::deliver (const Travel& travel)
    {
        if (travel.output != nullptr)
        {
            // A copy is called outside the lock, so the receiver may connect another one to this
            // port while it runs.
            Receiver receiver;
            {
                const juce::ScopedLock sl (travel.output->lock);
                receiver = travel.output->receiver;
            }
            if (receiver)
                receiver (travel.message, travel.timeMs);
        }
        else
        {
            travel.input->inject (travel.message);
        }

        if (onDelivered)
            onDelivered();
    }

    void VirtualMidiBackend::advance (double ms)
    {
        const auto target = clockMs.load() + juce::jmax (0.0, ms);
        Travel next{0.0, 0, false, nullptr, nullptr, {}};
        // Each round looks at the heap afresh, so replies sent from a receiver or from onDelivered
        // are delivered in this same call if they arrive by target.
        while (popDue (target, next))
        {
            // An entry timed before now is delivered without turning the clock back.
            clockMs.store (juce::jmax (clockMs.load(), next.timeMs));
            deliver (next);
        }
        clockMs.store (target);
    }

    // Jumps from one heap entry's time to the next. A paced three-byte message sent at 1000 ms
    // needs two rounds, one to leave at 1000 and one to arrive at 1000.96. If the next entry lies
    // beyond the limit, the clock still moves to the limit.
    bool VirtualMidiBackend::advanceUntilIdle (double limitMs)
    {
        const auto end = clockMs.load() + limitMs;
        for (;;)
        {
            double nextTime = 0.0;
            {
                const juce::ScopedLock sl (scheduleLock);
                if (travelling.empty())
                    return true;
                nextTime = travelling.front().timeMs;
            }

            if (nextTime > end)
            {
                advance (end - clockMs.load());
                return false;
            }
            advance (juce::jmax (0.0, nextTime - clockMs.load()));
        }
    }

    int VirtualMidiBackend::pendingCount() const
    {
        const juce::ScopedLock sl (scheduleLock);
        return (int) travelling.size();
    }

    void VirtualMidiBackend::sendToInput (int index, const juce::MidiMessage& message, double atMs)
    {
        // A time already past becomes now: with the clock at 1000, an atMs of 400 leaves at 1000.
        // An index without a port is ignored.
        if (auto* port = inputs[index])
            schedule ({juce::jmax (atMs, clockMs.load()), 0, false, nullptr, port, message});
    }

    void VirtualMidiBackend::setDinPacing (bool shouldPace)
    {
        const juce::ScopedLock sl (scheduleLock);
        dinPacing = shouldPace;
    }

    void VirtualMidiBackend::setOnDelivered (std::function<void()> callback)
    {
        onDelivered = std::move (callback);
    }
} // namespace korvane
