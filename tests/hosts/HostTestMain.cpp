#include "TemporaryHome.h"
#include "support/OwnDisplay.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <memory>

namespace korvane::test
{
    void installSilentXErrorHandler(); // SilentXErrors.cpp
}

// The temporary home is set before JUCE starts, and JUCE's message manager
// lives on this thread for the whole run: hosting creates plug-ins on it.
// The plug-ins' editors open on an X server of this process's own.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    korvane::hosttest::TemporaryHome home;

    std::unique_ptr<korvane::test::OwnDisplay> display;
    if (!korvane::test::OwnDisplay::startForTestProcess (display, ::testing::GTEST_FLAG (list_tests)))
        return 1;

    korvane::test::installSilentXErrorHandler();

    juce::ScopedJuceInitialiser_GUI juceRuntime;
    return RUN_ALL_TESTS();
}
