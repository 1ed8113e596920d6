/*
 * Exercises the model synthesizer from outside, as an editor at the other end of its MIDI ports
 * would. A test sends bytes through the rig, advances the backend's virtual clock so that they are
 * delivered, and compares the arrivals in the rig's log, or the model's public state, with values
 * worked out separately. The helpers at the top supply those bytes: a program with known contents,
 * its dump packed without the model's own code, and builders for requests and controllers. Later
 * tests switch on faults and check that the damage is exactly the damage asked for.
 */
#include "ModelRig.h"
#include "data/QorProgram.h"

using namespace korvane;
using namespace korvane::test;
using Model = model::KorvaneSynthModel;
using Bytes = std::vector<juce::uint8>;

namespace
{
    // DIN MIDI runs at 31250 baud with ten bits on the wire per byte, so a byte takes 0.32 ms.
    constexpr double msPerDinByte = 1000.0 / 3125.0;

    /** A program whose bytes are known by position: group 0 has top bits on
        data bytes 0, 2 and 6; the last (short) group, bytes 378..383, on 378 and 383. */
    Model::Program knownProgram()
    {
        Model::Program p{};
        // The remainder keeps the filler below 100, so no byte has its top bit set until the five
        // below are planted.
        for (size_t i = 0; i < p.size(); ++i)
            p[i] = (juce::uint8) (i % 100);
        p[0] = 0x80;
        p[2] = 0xFF;
        p[6] = 0x86;
        p[378] = 0x81;
        p[383] = 0xFE;
        return p;
    }

    /** The dump of knownProgram, written out from the packing table by hand:
        eight packed bytes per seven data bytes, leading byte first. */
    Bytes handPackedDump (bool programDump, int bank, int program)
    {
        // Both kinds share the frame and the 439 packed bytes; only the program dump names a slot,
        // so bank and program have no effect when programDump is false.
        const auto p = knownProgram();
        Bytes dump{0xF0, 0x01, 0x23};
        if (programDump)
            dump.insert (dump.end(), {0x02, (juce::uint8) bank, (juce::uint8) program});
        else
            dump.push_back (0x03);

        // 0x45 has bits 0, 2 and 6 set, one for each data byte whose top bit was taken off: 0x80
        // travels as 0x00, 0xFF as 0x7F and 0x86 as 0x06.
        dump.insert (dump.end(), {0x45, 0x00, 0x01, 0x7F, 0x03, 0x04, 0x05, 0x06}); // bytes 0..6
        for (size_t group = 1; group < 54; ++group)                                 // bytes 7..377
        {
            // Nothing in groups 1 to 53 reaches 128, so the leading byte is zero and the values go
            // out unchanged.
            dump.push_back (0x00);
            for (size_t n = 0; n < 7; ++n)
                dump.push_back ((juce::uint8) ((group * 7 + n) % 100));
        }
        // 384 bytes leave six after 54 full groups, and the short group is not padded. 0x21 marks
        // its first and last byte: 0x81 is sent as 0x01 and 0xFE as 0x7E.
        dump.insert (dump.end(), {0x21, 0x01, 79, 80, 81, 82, 0x7E}); // bytes 378..383: bit 0 and bit 5
        dump.push_back (0xF7);
        return dump;
    }

    // Wraps a code and its arguments in the sysex frame: requestFor (0x05, {1, 127}) gives F0 01
    // 23 05 01 7F F7. Arguments must stay below 0x80 to be sysex data.
    Bytes requestFor (int code, std::initializer_list<juce::uint8> args = {})
    {
        Bytes r{0xF0, 0x01, 0x23, (juce::uint8) code};
        r.insert (r.end(), args);
        r.push_back (0xF7);
        return r;
    }

    // Channels count from 1, so channel 16 gives the status byte 0xBF.
    Bytes cc (int controller, int value, int channel = 1)
    {
        return {(juce::uint8) (0xB0 + channel - 1), (juce::uint8) controller, (juce::uint8) value};
    }
} // namespace

