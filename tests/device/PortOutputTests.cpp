// The direct MIDI output: the audio thread's send queue, system-exclusive
// messages, the keyboard controller's thru filter, the running NRPN state
// around port events, and the lifetime of a replaced device.

#include "device/PortSender.h"
#include "support/HubTestSupport.h"
#include "support/ScopedTemporaryHome.h"

#include <mutex>
#include <set>
#include <thread>

using namespace korvane;
using namespace korvane::test;

namespace
{
    // Size must be at least 2, for the start and end bytes. The data counts 1, 2, 3 and so on,
    // wrapping from 127 to 0, so a lost or repeated byte breaks the sequence while no data byte
    // can look like a status byte.
    Bytes sysexOfSize (int size)
    {
        Bytes bytes ((size_t) size, 0x11);
        bytes.front() = 0xF0;
        bytes.back() = 0xF7;
        for (int i = 1; i < size - 1; ++i)
            bytes[(size_t) i] = (juce::uint8) (i & 0x7F);
        return bytes;
    }

    // An empty vector becomes an empty block, which the malformed cases below rely on.
    juce::MemoryBlock blockOf (const Bytes& bytes)
    {
        return {bytes.data(), bytes.size()};
    }

    std::vector<size_t> sizesOf (const std::vector<VirtualMidiBackend::SentMessage>& sent)
    {
        std::vector<size_t> sizes;
        for (auto& m : sent)
            sizes.push_back (m.bytes.size());
        return sizes;
    }

    /** A port open on a virtual backend, with a fresh home for the hub-less cases. */
    struct OutRig
    {
        // The members are complete before this body runs, so the port can be opened here. The rig
        // is declared before the output because the output is built on its backend, and so it is
        // also destroyed after it.
        OutRig() { EXPECT_TRUE (out.Activate_Port (1)); }

        VirtualRig rig;
        MIDI_OUT_Control out{rig.backend};
    };

    struct Delivered
    {
        Bytes bytes;
        double timeMs;
    };
} // namespace

TEST (PortSender, HoldsMessagesUntilTheirTimeAndKeepsTheOrderOfEqualTimes)
{
    VirtualMidiBackend clock;
    // Time stands still unless the test moves it, so what is due depends on no real delay.
    clock.setNowMs (100.0);
    std::vector<Delivered> delivered;
    PortSender sender ("test", clock, PortSender::Timing::holdUntilDue,
                       [&] (const juce::MidiMessage& m, double t) {
                           // The bytes are copied because the message is only a reference for the
                           // length of the callback.
                           delivered.push_back ({Bytes (m.getRawData(), m.getRawData() + m.getRawDataSize()), t});
                       });

    const juce::uint8 a[] = {0x90, 60, 100}, b[] = {0xF8}, c[] = {0x80, 60, 0}, d[] = {0xB0, 7, 1};
    // Pushed out of time order on purpose: the queue has to sort 130, 110, 120, 120 and still keep
    // b ahead of d, which share a time.
    ASSERT_TRUE (sender.push (c, 3, 130.0));
    ASSERT_TRUE (sender.push (a, 3, 110.0));
    ASSERT_TRUE (sender.push (b, 1, 120.0));
    ASSERT_TRUE (sender.push (d, 3, 120.0)); // same time as b, pushed later

    EXPECT_EQ (sender.sendQueued(), 0) << "nothing is due at 100 ms";
    clock.setNowMs (120.0);
    // A message due exactly now counts as due, so 120 ms releases a, b and d and leaves c waiting
    // for 130.
    EXPECT_EQ (sender.sendQueued(), 3);
    clock.setNowMs (500.0);
    EXPECT_EQ (sender.sendQueued(), 1);

    ASSERT_EQ (delivered.size(), 4u);
    EXPECT_EQ (delivered[0].bytes, Bytes (a, a + 3));
    EXPECT_EQ (delivered[1].bytes, Bytes (b, b + 1));
    EXPECT_EQ (delivered[2].bytes, Bytes (d, d + 3));
    EXPECT_EQ (delivered[3].bytes, Bytes (c, c + 3));
    // The callback gets the time the message was pushed with, not the 500 ms at which it was
    // finally handed over.
    EXPECT_DOUBLE_EQ (delivered[3].timeMs, 130.0);
}

