#include "VirtualMidiBackend.h"

namespace korvane
{
    namespace
    {
        class VirtualOutputDevice final : public MidiOutputDevice
        {
        public:
            VirtualOutputDevice (VirtualMidiBackend& owner, std::function<void (const juce::MidiMessage&, double)> recorder)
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
    }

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
        const juce::ScopedLock sl (lock);
        messages.push_back ({ std::vector<juce::uint8> (raw, raw + message.getRawDataSize()), timeMs });
    }

    void VirtualMidiBackend::InputPort::inject (const juce::MidiMessage& message)
    {
        const juce::ScopedLock sl (lock);
        if (started && callback != nullptr)
            callback->handleIncomingMidiMessage (nullptr, message);
    }

    bool VirtualMidiBackend::InputPort::isStarted() const
    {
        const juce::ScopedLock sl (lock);
        return started;
    }

    VirtualMidiBackend::OutputPort& VirtualMidiBackend::addOutput (const juce::String& name)
    {
        return *outputs.add (new OutputPort (name));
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

        ++port->opens;
        ++port->openDevices;
        auto device = std::make_unique<VirtualOutputDevice> (
            *this, [port] (const juce::MidiMessage& m, double t) { port->record (m, t); });
        device->onClose = [port] { --port->openDevices; };
        return device;
    }

    std::unique_ptr<MidiInputDevice> VirtualMidiBackend::openInput (int index, juce::MidiInputCallback& callback)
    {
        auto* port = inputs[index];
        if (port == nullptr)
            return {};

        {
            const juce::ScopedLock sl (port->lock);
            port->callback = &callback;
            port->started = false;
        }

        return std::make_unique<VirtualInputDevice> (
            [port] (bool start)
            {
                const juce::ScopedLock sl (port->lock);
                port->started = start;
            },
            [port, cb = &callback]
            {
                const juce::ScopedLock sl (port->lock);
                if (port->callback == cb)
                {
                    port->callback = nullptr;
                    port->started = false;
                }
            });
    }
}
