// The Explore window on the editor of a processor with a virtual backend:
// opening it (made, laid out and painted once), a round of eight variations
// computed and painted, and one morph step (the program computed between A
// and B, compared with the current one, and what changed queued for the
// wire). Needs a display (xvfb-run -a on a machine without one).

#include "device/VirtualMidiBackend.h"
#include "editor/ExploreWindow.h"
#include "editor/MainComp.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"
#include "support/MessagePump.h"

#include <benchmark/benchmark.h>

namespace
{
    using namespace korvane;
    using namespace korvane::test;

    struct ExploreBenchRig
    {
        ExploreBenchRig()
        {
            backend.addOutput ("Synth Out");
            backend.addInput ("Synth In");
            processor.hub().aboutShown = true;
            processor.hub().chooseMidiOutPort (1);
            editor.reset (static_cast<TonexaAudioProcessorEditor*> (processor.createEditor()));
        }

        ~ExploreBenchRig()
        {
            processor.editorBeingDeleted (editor.get());
            editor.reset();
        }

        MainComp& main() { return editor->getMainComp(); }

        ExploreWindow* open()
        {
            main().show_Explore (true);
            return main().getExploreWindow();
        }

        /** The open window, or null after telling the benchmark why there is none. */
        ExploreWindow* openFor (benchmark::State& state)
        {
            auto* window = open();
            if (window == nullptr)
                state.SkipWithError ("no Explore window");
            return window;
        }

        void close()
        {
            main().show_Explore (false);
            pumpMessages (5);
        }

        VirtualMidiBackend backend;
        TonexaAudioProcessor processor{backend};
        std::unique_ptr<TonexaAudioProcessorEditor> editor;
    };

    void paint (ExploreWindow& window, juce::Image& image)
    {
        juce::Graphics g (image);
        window.paintEntireComponent (g, false);
    }

    void ExploreWindowOpen (benchmark::State& state)
    {
        ExploreBenchRig rig;
        // A first opening outside the timing: the art and the fonts are cached once per process.
        if (rig.openFor (state) == nullptr)
            return;
        juce::Image image (juce::Image::ARGB, ExploreWindow::designWidth, ExploreWindow::designHeight, true);
        rig.close();

        for (auto _ : state)
        {
            paint (*rig.open(), image);
            state.PauseTiming();
            rig.close();
            state.ResumeTiming();
        }
    }
    BENCHMARK (ExploreWindowOpen)->Unit (benchmark::kMillisecond);

    void ExploreEightVariationsShown (benchmark::State& state)
    {
        ExploreBenchRig rig;
        auto* window = rig.openFor (state);
        if (window == nullptr)
            return;
        window->setSeed (1);
        juce::Image image (juce::Image::ARGB, ExploreWindow::designWidth, ExploreWindow::designHeight, true);

        for (auto _ : state)
        {
            window->getVariationsButton().triggerClick();
            pumpMessages (0);
            paint (*window, image);
        }
        rig.close();
    }
    BENCHMARK (ExploreEightVariationsShown)->Unit (benchmark::kMillisecond);

    void ExploreMorphStep (benchmark::State& state)
    {
        ExploreBenchRig rig;
        auto* window = rig.openFor (state);
        if (window == nullptr)
            return;
        auto& session = window->getSession();
        session.explorer().locks = ExploreLocks::none();
        const auto& hub = rig.processor.hub();
        session.setSource (1, ExploreSession::bankSource (1, 7, hub.banks[1]->GetData (7)));
        session.beginMorph();

        int step = 0;
        for (auto _ : state)
        {
            // To and fro across the whole range, a hundredth at a time.
            const int phase = step++ % 200;
            session.morphTo ((float) (phase <= 100 ? phase : 200 - phase) / 100.0f);
        }
        session.endMorph();
        state.counters["waiting"] = session.sender().numWaiting();
        rig.close();
    }
    BENCHMARK (ExploreMorphStep)->Unit (benchmark::kMicrosecond);
} // namespace
