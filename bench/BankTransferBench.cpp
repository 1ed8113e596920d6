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

    /** Sends one bank; the transmitter's own clock steps: each tick comes
        when it asked to be woken. */
    void transmitBank (DinRig& rig, int bank)
    {
        rig.hub->startBankTransfer (MidiCntrState::bulkTransmitOne, bank, false);
        auto& transmitter = *rig.hub->bankTransmitter;
        while (transmitter.isRunning())
        {
            transmitter.tick (rig.backend.nowMs());
            rig.hub->midiOut->flushQueued();
            rig.backend.advance (juce::jmax (0.01, transmitter.nextSendMs() - rig.backend.nowMs()));
        }
        rig.backend.advanceUntilIdle (600000.0);
        drainMessages();
    }

    /** Runs a receive (or a read-back) to its end: the clock jumps to each
        time-out the receiver waits for. */
    void runReceive (DinRig& rig)
    {
        for (int guard = 0; guard < 100000 && rig.hub->bulkReceiving; ++guard)
        {
            drainMessages();
            rig.hub->midiOut->flushQueued();
            rig.backend.advanceUntilIdle (600000.0);
            drainMessages();
            if (!rig.hub->bulkReceiving)
                break;
            auto& receiver = *rig.hub->bankReceiver;
            rig.backend.advance (juce::jmax (0.0, receiver.nextEventMs() - rig.backend.nowMs()));
            receiver.tick (rig.backend.nowMs());
        }
    }

    /** Both banks received; state.range (0) is N of the model's "drop 1 in N"
        both ways (0: a faultless link). The time-outs the drops cost are
        added to the wire's limit: the receive must cost nothing beyond them. */
    void BM_ReceiveBothBanksOverDin (benchmark::State& state)
    {
        ensureEnvironment();
        double linkMs = 0.0, timeoutsMs = 0.0;
        int retries = 0;
        const int dropOneIn = (int) state.range (0);

        for (auto _ : state)
        {
            state.PauseTiming();
            DinRig rig;
            rig.model.faults.dropReceivedOneIn = rig.model.faults.dropSentOneIn = dropOneIn;
            const double start = rig.backend.nowMs();
            state.ResumeTiming();

            rig.hub->startBankTransfer (MidiCntrState::bulkReceiveAll, 0, false);
            runReceive (rig);

            state.PauseTiming();
            linkMs = rig.backend.nowMs() - start;
            retries = rig.hub->bankReceiver->retries();
            timeoutsMs = retries * rig.hub->receiveTimeoutMs();
            if (rig.hub->bulkReceiving || !rig.hub->bankReceiver->missing().empty())
                state.SkipWithError ("the receive did not finish whole");
            state.ResumeTiming();
        }

        // Every byte of the 256 requests and 256 dumps, back to back, and
        // the time-outs incurred. A lost message's own bytes still count:
        // the wire carried them before they were lost.
        state.counters["retries"] = retries;
        state.counters["timeouts_ms"] = timeoutsMs;
        report (state, linkMs,
                2 * programsPerBank * (requestBytes + programDumpSize) * MidiWire::msPerByte + timeoutsMs);
    }

    /** One bank transmitted and read back; reports the read-back's own link time. */
    void BM_VerifyOneBankOverDin (benchmark::State& state)
    {
        ensureEnvironment();
        double linkMs = 0.0;

        for (auto _ : state)
        {
            state.PauseTiming();
            DinRig rig;
            transmitBank (rig, 0);
            const double start = rig.backend.nowMs();
            state.ResumeTiming();

            rig.hub->verifyLastTransmission (false);
            runReceive (rig);

            state.PauseTiming();
            linkMs = rig.backend.nowMs() - start;
            if (rig.hub->bulkReceiving || !rig.hub->slotsDiffering.empty())
                state.SkipWithError ("the read-back did not find the bank whole");
            state.ResumeTiming();
        }

        report (state, linkMs, programsPerBank * (requestBytes + programDumpSize) * MidiWire::msPerByte);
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

            transmitBank (rig, 1);

            state.PauseTiming();
            linkMs = rig.backend.nowMs() - start;
            if (rig.model.dumpsStored != programsPerBank)
                state.SkipWithError ("the model did not store the whole bank");
            state.ResumeTiming();
        }

        report (state, linkMs, programsPerBank * programDumpSize * MidiWire::msPerByte);
    }
} // namespace

BENCHMARK (BM_ReceiveBothBanksOverDin)->Arg (0)->Arg (100)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_VerifyOneBankOverDin)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_TransmitOneBankOverDin)->Unit (benchmark::kMillisecond);