TEST (PortSender, RefusesWhatDoesNotFitAndRecoversWhenDrained)
{
    VirtualMidiBackend clock;
    int delivered = 0;
    PortSender sender (
        "test", clock, PortSender::Timing::forwardAtOnce, [&] (const juce::MidiMessage&, double) { ++delivered; }, 4);

    const juce::uint8 note[] = {0x90, 60, 100}, longer[] = {0xF0, 1, 2, 0xF7};
    // Four bytes are too many for an entry and zero bytes are no message. Both are refused while
    // the queue is still empty, so lack of room is not the reason.
    EXPECT_FALSE (sender.push (longer, 4, 0.0));
    EXPECT_FALSE (sender.push (note, 0, 0.0));

    // The loop asks the sender for its capacity instead of assuming the 4 requested above, so the
    // test holds whatever size was really set up.
    for (int i = 0; i < sender.getCapacity(); ++i)
        EXPECT_TRUE (sender.push (note, 3, 0.0)) << i;
    EXPECT_FALSE (sender.push (note, 3, 0.0)) << "full";

    EXPECT_EQ (sender.sendQueued(), sender.getCapacity());
    EXPECT_TRUE (sender.push (note, 3, 0.0));
    // The message just pushed is thrown away, so the final count stays at one full queue.
    sender.discardQueued();
    EXPECT_EQ (sender.sendQueued(), 0);
    EXPECT_EQ (delivered, sender.getCapacity());
}

TEST (PortSender, ManyProducersLoseNothingAndKeepEachOnesOrder)
{
    constexpr int producers = 4, perProducer = 20000;
    VirtualMidiBackend clock;
    std::vector<std::vector<int>> seen (producers);
    PortSender sender ("test", clock, PortSender::Timing::forwardAtOnce,
                       [&] (const juce::MidiMessage& m, double) {
                           // Puts the running number back together: the low seven bits travel in
                           // the second data byte and the rest in the time stamp. For 300 the
                           // producer sends 300 & 127 = 44 and 300 >> 7 = 2, and 44 | 2 << 7 is
                           // 300 again. The first data byte names the producer.
                           seen[(size_t) m.getRawData()[1]].push_back (m.getRawData()[2] | (int) m.getTimeStamp() << 7);
                       });
    sender.start();

    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p)
        threads.emplace_back (
            [&sender, p]
            {
                // The counter moves on only after a successful push. When the queue is full the
                // same number is tried again, so any gap found later would be the sender's.
                for (int i = 0; i < perProducer;)
                {
                    const juce::uint8 bytes[] = {0xB0, (juce::uint8) p, (juce::uint8) (i & 127)};
                    if (sender.push (bytes, 3, (double) (i >> 7)))
                        ++i;
                    else
                        std::this_thread::yield();
                }
            });
    for (auto& t : threads)
        t.join();

    // The sender thread has to end before the rest is drained here, because the seen lists have no
    // lock and may be written by one thread at a time.
    sender.stop();
    sender.sendQueued();

    for (int p = 0; p < producers; ++p)
    {
        ASSERT_EQ ((int) seen[(size_t) p].size(), perProducer) << p;
        for (int i = 0; i < perProducer; ++i)
            ASSERT_EQ (seen[(size_t) p][(size_t) i], i) << "producer " << p;
    }
}