// Bytes packed by hand catch an error that packing and unpacking have in common, which a round
// trip through the model alone would let pass.
TEST (SynthModelDumps, MatchTheHandPackedLayout)
{
    EXPECT_EQ (Model::programDump (knownProgram(), 1, 5), handPackedDump (true, 1, 5));
    EXPECT_EQ (Model::editBufferDump (knownProgram()), handPackedDump (false, 0, 0));
    // 54 groups of eight and one of seven make 439 packed bytes; the program dump adds six in
    // front and 0xF7, the edit buffer dump four and 0xF7.
    EXPECT_EQ (handPackedDump (true, 1, 5).size(), 446u);
    EXPECT_EQ (handPackedDump (false, 0, 0).size(), 444u);

    // Unpacking the hand-made dump restores every byte, top bits included.
    auto dump = handPackedDump (true, 1, 5);
    Model::Program back{};
    // Offset 6 skips the header, code, bank and program. The length has to be exact, so 438 is
    // refused below although the data is the same.
    ASSERT_TRUE (Model::unpackProgram (dump.data() + 6, 439, back));
    EXPECT_EQ (back, knownProgram());
    EXPECT_FALSE (Model::unpackProgram (dump.data() + 6, 438, back));
}

TEST (SynthModelDumps, EditorReadsTheModelsDumpAsTheSameProgram)
{
    // Two independent implementations of the packing agree.
    Model model (7);
    const auto dump = Model::programDump (model.program (1, 42), 1, 42);
    Qor_Program record;
    ASSERT_TRUE (record.DataFilter (ByteArray (dump.data(), (int) dump.size())));
    for (int i = 0; i < Model::programBytes; ++i)
        ASSERT_EQ ((int) record.record[i], (int) model.program (1, 42)[(size_t) i]) << "byte " << i;
    // The name follows from seed and slot: seed 7, bank index 1 as B, program index 42 as 043,
    // filled with spaces to 16 characters.
    EXPECT_EQ (record.GetName(), juce::String ("SEED7 B043      "));
}

TEST (SynthModelRequests, AnswersWhatIsAskedAndIgnoresTheRest)
{
    struct Case
    {
        const char* name;
        Bytes request;
        Bytes expectedAnswer; // empty: no answer
    };

    // The expected answers come from a second model, so they hold only while the rig's
    // default-constructed model starts with the same memory as seed 1. The changed global has to
    // be set in both.
    Model reference (1);
    reference.globals[5] = 0x3C;
    Bytes globalDump{0xF0, 0x01, 0x23, 0x0F};
    // Each global travels as two nibbles, the low one first: 0x3C becomes 0x0C, 0x03. The whole
    // dump is 4 + 48 + 1 = 53 bytes.
    for (int g = 0; g < 24; ++g)
        globalDump.insert (globalDump.end(), {(juce::uint8) (reference.globals[(size_t) g] & 15),
                                              (juce::uint8) (reference.globals[(size_t) g] >> 4)});
    globalDump.push_back (0xF7);

    const Case cases[] = {
        {"program B 127", requestFor (0x05, {1, 127}), Model::programDump (reference.program (1, 127), 1, 127)},
        {"edit buffer", requestFor (0x06), Model::editBufferDump (reference.program (0, 0))},
        {"globals", requestFor (0x0E), globalDump},
        {"device inquiry",
         {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7},
         {0xF0, 0x7E, 0x00, 0x06, 0x02, 0x01, 0x23, 0x01, 0x00, 0x00, 0x12, 0x34, 0x00, 0x00, 0xF7}},
        {"bank 2 does not exist", requestFor (0x05, {2, 0}), {}},
        {"another maker's header", {0xF0, 0x02, 0x23, 0x06, 0xF7}, {}},
        {"request with a stray byte", requestFor (0x06, {0}), {}},
        {"unknown code", requestFor (0x44), {}},
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ModelRig rig;
        rig.model.globals[5] = 0x3C;
        rig.send (c.request);
        // Without pacing, request and answer both fall due at the present moment, so advancing by
        // zero delivers them and leaves the clock where it is.
        rig.backend.advance (0);
        if (c.expectedAnswer.empty())
        {
            EXPECT_TRUE (rig.log.arrivals.empty());
        }
        else
        {
            ASSERT_EQ (rig.log.arrivals.size(), 1u);
            EXPECT_EQ (rig.log.arrivals[0].bytes, c.expectedAnswer);
        }
    }
}

