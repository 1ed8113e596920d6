#include "support/OwnDisplay.h"
#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace korvane::test
{
    void installSilentXErrorHandler(); // SilentXErrors.cpp
}

// The main of every test binary that opens windows. Each test process gets an
// X server of its own before JUCE connects to one (see OwnDisplay), so the
// focus and the pointer are never shared with a test running beside it.
int main (int argc, char** argv)
{
    korvane::test::ScopedTemporaryHome processHome;
    ::testing::InitGoogleTest (&argc, argv);

    std::unique_ptr<korvane::test::OwnDisplay> display;
    if (!korvane::test::OwnDisplay::startForTestProcess (display, ::testing::GTEST_FLAG (list_tests)))
        return 1;

    korvane::test::installSilentXErrorHandler();

    juce::ScopedJuceInitialiser_GUI juceRuntime;
    return RUN_ALL_TESTS();
}
