// The bank browser's grid: a whole repaint with every row in use, and one
// scroll step with its repaint. Needs a display (xvfb-run -a on a machine
// without one).

#include "device/MidiCntrState.h"
#include "device/VirtualMidiBackend.h"
#include "widgets/StsGrid.h"

#include <benchmark/benchmark.h>

namespace
{
    using namespace korvane;

    /** A grid of 15 rows listing 256 slots: every slot of both banks in one category. */
    struct FullGrid
    {
        static constexpr int category = 24;

        FullGrid()
        {
            for (int bank = 0; bank < 2; ++bank)
                for (int slot = 0; slot < 128; ++slot)
                    hub.banks[bank]->SetCategory (slot, category);
            grid.setBounds (0, 0, 350, 15 * 26);
            grid.Populate (StsGrid::categoryMode, category);
            grid.setIndex (5);
        }

        void paint()
        {
            juce::Graphics g (target);
            grid.paintEntireComponent (g, false);
        }

        VirtualMidiBackend backend;
        MidiCntrState hub{backend};
        StsGrid grid{hub};
        juce::Image target{juce::Image::ARGB, 350, 15 * 26, true};
    };

    void GridRepaint256Rows (benchmark::State& state)
    {
        FullGrid rig;
        if (rig.grid.getNumRows() != 256)
            state.SkipWithError ("the grid should list 256 rows");
        rig.paint();

        for (auto _ : state)
            rig.paint();
    }
    BENCHMARK (GridRepaint256Rows)->Unit (benchmark::kMicrosecond);

    /** One wheel step down (back to the top at the end) and the repaint it asks for. */
    void GridScrollStepAndRepaint (benchmark::State& state)
    {
        FullGrid rig;
        auto& bar = rig.grid.getScrollBar();
        rig.paint();

        for (auto _ : state)
        {
            if (bar.getTopRow() == bar.maxTopRow())
                bar.setTopRow (0);
            else
                bar.wheelStep (-1.0f);
            rig.paint();
        }
        state.counters["rows"] = rig.grid.getNumRows();
    }
    BENCHMARK (GridScrollStepAndRepaint)->Unit (benchmark::kMicrosecond);
} // namespace
