// The audio callback's real-time rules, checked on the processor the plug-in
// runs: no allocation and no lock but the hub lock across many blocks with
// host MIDI, host-queue traffic and the clock on; and the block's MIDI and
// clock reaching the port at the right times.

#include "plugin/PluginProcessor.h"
#include "support/HubTestSupport.h"
#include "support/ScopedTemporaryHome.h"

#include <array>
#include <atomic>
#include <dlfcn.h>
#include <pthread.h>

//==============================================================================
// The test binary's own allocator and mutex entry points: they count what the
// thread that set `watching` does, and pass everything on to the C library.
// JUCE's containers allocate through malloc / realloc directly, and operator
// new ends in malloc, so counting here sees every allocation.
namespace
{
    thread_local bool watching = false;
    std::atomic<long> allocations{0}, releases{0};

    constexpr int maxWatchedMutexes = 8;
    std::array<std::atomic<void*>, maxWatchedMutexes> lockedMutexes{};
    std::atomic<long> lockCalls{0};

    void noteLocked (void* mutex)
    {
        ++lockCalls;
        for (auto& slot : lockedMutexes)
        {
            void* expected = nullptr;
            if (slot.load() == mutex || slot.compare_exchange_strong (expected, mutex) || expected == mutex)
                return;
        }
    }

    using MutexFunction = int (*) (pthread_mutex_t*);
    MutexFunction realLock = nullptr, realTryLock = nullptr;
} // namespace

extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void __libc_free (void*);

    void* malloc (size_t size) noexcept
    {
        if (watching)
            ++allocations;
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size) noexcept
    {
        if (watching)
            ++allocations;
        return __libc_calloc (count, size);
    }

    void* realloc (void* block, size_t size) noexcept
    {
        if (watching)
            ++allocations;
        return __libc_realloc (block, size);
    }

    void free (void* block) noexcept
    {
        if (watching && block != nullptr)
            ++releases;
        __libc_free (block);
    }

    int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
    {
        if (realLock == nullptr)
            realLock = (MutexFunction) dlsym (RTLD_NEXT, "pthread_mutex_lock");
        if (watching)
            noteLocked (mutex);
        return realLock (mutex);
    }

    int pthread_mutex_trylock (pthread_mutex_t* mutex) noexcept
    {
        if (realTryLock == nullptr)
            realTryLock = (MutexFunction) dlsym (RTLD_NEXT, "pthread_mutex_trylock");
        if (watching)
            noteLocked (mutex);
        return realTryLock (mutex);
    }
}

using namespace korvane;
using namespace korvane::test;

namespace
{
    /** A host transport that plays from 0 at a fixed tempo. */
    struct PlayingTransport final : public juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (bpm);
            info.setTimeInSamples (samples);
            info.setPpqPosition ((double) samples * bpm / 60.0 / sampleRate);
            info.setIsPlaying (true);
            return info;
        }

        double sampleRate = 48000.0, bpm = 120.0;
        juce::int64 samples = 0;
    };

    /** A processor with its MIDI OUT port open, the clock on, monitoring on
        and an editor listening, prepared for 512-sample blocks at 48 kHz. */
    struct RealTimeRig
    {
        RealTimeRig()
        {
            auto& hub = processor.hub();
            hub.chooseMidiOutPort (1);
            hub.clockOn = true;
            hub.thruHostMonitor = true;
            hub.addListener (&editor);
            processor.setPlayHead (&transport);
            processor.setRateAndBufferSizeDetails (48000.0, blockSize);
            processor.prepareToPlay (48000.0, blockSize);
        }

        ~RealTimeRig()
        {
            processor.setPlayHead (nullptr);
            processor.hub().removeListener (&editor);
        }

        /** One block as a host drives it: its MIDI in, the audio callback,
            then the host takes its MIDI out and the clock moves on. */
        void block (const juce::MidiBuffer& fromHost)
        {
            midi.clear();
            midi.addEvents (fromHost, 0, -1, 0);

            watching = measuring;
            processor.processBlock (audio, midi);
            watching = false;

            received += midi.getNumEvents();
            transport.samples += blockSize;
            rig.backend.advanceMs (blockSize * 1000.0 / 48000.0);
        }

        static constexpr int blockSize = 512;
        ScopedTemporaryHome home;
        VirtualRig rig;
        TonexaAudioProcessor processor{rig.backend};
        PlayingTransport transport;
        CountingListener editor;
        juce::AudioBuffer<float> audio{2, blockSize};
        juce::MidiBuffer midi;
        bool measuring = false;
        long received = 0;
    };

    juce::MidiBuffer hostTraffic (int block)
    {
        juce::MidiBuffer buffer;
        for (int i = 0; i < 8; ++i)
        {
            const int position = (block * 37 + i * 61) % RealTimeRig::blockSize;
            buffer.addEvent (i % 2 == 0 ? juce::MidiMessage::noteOn (1, 40 + i, (juce::uint8) 90)
                                        : juce::MidiMessage::controllerEvent (1, 7 + i, block & 127),
                             position);
        }
        buffer.addEvent (juce::MidiMessage::pitchWheel (1, (block * 100) & 0x3fff), 500);
        return buffer;
    }
} // namespace