TEST (SynthModelParameters, NrpnWithRunningStatusChangesTheEditBuffer)
{
    ModelRig rig;
    auto& m = rig.model;

    // Full form, then the running forms the editor sends: 6 + 38, and 38 alone.
    for (auto& msg : {cc (99, 0), cc (98, 5), cc (6, 1), cc (38, 72)})
        rig.send (msg);
    rig.backend.advance (0);
    // Controller 6 carries the upper seven bits and 38 the lower: 1 * 128 + 72 = 200.
    EXPECT_EQ (m.editBuffer[5], 200);

    // The number 5 and the upper half 1 are still held, so this gives 128 + 73 = 201.
    rig.send (cc (38, 73));
    rig.backend.advance (0);
    EXPECT_EQ (m.editBuffer[5], 201);

    // 60 needs an upper half of 0; with 38 alone the held 1 would make it 188.
    for (auto& msg : {cc (6, 0), cc (38, 60)})
        rig.send (msg);
    rig.backend.advance (0);
    EXPECT_EQ (m.editBuffer[5], 60);

    // Controller 6 alone completes nothing.
    rig.send (cc (6, 1));
    rig.backend.advance (0);
    EXPECT_EQ (m.editBuffer[5], 60);

    // Layer B, the split point's own number and a global.
    const auto before = m.editBuffer;
    // The number is split like the value: 1 * 128 + 77 = 205, which is also the index in the edit
    // buffer.
    for (auto& msg : {cc (99, 1), cc (98, 77), cc (6, 0), cc (38, 9)})
        rig.send (msg);
    // Here number and index part: 102 is stored at byte 118, and byte 102 must keep its old value.
    for (auto& msg : {cc (99, 0), cc (98, 102), cc (6, 0), cc (38, 64)})
        rig.send (msg);
    // 386 lies 2 past the 384 program bytes, hence global 2. This group has to come last, because
    // its value moves the model to channel 16 while cc sends on channel 1 by default.
    for (auto& msg : {cc (99, 3), cc (98, 2), cc (6, 0), cc (38, 16)}) // NRPN 386: global 2
        rig.send (msg);
    rig.backend.advance (0);
    EXPECT_EQ (m.editBuffer[205], 9);
    EXPECT_EQ (m.editBuffer[118], 64);
    EXPECT_EQ (m.editBuffer[102], before[102]);
    EXPECT_EQ (m.globals[2], 16);

    // Now listening on channel 16 only: channel 1 is ignored.
    for (auto& msg : {cc (99, 0), cc (98, 1), cc (6, 0), cc (38, 11)})
        rig.send (msg);
    rig.backend.advance (0);
    EXPECT_NE (m.editBuffer[1], 11);
}

TEST (SynthModelParameters, BankSelectAndProgramChangeLoadTheEditBuffer)
{
    ModelRig rig;
    auto& m = rig.model;

    rig.send (cc (32, 1));
    rig.send (juce::MidiMessage::programChange (1, 5));
    rig.backend.advance (0);
    EXPECT_EQ (m.currentBank, 1);
    EXPECT_EQ (m.currentProgram, 5);
    EXPECT_EQ (m.editBuffer, m.program (1, 5));

    // A bank the device does not have leaves the selection on B.
    rig.send (cc (32, 7));
    // The refused bank does not block the program change after it, which loads from the bank
    // chosen earlier.
    rig.send (juce::MidiMessage::programChange (1, 9));
    rig.backend.advance (0);
    EXPECT_EQ (m.currentBank, 1);
    EXPECT_EQ (m.editBuffer, m.program (1, 9));
}

