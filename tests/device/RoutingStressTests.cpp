// The hub's threads together for a few seconds: the audio thread (routing,
// clock, automation), the synthesizer's and the keyboard's MIDI input threads,
// the host calling in on a thread of its own (on Linux JUCE's message thread
// is not the host's), and the message thread taking what arrived. Run under
// ThreadSanitizer, any unguarded sharing among them is reported.

#include "device/HC_MidiClock.h"
#include "support/HubTestSupport.h"
#include "support/MessagePump.h"
#include "support/ScopedTemporaryHome.h"

#include <atomic>
#include <thread>

using namespace korvane;
using namespace korvane::test;

namespace
{
    constexpr int runMs = 3000;

    // Plays the host's audio callback until done is set, with blocks of 512 samples at 48000 Hz. A
    // block stands for about 10.7 ms but the pause is half a millisecond, so the hub is driven
    // much faster than in real time.
    void audioThread (MidiCntrState& hub, std::atomic<bool>& done, std::atomic<long>& blocks)
    {
        HC_MidiClock clock;
        juce::MidiBuffer host, clockBuffer;
        host.ensureSize (4096);
        clockBuffer.ensureSize (2048);
        juce::AudioPlayHead::CurrentPositionInfo position;
        position.resetToDefault();
        position.isPlaying = true;
        juce::int64 samples = 0;

        for (int b = 0; !done.load(); ++b)
        {
            host.clear();
            host.addEvent (juce::MidiMessage::noteOn (1, 36 + b % 48, (juce::uint8) 100), b % 256);
            // Cycles through controllers 96 to 101, which are data increment and decrement and the
            // NRPN and RPN selects, so host traffic keeps disturbing the running NRPN state.
            host.addEvent (juce::MidiMessage::controllerEvent (1, 96 + b % 6, 1), 300);
            host.addEvent (juce::MidiMessage::controllerEvent (1, 7, b & 127), 400);

            // 120 beats per minute are 2 per second, so the position grows by 512 * 2 / 48000,
            // about 0.021 quarter notes, per block.
            position.ppqPosition = (double) samples * 120.0 / 60.0 / 48000.0;
            clock.generateMidiclock (position, &clockBuffer, 512, 48000.0);
            hub.SEND_CLOCK (clockBuffer, 512, 48000.0);
            // The buffer is reused, so it must be emptied or the next block would send these ticks
            // again.
            clockBuffer.clear();
            hub.NewProcessNextMidiBuffer (host, 0, 512, 48000);

            if (b % 4 == 0) // automation delivered on the audio thread
                hub.HOST_PARAMETER_CHANGE (b % 400, b % 100);

            samples += 512;
            ++blocks;
            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }
    }

    void synthInputThread (VirtualMidiBackend::InputPort& port, std::atomic<bool>& done, std::atomic<long>& sent)
    {
        const juce::uint8 shortSysex[] = {0xF0, 0x01, 0x23, 0x7F, 0xF7};
        for (int i = 0; !done.load(); ++i)
        {
            port.inject (juce::MidiMessage::noteOn (1, 60 + i % 12, (juce::uint8) 80));
            port.inject (juce::MidiMessage::controllerEvent (1, 99, 0));
            // Controllers 99 and 98 select the NRPN and 6 and 38 then carry its value, so this
            // order matters. Number and value are both i % 100.
            port.inject (juce::MidiMessage::controllerEvent (1, 98, i % 100));
            port.inject (juce::MidiMessage::controllerEvent (1, 6, 0));
            port.inject (juce::MidiMessage::controllerEvent (1, 38, i % 100));
            port.inject (juce::MidiMessage::controllerEvent (1, 1, i & 127));
            if (i % 16 == 0)
                port.inject (juce::MidiMessage (shortSysex, (int) sizeof (shortSysex)));
            if (i % 64 == 0)
                port.inject (juce::MidiMessage::programChange (1, i % 128));
            port.inject (juce::MidiMessage::midiClock());
            // Counts the seven messages sent in every round. The occasional sysex and program
            // change are left out, so the total is a lower bound.
            sent += 7;
            std::this_thread::sleep_for (std::chrono::microseconds (300));
        }
    }

