/*
 * Drives HC_MidiClock with a simulated host and compares the MIDI bytes it sends, and the samples
 * they fall on, with positions worked out from tempo and sample rate. HostTransport turns samples
 * played into a beat position, passes one block at a time to the clock and collects the messages
 * on one running timeline. The tests change its flags, position or tempo between blocks, take what
 * was sent and pick out messages by status byte. Each of these runs begins with a stopped block,
 * so that starting to play is seen as a change of state. The last test calls the clock directly
 * with unusual input.
 */
#include "device/HC_MidiClock.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace korvane;

namespace
{
    // MIDI status bytes. The first three are whole messages of one byte, while a song position
    // carries two data bytes after its status.
    constexpr juce::uint8 tick = 0xF8, continueByte = 0xFB, stopByte = 0xFC, sppByte = 0xF2;

    struct Sent
    {
        juce::int64 sample; // on the host's timeline of samples processed
        std::vector<juce::uint8> bytes;
    };

    /** A host transport feeding one clock block by block, the way hosts do:
        each block's position is that of its first sample, from the samples
        played since the last relocation at the current tempo. */
    struct HostTransport
    {
        explicit HostTransport (double rate, double tempo) : sampleRate (rate), bpm (tempo) {}

        void block (int numSamples)
        {
            juce::AudioPlayHead::CurrentPositionInfo info;
            info.resetToDefault();
            info.bpm = bpm;
            // Computed from a whole count of samples instead of adding up a fraction for each
            // block, so rounding does not build up over a long run. At 120 BPM and 48 kHz, 24000
            // samples played give 24000 * 120 / 60 / 48000 = 1 quarter note.
            info.ppqPosition = anchorPpq + (double) (playedSinceAnchor) *bpm / 60.0 / sampleRate;
            info.isPlaying = playing;
            info.isLooping = looping;
            info.ppqLoopStart = loopStart;
            info.ppqLoopEnd = loopEnd;

            // A new buffer for each block, so it holds only this block's messages, with positions
            // counted from the block's first sample.
            juce::MidiBuffer out;
            clock.generateMidiclock (info, &out, numSamples, sampleRate);
            for (const auto m : out)
                sent.push_back (
                    {samplesDone + m.samplePosition, std::vector<juce::uint8> (m.data, m.data + m.numBytes)});

            // Advanced after the messages are collected, since they need the block's starting
            // sample. This count also runs while stopped, whereas playedSinceAnchor stands still
            // and keeps the beat position in place.
            samplesDone += numSamples;
            if (playing)
                playedSinceAnchor += numSamples;
        }

        void relocate (double ppq)
        {
            // Both values change together; a new anchor with the old sample count would land
            // beyond the requested position.
            anchorPpq = ppq;
            playedSinceAnchor = 0;
        }

        void setTempo (double newBpm)
        {
            // The anchor moves to the current position before the tempo changes. Otherwise the
            // samples already played would be counted at the new tempo: 44100 samples at 44.1 kHz
            // are 2 quarter notes at 120 BPM but only 1.5 at 90, which would look like a jump.
            relocate (currentPpq());
            bpm = newBpm;
        }

        double currentPpq() const { return anchorPpq + (double) playedSinceAnchor * bpm / 60.0 / sampleRate; }

        std::vector<Sent> take()
        {
            // Hands over the messages and leaves the list empty, so the next take returns only
            // what was sent since this one.
            std::vector<Sent> result;
            result.swap (sent);
            return result;
        }

        double sampleRate, bpm;
        double anchorPpq = 0.0;
        juce::int64 playedSinceAnchor = 0, samplesDone = 0;
        bool playing = false, looping = false;
        double loopStart = 0.0, loopEnd = 0.0;
        // Kept for the whole run, because the clock has to remember the last block to notice a
        // start, a stop or a jump.
        HC_MidiClock clock;
        std::vector<Sent> sent;
    };

    std::vector<juce::int64> samplesOf (const std::vector<Sent>& sent, juce::uint8 status)
    {
        std::vector<juce::int64> result;
        for (auto& s : sent)
            if (s.bytes[0] == status)
                result.push_back (s.sample);
        return result;
    }

    int songPositionOf (const Sent& s)
    {
        // Two 7-bit values with the low one first, counted in sixteenths. The largest result is
        // 127 + 127 * 128 = 16383. Only valid for a song position message, as the others have no
        // data bytes.
        return s.bytes[1] + s.bytes[2] * 128;
    }

