/*
 * Times how long a panel of 104 controls, and one knob alone, take to paint into an offscreen
 * image. Each benchmark takes a scale in percent, lays its controls out at that scale and repaints
 * them in the timed loop. The panel run paints once beforehand, so its loop measures drawing with
 * the art already built, and a counter shows whether that held.
 */
#include "widgets/StsCont.h"
#include "widgets/StsResor.h"

#include "data/ParDes.h"

#include <benchmark/benchmark.h>

namespace
{
    using korvane::StsCont;

    /** A program page's worth of controls: 80 knobs, 12 value boxes and 12
        switch LEDs (104), in design coordinates, scaled like the editor. */
    class ControlPanel final : public juce::Component
    {
    public:
        explicit ControlPanel (float scale)
        {
            for (int i = 0; i < 104; ++i)
            {
                auto* c = controls.add (new StsCont (nullptr));
                // Thirteen columns by eight rows makes 104 cells; control 80 is row 6, column 2,
                // the first that is not a knob.
                const int column = i % 13, row = i / 13;
                const float x = 10.0f + (float) column * 92.0f, y = 30.0f + (float) row * 84.0f;
                if (row < 6 || (row == 6 && column < 2))
                    c->InitializeStsC (i, "CUTOFF", x, y, 76.0f, 78.0f, 0, 164, StsCont::knob, 0, 0);
                else if (i % 2 == 0)
                    c->InitializeStsC (i, "MOD SOURCE", x, y, 90.0f, 36.0f, 0, 20, StsCont::valueLcd, 65, 0);
                else
                    c->InitializeStsC (i, "SYNC", x, y, 90.0f, 20.0f, 0, 1, StsCont::switchLed, 333, 0);
                c->SetBackColor (juce::Colour (0xff232323));
                // Multiplying by 37 spreads the values so neighbours differ: with a maximum of
                // 164, control 5 gets 185 % 165 = 20. The remainder keeps each value within
                // 0..maximum.
                const int value = (i * 37) % (c->maximum + 1);
                c->ValueChanged (value, korvane::ParDes::SndParDes (c->textKind, value));
                c->ScaleMe (scale);
                addAndMakeVisible (c);
            }
            setSize (juce::roundToInt (1216.0f * scale), juce::roundToInt (700.0f * scale));
        }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff232323)); }

    private:
        juce::OwnedArray<StsCont> controls;
    };

    void PaintPanelOf104Controls (benchmark::State& state)
    {
        const float scale = (float) state.range (0) / 100.0f;
        juce::SharedResourcePointer<korvane::StsResor> resor;
        ControlPanel panel (scale);
        juce::Image target (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);

        {
            // The first paint builds the art for this scale; it is kept.
            juce::Graphics g (target);
            panel.paintEntireComponent (g, false);
        }
        // Taken after the warm-up paint, so the difference reported below counts just the images
        // built inside the timed loop; zero means every repaint used kept art.
        const int builtBefore = resor->imagesBuilt();

        for (auto _ : state)
        {
            juce::Graphics g (target);
            panel.paintEntireComponent (g, false);
            benchmark::DoNotOptimize (target.getPixelData());
        }

        state.counters["imagesBuiltWhilePainting"] = (double) (resor->imagesBuilt() - builtBefore);
        // to_string gives six decimals, so 0.5 becomes "0.500000" and three characters leave
        // "0.5".
        state.SetLabel ("scale " + std::to_string (scale).substr (0, 3));
    }

    /** What a turn of one knob costs: the control repaints alone. */
    void PaintOneKnob (benchmark::State& state)
    {
        const float scale = (float) state.range (0) / 100.0f;
        // Held for the whole run so the shared object outlives the loop even though it isn't used
        // by name here.
        juce::SharedResourcePointer<korvane::StsResor> resor;
        StsCont knob (nullptr);
        knob.InitializeStsC (15, "Frequency", 0.0f, 16.0f, 65.0f, 64.0f, 0, 164, StsCont::knob, 222, 0);
        knob.SetBackColor (juce::Colour (0xff232323));
        knob.ScaleMe (scale);
        juce::Image target (juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true);

        int value = 0;
        for (auto _ : state)
        {
            // Steps through 0..164 and wraps, so no two successive paints show the same value.
            value = (value + 1) % 165;
            knob.ValueChanged (value, juce::String (value));
            juce::Graphics g (target);
            knob.paintEntireComponent (g, false);
            benchmark::DoNotOptimize (target.getPixelData());
        }
    }
} // namespace

BENCHMARK (PaintPanelOf104Controls)->Arg (100)->Arg (50)->Unit (benchmark::kMillisecond);
BENCHMARK (PaintOneKnob)->Arg (100)->Arg (50)->Unit (benchmark::kMicrosecond);