TEST (PortOutput, AudioThreadSendsLeaveAtTheirTimesThroughTheSenderThread)
{
    OutRig r;
    r.rig.backend.setNowMs (1000.0);
    const auto note = juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100);

    struct Case
    {
        const char* name;
        int samplePos, delayMs;
        double sampleRate, expectedMs;
    };
    // The expected time is the clock's 1000 ms plus the position in milliseconds plus the delay,
    // with a negative delay taken as 0. For "both", 441 samples at 44100 Hz are 10 ms, and 7 more
    // give 1017.
    const Case cases[] = {
        {"at once", 0, 0, 44100.0, 1000.0},
        {"delay only", 0, 25, 48000.0, 1025.0},
        {"position only", 480, 0, 48000.0, 1010.0},
        {"both", 441, 7, 44100.0, 1017.0},
        {"negative delay is none", 0, -30, 44100.0, 1000.0},
    };
    for (auto& c : cases)
    {
        r.out.Send_MESSAGE_AFTER (note, c.samplePos, c.delayMs, c.sampleRate);
        // The clock is not moved, so a message due at 1025 leaves while it still reads 1000. What
        // is checked is the time it carries.
        r.out.flushQueued();
        const auto sent = r.rig.out.takeSent();
        ASSERT_EQ (sent.size(), 1u) << c.name;
        EXPECT_NEAR (sent[0].timeMs, c.expectedMs, 1e-6) << c.name;
    }

    juce::MidiBuffer clock;
    clock.addEvent (juce::MidiMessage::midiClock(), 0);
    clock.addEvent (juce::MidiMessage::midiClock(), 1000);
    clock.addEvent (juce::MidiMessage::createSysExMessage ("\x01\x23\x0E", 3), 10); // too long for the queue
    // Position 1000 at 50000 Hz is 20 ms, so with the delay of 10 the two clocks are due at 1010
    // and 1030. The sysex is five bytes with its start and end bytes and must be left out without
    // holding up the others.
    r.out.Send_BUFFER_AFTER (clock, 10, 50000.0);

    // No flush: the sender thread hands them over by itself.
    for (int tries = 0; tries < 1000 && r.rig.out.sent().size() < 2; ++tries)
        juce::Thread::sleep (1);
    const auto sent = r.rig.out.takeSent();
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_EQ (sent[0].bytes, Bytes{0xF8});
    EXPECT_NEAR (sent[0].timeMs, 1010.0, 1e-6);
    EXPECT_NEAR (sent[1].timeMs, 1030.0, 1e-6);

    r.out.Deactivate_Port();
    EXPECT_FALSE (r.out.sendFromAudioThread (note, 0.0)) << "no port, nothing queued";
}

TEST (PortOutput, SysexLeavesWholeOnThisPlatformAndInPiecesWhereTheyAreNeeded)
{
    EXPECT_EQ (MIDI_OUT_Control::platformSysexPieceBytes, 0) << "ALSA takes every sysex whole";

    struct Case
    {
        int size, pieceBytes;
        std::vector<size_t> pieces;
    };
    // A piece size of 0 means no splitting. The cases sit around the limit: 256 bytes are still
    // one piece, 257 leave the end byte alone in a second, and 600 divide into 256, 256 and 88.
    const Case cases[] = {
        {446, 0, {446}},   {5000, 0, {5000}},    {2, 256, {2}},
        {256, 256, {256}}, {257, 256, {256, 1}}, {600, 256, {256, 256, 88}},
    };
    for (auto& c : cases)
    {
        OutRig r;
        // The piece size is set on this one object, so splitting can be tested on a platform whose
        // own constant is 0.
        r.out.sysexPieceBytes = c.pieceBytes;
        const auto message = sysexOfSize (c.size);
        r.out.Send_SYSEX (blockOf (message));

        const auto sent = r.rig.out.takeSent();
        EXPECT_EQ (sizesOf (sent), c.pieces) << c.size << " in pieces of " << c.pieceBytes;
        EXPECT_EQ (wireBytes (sent), message) << c.size;
    }
}

TEST (PortOutput, MalformedSysexIsNotSentAndQueuedMessagesAreNotCleared)
{
    OutRig r;
    // Queued 50 ms ahead so that it is still waiting while the sysexes are handled; sending one
    // must not empty the queue.
    r.out.sendFromAudioThread (juce::MidiMessage::noteOff (1, 60), r.rig.backend.nowMs() + 50.0);

    const Bytes malformed[] = {{}, {0xF0}, {0xF0, 0x01, 0x23}, {0x01, 0x23, 0xF7}, {0xF0, 0x90, 0xF7}};
    for (auto& bytes : malformed)
        r.out.sendSysex (blockOf (bytes));
    r.out.sendSysex (blockOf (sysexOfSize (446)));
    r.out.flushQueued();

    // Only the whole sysex went out, and the queued note-off survived it.
    auto sent = r.rig.out.takeSent();
    // The sysex and the note-off may leave in either order, so they are sorted by length before
    // comparing: 3 bytes first, then 446.
    std::sort (sent.begin(), sent.end(), [] (auto& a, auto& b) { return a.bytes.size() < b.bytes.size(); });
    EXPECT_EQ (sizesOf (sent), (std::vector<size_t>{3, 446}));
    EXPECT_EQ (sent[0].bytes, (Bytes{0x80, 60, 0}));
}

