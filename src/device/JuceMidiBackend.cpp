#include "MidiPorts.h"

namespace korvane
{
    namespace
    {
        class JuceOutputDevice final : public MidiOutputDevice
        {
        public:
            explicit JuceOutputDevice (std::unique_ptr<juce::MidiOutput> openedOutput)
                : output (std::move (openedOutput))
            {
                output->startBackgroundThread();
            }

            ~JuceOutputDevice() override { output->stopBackgroundThread(); }

            void sendNow (const juce::MidiMessage& message) override { output->sendMessageNow (message); }

            void sendAt (const juce::MidiMessage& message, double timeMs) override
            {
                juce::MidiBuffer one;
                one.addEvent (message, 0);
                output->sendBlockOfMessages (one, timeMs, 1000.0);
            }

        private:
            std::unique_ptr<juce::MidiOutput> output;
        };

        class JuceInputDevice final : public MidiInputDevice
        {
        public:
            explicit JuceInputDevice (std::unique_ptr<juce::MidiInput> openedInput) : input (std::move (openedInput)) {}
            ~JuceInputDevice() override { input->stop(); }

            void start() override { input->start(); }
            void stop() override { input->stop(); }

        private:
            std::unique_ptr<juce::MidiInput> input;
        };

        juce::StringArray namesOf (const juce::Array<juce::MidiDeviceInfo>& devices)
        {
            juce::StringArray names;
            for (auto& device : devices)
                names.add (device.name);
            return names;
        }

        class JuceMidiBackend final : public MidiPortBackend
        {
        public:
            juce::StringArray getOutputNames() override { return namesOf (juce::MidiOutput::getAvailableDevices()); }
            juce::StringArray getInputNames() override { return namesOf (juce::MidiInput::getAvailableDevices()); }

            std::unique_ptr<MidiOutputDevice> openOutput (int index) override
            {
                auto devices = juce::MidiOutput::getAvailableDevices();
                if (! juce::isPositiveAndBelow (index, devices.size()))
                    return {};

                if (auto output = juce::MidiOutput::openDevice (devices[index].identifier))
                    return std::make_unique<JuceOutputDevice> (std::move (output));

                return {};
            }

            std::unique_ptr<MidiInputDevice> openInput (int index, juce::MidiInputCallback& callback) override
            {
                auto devices = juce::MidiInput::getAvailableDevices();
                if (! juce::isPositiveAndBelow (index, devices.size()))
                    return {};

                if (auto input = juce::MidiInput::openDevice (devices[index].identifier, &callback))
                    return std::make_unique<JuceInputDevice> (std::move (input));

                return {};
            }

            double nowMs() override { return juce::Time::getMillisecondCounterHiRes(); }
        };
    }

    MidiPortBackend& systemMidiBackend()
    {
        static JuceMidiBackend backend;
        return backend;
    }
}