TEST (SynthModelParameters, StoresTheDumpsItIsSent)
{
    ModelRig rig;
    auto& m = rig.model;

    rig.send (handPackedDump (true, 1, 3));
    rig.send (handPackedDump (false, 0, 0));
    // One byte is taken from the middle, so the message has 445 bytes but still ends in 0xF7: it
    // is complete sysex and has to be refused for its length.
    auto shortDump = handPackedDump (true, 0, 4);
    shortDump.erase (shortDump.begin() + 100);
    rig.send (shortDump);
    auto bankC = handPackedDump (true, 2, 4);
    rig.send (bankC);
    // Taken before the advance that delivers the dumps; taken later, the check below would compare
    // the slot with itself.
    const auto untouched = m.program (0, 4);
    rig.backend.advance (0);

    EXPECT_EQ (m.program (1, 3), knownProgram());
    EXPECT_EQ (m.editBuffer, knownProgram());
    EXPECT_EQ (m.program (0, 4), untouched);
    EXPECT_EQ (m.dumpsStored, 2);
    EXPECT_EQ (m.sysexReceived.size(), 4u);
    EXPECT_TRUE (rig.log.arrivals.empty()); // a dump is not answered
}

TEST (SynthModelPanel, KnobsAndProgramSelectionSendMessages)
{
    ModelRig rig;
    auto& m = rig.model;

    m.turnKnob (5, 200);
    m.turnKnob (118, 60); // the split point goes out as NRPN 102
    m.turnGlobal (2, 16);
    m.selectProgramOnPanel (1, 7);
    m.turnKnob (384, 1); // not a knob: name area of layer B
    rig.backend.advance (0);

    Bytes wire;
    for (auto& a : rig.log.arrivals)
        wire.insert (wire.end(), a.bytes.begin(), a.bytes.end());

    // A knob goes out as four controllers: 99 and 98 for the number, 6 and 38 for the value. The
    // new channel takes effect after its own message: the global still leaves on 0xB0, the bank
    // and program selection that follows on 0xBF and 0xCF.
    const Bytes expected{0xB0, 99, 0, 0xB0, 98, 5,   0xB0, 6, 1, 0xB0, 38, 72, //
                         0xB0, 99, 0, 0xB0, 98, 102, 0xB0, 6, 0, 0xB0, 38, 60, //
                         0xB0, 99, 3, 0xB0, 98, 2,   0xB0, 6, 0, 0xB0, 38, 16, //
                         0xBF, 0,  0, 0xBF, 32, 1,   0xCF, 7};                 // now on channel 16
    EXPECT_EQ (wire, expected);
    EXPECT_EQ (m.editBuffer, m.program (1, 7));
    EXPECT_EQ (m.globals[2], 16);

    // Running form on request: the second value on one number leaves out 99 and 98.
    rig.log.arrivals.clear();
    // Knob 20 is a new number after 386, so its first value takes the full form. The second turn
    // repeats 6, although it is 0 both times.
    m.sendsRunningNrpn = true;
    m.turnKnob (20, 3);
    m.turnKnob (20, 4);
    rig.backend.advance (0);
    wire.clear();
    for (auto& a : rig.log.arrivals)
        wire.insert (wire.end(), a.bytes.begin(), a.bytes.end());
    EXPECT_EQ (wire, (Bytes{0xBF, 99, 0, 0xBF, 98, 20, 0xBF, 6, 0, 0xBF, 38, 3, 0xBF, 6, 0, 0xBF, 38, 4}));
}

TEST (SynthModelLink, FoundOnlyBehindItsOwnPorts)
{
    // Three inputs and two outputs; the model sits behind output 2 and input 3.
    ModelRig rig (2, 3, 1, 2);
    // The request counter is checked as well as the log, because silence alone could also mean a
    // request that was received and not answered.
    rig.send (requestFor (0x0E), 0);
    rig.backend.advance (0);
    EXPECT_TRUE (rig.log.arrivals.empty());
    EXPECT_EQ (rig.model.requestsReceived, 0);

    rig.send (requestFor (0x0E), 1);
    rig.backend.advance (0);
    ASSERT_EQ (rig.log.arrivals.size(), 1u);
    EXPECT_EQ (rig.log.arrivals[0].bytes[3], 0x0F);
}