TEST (PortOutput, KeyboardThruDropsOnlyTheNrpnDataControllers)
{
    OutRig r;
    struct Case
    {
        juce::MidiMessage message;
        bool passes;
    };
    // Controllers 6, 38, 98 and 99 are held back on several channels, not just the first. Bank
    // select (0) and RPN select (101) pass, so the filter must match these numbers and not a whole
    // range.
    const Case cases[] = {
        {juce::MidiMessage::controllerEvent (1, 6, 1), false},
        {juce::MidiMessage::controllerEvent (2, 38, 1), false},
        {juce::MidiMessage::controllerEvent (3, 98, 1), false},
        {juce::MidiMessage::controllerEvent (16, 99, 1), false},
        {juce::MidiMessage::controllerEvent (1, 7, 90), true},
        {juce::MidiMessage::controllerEvent (1, 0, 1), true},
        {juce::MidiMessage::controllerEvent (1, 101, 0), true},
        {juce::MidiMessage::noteOn (5, 64, (juce::uint8) 1), true},
        {juce::MidiMessage::pitchWheel (1, 0x2000), true},
    };
    for (auto& c : cases)
    {
        r.out.Send_THRU (c.message);
        const auto sent = r.rig.out.takeSent();
        EXPECT_EQ (sent.size(), c.passes ? 1u : 0u) << c.message.getDescription();
    }
}

namespace
{
    /** A hub whose output port is open and whose running NRPN state has been
        set by one edit, so the next edit of the same number would be short. */
    struct RunningNrpnRig
    {
        // The first edit takes four messages. The second changes only the low data byte (5 to 6,
        // high byte 0 both times), so it takes one, which makes five. Values must stay below 128
        // here, or the high byte would change as well.
        RunningNrpnRig()
        {
            hub.midiOut->Activate_Port (1);
            hub.Send_PARAM (20, 5, 0, 44100.0);
            hub.Send_PARAM (20, 6, 0, 44100.0);
            EXPECT_EQ (rig.out.takeSent().size(), 5u) << "full form, then the data LSB alone";
        }

        /** How many messages the next edit of NRPN 20 takes. */
        size_t nextEditLength()
        {
            // Clears what the event under test sent itself, so only the edit is counted: 1 if the
            // running state was kept, 4 if it was forgotten.
            rig.out.takeSent();
            hub.Send_PARAM (20, 7, 0, 44100.0);
            return rig.out.takeSent().size();
        }

        ScopedTemporaryHome home;
        VirtualRig rig;
        MidiCntrState hub{rig.backend};
    };
} // namespace

TEST (PortOutput, RunningNrpnStateIsForgottenWhenTheSynthesizerMayHaveLostIt)
{
    struct Case
    {
        const char* name;
        std::function<void (MIDI_OUT_Control&)> event;
        size_t editLength;
    };
    // RPN select changes which parameter later data bytes refer to, and data increment changes a
    // value behind the hub's back, so both must force the full form. Volume touches neither, so
    // the short form stays valid.
    const Case cases[] = {
        {"nothing happened", [] (MIDI_OUT_Control&) {}, 1},
        {"a sysex was sent", [] (MIDI_OUT_Control& o) { o.Send_SYSEX (blockOf (sysexOfSize (5))); }, 4},
        {"the port was reopened", [] (MIDI_OUT_Control& o) { o.Activate_Port (1); }, 4},
        {"keyboard sent RPN select",
         [] (MIDI_OUT_Control& o) { o.Send_THRU (juce::MidiMessage::controllerEvent (1, 101, 0)); }, 4},
        {"keyboard sent data increment",
         [] (MIDI_OUT_Control& o) { o.Send_THRU (juce::MidiMessage::controllerEvent (1, 96, 0)); }, 4},
        {"keyboard sent volume",
         [] (MIDI_OUT_Control& o) { o.Send_THRU (juce::MidiMessage::controllerEvent (1, 7, 0)); }, 1},
    };
    for (auto& c : cases)
    {
        // Each case needs a new rig, because measuring sends an edit and so changes the state
        // being measured.
        RunningNrpnRig r;
        c.event (*r.hub.midiOut);
        EXPECT_EQ (r.nextEditLength(), c.editLength) << c.name;
    }
}

