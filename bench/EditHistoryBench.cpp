// Undo in the edit history: the message thread's time for one undo (and the
// redo that puts it back, so every iteration starts alike) and the bytes the
// undo puts on the synthesizer's wire, for a one-knob edit, a whole program
// replaced and a whole bank received.

#include "data/QorProgram.h"
#include "device/EditHistory.h"
#include "device/MidiCntrState.h"
#include "device/VirtualMidiBackend.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
    using namespace korvane;

    struct HistoryBenchEnvironment
    {
        HistoryBenchEnvironment()
        {
            home.createDirectory();
            setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        }

        ~HistoryBenchEnvironment() { home.deleteRecursively(); }

        const juce::File home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                    .getNonexistentChildFile ("korvane-history-bench-home", {}, false);
        juce::ScopedJuceInitialiser_GUI juce;
    };

    /** A hub whose MIDI OUT is a virtual port that keeps what it is sent. */
    struct HistoryRig
    {
        HistoryRig()
        {
            static HistoryBenchEnvironment environment;
            hub = std::make_unique<MidiCntrState> (backend);
            hub->chooseMidiOutPort (1);
        }

        size_t takeWireBytes()
        {
            size_t bytes = 0;
            for (const auto& m : out.takeSent())
                bytes += m.bytes.size();
            return bytes;
        }

        VirtualMidiBackend backend;
        VirtualMidiBackend::OutputPort& out = backend.addOutput ("Synth Out");
        std::unique_ptr<MidiCntrState> hub;
    };

    ByteArray otherProgram (int seed)
    {
        auto record = Qor_Program::initProgram();
        for (int i = 0; i < transmittedSize; ++i)
            record.set (i, (unsigned char) ((i * 5 + seed) % 100));
        return record;
    }

    void runUndo (benchmark::State& state, HistoryRig& rig)
    {
        auto& history = rig.hub->history();
        rig.takeWireBytes();
        size_t undoBytes = 0;
        for (auto _ : state)
        {
            history.undo();
            undoBytes = rig.takeWireBytes();
            history.redo();
            rig.takeWireBytes();
        }
        state.counters["undo_wire_bytes"] = (double) undoBytes;
        state.counters["entries"] = (double) history.numEntries();
    }

    void BM_UndoOneKnob (benchmark::State& state)
    {
        HistoryRig rig;
        auto& hub = *rig.hub;
        hub.history().recordParameter (15, hub.Program_Param_Get (15), 99);
        hub.Program_Param_Set (15, 99);
        runUndo (state, rig);
    }

    void BM_UndoProgramReplacement (benchmark::State& state)
    {
        HistoryRig rig;
        {
            const ProgramReplacement entry (rig.hub->history(), "Load");
            rig.hub->SEND_PROGRAM (true, false, 0, 0, otherProgram (3), true, true, true);
        }
        runUndo (state, rig);
    }

    void BM_UndoBankReceive (benchmark::State& state)
    {
        HistoryRig rig;
        // Each run's hub starts from the working data the last one saved: a new bank every time.
        static int run = 0;
        ++run;
        {
            ProgramReplacement entry (rig.hub->history(), {});
            entry.slotsOnly();
            entry.addBank (1, false);
            entry.setName ("Receive Bank B");
            for (int program = 0; program < programsPerBank; ++program)
                rig.hub->SEND_PROGRAM (true, true, 1, program, otherProgram (program + run), true, true, false);
        }
        runUndo (state, rig);
    }
} // namespace

BENCHMARK (BM_UndoOneKnob)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_UndoProgramReplacement)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_UndoBankReceive)->Unit (benchmark::kMicrosecond);
