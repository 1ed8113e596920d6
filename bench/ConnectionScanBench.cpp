// A full connection scan over 8 x 8 port pairs of the virtual backend, the
// synthesizer model behind the last pair (argument 0: it answers there) or
// silent there (argument 1: nothing answers, the scan gives up). The scan
// keeps a fixed pace, one pair every 100 ms (and one idle step after each
// input's outputs), so what it costs is the time beyond that pace:
// - ConnectionScan8x8Stepped moves the virtual clock 100 ms per step itself:
//   the real time measured is the scan's own work, all of it beyond the pace.
// - ConnectionScan8x8RealTime runs the scan on its own timer with the virtual
//   clock following the real one, and reports the wall time of the scan
//   against the pace of its 64 pairs.

#include "device/MIDI_scan.h"
#include "device/MidiCntrState.h"
#include "device/VirtualMidiBackend.h"
#include "files/FileMan.h"
#include "model/KorvaneSynthModel.h"
#include "support/MessagePump.h"

#include <benchmark/benchmark.h>

namespace
{
    using namespace korvane;

    constexpr int portsEachWay = 8;
    constexpr int pairs = portsEachWay * portsEachWay;

    void drainMessages()
    {
        for (int i = 0; i < 100000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
        {
        }
    }

    /** A hub on 8 inputs and 8 outputs, the model on the last of each, and a scan. */
    struct ScanRig
    {
        ScanRig (bool modelAnswers, bool timerDriven)
        {
            for (int i = 1; i <= portsEachWay; ++i)
            {
                backend.addInput ("In " + juce::String (i));
                backend.addOutput ("Out " + juce::String (i));
            }
            model.attach (backend, portsEachWay - 1, portsEachWay - 1);
            model.faults.silent = !modelAnswers;
            backend.setDinPacing (true);
            backend.setOnDelivered ([] { drainMessages(); });

            // The pair an earlier run found is in the settings: start without them.
            FileMan::SettingsFile().deleteFile();
            hub = std::make_unique<MidiCntrState> (backend);
            hub->scanActive = true; // as the scan window marks it
            scan = std::make_unique<MIDI_scan> (*hub, timerDriven);
        }

        ~ScanRig()
        {
            scan.reset();
            backend.setOnDelivered ({});
            hub.reset();
        }

        /** Whether the scan ended as the argument says it must. */
        bool endedAsExpected (bool modelAnswers) const
        {
            return modelAnswers ? hub->globalsAnswered && !scan->gaveUp : scan->gaveUp;
        }

        VirtualMidiBackend backend;
        model::KorvaneSynthModel model;
        std::unique_ptr<MidiCntrState> hub;
        std::unique_ptr<MIDI_scan> scan;
    };

    void reportPace (benchmark::State& state, int steps)
    {
        state.counters["pairs"] = pairs;
        state.counters["pace_ms"] = pairs * MIDI_scan::stepMs;
        state.counters["steps"] = steps;
        state.counters["schedule_ms"] = steps * MIDI_scan::stepMs;
    }

    void ConnectionScan8x8Stepped (benchmark::State& state)
    {
        const bool modelAnswers = state.range (0) == 0;
        int steps = 0;

        for (auto _ : state)
        {
            state.PauseTiming();
            auto rig = std::make_unique<ScanRig> (modelAnswers, false);
            state.ResumeTiming();

            rig->scan->startScan();
            for (steps = 0; rig->scan->isTicking(); ++steps)
            {
                rig->backend.advance (MIDI_scan::stepMs);
                drainMessages();
                rig->scan->tick();
            }

            state.PauseTiming();
            if (!rig->endedAsExpected (modelAnswers))
                state.SkipWithError ("the scan did not end as it should");
            rig.reset();
            state.ResumeTiming();
        }
        reportPace (state, steps);
    }
    BENCHMARK (ConnectionScan8x8Stepped)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

    void ConnectionScan8x8RealTime (benchmark::State& state)
    {
        const bool modelAnswers = state.range (0) == 0;
        double wallMs = 0.0;
        int steps = 0;

        for (auto _ : state)
        {
            state.PauseTiming();
            auto rig = std::make_unique<ScanRig> (modelAnswers, true);
            state.ResumeTiming();

            const double start = juce::Time::getMillisecondCounterHiRes();
            double last = start;
            rig->scan->startScan();
            // Every step but the last moves the scan to its next pair (or input).
            const auto position = [&scan = *rig->scan] { return scan.inputIndex * 1000 + scan.outputIndex; };
            int lastPosition = position();
            steps = 1;
            while (rig->scan->isTicking())
            {
                const double now = juce::Time::getMillisecondCounterHiRes();
                rig->backend.advance (now - last);
                last = now;
                if (!juce::dispatchNextMessageOnSystemQueue (true))
                    juce::Thread::sleep (1);
                if (position() != lastPosition)
                {
                    lastPosition = position();
                    ++steps;
                }
            }
            wallMs = juce::Time::getMillisecondCounterHiRes() - start;

            state.PauseTiming();
            if (!rig->endedAsExpected (modelAnswers))
                state.SkipWithError ("the scan did not end as it should");
            rig.reset();
            state.ResumeTiming();
        }

        reportPace (state, steps);
        state.counters["wall_ms"] = wallMs;
        state.counters["beyond_pace_ms"] = wallMs - pairs * MIDI_scan::stepMs;
    }
    BENCHMARK (ConnectionScan8x8RealTime)->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kMillisecond);
} // namespace