    void keyboardThread (VirtualMidiBackend::InputPort& port, std::atomic<bool>& done)
    {
        for (int i = 0; !done.load(); ++i)
        {
            port.inject (juce::MidiMessage::noteOn (2, 48 + i % 24, (juce::uint8) 90));
            // The mask keeps the value within 14 bits: for i = 200, 19400 wraps to 3016.
            port.inject (juce::MidiMessage::pitchWheel (2, (i * 97) & 0x3fff));
            port.inject (juce::MidiMessage::noteOff (2, 48 + i % 24, (juce::uint8) 0));
            std::this_thread::sleep_for (std::chrono::microseconds (400));
        }
    }

    void hostCallsThread (MidiCntrState& hub, std::atomic<bool>& done)
    {
        for (int i = 0; !done.load(); ++i)
        {
            hub.HOST_PARAMETER_CHANGE (i % 400, i % 64);
            (void) hub.Program_Param_Get ((i * 7) % 400);
            if (i % 50 == 0)
            {
                hub.currentHostProgram = i % 128;
                hub.SEND_HOST_DISPLAY();
            }
            std::this_thread::sleep_for (std::chrono::microseconds (700));
        }
    }
} // namespace

TEST (RoutingStress, AudioInputsHostAndMessageThreadsTogether)
{
    ScopedTemporaryHome home;
    VirtualMidiBackend backend;
    auto& synthIn = backend.addInput ("Synth In");
    auto& keysIn = backend.addInput ("Keys In");
    auto& out = backend.addOutput ("Synth Out");
    MidiCntrState hub (backend);
    // ASSERT leaves the test at once, so it is used only before the threads start. Later checks
    // use EXPECT, since destroying a std::thread that was not joined ends the program.
    ASSERT_TRUE (hub.chooseMidiInPort (1));
    ASSERT_TRUE (hub.chooseKbcPort (2));
    ASSERT_TRUE (hub.chooseMidiOutPort (1));
    // Every route is opened before the threads start, so they all have work from the first round.
    hub.clockOn = true;
    hub.thruHostMonitor = true;
    hub.thruInToHost = true;
    hub.thruKbcToHost = true;
    hub.SetSyncModes (0, {5, 5, 5, 5, 5, 5, 5});
    CountingListener editor;
    hub.addListener (&editor);

    std::atomic<bool> done{false};
    std::atomic<long> blocks{0}, injected{0};
    std::thread audio (audioThread, std::ref (hub), std::ref (done), std::ref (blocks));
    std::thread synth (synthInputThread, std::ref (synthIn), std::ref (done), std::ref (injected));
    std::thread keys (keyboardThread, std::ref (keysIn), std::ref (done));
    std::thread hostCalls (hostCallsThread, std::ref (hub), std::ref (done));

    // The message thread: what the inputs queued, the editor's edits and
    // codes, the latency window, and the port's traffic moving on.
    std::vector<uint32_t> codes;
    size_t portMessages = 0, codesTaken = 0, valuesTaken = 0;
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) runMs;
    for (int i = 0; juce::Time::getMillisecondCounter() < end; ++i)
    {
        pumpMessages (2);
        hub.SEND_NRPN (i % 200, i % 128, true, true);
        hub.SendH_ContCntr (1, 74, i & 127);
        // Changes the sync modes under the running audio thread every 100 rounds, switching
        // between smallMode and 0.
        if (i % 100 == 0)
            hub.SetSyncModes (i % 200 == 0 ? MIDI_Sync::smallMode : 0, {i % 7, 1, 2, 3, 4, 5, 6});
        hub.takeUpdates (codes);
        codesTaken += codes.size();
        codes.clear();
        valuesTaken += hub.takePendingParamChanges().size();
        // The backend's clock is moved by hand, so without this step its time would stand still
        // and held messages would not fall due.
        backend.advanceMs (2.0);
        hub.midiOut->flushQueued();
        portMessages += out.takeSent().size();
    }

    done = true;
    audio.join();
    synth.join();
    keys.join();
    hostCalls.join();
    // Handles what the threads left waiting while the editor is still registered. It must then be
    // removed, because it is destroyed before the hub.
    pumpMessages (20);
    hub.removeListener (&editor);

    // Every thread did its share.
    EXPECT_GT (blocks.load(), 100);
    // The limits are far below what the pauses allow (about 10000 rounds of 7 here), so a slow
    // machine or ThreadSanitizer does not fail the test, but a thread that stalled early does.
    EXPECT_GT (injected.load(), 1000);
    EXPECT_GT (portMessages, 1000u);
    EXPECT_GT (codesTaken, 1000u);
    EXPECT_GT (valuesTaken, 100u);
}
