/*
 * Implements the MIDI port interfaces on top of JUCE's device classes and gives the program one
 * shared backend. Ports are chosen by their index in the list of available devices, which is read
 * again at each opening, and an empty pointer tells the caller that nothing was opened. An output
 * has two ways in, immediate and timed, and both end in sendNow under one lock. The backend also
 * supplies the millisecond clock against which timed sends are due.
 */
#include "MidiPorts.h"
#include "PortSender.h"

namespace korvane
{
    namespace
    {
        /** An output through juce::MidiOutput. JUCE's own background thread
            is not used: on ALSA every send goes through one encoder per port
            that is not safe from two threads, so the timed sends wait in a
            PortSender of ours and leave under the same lock as sendNow. */
        class JuceOutputDevice final : public MidiOutputDevice
        {
        public:
            JuceOutputDevice (std::unique_ptr<juce::MidiOutput> openedOutput, MidiPortBackend& clock)
                : output (std::move (openedOutput)),
                  scheduler ("Korvane MIDI out", clock, PortSender::Timing::holdUntilDue,
                             [this] (const juce::MidiMessage& message, double) { sendNow (message); })
            {
                // Started only here, once all members exist, because the callback reaches output
                // and sendLock through sendNow.
                scheduler.start();
            }

            // The scheduler is stopped before any member is destroyed, as its callback still uses
            // the device and the lock.
            ~JuceOutputDevice() override { scheduler.stop(); }

            void sendNow (const juce::MidiMessage& message) override
            {
                const juce::ScopedLock sl (sendLock);
                output->sendMessageNow (message);
            }

            // A message the scheduler refuses although it is short enough is not sent at all, so a
            // full queue loses messages rather than sending them early.
            void sendAt (const juce::MidiMessage& message, double timeMs) override
            {
                // A message too long for the scheduler cannot wait: it leaves now.
                if (!scheduler.push (message, timeMs) && message.getRawDataSize() > PortSender::maxMessageBytes)
                    sendNow (message);
            }

        private:
            std::unique_ptr<juce::MidiOutput> output;
            juce::CriticalSection sendLock;
            PortSender scheduler;
        };

        class JuceInputDevice final : public MidiInputDevice
        {
        public:
            explicit JuceInputDevice (std::unique_ptr<juce::MidiInput> openedInput) : input (std::move (openedInput)) {}
            // Covers a device that is deleted without a call to stop() first.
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
                // Rejects negative numbers too, and an index that went stale because a device was
                // unplugged after the names were listed.
                if (!juce::isPositiveAndBelow (index, devices.size()))
                    return {};

                if (auto output = juce::MidiOutput::openDevice (devices[index].identifier))
                    return std::make_unique<JuceOutputDevice> (std::move (output), *this);

                return {};
            }

            std::unique_ptr<MidiInputDevice> openInput (int index, juce::MidiInputCallback& callback) override
            {
                auto devices = juce::MidiInput::getAvailableDevices();
                if (!juce::isPositiveAndBelow (index, devices.size()))
                    return {};

                // The callback is handed over here, but JUCE delivers nothing to it until start()
                // is called.
                if (auto input = juce::MidiInput::openDevice (devices[index].identifier, &callback))
                    return std::make_unique<JuceInputDevice> (std::move (input));

                return {};
            }

            double nowMs() override { return juce::Time::getMillisecondCounterHiRes(); }
        };
    } // namespace

    MidiPortBackend& systemMidiBackend()
    {
        // Built on the first call, which C++ makes safe from several threads, and shared by all
        // callers from then on.
        static JuceMidiBackend backend;
        return backend;
    }
} // namespace korvane
