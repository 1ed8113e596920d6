#pragma once

#include <juce_core/juce_core.h>

namespace korvane
{
    /** How fast system-exclusive data may go to one output: a pause between
        two messages and a byte rate no higher than the interface carries. */
    struct PortPacing
    {
        static constexpr int dinBytesPerSecond = 3125;
        static constexpr int maxPauseMs = 500;
        static constexpr int minBytesPerSecond = 100;

        int pauseMs = 0;
        int bytesPerSecond = dinBytesPerSecond;

        /** The time a message of numBytes holds the wire, and the pause after it. */
        double wireMs (int numBytes) const noexcept { return numBytes * 1000.0 / bytesPerSecond + pauseMs; }
        /** Both values brought into their ranges. */
        PortPacing limited() const noexcept;
        bool operator== (const PortPacing& other) const noexcept
        {
            return pauseMs == other.pauseMs && bytesPerSecond == other.bytesPerSecond;
        }
    };

    /** The settings of bank and program transfers: the pacing of each output
        port by its device name, whether every transmission is verified, and
        the time-out of a receive. They are kept in the settings file after
        the slots the editor has always written (from position firstSlot on),
        so a file without them reads as before and an older editor reading
        this one stops before them. */
    class TransferSettings
    {
    public:
        /** The first position after the file's 50 slots and the 32 run-time ones. */
        static constexpr int firstSlot = 82;
        /** The entries a file can hold; ports beyond are not kept. */
        static constexpr int maxPorts = 32;
        static constexpr int defaultTimeoutMs = 1000;
        static constexpr int minTimeoutMs = 200;
        static constexpr int maxTimeoutMs = 10000;

        bool verifyAlways = false;
        int receiveTimeoutMs = defaultTimeoutMs;

        /** The pacing for a port (the defaults for a port never set). */
        PortPacing pacingFor (const juce::String& portName) const;
        /** Keeps a port's pacing; the defaults remove its entry. False when
            the name cannot be stored or no room is left. */
        bool setPacing (const juce::String& portName, const PortPacing& pacing);
        int numPorts() const noexcept { return names.size(); }

        /** Reads the values of a settings file (all of them, not only the
            first 50); missing or malformed entries keep their defaults. */
        static TransferSettings fromValues (const juce::StringArray& values);
        /** The values to write from firstSlot on. */
        juce::StringArray toValues() const;

    private:
        juce::StringArray names;
        juce::Array<PortPacing> pacings;
    };
} // namespace korvane
