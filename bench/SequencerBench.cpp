// The sequencer page: a fast pen stroke across all 16 steps of a lane (five
// pointer events, the rest of the steps filled in between them), the NRPN
// messages it sends, and what one step's repaint costs.
// Needs a display (xvfb-run -a on a machine without one).

#include "device/MidiCntrState.h"
#include "device/MIDI_OUT_Control.h"
#include "device/VirtualMidiBackend.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"
#include "sequencer/SeqPanel.h"

#include <benchmark/benchmark.h>

namespace
{
    using namespace korvane;

    struct SequencerRig
    {
        SequencerRig()
        {
            out = &backend.addOutput ("Out");
            backend.addInput ("In");
            processor = std::make_unique<TonexaAudioProcessor> (backend);
            processor->hub().aboutShown = true;
            processor->hub().chooseMidiOutPort (1);
            processor->editorWidth = 1216;
            processor->editorHeight = 692;
            editor.reset (processor->createEditor());
            main().ModeChange (MainComp::sequencerMode);
            page().applyDrawModeItem (SeqPanel::penItem);
        }

        ~SequencerRig() { processor->editorBeingDeleted (editor.get()); }

        MainComp& main() { return static_cast<TonexaAudioProcessorEditor&> (*editor).getMainComp(); }
        SeqPanel& page() { return main().getSeqPanel(); }

        juce::MouseEvent event (SeqClass& lane, juce::Point<float> at)
        {
            const auto now = juce::Time::getCurrentTime();
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                                     juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &lane, &lane,
                                     now, start, now, 1, false);
        }

        /** One stroke left to right at heights that change every time. */
        void stroke (SeqClass& lane, int round)
        {
            const float w = (float) lane.getStepWidth();
            const float xs[] = {0.5f * w, 4.5f * w, 8.5f * w, 12.5f * w, 15.5f * w};
            start = {xs[0], lane.yForValue ((round * 7) % 100)};
            lane.mouseDown (event (lane, start));
            for (int i = 1; i < 5; ++i)
                lane.mouseDrag (event (lane, {xs[i], lane.yForValue ((round * 7 + i * 20) % 120)}));
            lane.mouseUp (event (lane, {xs[4], 0.0f}));
            // What the change message would do on the next message-loop turn.
            page().changeListenerCallback (&lane);
        }

        VirtualMidiBackend backend;
        VirtualMidiBackend::OutputPort* out = nullptr;
        std::unique_ptr<TonexaAudioProcessor> processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        juce::Point<float> start;
    };

    /** A stroke over all 16 steps: the notices applied and the NRPNs sent. Time per stroke. */
    void PenStrokeAcrossSixteenSteps (benchmark::State& state)
    {
        SequencerRig rig;
        auto& lane = rig.page().getLane (0);
        int round = 0;
        double nrpns = 0, steps = 0, strokes = 0, repaintsAsked = 0;
        for (auto _ : state)
        {
            const int repaintsBefore = lane.repaintsAsked();
            rig.stroke (lane, ++round);
            state.PauseTiming();
            rig.processor->hub().midiOut->flushQueued();
            rig.backend.advanceUntilIdle (1000.0);
            for (const auto& m : rig.out->takeSent())
            {
                const juce::MidiMessage message (m.bytes.data(), (int) m.bytes.size());
                nrpns += message.isController() && message.getControllerNumber() == 38 ? 1 : 0;
            }
            // The echoes: one update code per step, shown in the lane.
            std::vector<uint32_t> codes;
            rig.processor->hub().takeUpdates (codes);
            for (const auto code : codes)
                rig.main().Update_From_State (code);
            repaintsAsked += lane.repaintsAsked() - repaintsBefore;
            steps += 16;
            ++strokes;
            state.ResumeTiming();
        }
        state.counters["nrpn_per_stroke"] = nrpns / strokes;
        state.counters["steps_per_stroke"] = steps / strokes;
        state.counters["repaints_per_event"] = repaintsAsked / (strokes * 6.0);
    }
    BENCHMARK (PenStrokeAcrossSixteenSteps)->Unit (benchmark::kMicrosecond);

    /** What the window repaints for one step that moved: its column of the lane. */
    void RepaintOneStep (benchmark::State& state)
    {
        SequencerRig rig;
        auto& lane = rig.page().getLane (0);
        juce::Image target (juce::Image::ARGB, rig.editor->getWidth(), rig.editor->getHeight(), true);
        int value = 0;
        for (auto _ : state)
        {
            value = (value + 1) % 126;
            lane.SetValue (5, value);
            juce::Graphics g (target);
            const int w = lane.getStepWidth();
            g.reduceClipRegion (
                rig.editor->getLocalArea (&lane, juce::Rectangle<int> (5 * w, 0, w + 1, lane.getHeight())));
            rig.editor->paintEntireComponent (g, false);
        }
    }
    BENCHMARK (RepaintOneStep)->Unit (benchmark::kMicrosecond);
} // namespace
