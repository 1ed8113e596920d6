// Why a long system-exclusive message must reach ALSA whole: JUCE's ALSA
// output encodes each sendMessageNow with snd_midi_event_encode and resets
// the encoder afterwards. Checked here on alsa-lib's own encoder, which needs
// no device.

#if defined(__linux__)

#include "support/HubTestSupport.h"

#include <alsa/asoundlib.h>

using namespace korvane;
using namespace korvane::test;

namespace
{
    // One event as the encoder produced it. The sysex bytes stay empty for events of other types.
    struct SequencerEvent
    {
        int type;
        Bytes sysex;
    };

    /** What JUCE's ALSA output hands the sequencer for each message it is
        asked to send now: encode until the bytes are used, then reset. */
    class AlsaLikeEncoder
    {
    public:
        // The buffer of 4096 bytes is larger than the longest message sent here, 4000 bytes, so a
        // whole message fits into one event.
        AlsaLikeEncoder() { snd_midi_event_new (4096, &encoder); }
        ~AlsaLikeEncoder() { snd_midi_event_free (encoder); }

        // One call may yield several events, because each pass encodes from where the last one
        // stopped. The encoder holds no unfinished message between calls.
        void sendMessageNow (const juce::uint8* data, long numBytes)
        {
            snd_seq_event_t event;
            snd_seq_ev_clear (&event);

            while (numBytes > 0)
            {
                const auto used = snd_midi_event_encode (encoder, data, numBytes, &event);
                // An error or no progress ends the loop, which would otherwise repeat with the
                // same bytes.
                if (used <= 0)
                    break;

                numBytes -= used;
                data += used;

                // An event is recorded even when its type is SND_SEQ_EVENT_NONE, which is how
                // incomplete input becomes visible to the tests.
                SequencerEvent out{event.type, {}};
                if (event.type == SND_SEQ_EVENT_SYSEX)
                {
                    // The pointer leads into the encoder's own buffer, so the bytes are copied
                    // before the next encode or reset can overwrite them.
                    auto* bytes = static_cast<const juce::uint8*> (event.data.ext.ptr);
                    out.sysex.assign (bytes, bytes + event.data.ext.len);
                }
                events.push_back (out);
                snd_seq_ev_clear (&event);
            }

            // Drops whatever has been collected of an unfinished message. This is why a sysex
            // split over two calls cannot be joined again.
            snd_midi_event_reset_encode (encoder);
        }

        std::vector<SequencerEvent> events;

    private:
        snd_midi_event_t* encoder = nullptr;
    };

    /** An output device that sends the way JUCE's ALSA device does. */
    class AlsaEncodingBackend final : public MidiPortBackend
    {
    public:
        juce::StringArray getOutputNames() override { return {"ALSA-like"}; }
        juce::StringArray getInputNames() override { return {}; }
        std::unique_ptr<MidiInputDevice> openInput (int, juce::MidiInputCallback&) override { return {}; }
        double nowMs() override { return 0.0; }

        // Whatever the index, the device writes to the backend's one encoder, where a test can
        // read the events. The device holds a reference, so the backend has to outlive it.
        std::unique_ptr<MidiOutputDevice> openOutput (int) override { return std::make_unique<Device> (encoder); }

        AlsaLikeEncoder encoder;

    private:
        struct Device final : public MidiOutputDevice
        {
            explicit Device (AlsaLikeEncoder& e) : encoder (e) {}
            void sendNow (const juce::MidiMessage& m) override
            {
                encoder.sendMessageNow (m.getRawData(), m.getRawDataSize());
            }
            // The time is ignored and the message goes out at once, so both ways of sending end in
            // the same encoder.
            void sendAt (const juce::MidiMessage& m, double) override { sendNow (m); }
            AlsaLikeEncoder& encoder;
        };
    };

    /** A program dump's shape: F0 01 23 02 bank program, packed data, F7. */
    Bytes programDump (int size = 446)
    {
        // Masking with 0x7F keeps the bytes in between below 0x80, so none is taken for a status
        // byte; i = 4 gives 148 & 127 = 20. The size must be at least 2, as the first and last
        // bytes are overwritten.
        Bytes dump ((size_t) size);
        for (int i = 0; i < size; ++i)
            dump[(size_t) i] = (juce::uint8) ((i * 37) & 0x7F);
        dump.front() = 0xF0;
        dump.back() = 0xF7;
        return dump;
    }

    int countOfType (const std::vector<SequencerEvent>& events, int type)
    {
        return (int) std::count_if (events.begin(), events.end(), [type] (auto& e) { return e.type == type; });
    }
} // namespace

TEST (AlsaSysexEncoding, WholeMessageBecomesOneSysexEventWithEveryByte)
{
    // 2 is the shortest message, just F0 F7, and 256 and 257 lie on either side of the piece size
    // used in the next test.
    for (const int size : {2, 5, 256, 257, 446, 600, 4000})
    {
        AlsaLikeEncoder alsa;
        const auto dump = programDump (size);
        alsa.sendMessageNow (dump.data(), (long) dump.size());

        ASSERT_EQ (alsa.events.size(), 1u) << size;
        EXPECT_EQ (alsa.events[0].type, SND_SEQ_EVENT_SYSEX) << size;
        EXPECT_EQ (alsa.events[0].sysex, dump) << size;
    }
}

TEST (AlsaSysexEncoding, PiecesOf256BytesLoseTheMessage)
{
    AlsaLikeEncoder alsa;
    const auto dump = programDump();
    // The 446 bytes are split into 256 and 190. The first piece has F0 but no F7 and is dropped by
    // the reset; the second ends in F7 but has no F0 to belong to.
    alsa.sendMessageNow (dump.data(), 256);
    alsa.sendMessageNow (dump.data() + 256, (long) dump.size() - 256);

    EXPECT_EQ (countOfType (alsa.events, SND_SEQ_EVENT_SYSEX), 0) << "no piece yields a sysex event";
    EXPECT_EQ (countOfType (alsa.events, SND_SEQ_EVENT_NONE), (int) alsa.events.size());
}

TEST (AlsaSysexEncoding, TheOutputHandlerGivesAlsaEverySysexWhole)
{
    // Declared before the output handler and so destroyed after it, since the opened device refers
    // to the backend's encoder.
    AlsaEncodingBackend backend;
    MIDI_OUT_Control out (backend);
    ASSERT_TRUE (out.Activate_Port (1));

    const Bytes dumps[] = {programDump (446), programDump (600), programDump (1200)};
    for (auto& dump : dumps)
        out.Send_SYSEX ({dump.data(), dump.size()});
    // A short message after the long ones shows that the order is kept and that the encoder still
    // works after them.
    out.Send_CC (1, 7, 100);

    auto& events = backend.encoder.events;
    // Three dumps and one controller. The count is settled first because the lines below index the
    // events.
    ASSERT_EQ (events.size(), 4u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (events[i].type, SND_SEQ_EVENT_SYSEX) << i;
        EXPECT_EQ (events[i].sysex, dumps[i]) << i;
    }
    EXPECT_EQ (events[3].type, SND_SEQ_EVENT_CONTROLLER);
}

#endif