TEST (SynthModelLink, TravelsInVirtualTimeAtDinSpeed)
{
    ModelRig rig;
    rig.backend.setDinPacing (true);
    const auto t0 = rig.backend.nowMs();

    // Nothing moves until the clock does.
    rig.send (requestFor (0x05, {0, 1}));
    rig.send (requestFor (0x05, {0, 2}));
    EXPECT_EQ (rig.model.requestsReceived, 0);

    // Each 7-byte request takes 2.24 ms; each 446-byte answer 142.72 ms, one after the other.
    rig.backend.advance (7 * msPerDinByte - 0.001);
    EXPECT_EQ (rig.model.requestsReceived, 0);
    EXPECT_TRUE (rig.backend.advanceUntilIdle (1000.0));
    EXPECT_EQ (rig.model.requestsReceived, 2);
    ASSERT_EQ (rig.log.arrivals.size(), 2u);
    // The second request is in at 4.48 ms, but the first answer holds the wire until 144.96 ms, so
    // the second answer starts there and ends at 899 * 0.32 = 287.68 ms.
    EXPECT_NEAR (rig.log.arrivals[0].timeMs - t0, (7 + 446) * msPerDinByte, 1e-9);
    EXPECT_NEAR (rig.log.arrivals[1].timeMs - t0, (7 + 2 * 446) * msPerDinByte, 1e-9);
    EXPECT_EQ (rig.log.arrivals[1].bytes[5], 2);

    // Without pacing an answer arrives at the moment of the request.
    rig.backend.setDinPacing (false);
    rig.log.arrivals.clear();
    const auto t1 = rig.backend.nowMs();
    rig.send (requestFor (0x06));
    rig.backend.advance (0);
    ASSERT_EQ (rig.log.arrivals.size(), 1u);
    EXPECT_EQ (rig.log.arrivals[0].timeMs, t1);
}

TEST (SynthModelLink, ScheduledMessagesArriveInTimeOrderNotCallOrder)
{
    VirtualMidiBackend backend;
    auto& port = backend.addOutput ("Out");
    std::vector<std::pair<int, double>> heard;
    port.connect ([&] (const juce::MidiMessage& m, double t) { heard.push_back ({m.getControllerValue(), t}); });
    auto out = backend.openOutput (0);

    const auto t0 = backend.nowMs();
    out->sendAt (juce::MidiMessage::controllerEvent (1, 99, 1), t0 + 60.0);
    out->sendNow (juce::MidiMessage::controllerEvent (1, 99, 2));
    // Due at the same moment as the first send, so this one shows how ties are settled: by the
    // order of the calls.
    out->sendAt (juce::MidiMessage::controllerEvent (1, 99, 3), t0 + 60.0);
    backend.advance (59.0);
    ASSERT_EQ (heard.size(), 1u);
    backend.advance (1.0);
    ASSERT_EQ (heard.size(), 3u);
    EXPECT_EQ (heard[0], std::make_pair (2, t0));
    EXPECT_EQ (heard[1], std::make_pair (1, t0 + 60.0));
    EXPECT_EQ (heard[2], std::make_pair (3, t0 + 60.0));
    EXPECT_EQ (port.sent().size(), 3u); // the recorder still sees every send at once
}