    /** Stopped at 0, then playing: the usual start of a song. */
    void startAtZero (HostTransport& host)
    {
        // The stopped block lets the clock learn its position, and what it sends for that is
        // thrown away. Playing is only switched on here; the first playing block is left to the
        // test and begins at sample 64.
        host.block (64);
        host.take();
        host.playing = true;
    }
} // namespace

TEST (MidiClock, TicksOnTheBeatGridOfThePartsExamples)
{
    struct Case
    {
        double rate, bpm, samplesPerTick;
    };

    // 120 BPM at 48 kHz: a tick every 1000 samples; 125 at 44.1 kHz: 882;
    // 120 at 44.1 kHz: 918.75, which a whole number of samples cannot carry.
    for (auto c : {Case{48000.0, 120.0, 1000.0}, Case{44100.0, 125.0, 882.0}, Case{44100.0, 120.0, 918.75}})
    {
        SCOPED_TRACE (juce::String (c.bpm) + " BPM at " + juce::String (c.rate));
        HostTransport host (c.rate, c.bpm);
        startAtZero (host);
        // 40 blocks are 20480 samples. At 1000 samples a tick that covers ticks 0 to 20, which is
        // 21 ticks and just enough for the check below.
        for (int i = 0; i < 40; ++i)
            host.block (512);

        const auto ticks = samplesOf (host.sent, tick);
        const auto startSample = host.sent.front().sample;
        ASSERT_GT (ticks.size(), 20u);
        // A tick that falls between two samples belongs to the later one: at 918.75 samples a
        // tick, tick 1 is at 919 and tick 4 at exactly 3675. Rounding each tick from its index
        // keeps the error below one sample.
        for (size_t k = 0; k < ticks.size(); ++k)
            ASSERT_EQ (ticks[k] - startSample, (juce::int64) std::ceil (k * c.samplesPerTick)) << "tick " << k;

        // The start itself: continue on the first sixteenth (ppq 0), before its tick.
        ASSERT_EQ (host.sent[0].bytes[0], continueByte);
        EXPECT_EQ (host.sent[0].sample, startSample);
        EXPECT_EQ (host.sent[1].bytes[0], tick);
    }
}

TEST (MidiClock, FiveMinutesOfRandomBlocksGiveEveryTickOnceAndNoSongPosition)
{
    struct Case
    {
        double rate, bpm;
    };

    // The fixed seed gives the same block sizes on every run with the same standard library. Sizes
    // from 1 to 2048 produce blocks with no tick as well as blocks with several.
    std::mt19937 random (20240611);
    std::uniform_int_distribution<int> blockSize (1, 2048);

    for (auto c : {Case{48000.0, 120.0}, Case{44100.0, 120.0}, Case{44100.0, 125.0}, Case{96000.0, 97.3},
                   Case{88200.0, 174.0}, Case{192000.0, 61.5}})
    {
        SCOPED_TRACE (juce::String (c.bpm) + " BPM at " + juce::String (c.rate));
        HostTransport host (c.rate, c.bpm);
        startAtZero (host);

        // The 64 added below stands for the stopped block that startAtZero has already run, so at
        // least five minutes are played.
        const auto total = (juce::int64) (5 * 60 * c.rate);
        while (host.samplesDone < total + 64)
            host.block (blockSize (random));

        const auto start = host.sent.front().sample;
        const auto played = host.samplesDone - start;
        const long double samplesPerTick = 60.0L * c.rate / (c.bpm * 24.0L);

        const auto ticks = samplesOf (host.sent, tick);
        // Every tick whose sample falls before the end of the last block.
        const auto expectedCount = (size_t) std::floor ((played - 1 + 1.0e-4L) / samplesPerTick) + 1;
        // The last sample played is played - 1, and one is added for tick 0. With 2000 samples
        // played at 1000 a tick, floor (1.999) + 1 gives 2 ticks, at 0 and 1000; the one at 2000
        // belongs to the next block. The 1.0e-4 of a sample keeps a tiny rounding error from
        // moving a tick that lies on a whole sample.
        ASSERT_EQ (ticks.size(), expectedCount);

        // Tick k belongs to the first sample whose beat reaches k / 24.
        for (size_t k = 0; k < ticks.size(); ++k)
            ASSERT_EQ (ticks[k] - start, (juce::int64) std::ceil (k * samplesPerTick - 1.0e-4L)) << "tick " << k;

        // Playing on without a break must not be taken for a jump, whatever the block sizes, so
        // the continue at the start remains the only transport message.
        EXPECT_TRUE (samplesOf (host.sent, sppByte).empty());
        EXPECT_TRUE (samplesOf (host.sent, stopByte).empty());
        EXPECT_EQ (samplesOf (host.sent, continueByte).size(), 1u);
    }
}

