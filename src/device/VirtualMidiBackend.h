#pragma once

#include "MidiPorts.h"
#include <functional>
#include <vector>

namespace korvane
{
    /** In-process MIDI ports with a clock the test controls. Outputs record
        every message with the time it was meant to leave; inputs deliver what
        a test (or the synthesizer model) injects.

        A far end can be wired to the ports: an output's receiver hears what
        was sent on it and sendToInput carries messages back into an input.
        Wired traffic travels in virtual time: nothing reaches either end
        until advance() moves the clock past its arrival, and then it arrives
        in time order on the thread that called advance(). With DIN pacing on,
        every wired message takes its bytes' time on a 31 250 baud cable, one
        message after the other, so long transfers can be timed exactly in
        milliseconds of real time. */
    class VirtualMidiBackend final : public MidiPortBackend
    {
    public:
        struct SentMessage
        {
            std::vector<juce::uint8> bytes;
            double timeMs;
        };

        /** The far end of an output: gets each message at its arrival time. */
        using Receiver = std::function<void (const juce::MidiMessage& message, double arrivalMs)>;

        /** A port's recorder. Lives as long as the backend. */
        class OutputPort
        {
        public:
            explicit OutputPort (juce::String portName) : name (std::move (portName)) {}

            std::vector<SentMessage> takeSent();
            std::vector<SentMessage> sent() const;
            int openCount() const { return opens.get(); }
            bool isOpen() const { return openDevices.get() > 0; }

            /** Wires a far end to this output (replacing any other); an empty receiver unwires it. */
            void connect (Receiver receiver);

            const juce::String name;

        private:
            friend class VirtualMidiBackend;
            void record (const juce::MidiMessage& message, double timeMs);

            mutable juce::CriticalSection lock;
            std::vector<SentMessage> messages; // guarded by lock
            Receiver receiver;                 // guarded by lock
            VirtualMidiBackend* owner = nullptr;
            double cableFreeMs = 0.0; // guarded by the backend's scheduleLock
            juce::Atomic<int> opens{0}, openDevices{0};
        };

        /** A port whose messages a test injects. */
        class InputPort
        {
        public:
            explicit InputPort (juce::String portName) : name (std::move (portName)) {}

            /** Delivers one message to the opened, started device (if any), on the calling thread. */
            void inject (const juce::MidiMessage& message);
            bool isStarted() const;

            const juce::String name;

        private:
            friend class VirtualMidiBackend;
            juce::CriticalSection lock;
            juce::MidiInputCallback* callback = nullptr; // guarded by lock
            bool started = false;                        // guarded by lock
            juce::uint64 openings = 0;                   // guarded by lock
            double cableFreeMs = 0.0;                    // guarded by the backend's scheduleLock
        };

        /** The wire speed of a 5-pin DIN link: 31 250 baud, ten bits a byte. */
        static constexpr double dinBytesPerSecond = 3125.0;

        VirtualMidiBackend() = default;
        ~VirtualMidiBackend() override;

        OutputPort& addOutput (const juce::String& name);
        InputPort& addInput (const juce::String& name);
        /** Port number index (0-based), or null. */
        OutputPort* outputPort (int index) const { return outputs[index]; }
        InputPort* inputPort (int index) const { return inputs[index]; }
        /** Makes output or input number index fail to open. */
        void setOutputFails (int index, bool fails);

        /** Sets the clock; wired traffic that falls due is not delivered until the next advance. */
        void setNowMs (double ms) { clockMs.store (ms); }
        /** The same as advance. */
        void advanceMs (double ms) { advance (ms); }

        /** Moves the clock forward by ms, delivering the wired traffic that
            falls due on the way in time order (the clock reads each arrival's
            time while it is delivered). advance (0) delivers what is due now. */
        void advance (double ms);
        /** Advances until no wired traffic is pending, at most limitMs; true when nothing is left. */
        bool advanceUntilIdle (double limitMs);
        /** Wired messages sent or travelling but not yet delivered. */
        int pendingCount() const;

        /** The far end sends a message into input number index, leaving at atMs
            (sent at once when atMs is not after now). */
        void sendToInput (int index, const juce::MidiMessage& message, double atMs);

        /** Paces every wired message at dinBytesPerSecond, one after the other on each cable. */
        void setDinPacing (bool shouldPace);
        /** Called on advance's thread after each delivery, in either direction:
            a test lets the receiving side react at that virtual time. */
        void setOnDelivered (std::function<void()> callback);

        juce::StringArray getOutputNames() override;
        juce::StringArray getInputNames() override;
        std::unique_ptr<MidiOutputDevice> openOutput (int index) override;
        std::unique_ptr<MidiInputDevice> openInput (int index, juce::MidiInputCallback& callback) override;
        double nowMs() override { return clockMs.load(); }

    private:
        /** A wired message: first it leaves (takes the cable), then it arrives. */
        struct Travel
        {
            double timeMs;
            juce::uint64 order;
            bool arrived;
            OutputPort* output; // towards the far end, or
            InputPort* input;   // towards the plug-in
            juce::MidiMessage message;
        };

        /** Heap order: the earliest travel on top, ties in the order they were scheduled. */
        static bool arrivesLater (const Travel& a, const Travel& b);
        void schedule (Travel travel);
        bool popDue (double untilMs, Travel& next);
        void deliver (const Travel& travel);

        juce::OwnedArray<OutputPort> outputs;
        juce::OwnedArray<InputPort> inputs;
        juce::Array<int> failingOutputs;
        std::atomic<double> clockMs{1000.0};

        mutable juce::CriticalSection scheduleLock;
        std::vector<Travel> travelling;    // a heap by (time, order); guarded by scheduleLock
        juce::uint64 nextOrder = 0;        // guarded by scheduleLock
        bool dinPacing = false;            // guarded by scheduleLock
        std::function<void()> onDelivered; // advance's thread
    };
} // namespace korvane
