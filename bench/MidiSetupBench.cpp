// The MIDI setup window with 32 input and 32 output devices listed on the
// virtual port backend: opening it (made, filled from the hub, laid out and
// painted once), and opening a port box's menu of 33 rows (built from the
// live device list, its window made and painted). Needs a display (xvfb-run -a
// on a machine without one).

#include "MenuTiming.h"
#include "device/VirtualMidiBackend.h"
#include "editor/MIDI_Setup.h"
#include "editor/MainComp.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"
#include "support/MessagePump.h"

#include <benchmark/benchmark.h>

namespace
{
    using namespace korvane;
    using namespace korvane::test;

    constexpr int devicesEachWay = 32;

    /** The editor of a processor on a backend listing 32 inputs and 32 outputs. */
    struct ManyDevicesRig
    {
        ManyDevicesRig()
        {
            for (int i = 1; i <= devicesEachWay; ++i)
            {
                backend.addInput ("USB MIDI Interface " + juce::String (i) + " In");
                backend.addOutput ("USB MIDI Interface " + juce::String (i) + " Out");
            }
            processor.hub().aboutShown = true;
            editor.reset (static_cast<TonexaAudioProcessorEditor*> (processor.createEditor()));
        }

        ~ManyDevicesRig()
        {
            processor.editorBeingDeleted (editor.get());
            editor.reset();
        }

        MainComp& main() { return editor->getMainComp(); }

        MIDI_Setup* openSetup()
        {
            main().Show_Window (MainComp::midiWindowId, true, 0);
            return main().getMidiSetup();
        }

        /** Closes the window and lets its deferred deletion run. */
        void closeSetup()
        {
            main().Show_Window (MainComp::midiWindowId, false, 0);
            pumpMessages (5);
        }

        VirtualMidiBackend backend;
        TonexaAudioProcessor processor{backend};
        std::unique_ptr<TonexaAudioProcessorEditor> editor;
    };

    void OpenMidiSetup32x32 (benchmark::State& state)
    {
        ManyDevicesRig rig;
        // A first opening outside the timing: the art and the fonts are cached once per process.
        auto* first = rig.openSetup();
        if (first == nullptr || first->getInputNames().size() != devicesEachWay + 1)
        {
            state.SkipWithError ("the window did not list the 32 inputs");
            return;
        }
        juce::Image image (juce::Image::ARGB, first->getWidth(), first->getHeight(), true);
        rig.closeSetup();

        for (auto _ : state)
        {
            auto* setup = rig.openSetup();
            juce::Graphics g (image);
            setup->paintEntireComponent (g, false);

            state.PauseTiming();
            rig.closeSetup();
            state.ResumeTiming();
        }
        state.counters["width"] = image.getWidth();
        state.counters["height"] = image.getHeight();
    }
    BENCHMARK (OpenMidiSetup32x32)->Unit (benchmark::kMillisecond);

    void OpenPortMenu33Rows (benchmark::State& state)
    {
        ManyDevicesRig rig;
        auto* setup = rig.openSetup();
        if (setup == nullptr)
        {
            state.SkipWithError ("no MIDI setup window");
            return;
        }

        for (auto _ : state)
        {
            setup->PopPorts (MIDI_Setup::midiInCommand);
            if (!bench::paintMenuThenDismiss (state))
                break;
        }
        rig.closeSetup();
    }
    BENCHMARK (OpenPortMenu33Rows)->Unit (benchmark::kMillisecond);
} // namespace