TEST (MidiClock, StopAndScrubWhileStopped)
{
    HostTransport host (48000.0, 120.0);
    startAtZero (host);
    // 10 blocks of 480 samples are 4800, or 0.2 quarter notes at 24000 samples each. In sixteenths
    // that is 0.8, which the song position rounds up to 1.
    for (int i = 0; i < 10; ++i)
        host.block (480);
    host.take();

    // Stopping: stop and the song position once, at the block's first sample.
    host.playing = false;
    host.block (480);
    auto sent = host.take();
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_EQ (sent[0].bytes[0], stopByte);
    EXPECT_EQ (sent[1].bytes[0], sppByte);
    EXPECT_EQ (songPositionOf (sent[1]), 1) << "ppq 0.2 rounds up to the sixteenth at 0.25";

    host.block (480);
    EXPECT_TRUE (host.take().empty()) << "standing still sends nothing, and no ticks";

    // A move within 1 ms (here 0.5 ms) is no jump; a larger one sends both again.
    host.relocate (host.currentPpq() + 0.5 * 120.0 / 60.0 / 1000.0);
    host.block (480);
    EXPECT_TRUE (host.take().empty());

    host.relocate (3.3);
    host.block (480);
    sent = host.take();
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_EQ (sent[0].bytes[0], stopByte);
    // 3.3 quarter notes are 13.2 sixteenths, rounded up to 14.
    EXPECT_EQ (songPositionOf (sent[1]), 14);
}

TEST (MidiClock, StartFromOnePointOneContinuesOnTheNextSixteenth)
{
    HostTransport host (48000.0, 120.0);
    // Moved before the first block, so the clock meets this position while stopped and sends stop
    // and song position for it, although nothing has played yet.
    host.relocate (1.1);
    host.block (64);
    auto sent = host.take();
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_EQ (songPositionOf (sent[1]), 5) << "ceil (4 x 1.1)";

    host.playing = true;
    const auto startSample = host.samplesDone;
    // 10000 samples take the position from 1.1 to a little over 1.5, far enough to pass the
    // sixteenth at 1.25 where the receiver was told to start.
    for (int i = 0; i < 10; ++i)
        host.block (1000);
    sent = host.take();

    // 0.15 quarter notes after 1.1 at 24000 samples a quarter note.
    const auto continues = samplesOf (sent, continueByte);
    ASSERT_EQ (continues.size(), 1u);
    EXPECT_EQ (continues[0] - startSample, 3600);
    EXPECT_TRUE (samplesOf (sent, sppByte).empty()) << "it started where it stood";

    // Ticks on the grid from the first multiple of 1/24 at or after 1.1: 27/24 = 1.125.
    const auto ticks = samplesOf (sent, tick);
    ASSERT_GE (ticks.size(), 3u);
    // 0.025 quarter notes to 1.125 are 600 samples, and three more ticks of 1000 reach 3600, the
    // sample of the continue. The clock therefore ticks before the continue as well.
    EXPECT_EQ (ticks[0] - startSample, 600);
    EXPECT_EQ (ticks[3] - startSample, 3600);

    // At 1.25 the continue comes before the tick of the same sample.
    auto at = std::find_if (sent.begin(), sent.end(), [] (const Sent& s) { return s.bytes[0] == continueByte; });
    // The message after the continue is read next, so it has to exist.
    ASSERT_NE (at + 1, sent.end());
    EXPECT_EQ ((at + 1)->bytes[0], tick);
    EXPECT_EQ ((at + 1)->sample, at->sample);
}

