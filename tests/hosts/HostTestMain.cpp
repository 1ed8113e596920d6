#include "TemporaryHome.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// The temporary home is set before JUCE starts, and JUCE's message manager
// lives on this thread for the whole run: hosting creates plug-ins on it.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    korvane::hosttest::TemporaryHome home;

    juce::ScopedJuceInitialiser_GUI juceRuntime;
    return RUN_ALL_TESTS();
}