TEST (RealTime, ProcessBlockAllocatesNothingAndLocksOnlyTheHubLock)
{
    RealTimeRig r;
    auto& hub = r.processor.hub();
    std::vector<uint32_t> codes;
    codes.reserve (100000);
    long sentToPort = 0, editorCodes = 0;

    const auto run = [&] (int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            // The message thread's side: the synthesizer's thru and keys for the host.
            hub.SendH_NoteOn (1, 70, 100);
            hub.SendH_NRPN (1, 0, 5, 0, b & 127);
            hub.SendH_PitchBend (1, 8192);

            r.block (hostTraffic (b));

            hub.midiOut->flushQueued();
            sentToPort += (long) r.rig.out.takeSent().size();
            hub.takeUpdates (codes);
            editorCodes += (long) codes.size();
            codes.clear();
        }
    };

    // The counters see what they are meant to see.
    {
        const juce::CriticalSection other;
        watching = true;
        auto grown = std::make_unique<juce::MidiBuffer>();
        grown->addEvent (juce::MidiMessage::noteOn (1, 1, (juce::uint8) 1), 0);
        const juce::ScopedLock sl (other);
        watching = false;
        ASSERT_GE (allocations.load(), 2);
        ASSERT_EQ (lockedMutexes[0].load(), (void*) &other);
        lockedMutexes[0] = nullptr;
    }

    run (50); // the host's buffer and the queues grow to the traffic once
    r.measuring = true;
    allocations = 0;
    releases = 0;
    lockCalls = 0;
    for (auto& slot : lockedMutexes)
        slot = nullptr;
    sentToPort = editorCodes = r.received = 0;

    run (2000);

    EXPECT_EQ (allocations.load(), 0);
    EXPECT_EQ (releases.load(), 0);
    EXPECT_GE (lockCalls.load(), 2000) << "the hub lock is taken every block";
    EXPECT_EQ (lockedMutexes[0].load(), (void*) &hub.lock);
    EXPECT_EQ (lockedMutexes[1].load(), nullptr) << "no other lock";

    // The traffic was real: thru and clock to the port, the queue to the host, codes to the editor.
    EXPECT_GT (sentToPort, 2000L * 9);
    EXPECT_EQ (r.received, 2000L * (6 + 9));
    EXPECT_GE (editorCodes, 2000L * 9);
}

TEST (RealTime, BlockRoutingAndTheClockOfThisBlockReachThePortOnTime)
{
    RealTimeRig r;
    auto& hub = r.processor.hub();
    hub.SetSyncModes (0, {0, 10, 0, 0, 0, 0, 0}); // 10 ms at 48 kHz
    const double start = r.rig.backend.nowMs();

    juce::MidiBuffer first;
    first.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 96);
    r.block (first);
    for (int b = 1; b < 100; ++b)
        r.block ({});

    hub.midiOut->flushQueued();
    std::vector<double> ticks;
    std::vector<VirtualMidiBackend::SentMessage> others;
    for (auto& m : r.rig.out.takeSent())
        (m.bytes[0] == 0xF8 ? ticks.push_back (m.timeMs) : others.push_back (m));

    // The first block already plays from 0, where this clock has never
    // been: song position 0, then continue and the first tick at its start.
    ASSERT_EQ (others.size(), 3u);
    EXPECT_EQ (others[0].bytes, (Bytes{0xF2, 0, 0}));
    EXPECT_EQ (others[1].bytes, (Bytes{0xFB}));
    EXPECT_DOUBLE_EQ (others[1].timeMs, start + 10.0);
    EXPECT_EQ (others[2].bytes, (Bytes{0x90, 60, 100}));
    EXPECT_DOUBLE_EQ (others[2].timeMs, start + 10.0 + 2.0) << "sample 96 at 48 kHz";

    // 100 blocks of 512 samples: 51200 samples, a tick every 1000.
    ASSERT_EQ (ticks.size(), 52u);
    for (size_t k = 0; k < ticks.size(); ++k)
        EXPECT_NEAR (ticks[k], start + 10.0 + k * 1000.0 / 48.0, 1.0e-6) << "tick " << k;
}

TEST (RealTime, ClockOffSendsNothingAndNoPlayHeadMeansNoClock)
{
    RealTimeRig r;
    auto& hub = r.processor.hub();
    hub.clockOn = false;
    r.processor.prepareToPlay (48000.0, RealTimeRig::blockSize);
    for (int b = 0; b < 20; ++b)
        r.block ({});
    hub.midiOut->flushQueued();
    EXPECT_TRUE (r.rig.out.takeSent().empty());

    hub.clockOn = true;
    r.processor.prepareToPlay (48000.0, RealTimeRig::blockSize);
    r.processor.setPlayHead (nullptr);
    for (int b = 0; b < 20; ++b)
        r.block ({});
    hub.midiOut->flushQueued();
    for (auto& m : r.rig.out.takeSent())
        EXPECT_NE (m.bytes[0], 0xF8) << "a host without a transport is stopped";
}
