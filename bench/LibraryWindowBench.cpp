// The library page with 100 000 programs: opening it (reading the default
// library file and the first paint), a wheel step with its repaint, a thumb
// drag step with its repaint, choosing a category, and adding a program. Each
// must stay well under a frame at 60 Hz (16.7 ms). Needs a display
// (xvfb-run -a on a machine without one).

#include "device/MidiCntrState.h"
#include "device/VirtualMidiBackend.h"
#include "editor/LibClass.h"
#include "files/FileMan.h"

#include <benchmark/benchmark.h>

namespace
{
    using namespace korvane;

    constexpr int libraryRecords = 100000;

    /** A default library file of n distinct records, 26 categories in turn. */
    void writeDefaultLibrary (int n)
    {
        juce::MemoryBlock image = StsFile::H_KORV_LIB_S();
        unsigned char record[recordSize] = {};
        for (int i = 0; i < n; ++i)
        {
            record[0] = (unsigned char) (i & 0x7F);
            record[1] = (unsigned char) ((i >> 7) & 0x7F);
            record[2] = (unsigned char) ((i >> 14) & 0x7F);
            record[RecordIndex::category] = (unsigned char) (i % 26);
            const auto name = juce::String ("Program ") + juce::String (i);
            for (int c = 0; c < RecordIndex::nameLength; ++c)
                record[RecordIndex::nameStart + c] = (unsigned char) (c < name.length() ? name[c] : ' ');
            image.append (record, recordSize);
        }
        image.append (StsFile::H_KORV_LIB_E().getData(), StsFile::markerSize);
        FileMan::DefaultObjectLib().getParentDirectory().createDirectory();
        FileMan::DefaultObjectLib().replaceWithData (image.getData(), image.getSize());
    }

    struct LibraryPageRig
    {
        static constexpr int width = 1000, height = 528;

        LibraryPageRig()
        {
            page = std::make_unique<LibClass> (hub, chooser);
            page->setBounds (0, 0, width, height);
        }

        void paintList()
        {
            auto& list = page->getList();
            juce::Graphics g (target);
            list.paintEntireComponent (g, false);
        }

        VirtualMidiBackend backend;
        MidiCntrState hub{backend};
        ScriptedFileChooser chooser;
        std::unique_ptr<LibClass> page;
        juce::Image target{juce::Image::ARGB, 334, 510, true};
    };

    void LibraryPageOpen100k (benchmark::State& state)
    {
        writeDefaultLibrary (libraryRecords);
        for (auto _ : state)
        {
            LibraryPageRig rig;
            rig.paintList();
            if (rig.page->getList().getNumRows() != libraryRecords)
                state.SkipWithError ("the library should hold 100 000 programs");
        }
    }
    BENCHMARK (LibraryPageOpen100k)->Unit (benchmark::kMillisecond);

    void LibraryWheelStepAndRepaint100k (benchmark::State& state)
    {
        writeDefaultLibrary (libraryRecords);
        LibraryPageRig rig;
        auto& bar = rig.page->getList().getScrollBar();
        for (auto _ : state)
        {
            if (bar.getTopRow() == bar.maxTopRow())
                bar.setTopRow (0);
            else
                bar.wheelStep (-1.0f);
            rig.paintList();
        }
        state.counters["rowsPainted"] = rig.page->getList().rowsLastPainted();
    }
    BENCHMARK (LibraryWheelStepAndRepaint100k)->Unit (benchmark::kMicrosecond);

    /** A thumb drag event moves far through the list: a jump and its repaint. */
    void LibraryThumbJumpAndRepaint100k (benchmark::State& state)
    {
        writeDefaultLibrary (libraryRecords);
        LibraryPageRig rig;
        auto& bar = rig.page->getList().getScrollBar();
        int step = 0;
        for (auto _ : state)
        {
            bar.setTopRow ((step++ * 7919) % (bar.maxTopRow() + 1));
            rig.paintList();
        }
    }
    BENCHMARK (LibraryThumbJumpAndRepaint100k)->Unit (benchmark::kMicrosecond);

    /** A category button: the view rebuilt over 100 000 records, counts and repaint. */
    void LibraryChooseCategory100k (benchmark::State& state)
    {
        writeDefaultLibrary (libraryRecords);
        LibraryPageRig rig;
        int category = 0;
        for (auto _ : state)
        {
            rig.page->Action_CatCon (category);
            category = (category + 1) % 26;
            rig.paintList();
        }
    }
    BENCHMARK (LibraryChooseCategory100k)->Unit (benchmark::kMillisecond);

    /** A keystroke in the search field ("p" ... "program 12345" and back):
        the view filtered over 100 000 records, the counts and the repaint. */
    void LibrarySearchKeystrokeAndRepaint100k (benchmark::State& state)
    {
        writeDefaultLibrary (libraryRecords);
        LibraryPageRig rig;
        const juce::String typed ("program 12345");
        int at = 0;
        for (auto _ : state)
        {
            const int length = 1 + (at < typed.length() ? at : 2 * typed.length() - at - 2);
            at = (at + 1) % (2 * typed.length() - 2);
            rig.page->getSearchField().setSearch (typed.substring (0, length));
            rig.paintList();
        }
    }
    BENCHMARK (LibrarySearchKeystrokeAndRepaint100k)->Unit (benchmark::kMillisecond);

    /** ADD CURRENT's OK: the duplicate check, the append, the re-populated view and the repaint. */
    void LibraryAddProgramTo100k (benchmark::State& state)
    {
        writeDefaultLibrary (libraryRecords);
        LibraryPageRig rig;
        Qor_Program program;
        int added = 0;
        for (auto _ : state)
        {
            program.record.set (3, (unsigned char) (added & 0x7F));
            program.record.set (4, (unsigned char) ((added >> 7) & 0x7F));
            ++added;
            rig.page->getLibrary().addItem ("Added", toMemoryBlock (program.record));
            rig.paintList();
        }
        state.counters["libraryAtEnd"] = rig.page->getLibrary().getLibrary().getCount();
    }
    BENCHMARK (LibraryAddProgramTo100k)->Unit (benchmark::kMillisecond)->Iterations (50);
} // namespace
