// The editor window: opening it, repainting it whole at several scales and
// after one knob turn, and a whole program's worth of update codes.
// Needs a display (xvfb-run -a on a machine without one).

#include "device/UpdateCodes.h"
#include "device/VirtualMidiBackend.h"
#include "editor/EditorPanelLayout.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
    using namespace korvane;

    /** A processor on a virtual backend (no port to open), the About panel marked as seen. */
    struct QuietProcessor
    {
        QuietProcessor()
        {
            backend.addOutput ("Out");
            backend.addInput ("In");
            processor = std::make_unique<TonexaAudioProcessor> (backend);
            processor->hub().aboutShown = true;
        }

        VirtualMidiBackend backend;
        std::unique_ptr<TonexaAudioProcessor> processor;
    };

    int heightFor (int width)
    {
        return juce::jlimit (
            150, 1036,
            (int) ((float) width * EditorPanelLayout::designHeight / (float) EditorPanelLayout::designWidth));
    }

    void paintWhole (juce::Component& editor, juce::Image& target)
    {
        juce::Graphics g (target);
        editor.paintEntireComponent (g, false);
    }

    /** Construction and the first paint. Arguments: width. */
    void OpenEditor (benchmark::State& state)
    {
        QuietProcessor rig;
        const int width = (int) state.range (0);
        rig.processor->editorWidth = width;
        rig.processor->editorHeight = heightFor (width);
        juce::Image target (juce::Image::ARGB, width, heightFor (width), true);

        for (auto _ : state)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (rig.processor->createEditor());
            paintWhole (*editor, target);
            rig.processor->editorBeingDeleted (editor.get());
        }
    }
    BENCHMARK (OpenEditor)->Arg (1216)->Arg (452)->Unit (benchmark::kMillisecond);

    /** Everything repainted, the panel's cache thrown away first. Argument: width. */
    void RepaintWholeEditor (benchmark::State& state)
    {
        QuietProcessor rig;
        const int width = (int) state.range (0);
        rig.processor->editorWidth = width;
        rig.processor->editorHeight = heightFor (width);
        std::unique_ptr<juce::AudioProcessorEditor> editor (rig.processor->createEditor());
        auto& panel = static_cast<TonexaAudioProcessorEditor&> (*editor).getMainComp().getEditorPanel();
        juce::Image target (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        paintWhole (*editor, target);

        for (auto _ : state)
        {
            panel.repaint(); // invalidates the panel's cached image
            paintWhole (*editor, target);
        }
        state.counters["scale"] = rig.processor->hub().guiScale;
        rig.processor->editorBeingDeleted (editor.get());
    }
    BENCHMARK (RepaintWholeEditor)->Arg (452)->Arg (973)->Arg (1216)->Arg (1459)->Unit (benchmark::kMillisecond);

    /** One knob's new value: the update handled and only what changed redrawn. */
    void RepaintAfterOneKnobTurn (benchmark::State& state)
    {
        QuietProcessor rig;
        rig.processor->editorWidth = 1216;
        rig.processor->editorHeight = 692;
        std::unique_ptr<juce::AudioProcessorEditor> editor (rig.processor->createEditor());
        auto& main = static_cast<TonexaAudioProcessorEditor&> (*editor).getMainComp();
        auto& knob = *main.getEditorPanel().getControl (15);
        juce::Image target (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        paintWhole (*editor, target);

        int value = 0;
        for (auto _ : state)
        {
            value = (value + 1) % 165;
            main.Update_From_State (UpdateCode::parameterChange (15, value));
            // What the window would repaint: the knob's area of the editor.
            juce::Graphics g (target);
            const auto area = editor->getLocalArea (&knob, knob.getLocalBounds());
            g.reduceClipRegion (area);
            editor->paintEntireComponent (g, false);
        }
        rig.processor->editorBeingDeleted (editor.get());
    }
    BENCHMARK (RepaintAfterOneKnobTurn)->Unit (benchmark::kMicrosecond);

    /** A whole program arriving as 400 parameter codes, handled and painted. */
    void BurstOf400Codes (benchmark::State& state)
    {
        QuietProcessor rig;
        rig.processor->editorWidth = 1216;
        rig.processor->editorHeight = 692;
        std::unique_ptr<juce::AudioProcessorEditor> editor (rig.processor->createEditor());
        auto& main = static_cast<TonexaAudioProcessorEditor&> (*editor).getMainComp();
        juce::Image target (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        paintWhole (*editor, target);

        int round = 0;
        for (auto _ : state)
        {
            ++round;
            for (int index = 0; index < 400; ++index)
                main.Update_From_State (UpdateCode::parameterChange (index, (index + round) % 128));
            paintWhole (*editor, target);
        }
        rig.processor->editorBeingDeleted (editor.get());
    }
    BENCHMARK (BurstOf400Codes)->Unit (benchmark::kMillisecond);
} // namespace
