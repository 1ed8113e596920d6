// The direct MIDI input on arbitrary bytes, as the wire delivers them: the
// bytes go through JUCE's own MIDI byte assembler (what the ALSA and CoreMIDI
// inputs use) into the input handlers, or are cut into raw messages of any
// length and given to the handlers as they are; then the hub takes what was
// queued on its message-thread path. Besides the sanitizers, each run checks
// that a handler queues only channel-message codes and whole F0..F7 messages.
//
// The first byte picks: bit 0 the raw-message mode, bit 1 thruInToHost,
// bit 2 thruKbcToHost.

#include "device/MidiCntrState.h"
#include "device/VirtualMidiBackend.h"

#include <juce_audio_basics/midi/juce_MidiDataConcatenator.h>

#include <cstdint>

using namespace korvane;

namespace
{
    void check (bool condition)
    {
        if (!condition)
            __builtin_trap();
    }

    struct Rig
    {
        Rig()
        {
            backend.addInput ("Synth In");
            backend.addInput ("Keys");
            backend.addOutput ("Synth Out");
            hub = std::make_unique<MidiCntrState> (backend);
            hub->chooseMidiInPort (1);
            hub->chooseKbcPort (2);
            hub->chooseMidiOutPort (1);
        }

        VirtualMidiBackend backend;
        std::unique_ptr<MidiCntrState> hub;
    };

    Rig& rig()
    {
        static Rig r;
        return r;
    }

    /** Calls the handler for each message, as the MIDI system would. */
    template <typename Feed> void deliver (const uint8_t* data, size_t size, bool rawMessages, Feed&& feed)
    {
        if (!rawMessages)
        {
            struct Callback
            {
                Feed& feed;
                void handleIncomingMidiMessage (void*, const juce::MidiMessage& m) { feed (m); }
                void handlePartialSysexMessage (void*, const juce::uint8*, int, double) {}
            } callback{feed};

            juce::MidiDataConcatenator concatenator (256);
            concatenator.pushMidiData (data, (int) size, 0.0, (void*) nullptr, callback);
            return;
        }

        // Raw: a length byte (1..64), then that many bytes as one message.
        for (size_t i = 0; i < size;)
        {
            const auto length = juce::jmin ((size_t) (data[i] % 64) + 1, size - i - 1);
            ++i;
            if (length == 0)
                break;
            feed (juce::MidiMessage (data + i, (int) length));
            i += length;
        }
    }

    void checkQueued (const std::vector<MIDI_IN_Control::Received>& received)
    {
        for (auto& entry : received)
        {
            if (entry.isSysex())
            {
                const auto* bytes = static_cast<const juce::uint8*> (entry.sysex.getData());
                check (MIDI_IN_Control::isWholeSysex (bytes, (int) entry.sysex.getSize()));
            }
            else
            {
                const auto kind = entry.code >> 24;
                check (kind >= 0x8 && kind <= 0xE);
            }
        }
    }
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;

    auto& r = rig();
    auto& hub = *r.hub;
    const bool rawMessages = (data[0] & 1) != 0;
    hub.thruInToHost = (data[0] & 2) != 0;
    hub.thruKbcToHost = (data[0] & 4) != 0;
    ++data;
    --size;

    // A handler of its own first, to look at what it queued.
    MIDI_IN_Control probe (r.backend);
    deliver (data, size, rawMessages,
             [&] (const juce::MidiMessage& m) { probe.handleIncomingMidiMessage (nullptr, m); });
    checkQueued (probe.takeReceived());

    // Then the hub's own handlers and their receive routines.
    deliver (data, size, rawMessages,
             [&] (const juce::MidiMessage& m)
             {
                 hub.midiIn->handleIncomingMidiMessage (nullptr, m);
                 hub.midiKbc->handleIncomingMidiMessage (nullptr, m);
             });
    hub.Receive_MIDI_MESS();
    hub.Receive_CNT_MESS();

    hub.midiOut->flushQueued();
    r.backend.outputPort (0)->takeSent();
    hub.Prepare_To_Play(); // empties the host queue
    std::vector<uint32_t> updates;
    hub.takeUpdates (updates);
    return 0;
}
