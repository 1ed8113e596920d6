/*
 * Runs the GoogleTest widget tests inside one JUCE GUI session, which is constructed after the
 * temporary home and so destroyed before it.
 */
#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane::test
{
    void installSilentXErrorHandler(); // SilentXErrors.cpp
}

int main (int argc, char** argv)
{
    korvane::test::ScopedTemporaryHome processHome;
    ::testing::InitGoogleTest (&argc, argv);
    korvane::test::installSilentXErrorHandler();

    juce::ScopedJuceInitialiser_GUI juceRuntime;
    return RUN_ALL_TESTS();
}