TEST (SynthModelFaults, MisbehavesOnRequest)
{
    struct Case
    {
        const char* name;
        std::function<void (Model&)> arrange;
        size_t answers;
        size_t firstSize;
        double firstDelayMs;
    };

    // Dump indexes count from 0. With one request, index 0 shortens the answer to 445 bytes, while
    // index 1 names a dump that is not sent and leaves it at 446.
    const Case cases[] = {
        {"well behaved", [] (Model&) {}, 1, 446, 0.0},
        {"silent", [] (Model& m) { m.faults.silent = true; }, 0, 0, 0.0},
        {"twice", [] (Model& m) { m.faults.answerTwice = true; }, 2, 446, 0.0},
        {"late", [] (Model& m) { m.faults.answerDelayMs = 250.0; }, 1, 446, 250.0},
        {"drops a byte", [] (Model& m) { m.dropByteOfDump (0, 200); }, 1, 445, 0.0},
        {"drops a later dump's byte", [] (Model& m) { m.dropByteOfDump (1, 200); }, 1, 446, 0.0},
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ModelRig rig;
        c.arrange (rig.model);
        const auto t0 = rig.backend.nowMs();
        rig.send (requestFor (0x05, {0, 9}));
        // The late answer is due 250 ms on, so the clock has to run until nothing is left; advance
        // (0) would miss it.
        rig.backend.advanceUntilIdle (1000.0);
        ASSERT_EQ (rig.log.arrivals.size(), c.answers);
        if (c.answers > 0)
        {
            EXPECT_EQ (rig.log.arrivals[0].bytes.size(), c.firstSize);
            EXPECT_EQ (rig.log.arrivals[0].timeMs - t0, c.firstDelayMs);
            EXPECT_EQ (rig.log.arrivals[0].bytes.back(), 0xF7);
        }
    }
}

TEST (SynthModelFaults, DamageHitsOnlyTheChosenDump)
{
    ModelRig rig;
    // Index 1 is the second dump sent, and 300 is a position in the whole message, header
    // included.
    rig.model.corruptByteOfDump (1, 300, 0x7F);
    rig.model.faults.globalDumpValues = 101;
    for (juce::uint8 p = 0; p < 3; ++p)
        rig.send (requestFor (0x05, {0, p}));
    rig.send (requestFor (0x0E));
    rig.backend.advance (0);

    ASSERT_EQ (rig.log.arrivals.size(), 4u);
    EXPECT_EQ (rig.log.arrivals[0].bytes, Model::programDump (rig.model.program (0, 0), 0, 0));
    auto expected = Model::programDump (rig.model.program (0, 1), 0, 1);
    // If the byte were 0x7F already, the damage could not be seen and the comparison would hold
    // without it.
    ASSERT_NE (expected[300], 0x7F);
    expected[300] = 0x7F;
    EXPECT_EQ (rig.log.arrivals[1].bytes, expected);
    EXPECT_EQ (rig.log.arrivals[2].bytes, Model::programDump (rig.model.program (0, 2), 0, 2));
    // Each value takes two bytes, so 101 values give 4 + 202 + 1 = 207.
    EXPECT_EQ (rig.log.arrivals[3].bytes.size(), 4u + 2 * 101 + 1);
}

