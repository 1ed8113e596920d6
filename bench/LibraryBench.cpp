// Staging and appending library files of 1 000 to 100 000 records, every
// tenth a repeat of an earlier one: the duplicate test must keep both about
// linear in the number of records.

#include <library/StsFile.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
    using namespace korvane;

    constexpr int repeatEvery = 10;

    /** n records after a 13-byte header; record i repeats record i / 2 when
        i is a multiple of repeatEvery, otherwise it is unique. Unique records
        share the category and name bytes, as a library of one kind would. */
    juce::MemoryBlock libraryFileOf (int n)
    {
        juce::MemoryBlock data (13 + (size_t) n * 400 + 13, true);
        auto* bytes = static_cast<unsigned char*> (data.getData()) + 13;

        for (int i = 0; i < n; ++i)
        {
            const int source = (i > 0 && i % repeatEvery == 0) ? i / 2 : i;
            auto* record = bytes + (size_t) i * 400;

            for (int b = 0; b < 4; ++b)
                record[300 + b] = (unsigned char) ((source >> (8 * b)) & 0xFF);

            record[117] = 5;
            std::memcpy (record + 184, "Lead            ", 16);
        }

        return data;
    }

    void stageAndAppend (benchmark::State& state)
    {
        const auto file = libraryFileOf ((int) state.range (0));
        ScriptedFileChooser chooser;

        for (auto _ : state)
        {
            StsFile store (chooser);
            store.m_DistributeData (file, 13);
            store.from_m_Lib_to_LIB (true);
            store.m_DistributeData (file, 13);
            store.from_m_Lib_to_LIB (true);
            benchmark::DoNotOptimize (store.getLibrary().getCount());
        }

        state.SetItemsProcessed (state.iterations() * state.range (0) * 2);
    }

    // Adding n records one by one to a library that already holds n of them,
    // each add tested against the whole library.
    void addEachToFullLibrary (benchmark::State& state)
    {
        const int n = (int) state.range (0);
        const auto file = libraryFileOf (n);
        const auto* records = static_cast<const unsigned char*> (file.getData()) + 13;

        for (auto _ : state)
        {
            state.PauseTiming();
            Lib_Prog_Obj library;
            library.IMPORT_DATA (file, 13);
            state.ResumeTiming();

            for (int i = 0; i < n; ++i)
            {
                // Half of them already held, half new.
                juce::MemoryBlock record (records + (size_t) i * 400, 400);

                if (i % 2 == 1)
                    static_cast<unsigned char*> (record.getData())[0] = 1;

                library.ADD_ITEM (record);
            }

            benchmark::DoNotOptimize (library.getCount());
        }

        state.SetItemsProcessed (state.iterations() * n);
    }

    // For comparison: staging with a plain scan of every staged record and
    // the three-byte pre-filter, n * m comparisons for n records.
    void stageWithLinearScan (benchmark::State& state)
    {
        const int n = (int) state.range (0);
        const auto file = libraryFileOf (n);
        const auto* records = static_cast<const unsigned char*> (file.getData()) + 13;

        for (auto _ : state)
        {
            std::vector<unsigned char> staged;

            for (int i = 0; i < n; ++i)
            {
                const auto* candidate = records + (size_t) i * 400;
                bool held = false;

                for (size_t at = 0; at < staged.size() && !held; at += 400)
                {
                    const auto* stored = staged.data() + at;
                    held = stored[117] == candidate[117] && stored[184] == candidate[184] &&
                           stored[187] == candidate[187] && std::memcmp (stored, candidate, 400) == 0;
                }

                if (!held)
                    staged.insert (staged.end(), candidate, candidate + 400);
            }

            benchmark::DoNotOptimize (staged.size());
        }

        state.SetItemsProcessed (state.iterations() * n);
    }
} // namespace

BENCHMARK (stageWithLinearScan)->Arg (1000)->Arg (10000)->Unit (benchmark::kMillisecond);
BENCHMARK (stageAndAppend)->Arg (1000)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond);
BENCHMARK (addEachToFullLibrary)->Arg (1000)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond);