TEST (MidiClock, LoopSendsOneStopBeforeItsEndThenSongPositionAndContinue)
{
    HostTransport host (48000.0, 120.0);
    host.looping = true;
    host.loopStart = 4.0;
    host.loopEnd = 8.0;
    // The stopped block at the loop's start already sends the song position for 4.0, and taking it
    // here is why the first pass contains none.
    host.relocate (4.0);
    host.block (64);
    host.take();
    host.playing = true;

    // Three passes of the loop; the host splits its blocks at the loop's end.
    const int samplesPerPass = 4 * 24000;
    for (int pass = 0; pass < 3; ++pass)
    {
        SCOPED_TRACE ("pass " + juce::String (pass));
        int left = samplesPerPass;
        const auto passStart = host.samplesDone;
        while (left > 0)
        {
            // 96000 samples are 137 blocks of 700 and one of 100, so no block reaches across the
            // loop's end.
            const int n = juce::jmin (left, 700);
            host.block (n);
            left -= n;
        }
        // The host jumps from 8.0 back to 4.0 between two blocks while it keeps playing. The
        // messages for that jump come with the first block of the next pass.
        host.relocate (4.0);
        const auto sent = host.take();

        const auto ticks = samplesOf (sent, tick);
        ASSERT_EQ (ticks.size(), 96u) << "four quarter notes";
        for (size_t k = 0; k < ticks.size(); ++k)
            ASSERT_EQ (ticks[k] - passStart, (juce::int64) k * 1000);

        const auto stops = samplesOf (sent, stopByte);
        ASSERT_EQ (stops.size(), 1u);
        // The stop has to come in the last 1000 samples of the pass, from 95000 to 95999, while
        // the loop's end is still ahead.
        EXPECT_GE (stops[0] - passStart, samplesPerPass - 1000) << "within one tick of the loop's end";
        EXPECT_LT (stops[0] - passStart, samplesPerPass);

        // The pass opens with the jump's song position (after the first) and the continue at 4.0.
        const auto positions = samplesOf (sent, sppByte);
        ASSERT_EQ (positions.size(), pass == 0 ? 0u : 1u);
        const auto continues = samplesOf (sent, continueByte);
        ASSERT_EQ (continues.size(), 1u);
        EXPECT_EQ (continues[0], passStart);
        if (pass > 0)
        {
            EXPECT_EQ (positions[0], passStart);
            // 4.0 quarter notes are 16 sixteenths. The song position is the first message because
            // the stop was already sent at the end of the previous pass and is not repeated after
            // the jump.
            EXPECT_EQ (songPositionOf (sent[0]), 16);
            EXPECT_EQ (sent[1].bytes[0], continueByte);
        }
    }
}

TEST (MidiClock, TempoChangeKeepsTheGridWithoutAJump)
{
    HostTransport host (44100.0, 120.0);
    startAtZero (host);
    const auto start = host.samplesDone;

    // Two quarter notes at 120 BPM (44100 samples), then 90 BPM.
    for (int i = 0; i < 441; ++i)
        host.block (100);
    // Changed exactly at sample 44100, where tick 48 falls, so the two tempos meet on a tick.
    host.setTempo (90.0);
    for (int i = 0; i < 300; ++i)
        host.block (333);

    const auto sent = host.take();
    EXPECT_TRUE (samplesOf (sent, sppByte).empty());
    EXPECT_TRUE (samplesOf (sent, stopByte).empty());

    const auto ticks = samplesOf (sent, tick);
    const double slowTick = 60.0 * 44100.0 / (90.0 * 24.0); // 1225 samples
    ASSERT_GT (ticks.size(), 100u);
    for (size_t k = 0; k < ticks.size(); ++k)
    {
        // Tick 48 is at 48 * 918.75 = 44100 by either formula. From there the ticks are 1225
        // samples apart, so tick 49 is at 45325.
        const double expected = k <= 48 ? std::ceil (k * 918.75) : 44100.0 + std::ceil ((k - 48) * slowTick);
        ASSERT_EQ ((double) (ticks[k] - start), expected) << "tick " << k;
    }
}