TEST (SynthModelFaults, TextNamesTheFaultsAndAnythingElseLeavesThemOff)
{
    // The name drop sets both directions, dropin and dropout one each. A negative number, a word
    // in place of a number, an empty value, an unknown name or a count without a value leaves its
    // fault off, while a delay above the limit is cut to 60000 ms.
    const struct
    {
        const char* text;
        int dropIn, dropOut, garble, corrupt, other;
        double delay;
        bool silent, twice, any;
    } cases[] = {
        {"", 0, 0, 0, 0, 0, 0, false, false, false},
        {"drop=100", 100, 100, 0, 0, 0, 0, false, false, true},
        {"dropin=5, dropout=7;garble=9", 5, 7, 9, 0, 0, 0, false, false, true},
        {"corrupt=3,other=4,delay=250,twice", 0, 0, 0, 3, 4, 250, false, true, true},
        {"SILENT", 0, 0, 0, 0, 0, 0, true, false, true},
        {"drop=-3,garble=x,delay=,unknown=4,drop", 0, 0, 0, 0, 0, 0, false, false, false},
        {"delay=99999999", 0, 0, 0, 0, 0, 60000, false, false, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto f = Model::Faults::fromText (c.text);
        EXPECT_EQ (f.dropReceivedOneIn, c.dropIn);
        EXPECT_EQ (f.dropSentOneIn, c.dropOut);
        EXPECT_EQ (f.garbleSentOneIn, c.garble);
        EXPECT_EQ (f.corruptStoredOneIn, c.corrupt);
        EXPECT_EQ (f.answerOtherOneIn, c.other);
        EXPECT_EQ (f.answerDelayMs, c.delay);
        EXPECT_EQ (f.silent, c.silent);
        EXPECT_EQ (f.answerTwice, c.twice);
        EXPECT_EQ (f.any(), c.any);
    }
}

TEST (SynthModelFaults, EachFaultStrikesAsToldAndAReplayStrikesTheSame)
{
    // Plays program requests against a fresh model with the given faults. The program number wraps
    // at 128 because it has to stay a sysex data byte.
    auto run = [] (const char* faults, int requests)
    {
        auto rig = std::make_unique<ModelRig>();
        rig->model.faults = Model::Faults::fromText (faults);
        for (int p = 0; p < requests; ++p)
            rig->send (requestFor (0x05, {0, (juce::uint8) (p % 128)}));
        rig->backend.advance (0);
        return rig;
    };

    // Lost both ways: about one in ten each way, and the same ones in a replay.
    auto lost = run ("drop=10,seed=3", 1000);
    // About 100 of 1000 requests are lost, then about 90 of the 900 answers, hence 190. Either
    // loss costs exactly one answer, so arrivals and drops add up to 1000.
    EXPECT_NEAR (lost->model.messagesDropped, 190, 60);
    EXPECT_EQ ((int) lost->log.arrivals.size(), 1000 - lost->model.messagesDropped);
    EXPECT_EQ (run ("drop=10,seed=3", 1000)->log.arrivals.size(), lost->log.arrivals.size());

    // Garbled: a byte with its top bit set inside the dump, the frame kept.
    auto garbled = run ("garble=1", 3);
    for (const auto& a : garbled->log.arrivals)
    {
        EXPECT_EQ (a.bytes.front(), 0xF0);
        EXPECT_EQ (a.bytes.back(), 0xF7);
        // The search leaves out both ends, since 0xF0 and 0xF7 have the top bit set themselves.
        EXPECT_TRUE (std::any_of (a.bytes.begin() + 1, a.bytes.end() - 1, [] (auto b) { return b >= 0x80; }));
    }

    // Another program: the next slot's dump, told by its own bytes.
    auto other = run ("other=1", 1);
    ASSERT_EQ (other->log.arrivals.size(), 1u);
    // The request was for slot 0, but the dump's header names slot 1, so a receiver can tell that
    // it got another program.
    EXPECT_EQ (other->log.arrivals[0].bytes, Model::programDump (other->model.program (0, 1), 0, 1));

    // Corrupted memory: each planted byte differs from what was sent, nothing else does.
    ModelRig rig;
    rig.model.faults = Model::Faults::fromText ("corrupt=2,seed=9");
    Model sender (77);
    for (int p = 0; p < 40; ++p)
        rig.send (Model::programDump (sender.program (1, p), 1, p));
    rig.backend.advance (0);
    // Without this, the comparison below would also hold for a run in which nothing was corrupted.
    ASSERT_FALSE (rig.model.planted.empty());
    for (int p = 0; p < 40; ++p)
        for (int i = 0; i < Model::programBytes; ++i)
        {
            // The bank is left out of the comparison because these dumps went to bank 1 alone. The
            // check works both ways: a planted byte must differ, and a byte that differs must be
            // planted.
            const bool planted = std::any_of (rig.model.planted.begin(), rig.model.planted.end(),
                                              [&] (auto& d) { return d.program == p && d.index == i; });
            ASSERT_EQ (rig.model.program (1, p)[(size_t) i] != sender.program (1, p)[(size_t) i], planted)
                << p << " " << i;
        }
}