namespace
{
    /** Output devices that know whether they still exist: a send into a
        deleted one is counted instead of touching freed memory. */
    class TrackingBackend final : public MidiPortBackend
    {
    public:
        juce::StringArray getOutputNames() override { return {"One", "Two"}; }
        juce::StringArray getInputNames() override { return {}; }
        std::unique_ptr<MidiInputDevice> openInput (int, juce::MidiInputCallback&) override { return {}; }
        double nowMs() override { return 0.0; }

        // Indexes start at 0 here, while the port numbers passed to Activate_Port start at 1.
        // Anything beyond the two devices gets no device.
        std::unique_ptr<MidiOutputDevice> openOutput (int index) override
        {
            return index < 2 ? std::make_unique<Device> (*this) : nullptr;
        }

        // Atomic because the test reads them without the mutex while other threads are still
        // sending.
        std::atomic<int> sendsIntoDeleted{0}, sends{0};

    private:
        struct Device final : public MidiOutputDevice
        {
            // A device is listed from its constructor until its destructor, under its own address.
            // It refers back to the backend, which must therefore outlive it; the test declares
            // the backend before the output for that reason.
            explicit Device (TrackingBackend& b) : owner (b) { owner.setAlive (this, true); }
            ~Device() override { owner.setAlive (this, false); }
            void sendNow (const juce::MidiMessage&) override { owner.check (this); }
            void sendAt (const juce::MidiMessage&, double) override { owner.check (this); }
            TrackingBackend& owner;
        };

        void setAlive (const void* device, bool alive)
        {
            const std::lock_guard<std::mutex> guard (mutex);
            if (alive)
                living.insert (device);
            else
                living.erase (device);
        }

        void check (const void* device)
        {
            // Holding the mutex keeps a device from being struck off halfway through the check.
            // The pointer is only looked up and never followed, so a deleted device can be
            // recognised by its address.
            const std::lock_guard<std::mutex> guard (mutex);
            ++sends;
            if (living.count (device) == 0)
                ++sendsIntoDeleted;
        }

        std::mutex mutex;
        std::set<const void*> living;
    };
} // namespace

TEST (PortOutput, NoSendReachesADeviceThatWasReplaced)
{
    TrackingBackend backend;
    MIDI_OUT_Control out (backend);
    out.Activate_Port (1);

    std::atomic<bool> running{true};
    std::thread keyboard (
        [&]
        {
            while (running)
                out.Send_THRU (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
        });
    std::thread audio (
        [&]
        {
            while (running)
                if (!out.sendFromAudioThread (juce::MidiMessage::midiClock(), 0.0))
                    std::this_thread::yield();
        });

    for (int i = 0; i < 300; ++i)
    {
        // Ports 1 and 2 take turns, so the open device is replaced on each pass while both threads
        // keep sending. Every fiftieth pass also closes the port; the last pass, 299, does not, so
        // port 2 stays open for the wait below.
        out.Activate_Port (1 + i % 2);
        out.sendSysex (blockOf (sysexOfSize (300)));
        if (i % 50 == 0)
            out.Deactivate_Port();
    }

    // On a loaded machine the two threads may not have run yet: the port is
    // open again, so wait until theirs reach it too (what is counted below
    // must not depend on the scheduler).
    for (int waited = 0; waited < 10000 && backend.sends.load() <= 300; ++waited)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    // Both threads use the output and the backend, so they must have ended before the counts are
    // read and the objects go away.
    running = false;
    keyboard.join();
    audio.join();

    // The loop above sends one sysex per pass, 300 in all, so a higher count shows that a send
    // from another thread reached a device too.
    EXPECT_GT (backend.sends.load(), 300);
    EXPECT_EQ (backend.sendsIntoDeleted.load(), 0);
}
