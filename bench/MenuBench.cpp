// Opening the main window's menus: the menu built from the live names, its
// window made and painted. The program-select menu (130 items) is the
// largest. Needs a display (xvfb-run -a on a machine without one).

#include "device/VirtualMidiBackend.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace juce
{
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    using namespace korvane;

    juce::Component* openMenuWindow()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* c = desktop.getComponent (i); c != nullptr && c->getName() == "menu" && c->isVisible())
                return c;
        return nullptr;
    }

    template <typename Condition>
    bool dispatchUntil (Condition done)
    {
        const auto end = juce::Time::getMillisecondCounter() + 2000;
        while (!done() && juce::Time::getMillisecondCounter() < end)
            if (!juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::yield();
        return done();
    }

    /** From the menu's building to its first paint. Argument: 0 the FILE
        menu (4 items), 1 the program-select menu (130 items). */
    void OpenMenu (benchmark::State& state)
    {
        VirtualMidiBackend backend;
        backend.addOutput ("Out");
        backend.addInput ("In");
        TonexaAudioProcessor processor (backend);
        processor.hub().aboutShown = true;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        auto& main = static_cast<TonexaAudioProcessorEditor&> (*editor).getMainComp();
        const bool programMenu = state.range (0) == 1;

        for (auto _ : state)
        {
            auto menu = programMenu ? main.programSelectMenu() : main.fileMenu();
            menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({100, 100, 1, 1}));
            if (!dispatchUntil ([] { return openMenuWindow() != nullptr; }))
            {
                state.SkipWithError ("no menu window opened");
                break;
            }
            auto* window = openMenuWindow();
            juce::Image image (juce::Image::ARGB, window->getWidth(), window->getHeight(), true);
            juce::Graphics g (image);
            window->paintEntireComponent (g, false);

            state.PauseTiming();
            juce::PopupMenu::dismissAllActiveMenus();
            dispatchUntil ([] { return openMenuWindow() == nullptr; });
            state.ResumeTiming();
        }
        processor.editorBeingDeleted (editor.get());
    }
    BENCHMARK (OpenMenu)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
} // namespace
