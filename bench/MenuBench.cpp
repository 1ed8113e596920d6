// Opening the main window's menus: the menu built from the live names, its
// window made and painted. The program-select menu (130 items) is the
// largest. Needs a display (xvfb-run -a on a machine without one).

#include "MenuTiming.h"
#include "device/VirtualMidiBackend.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"
#include "widgets/ParDesMenus.h"

#include <benchmark/benchmark.h>

namespace
{
    using namespace korvane;

    /** From the menu's building to its first paint, in the menus' own look.
        Argument: 0 the FILE menu (4 items), 1 the program-select menu (130
        items), 2 a bank cell's menu. */
    void OpenMenu (benchmark::State& state)
    {
        VirtualMidiBackend backend;
        backend.addOutput ("Out");
        backend.addInput ("In");
        TonexaAudioProcessor processor (backend);
        processor.hub().aboutShown = true;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        auto& main = static_cast<TonexaAudioProcessorEditor&> (*editor).getMainComp();
        const int which = (int) state.range (0);

        for (auto _ : state)
        {
            auto menu = which == 1 ? main.programSelectMenu() : which == 2 ? main.bankRowMenu (0, 3) : main.fileMenu();
            menu.setLookAndFeel (&ParDesMenus::setLAF());
            menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({100, 100, 1, 1}));
            if (!bench::paintMenuThenDismiss (state))
                break;
        }
        processor.editorBeingDeleted (editor.get());
    }
    BENCHMARK (OpenMenu)->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
} // namespace