TEST (MidiClock, JumpWhilePlayingStopsRelocatesAndContinues)
{
    HostTransport host (48000.0, 120.0);
    startAtZero (host);
    for (int i = 0; i < 5; ++i)
        host.block (512);
    host.take();

    // Playing stays on, so the clock can notice the jump only from the position: the last block
    // ended near 0.107.
    host.relocate (10.3);
    const auto jumpSample = host.samplesDone;
    // 10240 samples lead from 10.3 to about 10.73, past the sixteenth at 10.5 where the continue
    // is due.
    for (int i = 0; i < 20; ++i)
        host.block (512);
    const auto sent = host.take();

    ASSERT_GE (sent.size(), 3u);
    EXPECT_EQ (sent[0].bytes[0], stopByte);
    EXPECT_EQ (sent[0].sample, jumpSample);
    EXPECT_EQ (sent[1].bytes[0], sppByte);
    EXPECT_EQ (songPositionOf (sent[1]), 42) << "ceil (41.2)";
    const auto continues = samplesOf (sent, continueByte);
    ASSERT_EQ (continues.size(), 1u);
    EXPECT_EQ (continues[0] - jumpSample, 4800) << "0.2 quarter notes to 10.5";

    // Ticks resume on the grid: the first multiple of 1/24 at or after 10.3 is 248/24.
    const auto ticks = samplesOf (sent, tick);
    ASSERT_FALSE (ticks.empty());
    // 248 / 24 is 10.3333, which is 800 samples after 10.3. Without the small amount subtracted, a
    // rounding error just above 800 would make ceil return 801.
    EXPECT_EQ (ticks[0] - jumpSample, (juce::int64) std::ceil ((248.0 / 24.0 - 10.3) * 24000.0 - 1.0e-4));
}

TEST (MidiClock, TicksOffStillSendsTheTransportAndResumesOnTheGrid)
{
    HostTransport host (48000.0, 120.0);
    // Switched off before the start, so the continue has to be sent without any tick next to it.
    host.clock.sendTicks = false;
    startAtZero (host);
    for (int i = 0; i < 10; ++i)
        host.block (512);

    auto sent = host.take();
    EXPECT_TRUE (samplesOf (sent, tick).empty());
    EXPECT_EQ (samplesOf (sent, continueByte).size(), 1u);

    host.clock.sendTicks = true;
    // 5120 samples have been played by now, and the clock must keep to the grid although it sent
    // no ticks.
    const auto from = host.samplesDone;
    host.block (2000);
    const auto ticks = samplesOf (host.take(), tick);
    ASSERT_EQ (ticks.size(), 2u);
    // 5120 is 120 samples past a tick, so the next one comes after 880, at sample 6000 of the
    // playing time. The block of 2000 ends at 7120 and so also contains the tick at 7000.
    EXPECT_EQ (ticks[0] - from, 1000 - 5120 % 1000);
}

TEST (MidiClock, OddInputsSendNothingOrStandStill)
{
    HC_MidiClock clock;
    juce::AudioPlayHead::CurrentPositionInfo info;
    info.resetToDefault();
    info.isPlaying = true;

    // Without a buffer the call must return before it stores the position, so lastPpq is read to
    // show that no state changed.
    clock.generateMidiclock (info, nullptr, 512, 48000.0);
    EXPECT_EQ (clock.lastPpq, -999.0) << "no buffer: nothing happens";

    juce::MidiBuffer out;
    // A block without samples and a sample rate of zero, each with a usable buffer, must both
    // leave it empty.
    clock.generateMidiclock (info, &out, 0, 48000.0);
    clock.generateMidiclock (info, &out, 512, 0.0);
    EXPECT_TRUE (out.isEmpty());

    // A tempo of 0 while playing: the position stands, no tick is due.
    info.bpm = 0.0;
    info.ppqPosition = 2.0;
    // 2.0 is itself a tick position, 48 / 24, yet nothing moves towards or past it at a tempo of
    // 0. The second call repeats the same position, so a tick sent for standing on the grid would
    // be counted as well.
    clock.generateMidiclock (info, &out, 512, 48000.0);
    clock.generateMidiclock (info, &out, 512, 48000.0);
    int ticks = 0;
    // Only ticks are counted, since this test makes no claim about other messages.
    for (const auto m : out)
        ticks += m.data[0] == tick ? 1 : 0;
    EXPECT_EQ (ticks, 0);

    // Far past the last song position a pointer can hold: clamped.
    juce::MidiBuffer spp;
    // A million quarter notes are 4 million sixteenths, far above 16383, and a negative position
    // becomes 0. The samples 7 and 8 fix the order in which the buffer returns the two messages.
    clock.sendSongPositionPointerMessage (1.0e6, 7, spp);
    clock.sendSongPositionPointerMessage (-3.0, 8, spp);
    auto it = spp.begin();
    EXPECT_EQ ((*it).data[1] + (*it).data[2] * 128, 16383);
    ++it;
    EXPECT_EQ ((*it).data[1] + (*it).data[2] * 128, 0);
}
