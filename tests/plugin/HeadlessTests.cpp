// A plug-in instance in a host without a screen (a render job, a host's
// scripting tool): DISPLAY may name an X server that goes away during the run.
// An instance that had connected to it dies with the connection (Xlib ends the
// process when the server goes), so nothing before the editor may connect.

#include "plugin/PluginProcessor.h"
#include "support/HubTestSupport.h"
#include "support/MessagePump.h"
#include "support/OwnDisplay.h"

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

using namespace korvane;
using namespace korvane::test;

namespace
{
    void runBlocks (TonexaAudioProcessor& processor, int count)
    {
        juce::AudioBuffer<float> audio (2, 512);
        juce::MidiBuffer midi;
        for (int i = 0; i < count; ++i)
        {
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
            processor.processBlock (audio, midi);
            midi.clear();
        }
    }

    /** Runs in a fresh process: constructs and runs an instance with DISPLAY
        naming a server of its own, stops that server, and goes on. */
    [[noreturn]] void runThroughTheServerGoingAway()
    {
        auto server = std::make_unique<OwnDisplay>();
        if (!server->ok())
            _exit (3);
        {
            VirtualRig rig;
            TonexaAudioProcessor processor (rig.backend);
            processor.prepareToPlay (48000.0, 512);
            runBlocks (processor, 4);
            pumpMessages (200);

            server.reset();
            // A connection to the server would now report its loss here.
            pumpMessages (500);
            runBlocks (processor, 4);
            processor.releaseResources();
        }
        pumpMessages (100);
        _exit (0);
    }
} // namespace

TEST (Headless, AnInstanceOutlivesTheXServerDisplayNames)
{
    // A fresh process: this one may have connected to its own server already.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (runThroughTheServerGoingAway(), ::testing::ExitedWithCode (0), "");
}
