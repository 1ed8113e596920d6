// Whole-bank transfers between the hub and the software synthesizer over a
// simulated 5-pin DIN link (3125 bytes a second) on the virtual clock. Each
// run reports, beside the real time the simulation took, the link time the
// transfer needed and the wire's own limit for the same bytes: the request /
// answer conversation and the transmitter's pacing must add little to it.

#include "data/BankTransmitter.h"
#include "data/ExchangeMessages.h"
#include "device/MidiCntrState.h"
#include "device/VirtualMidiBackend.h"
#include "model/KorvaneSynthModel.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace juce
{
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    using namespace korvane;

    constexpr int requestBytes = 7;

    /** JUCE's runtime and a home folder of its own, for the whole run: the
        hub reads and writes its settings there, never in the real home. */
    struct BenchEnvironment
    {
        BenchEnvironment()
        {
            home.createDirectory();
            setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        }

        ~BenchEnvironment() { home.deleteRecursively(); }

        const juce::File home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                    .getNonexistentChildFile ("korvane-bench-home", {}, false);
        juce::ScopedJuceInitialiser_GUI juce;
    };

    void ensureEnvironment()
    {
        static BenchEnvironment environment;
    }

    void drainMessages()
    {
        for (int i = 0; i < 100000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
        {
        }
    }

    /** The hub and the model on one paced virtual cable pair. */
    struct DinRig
    {
        DinRig()
        {
            backend.addOutput ("Synth Out");
            backend.addInput ("Synth In");
            model.attach (backend, 0, 0);
            hub = std::make_unique<MidiCntrState> (backend);
            hub->chooseMidiOutPort (1);
            hub->chooseMidiInPort (1);
            backend.setDinPacing (true);
            backend.setOnDelivered ([] { drainMessages(); });
        }

        ~DinRig()
        {
            backend.setOnDelivered ({});
            hub.reset();
        }

        VirtualMidiBackend backend;
        model::KorvaneSynthModel model{7};
        std::unique_ptr<MidiCntrState> hub;
    };

    void report (benchmark::State& state, double linkMs, double wireLimitMs)
    {
        state.counters["link_ms"] = linkMs;
        state.counters["wire_limit_ms"] = wireLimitMs;
        state.counters["overhead_pct"] = 100.0 * (linkMs - wireLimitMs) / wireLimitMs;
    }

    void BM_ReceiveBothBanksOverDin (benchmark::State& state)
    {
        ensureEnvironment();
        double linkMs = 0.0;

        for (auto _ : state)
        {
            state.PauseTiming();
            DinRig rig;
            const double start = rig.backend.nowMs();
            state.ResumeTiming();

            rig.hub->startBankTransfer (MidiCntrState::bulkReceiveAll, 0, false);
            drainMessages();
            rig.hub->midiOut->flushQueued();
            rig.backend.advanceUntilIdle (600000.0);
            drainMessages();

            state.PauseTiming();
            linkMs = rig.backend.nowMs() - start;
            if (rig.hub->bulkReceiving)
                state.SkipWithError ("the receive did not finish");
            state.ResumeTiming();
        }

        // Every byte of the 256 requests and 256 dumps, back to back.
        report (state, linkMs, 2 * programsPerBank * (requestBytes + programDumpSize) * MidiWire::msPerByte);
    }

    void BM_TransmitOneBankOverDin (benchmark::State& state)
    {
        ensureEnvironment();
        double linkMs = 0.0;

        for (auto _ : state)
        {
            state.PauseTiming();
            DinRig rig;
            const double start = rig.backend.nowMs();
            state.ResumeTiming();

            // The transmitter's own clock steps: each tick comes when it asked to be woken.
            rig.hub->startBankTransfer (MidiCntrState::bulkTransmitOne, 1, false);
            auto& transmitter = *rig.hub->bankTransmitter;
            while (transmitter.isRunning())
            {
                transmitter.tick (rig.backend.nowMs());
                rig.hub->midiOut->flushQueued();
                rig.backend.advance (juce::jmax (0.01, transmitter.nextSendMs() - rig.backend.nowMs()));
            }
            rig.backend.advanceUntilIdle (600000.0);

            state.PauseTiming();
            linkMs = rig.backend.nowMs() - start;
            if (rig.model.dumpsStored != programsPerBank)
                state.SkipWithError ("the model did not store the whole bank");
            state.ResumeTiming();
        }

        report (state, linkMs, programsPerBank * programDumpSize * MidiWire::msPerByte);
    }
} // namespace

BENCHMARK (BM_ReceiveBothBanksOverDin)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_TransmitOneBankOverDin)->Unit (benchmark::kMillisecond);
