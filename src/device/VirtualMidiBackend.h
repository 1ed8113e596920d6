#pragma once

#include "MidiPorts.h"
#include <vector>

namespace korvane
{
    /** In-process MIDI ports with a clock the test controls. Outputs record
        every message with the time it was meant to leave; inputs deliver what
        a test (or the synthesizer model) injects. */
    class VirtualMidiBackend final : public MidiPortBackend
    {
    public:
        struct SentMessage
        {
            std::vector<juce::uint8> bytes;
            double timeMs;
        };

        /** A port's recorder. Lives as long as the backend. */
        class OutputPort
        {
        public:
            explicit OutputPort (juce::String portName) : name (std::move (portName)) {}

            std::vector<SentMessage> takeSent();
            std::vector<SentMessage> sent() const;
            int openCount() const { return opens.get(); }
            bool isOpen() const { return openDevices.get() > 0; }

            const juce::String name;

        private:
            friend class VirtualMidiBackend;
            void record (const juce::MidiMessage& message, double timeMs);

            mutable juce::CriticalSection lock;
            std::vector<SentMessage> messages; // guarded by lock
            juce::Atomic<int> opens { 0 }, openDevices { 0 };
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
        };

        OutputPort& addOutput (const juce::String& name);
        InputPort& addInput (const juce::String& name);
        /** Makes output or input number index fail to open. */
        void setOutputFails (int index, bool fails);

        void setNowMs (double ms) { clockMs.store (ms); }
        void advanceMs (double ms) { clockMs.store (clockMs.load() + ms); }

        juce::StringArray getOutputNames() override;
        juce::StringArray getInputNames() override;
        std::unique_ptr<MidiOutputDevice> openOutput (int index) override;
        std::unique_ptr<MidiInputDevice> openInput (int index, juce::MidiInputCallback& callback) override;
        double nowMs() override { return clockMs.load(); }

    private:
        juce::OwnedArray<OutputPort> outputs;
        juce::OwnedArray<InputPort> inputs;
        juce::Array<int> failingOutputs;
        std::atomic<double> clockMs { 1000.0 };
    };
}
