// The library's search index at 100 000 and 400 000 programs (the store's
// limit): building it when a library opens, one keystroke of a search (the
// filtered view and the category counts; the repaint is in the plug-in
// benchmarks), the same sorted by name, and each near-duplicate view. The
// aims: a keystroke under 16 ms, the build under 50 ms, a near-duplicate view
// under 100 ms at 100 000.

#include <library/StsFile.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

namespace
{
    using namespace korvane;

    const char* const words[] = {"Brass", "Pad",  "Warm", "Slow", "Attack", "Lead",  "Bass",  "Strings",
                                 "Glass", "Keys", "Horn", "Soft", "Bright", "Sweep", "Pluck", "Choir"};

    /** n records with names of two or three words, every 50th the sound of
        an earlier one under another name, every 70th an earlier name with
        another sound. */
    juce::MemoryBlock libraryOf (int n)
    {
        std::mt19937 random (24);
        juce::MemoryBlock data ((size_t) n * recordSize, true);
        auto* bytes = static_cast<unsigned char*> (data.getData());

        for (int i = 0; i < n; ++i)
        {
            auto* record = bytes + (size_t) i * recordSize;
            for (int b = 0; b < recordSize; b += 4)
            {
                const auto r = random();
                for (int k = 0; k < 4; ++k)
                    record[b + k] = (unsigned char) ((r >> (8 * k)) & 0x7F);
            }
            record[RecordIndex::category] = (unsigned char) (i % 26);

            juce::String name;
            for (int w = 0; w < 2 + (int) (random() % 2); ++w)
                name << (w > 0 ? " " : "") << words[random() % 16];
            name = name.substring (0, RecordIndex::nameLength).paddedRight (' ', RecordIndex::nameLength);
            for (int c = 0; c < RecordIndex::nameLength; ++c)
                record[RecordIndex::nameStart + c] = (unsigned char) name[c];

            if (i > 0 && i % 50 == 0)
            {
                std::memcpy (record, bytes + (size_t) (i / 2) * recordSize, recordSize);
                record[RecordIndex::nameStart] = 'Z';
            }
            else if (i > 0 && i % 70 == 0)
                std::memcpy (record + RecordIndex::nameStart,
                             bytes + (size_t) (i / 3) * recordSize + RecordIndex::nameStart, RecordIndex::nameLength);
        }
        return data;
    }

    struct SearchBenchStore
    {
        explicit SearchBenchStore (int n)
        {
            store.DistributeData (libraryOf (n), 0);
            store.Populate_Lib (StsFile::viewAll);
        }

        ScriptedFileChooser chooser;
        StsFile store{chooser};
    };

    void reportMemory (benchmark::State& state, const Lib_Prog_Obj& library)
    {
        state.counters["indexBytes"] = (double) library.searchIndex().memoryUsed();
        state.counters["bytesPerProgram"] = (double) library.searchIndex().memoryUsed() / library.getCount();
    }

    void LibraryIndexBuild (benchmark::State& state)
    {
        const auto data = libraryOf ((int) state.range (0));
        Lib_Prog_Obj library;
        for (auto _ : state)
        {
            state.PauseTiming();
            library.IMPORT_DATA (data, 0);
            state.ResumeTiming();
            benchmark::DoNotOptimize (library.searchIndex().size());
        }
        reportMemory (state, library);
    }
    BENCHMARK (LibraryIndexBuild)->Arg (100000)->Arg (400000)->Unit (benchmark::kMillisecond);

    /** "b", "br", ... "brass pad" and back: one keystroke per iteration. */
    void keystrokes (benchmark::State& state, StsFile::SortKey key)
    {
        SearchBenchStore rig ((int) state.range (0));
        rig.store.setSort (key, false);
        const juce::String typed ("brass pad");
        int at = 0;
        for (auto _ : state)
        {
            const int length = 1 + (at < typed.length() ? at : 2 * typed.length() - at - 2);
            at = (at + 1) % (2 * typed.length() - 2);
            rig.store.setSearch (typed.substring (0, length));
            rig.store.refreshView();
            benchmark::DoNotOptimize (rig.store.getViewRowCount());
        }
        reportMemory (state, rig.store.getLibrary());
    }

    void LibrarySearchKeystroke (benchmark::State& state)
    {
        keystrokes (state, StsFile::SortKey::none);
    }
    BENCHMARK (LibrarySearchKeystroke)->Arg (100000)->Arg (400000)->Unit (benchmark::kMillisecond);

    void LibrarySearchKeystrokeSortedByName (benchmark::State& state)
    {
        keystrokes (state, StsFile::SortKey::name);
    }
    BENCHMARK (LibrarySearchKeystrokeSortedByName)->Arg (100000)->Arg (400000)->Unit (benchmark::kMillisecond);

    /** Sorting the whole library by name after it changed (the name order rebuilt). */
    void LibrarySortByNameAfterARename (benchmark::State& state)
    {
        SearchBenchStore rig ((int) state.range (0));
        rig.store.setSort (StsFile::SortKey::name, false);
        int renamed = 0;
        for (auto _ : state)
        {
            rig.store.getLibrary().RENAME (renamed++ % 1000, "Renamed");
            rig.store.refreshView();
            benchmark::DoNotOptimize (rig.store.getViewRowCount());
        }
    }
    BENCHMARK (LibrarySortByNameAfterARename)->Arg (100000)->Arg (400000)->Unit (benchmark::kMillisecond);

    void nearDuplicates (benchmark::State& state, int mode)
    {
        SearchBenchStore rig ((int) state.range (0));
        for (auto _ : state)
        {
            // A change in between, as the page's DELETE or RENAME makes one.
            rig.store.getLibrary().SETCAT (0, (int) state.iterations() % 26);
            rig.store.Populate_Lib (mode);
            benchmark::DoNotOptimize (rig.store.getViewRowCount());
        }
        state.counters["rows"] = rig.store.getViewRowCount();
    }

    void LibrarySameSoundView (benchmark::State& state)
    {
        nearDuplicates (state, StsFile::viewSameSound);
    }
    BENCHMARK (LibrarySameSoundView)->Arg (100000)->Arg (400000)->Unit (benchmark::kMillisecond);

    void LibrarySameNameView (benchmark::State& state)
    {
        nearDuplicates (state, StsFile::viewSameName);
    }
    BENCHMARK (LibrarySameNameView)->Arg (100000)->Arg (400000)->Unit (benchmark::kMillisecond);
} // namespace
