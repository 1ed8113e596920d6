// The keyboard drawer: how long a note takes from a key press to the message
// in the synthesizer port's queue (on-screen key and computer key), and what
// repainting one key costs in the editor window at three widths.
// Needs a display (xvfb-run -a on a machine without one).

#include "device/VirtualMidiBackend.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
    using namespace korvane;

    /** A processor whose MIDI OUT port is open on a virtual backend, with its editor. */
    struct KeyboardRig
    {
        explicit KeyboardRig (int width)
        {
            out = &backend.addOutput ("Synth Out");
            backend.addInput ("Synth In");
            processor = std::make_unique<TonexaAudioProcessor> (backend);
            processor->hub().aboutShown = true;
            processor->hub().chooseMidiOutPort (1);
            processor->editorWidth = width;
            processor->editorHeight = juce::jmin (1036, width * 864 / 1216 + 1);
            editor.reset (static_cast<TonexaAudioProcessorEditor*> (processor->createEditor()));
            out->takeSent();
        }

        ~KeyboardRig()
        {
            processor->editorBeingDeleted (editor.get());
            editor.reset();
        }

        KeyBrd& drawer() { return editor->getMainComp().getKeyboard(); }

        VirtualMidiBackend backend;
        VirtualMidiBackend::OutputPort* out = nullptr;
        std::unique_ptr<TonexaAudioProcessor> processor;
        std::unique_ptr<TonexaAudioProcessorEditor> editor;
    };

    /** An on-screen key struck through the mouse overlay and let go: the
        note-on and note-off in the port's queue. Time per on/off pair. */
    void OnScreenKeyToPort (benchmark::State& state)
    {
        KeyboardRig rig (1216);
        auto& overlay = rig.drawer().getPad().getOverlay();
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const juce::Point<float> at (40.0f, 120.0f); // white key 1 (D)
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent press (source, at, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                      &overlay, &overlay, now, at, now, 1, false);

        int sent = 0;
        for (auto _ : state)
        {
            overlay.mouseDown (press);
            overlay.mouseUp (press);
            if (++sent % 512 == 0)
            {
                state.PauseTiming();
                if (rig.out->takeSent().size() != 1024)
                    state.SkipWithError ("the notes did not reach the port");
                state.ResumeTiming();
            }
        }
    }
    BENCHMARK (OnScreenKeyToPort)->Unit (benchmark::kMicrosecond);

    /** A computer key (the letter's key press, then its confirmed release). Time per on/off pair. */
    void ComputerKeyToPort (benchmark::State& state)
    {
        KeyboardRig rig (1216);
        auto& strip = rig.drawer().getKeyPlay();
        const juce::KeyPress z ('z');

        int sent = 0;
        for (auto _ : state)
        {
            strip.keyPressed (z);
            strip.releaseAllNotes(); // what the confirmed key-up does
            if (++sent % 512 == 0)
            {
                state.PauseTiming();
                if (rig.out->takeSent().size() != 1024)
                    state.SkipWithError ("the notes did not reach the port");
                state.ResumeTiming();
            }
        }
    }
    BENCHMARK (ComputerKeyToPort)->Unit (benchmark::kMicrosecond);

    /** One key changing between up and down, and the editor repainting the
        key's area, as the window does. Argument: width. */
    void RepaintOneKey (benchmark::State& state)
    {
        const int width = (int) state.range (0);
        KeyboardRig rig (width);
        auto& editor = *rig.editor;
        auto& key = rig.drawer().getPad().getKey (13); // a black key over two white ones
        juce::Image target (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        {
            juce::Graphics g (target);
            editor.paintEntireComponent (g, false);
        }

        bool down = false;
        for (auto _ : state)
        {
            down = !down;
            if (down)
                key.NoteON (10);
            else
                key.NoteOFF();
            juce::Graphics g (target);
            g.reduceClipRegion (editor.getLocalArea (&key, key.getLocalBounds()));
            editor.paintEntireComponent (g, false);
            if (rig.out->sent().size() > 4096)
                rig.out->takeSent();
        }
        state.counters["scale"] = rig.processor->hub().guiScale;
    }
    BENCHMARK (RepaintOneKey)->Arg (452)->Arg (1216)->Arg (1459)->Unit (benchmark::kMicrosecond);
} // namespace
