#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// JUCE's message manager exists for the whole run, so hub objects can post
// change messages; tests pump the loop where an asynchronous update must arrive.
int main (int argc, char** argv)
{
    // Every hub reads and writes its settings and working data in the home
    // folder: each test process gets an empty one of its own.
    korvane::test::ScopedTemporaryHome processHome;
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    return RUN_ALL_TESTS();
}
