// The audio callback per 512-sample stereo block at 48 kHz: with no MIDI,
// with 64 host events passed on to the port and back to the host, with
// the transport playing and the clock on, and with all of these at once;
// beside it the cost of just clearing
// the buffers, which any plug-in pays. Divide each by ClearBuffersOnly for
// the ratio.

#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
    using namespace korvane;

    constexpr int blockSize = 512;
    constexpr double sampleRate = 48000.0;

    /** One output that takes every message and keeps none, on the real clock:
        the benchmark measures the callback, not a test recorder. */
    class DiscardingBackend final : public MidiPortBackend
    {
    public:
        juce::StringArray getOutputNames() override { return {"Discard"}; }
        juce::StringArray getInputNames() override { return {}; }

        std::unique_ptr<MidiOutputDevice> openOutput (int index) override
        {
            struct Discard final : public MidiOutputDevice
            {
                void sendNow (const juce::MidiMessage&) override {}
                void sendAt (const juce::MidiMessage&, double) override {}
            };
            return index == 0 ? std::make_unique<Discard>() : nullptr;
        }

        std::unique_ptr<MidiInputDevice> openInput (int, juce::MidiInputCallback&) override { return nullptr; }
        double nowMs() override { return juce::Time::getMillisecondCounterHiRes(); }
    };

    struct Transport final : public juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (120.0);
            info.setPpqPosition ((double) samples * 2.0 / sampleRate);
            info.setIsPlaying (playing);
            return info;
        }

        bool playing = false;
        juce::int64 samples = 0;
    };

    struct Rig
    {
        explicit Rig (bool clockOn)
        {
            auto& hub = processor.hub();
            hub.chooseMidiOutPort (1);
            hub.clockOn = clockOn;
            transport.playing = clockOn;
            processor.setPlayHead (&transport);
            processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
            processor.prepareToPlay (sampleRate, blockSize);
        }

        ~Rig() { processor.setPlayHead (nullptr); }

        DiscardingBackend backend;
        TonexaAudioProcessor processor{backend};
        Transport transport;
        juce::AudioBuffer<float> audio{2, blockSize};
        juce::MidiBuffer midi;
    };

    juce::MidiBuffer hostEvents (int count)
    {
        juce::MidiBuffer events;
        for (int i = 0; i < count; ++i)
            events.addEvent (i % 2 == 0 ? juce::MidiMessage::noteOn (1, 36 + i, (juce::uint8) 100)
                                        : juce::MidiMessage::controllerEvent (1, 74, i),
                             i * (blockSize / count));
        return events;
    }

    void runBlocks (benchmark::State& state, bool clockOn, int numEvents, bool thruToPort = false)
    {
        Rig rig (clockOn);
        rig.processor.hub().thruHostMonitor = numEvents > 0;
        rig.processor.hub().thruHostToOut = thruToPort;
        const auto events = hostEvents (numEvents);

        for (auto _ : state)
        {
            // The host's part, kept cheap: its events copied in as bytes, and
            // audio in the buffer (a buffer JUCE knows is clear is not cleared again).
            rig.midi.data.clearQuick();
            rig.midi.data.addArray (events.data);
            rig.audio.setSample (0, 0, 1.0f);
            rig.audio.setSample (1, 0, 1.0f);
            rig.processor.processBlock (rig.audio, rig.midi);
            rig.transport.samples += blockSize;
            benchmark::DoNotOptimize (rig.midi.data.getRawDataPointer());
        }
    }

    void ClearBuffersOnly (benchmark::State& state)
    {
        juce::AudioBuffer<float> audio (2, blockSize);
        juce::MidiBuffer midi;
        for (auto _ : state)
        {
            audio.setSample (0, 0, 1.0f);
            audio.setSample (1, 0, 1.0f);
            midi.clear();
            audio.clear();
            benchmark::DoNotOptimize (audio.getReadPointer (0));
        }
    }

    void ProcessBlockNoMidi (benchmark::State& state)
    {
        runBlocks (state, false, 0);
    }
    void ProcessBlock64HostEvents (benchmark::State& state)
    {
        runBlocks (state, false, 64);
    }
    void ProcessBlockClockOn (benchmark::State& state)
    {
        runBlocks (state, true, 0);
    }
    /** The busy case: 64 events, the clock running, thru to the port and back to the host. */
    void ProcessBlock64EventsClockThru (benchmark::State& state)
    {
        runBlocks (state, true, 64, true);
    }
} // namespace

BENCHMARK (ClearBuffersOnly);
BENCHMARK (ProcessBlockNoMidi);
BENCHMARK (ProcessBlock64HostEvents);
BENCHMARK (ProcessBlockClockOn);
BENCHMARK (ProcessBlock64EventsClockThru);
