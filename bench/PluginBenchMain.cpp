/*
 * Runs the benchmarks registered with the library, as the command line selects, while JUCE's GUI
 * side is up.
 */
#include "support/ScopedTemporaryHome.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace korvane::test
{
    void installSilentXErrorHandler();
}

int main (int argc, char** argv)
{
    // The processor reads and writes its settings in the home folder.
    korvane::test::ScopedTemporaryHome home;
    // Declared after home, so JUCE shuts down before home is destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
    korvane::test::installSilentXErrorHandler();

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
