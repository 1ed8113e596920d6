// The sysex conversation through the hub: dispatch of what arrives, single
// and bulk dumps, and what the hub sends. Every dump is built by hand from
// the message table (ProgramDumpFixtures.h), never by the code under test.

#include "ProgramDumpFixtures.h"
#include "data/BankReceiver.h"
#include "data/BankTransmitter.h"
#include "files/SettingsLayout.h"
#include "support/HubTestSupport.h"
#include "support/MessagePump.h"
#include "support/ScopedTemporaryHome.h"

using namespace korvane;
using namespace korvane::test;
using namespace korvane::fixtures;

namespace
{
    using Codes = std::vector<uint32_t>;

    // Hub input is a MemoryBlock while the fixtures build byte arrays, so each message is
    // converted on its way in.
    juce::MemoryBlock block (const ByteArray& bytes)
    {
        return toMemoryBlock (bytes);
    }

    /** The same record as an edit-buffer dump: code 03 and no bank / program bytes. */
    ByteArray editBufferDump (int recordValue)
    {
        // Starts from a full program dump, so both forms carry the same record data. Removing
        // bytes 4 and 5 makes the result two bytes shorter, and the data then follows the code
        // directly.
        auto dump = uniformProgramDump (recordValue);
        dump.set (3, 0x03);
        dump.removeRange (4, 2);
        return dump;
    }

    // The update code the hub posts for one slot of a bulk transfer. The program sits in the low
    // bits and the bank from bit 8 up, so bank 1, program 44 adds 0x12C to the base code.
    uint32_t progress (int bank, int program)
    {
        return UpdateCode::bankReceiveProgress | (uint32_t) (bank << 8) | (uint32_t) program;
    }

    /** A hub with its output open, a listener so that update codes are kept,
        and banks of known content (every byte of bank A 0x11, of bank B 0x22,
        the current program 0x33). */
    struct ExchangeHub
    {
        ExchangeHub()
        {
            h.hub.addListener (&listener);
            // Three different fill values let a test see not just that something was overwritten
            // but which store the bytes came from.
            h.hub.bankA->bank = repeated (0x11, bankSize);
            h.hub.bankB->bank = repeated (0x22, bankSize);
            h.hub.programBank->Patch_Set (repeated (0x33, recordSize));
            // The display starts at bank 1, program 9, a slot that the dumps in these tests do not
            // address, so any move of the display shows up.
            h.hub.currentBank = 1;
            h.hub.currentProgram = 9;
            // Discards whatever setting up the hub put on the port, so that the first sent() of a
            // test returns that test's messages alone.
            h.rig.out.takeSent();
        }

        // The listener is declared after the hub and so is destroyed before it. Unregistering in
        // the destructor body, which runs ahead of both, keeps the hub from holding a dangling
        // pointer.
        ~ExchangeHub() { h.hub.removeListener (&listener); }

        static ByteArray repeated (int value, int count)
        {
            ByteArray bytes;
            bytes.insertMultiple (0, (unsigned char) value, count);
            return bytes;
        }

        // Taking the codes empties the hub's queue, so each call returns what was posted since the
        // one before. Tests also call it just to drop the codes of their set-up.
        Codes codes()
        {
            Codes taken;
            h.hub.takeUpdates (taken);
            return taken;
        }

        // Hands the message straight to the hub on the calling thread. The tests can therefore
        // check the banks and the codes on the next line without pumping the message loop.
        void receive (const ByteArray& message) { h.hub.MIDIExclRec (block (message)); }

        /** Each message sent since the last call, as bytes. */
        std::vector<Bytes> sent()
        {
            std::vector<Bytes> messages;
            for (auto& m : h.rig.out.takeSent())
                messages.push_back (m.bytes);
            return messages;
        }

        /** The state a message that is ignored must leave as it was. */
        void expectUntouched()
        {
            // Compares whole banks rather than one slot, so a record stored at a wrong offset is
            // caught as well. The last check drains the update codes, which lets a loop call this
            // after every message.
            EXPECT_EQ (h.hub.bankA->bank, repeated (0x11, bankSize));
            EXPECT_EQ (h.hub.bankB->bank, repeated (0x22, bankSize));
            EXPECT_EQ (h.hub.programBank->Patch_Get(), repeated (0x33, recordSize));
            EXPECT_EQ (h.hub.currentBank, 1);
            EXPECT_EQ (h.hub.currentProgram, 9);
            EXPECT_FALSE (h.hub.globalsAnswered);
            EXPECT_TRUE (codes().empty());
        }

        HubWithPort h;
        CountingListener listener;
    };

    // A program request is seven bytes: the header F0 01 23, code 05, bank, program and F7. Bank
    // and program are zero-based on the wire, so B:045 is asked for as bank 1, program 44.
    Bytes request (int bank, int program)
    {
        return {0xF0, 0x01, 0x23, 0x05, (juce::uint8) bank, (juce::uint8) program, 0xF7};
    }

    Bytes asBytes (const ByteArray& a)
    {
        return Bytes (a.begin(), a.end());
    }
} // namespace

//==============================================================================
TEST (ExchangeDispatch, EveryOtherLengthOfADumpIsIgnored)
{
    // A dump's header followed by data bytes and F7, at every length from
    // nothing to well past the longest dump: only the two dump sizes count.
    ExchangeHub x;
    // Runs both dump codes through one hub. Nothing may change in any round, so state that built
    // up over many ignored messages would show as well.
    for (int code : {0x02, 0x03})
    {
        for (int length = 0; length <= 520; ++length)
        {
            if (length == programDumpSize || length == editBufferDumpSize)
                continue;

            SCOPED_TRACE ("code " + std::to_string (code) + ", length " + std::to_string (length));
            // The message is cut or padded to exactly the wanted length. Up to 6 bytes it is a
            // piece of the header without F7. At 7 the header is followed by F7, and at 10 there
            // are three data bytes 0x55 in between.
            ByteArray message ({0xF0, 0x01, 0x23, (unsigned char) code, 0x00, 0x02});
            message.resize (juce::jmin (length, message.size()));
            while (message.size() < length - 1)
                message.add (0x55);
            if (length >= 7)
                message.add (0xF7);

            x.receive (message);
            x.expectUntouched();
        }
    }
}

// Each message breaks one rule of a valid dump or carries something the hub has no use for. All of
// them must leave the banks, the current program and the display as they were, and post no code.
TEST (ExchangeDispatch, MalformedMessagesChangeNothing)
{
    const auto dump = uniformProgramDump (0x44, 0, 3);
    auto lostByte = dump;
    // Everything after the gap moves down by one, so header and F7 are still right and the length
    // alone gives the fault away.
    lostByte.remove (200);
    auto statusInside = dump; // a real-time or status byte spliced into the data
    // Here the length, header and F7 are all right. The message must be turned down because a
    // sysex data byte has its top bit clear, and F8 does not.
    statusInside.set (300, 0xF8);
    auto noEnd = dump;
    // Keeps the full length but puts an ordinary data byte where F7 belongs, so a check of the
    // length alone would let it pass.
    noEnd.set (programDumpSize - 1, 0x10);
    auto twoInOne = dump; // two dumps run together as one message
    twoInOne.addArray (dump);
    ByteArray neverEnds ({0xF0, 0x01, 0x23, 0x02, 0x00, 0x00});
    // Far longer than any dump and without F7, as when the end of a message is lost and the bytes
    // keep coming.
    while (neverEnds.size() < 100000)
        neverEnds.add (0x01);

    const std::vector<std::pair<const char*, ByteArray>> cases{
        {"empty", {}},
        {"F0 alone", {0xF0}},
        {"header only", {0xF0, 0x01, 0x23}},
        {"other device", {0xF0, 0x01, 0x24, 0x0F, 0x05, 0x02, 0xF7}},
        {"unknown code", {0xF0, 0x01, 0x23, 0x04, 0x00, 0x00, 0xF7}},
        {"a request", {0xF0, 0x01, 0x23, 0x05, 0x00, 0x00, 0xF7}},
        {"lost byte", lostByte},
        {"status inside", statusInside},
        {"truncated", noEnd},
        {"two in one", twoInOne},
        {"never ends", neverEnds},
    };

    for (auto& [name, message] : cases)
    {
        SCOPED_TRACE (name);
        // A new hub for each case, so a change made by one message cannot be blamed on the next.
        ExchangeHub x;
        x.receive (message);
        x.expectUntouched();
    }
}

TEST (ExchangeDispatch, DeviceInquiryReplyGivesStatusTextOnly)
{
    // Bytes 5 and 6 of the reply decide the family: 01 23 is recognised, 01 24 is not. Bytes 10
    // and 11 hold the two versions, one digit in each nibble, so 0x12 reads as 1.2 and 0x34 as
    // 3.4. A reply that ends before them reads as 0.0, and one that ends before the family counts
    // as unknown.
    const struct
    {
        const char* name;
        ByteArray message;
        const char* text;
    } cases[] = {
        {"this synthesizer",
         {0xF0, 0x7E, 0x00, 0x06, 0x02, 0x01, 0x23, 0x01, 0x00, 0x00, 0x12, 0x34, 0x00, 0x00, 0xF7},
         " QOR - Korvane 08 - Main: 1.2 Voice: 3.4"},
        {"another family",
         {0xF0, 0x7E, 0x00, 0x06, 0x02, 0x01, 0x24, 0x01, 0x00, 0x00, 0x12, 0x34, 0x00, 0x00, 0xF7},
         "Connected - Device Unknown"},
        {"short: missing versions read 0",
         {0xF0, 0x7E, 0x00, 0x06, 0x02, 0x01, 0x23, 0xF7},
         " QOR - Korvane 08 - Main: 0.0 Voice: 0.0"},
        {"too short for a family", {0xF0, 0x7E, 0x00, 0x06, 0x02, 0xF7}, "Connected - Device Unknown"},
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ExchangeHub x;
        x.receive (c.message);
        EXPECT_EQ (x.h.hub.deviceInquiryText, juce::String (c.text));
        // The reply is not a globals answer, so globalsAnswered stays false and no update code is
        // posted.
        x.expectUntouched();
    }
}

//==============================================================================
TEST (ExchangeGlobals, NibblePairsFillTheStoreAndTheAnswerIsPosted)
{
    ExchangeHub x;
    // Fills the store with a value the dump does not contain, so the loop below can tell bytes
    // left alone from bytes written as zero.
    x.h.hub.globals.fillWith (0xAA);

    // One value travels as two bytes, low nibble first: 05 02 becomes 5 + 2 x 16 = 0x25 and lands
    // in the first byte of the store.
    x.receive ({0xF0, 0x01, 0x23, 0x0F, 0x05, 0x02, 0xF7});

    EXPECT_EQ ((int) (juce::uint8) x.h.hub.globals[0], 0x25);
    for (int g = 1; g < 100; ++g)
        ASSERT_EQ ((int) (juce::uint8) x.h.hub.globals[g], 0xAA) << g;
    EXPECT_TRUE (x.h.hub.globalsAnswered);
    EXPECT_EQ (x.codes(), (Codes{UpdateCode::globalsAnswered}));
}

TEST (ExchangeGlobals, ValuesPastTheStoreAreDroppedAndAShortDumpStoresNothing)
{
    // Sends 150 values to a store of 100 bytes. The first 100 must be kept, the other 50 dropped,
    // and the store must not grow.
    ExchangeHub x;
    ByteArray dump ({0xF0, 0x01, 0x23, 0x0F});
    // Each value equals its own index, so a shifted or swapped nibble is noticed. For k = 20 the
    // pair is 04 01, which reads back as 0x14.
    for (int k = 0; k < 150; ++k)
        dump.add ((unsigned char) (k & 15), (unsigned char) ((k >> 4) & 15));
    dump.add (0xF7);

    x.receive (dump);
    ASSERT_EQ (x.h.hub.globals.getSize(), (size_t) 100);
    for (int k = 0; k < 100; ++k)
        ASSERT_EQ ((int) (juce::uint8) x.h.hub.globals[k], k) << k;

    // Under six bytes there is no value, but it still answers the poll.
    x.h.hub.globalsAnswered = false;
    x.receive ({0xF0, 0x01, 0x23, 0x0F, 0xF7});
    // The first value was stored as 0 by the long dump, and a dump without a complete pair leaves
    // it so.
    EXPECT_EQ ((int) (juce::uint8) x.h.hub.globals[0], 0);
    EXPECT_TRUE (x.h.hub.globalsAnswered);
}

TEST (ExchangeGlobals, AnswerDuringAScanKeepsThePortPairInTheSettingsFile)
{
    namespace Slot = SettingsLayout::Slot;
    // Both hubs in this test share this home folder, which is how the second can read what the
    // first has saved. It is declared first so that it outlives them.
    ScopedTemporaryHome home;
    {
        ExchangeHub x;
        // Stands in for a running port scan that is trying input 1 and output 1. An answer to the
        // globals poll is what shows that the pair works, so the hub writes it to the settings.
        x.h.hub.scanActive = true;
        x.h.hub.scanInPort = 1;
        x.h.hub.scanOutPort = 1;
        x.receive ({0xF0, 0x01, 0x23, 0x0F, 0x05, 0x02, 0xF7});
        EXPECT_EQ (x.h.hub.settings[Slot::midiInPort], "1");
        EXPECT_EQ (x.h.hub.settings[Slot::midiInPortName], "Synth In");
        EXPECT_EQ (x.h.hub.settings[Slot::midiOutPortName], "Synth Out");

        // Outside a scan an answer changes no setting.
        x.h.hub.scanActive = false;
        // A port number that differs from the saved one, so a write made outside the scan would be
        // seen in the check below.
        x.h.hub.scanInPort = 7;
        x.receive ({0xF0, 0x01, 0x23, 0x0F, 0x05, 0x02, 0xF7});
        EXPECT_EQ (x.h.hub.settings[Slot::midiInPort], "1");
    }

    // What the next instance reads back, and opens.
    VirtualRig rig;
    MidiCntrState next (rig.backend);
    EXPECT_EQ (next.settings[Slot::midiInPort], "1");
    EXPECT_EQ (next.settings[Slot::midiOutPort], "1");
    EXPECT_TRUE (next.midiOut->isActive());
}

//==============================================================================
TEST (ExchangeDumps, ProgramDumpStoresItsSlotAndBecomesTheCurrentProgram)
{
    // A program dump does two things at once: it fills the slot named by its bank and program
    // bytes, and it moves the display and the current program to that slot.
    ExchangeHub x;
    auto dump = uniformProgramDump (0x45, 0, 17);
    dump.set (1, 0x7D); // byte 1 is not examined

    x.receive (dump);

    EXPECT_EQ (x.h.hub.currentBank, 0);
    EXPECT_EQ (x.h.hub.currentProgram, 17);
    EXPECT_EQ (x.h.hub.bankA->GetData (17), uniformRecord (0x45));
    // The neighbouring slot and the other bank are checked because an offset error would spill the
    // record into them.
    EXPECT_EQ (x.h.hub.bankA->GetData (16), ExchangeHub::repeated (0x11, recordSize));
    EXPECT_EQ (x.h.hub.bankB->bank, ExchangeHub::repeated (0x22, bankSize));
    EXPECT_EQ (x.h.hub.programBank->Patch_Get(), uniformRecord (0x45));
    // The order counts: the bank change is announced before the program that now comes from it.
    EXPECT_EQ (x.codes(), (Codes{UpdateCode::bankContents, UpdateCode::wholeProgram}));
}

TEST (ExchangeDumps, EditBufferDumpReplacesTheCurrentProgramOnly)
{
    // An edit-buffer dump names no slot, so it replaces the program being edited while the banks
    // and the displayed slot stay put. That is why the code for changed banks is missing from the
    // expected list.
    ExchangeHub x;
    x.receive (editBufferDump (0x46));

    EXPECT_EQ (x.h.hub.programBank->Patch_Get(), uniformRecord (0x46));
    EXPECT_EQ (x.h.hub.bankA->bank, ExchangeHub::repeated (0x11, bankSize));
    EXPECT_EQ (x.h.hub.bankB->bank, ExchangeHub::repeated (0x22, bankSize));
    EXPECT_EQ (x.h.hub.currentBank, 1);
    EXPECT_EQ (x.h.hub.currentProgram, 9);
    EXPECT_EQ (x.codes(), (Codes{UpdateCode::wholeProgram}));
}

TEST (ExchangeDumps, BankBytesOtherThanAAndBStoreNothing)
{
    // Banks A and B are bytes 0 and 1. The values here are the first one past them, one further on
    // and the largest a data byte can hold.
    for (int bankByte : {2, 5, 0x7F})
    {
        SCOPED_TRACE (bankByte);
        ExchangeHub x;
        x.receive (uniformProgramDump (0x47, bankByte, 4));

        // The program is shown, but no bank holds it and the display keeps its slot.
        EXPECT_EQ (x.h.hub.programBank->Patch_Get(), uniformRecord (0x47));
        EXPECT_EQ (x.h.hub.bankA->bank, ExchangeHub::repeated (0x11, bankSize));
        EXPECT_EQ (x.h.hub.bankB->bank, ExchangeHub::repeated (0x22, bankSize));
        // The list of banks must not grow to make room for the unknown bank number.
        EXPECT_EQ (x.h.hub.banks.size(), 2);
        EXPECT_EQ (x.h.hub.currentBank, 1);
        EXPECT_EQ (x.h.hub.currentProgram, 9);
        EXPECT_EQ (x.codes(), (Codes{UpdateCode::wholeProgram}));
    }
}

//==============================================================================
namespace
{
    /** Answers the last program request on the wire with a dump whose record
        bytes name the slot, the way the synthesizer paces a bank receive. */
    bool answerLastRequest (ExchangeHub& x, std::vector<Bytes>& requests)
    {
        // Takes everything sent since the last call, keeps it for the caller to check, and answers
        // the last message. The return value false means there was nothing left to answer, which
        // is how the loops in the tests notice that the transfer is over.
        auto sent = x.sent();
        requests.insert (requests.end(), sent.begin(), sent.end());
        if (sent.empty())
            return false;

        const auto& last = sent.back();
        // Anything but a seven-byte program request stops the loop instead of being answered.
        if (last.size() != 7 || last[3] != 0x05)
            return false;

        // The value stays within the seven bits of a data byte: bank 1, program 127 gives 64 + 63
        // = 127. The price is that two neighbouring programs share a value, for example programs
        // 10 and 11 of bank A both get 5.
        x.receive (uniformProgramDump (last[4] * 64 + last[5] / 2, last[4], last[5]));
        return true;
    }
} // namespace

TEST (ExchangeBulkReceive, AllBanksAskOneProgramAtATimeAndEndWithTheDoneCode)
{
    // Each answer triggers the next request inside the receive call, so the whole transfer runs in
    // the loop below without timer or message loop.
    ExchangeHub x;
    x.h.hub.startBankTransfer (MidiCntrState::bulkReceiveAll, 0);
    EXPECT_TRUE (x.h.hub.bulkReceiving);

    std::vector<Bytes> requests;
    while (answerLastRequest (x, requests))
    {
    }

    ASSERT_EQ (requests.size(), (size_t) 256);
    // The index counts through both banks: 127 is the last program of A, and 128 gives bank 1,
    // program 0.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (requests[(size_t) i], request (i / 128, i % 128)) << i;

    for (int p = 0; p < 128; ++p)
    {
        ASSERT_EQ (x.h.hub.bankA->GetData (p), uniformRecord (p / 2)) << p;
        ASSERT_EQ (x.h.hub.bankB->GetData (p), uniformRecord (64 + p / 2)) << p;
    }

    // One progress code is expected per program, then a single code for the changed banks and the
    // done code last. Bank changes are thus announced once at the end and not 256 times.
    Codes expected;
    for (int i = 0; i < 256; ++i)
        expected.push_back (progress (i / 128, i % 128));
    expected.push_back (UpdateCode::bankContents);
    expected.push_back (UpdateCode::bankReceiveDone);
    EXPECT_EQ (x.codes(), expected);

    // A bank receive leaves the display where it was, and ends cleanly.
    EXPECT_EQ (x.h.hub.currentBank, 1);
    EXPECT_EQ (x.h.hub.currentProgram, 9);
    // In a bulk receive the records go to the banks and the program being edited is kept, unlike
    // with a single dump.
    EXPECT_EQ (x.h.hub.programBank->Patch_Get(), ExchangeHub::repeated (0x33, recordSize));
    EXPECT_FALSE (x.h.hub.bulkReceiving);
    EXPECT_FALSE (x.h.hub.progressShown);
    EXPECT_EQ (x.h.hub.bulkMode, MidiCntrState::bulkNone);
}

TEST (ExchangeBulkReceive, OneBankOfBEndsAfterItsLastProgram)
{
    // Receiving one bank starts at its program 0 and stops after 127. Bank A must be neither asked
    // for nor changed.
    ExchangeHub x;
    x.h.hub.startBankTransfer (MidiCntrState::bulkReceiveOne, 1);

    std::vector<Bytes> requests;
    while (answerLastRequest (x, requests))
    {
    }

    ASSERT_EQ (requests.size(), (size_t) 128);
    EXPECT_EQ (requests.front(), request (1, 0));
    EXPECT_EQ (requests.back(), request (1, 127));
    EXPECT_EQ (x.h.hub.bankA->bank, ExchangeHub::repeated (0x11, bankSize));
    EXPECT_EQ (x.codes().back(), UpdateCode::bankReceiveDone);
    EXPECT_FALSE (x.h.hub.bulkReceiving);
}

TEST (ExchangeBulkReceive, OnlyTheSlotAskedForIsStoredAndEveryOtherDumpIsCounted)
{
    // While a bulk receive runs, a dump counts as the answer if its slot is the one asked for and
    // its length is right. The rest is refused, and no new request goes out for it.
    ExchangeHub x;
    x.h.hub.startBankTransfer (MidiCntrState::bulkReceiveAll, 0, false);
    x.receive (uniformProgramDump (0x01, 0, 0));
    x.receive (uniformProgramDump (0x01, 0, 0)); // the link delivers the answer twice: not counted
    // Drops the requests and progress codes of the set-up, so the checks for emptiness below speak
    // of the refused dumps alone.
    x.sent();
    x.codes();

    // (0, 1) is asked for; none of these is its answer.
    auto lostByte = uniformProgramDump (0x06, 0, 1);
    lostByte.remove (250);
    const ByteArray refused[] = {
        uniformProgramDump (0x02, 1, 3), // another slot
        uniformProgramDump (0x03, 0, 0), // the previous slot again, with other bytes
        uniformProgramDump (0x04, 2, 1), // no such bank
        lostByte,                        // the right slot, one byte short
    };
    for (const auto& dump : refused)
        x.receive (dump);

    // Slot 0 keeps the 0x01 of its first answer, not the 0x03 that came later for the same slot.
    EXPECT_EQ (x.h.hub.bankA->GetData (0), uniformRecord (0x01));
    EXPECT_EQ (x.h.hub.bankA->GetData (1), ExchangeHub::repeated (0x11, recordSize));
    EXPECT_EQ (x.h.hub.bankB->GetData (3), ExchangeHub::repeated (0x22, recordSize));
    EXPECT_TRUE (x.sent().empty());
    EXPECT_TRUE (x.codes().empty());
    // Counts the four dumps of the list. The exact repeat received earlier is not among them.
    EXPECT_EQ (x.h.hub.bankReceiver->refused(), 4);

    // The answer itself still counts, and the transfer goes on.
    x.receive (uniformProgramDump (0x05, 0, 1));
    EXPECT_EQ (x.h.hub.bankA->GetData (1), uniformRecord (0x05));
    // The right answer stores its record and asks for the following slot, so the refused dumps
    // have cost the transfer nothing.
    EXPECT_EQ (x.sent(), (std::vector<Bytes>{request (0, 2)}));
}

TEST (ExchangeBulkReceive, ASlotThatDoesNotAnswerIsAskedAgainThriceThenSkippedAndNamed)
{
    // Loses one slot of bank B for good and follows the retries by the port's clock. The last
    // argument false leaves the ticking to the test, so every time-out falls at an exact moment.
    ExchangeHub x;
    auto& hub = x.h.hub;
    auto& clock = x.h.rig.backend;
    hub.startBankTransfer (MidiCntrState::bulkReceiveOne, 1, false);
    // Programs 0 to 43 are answered, each with its own number as record value. That leaves the
    // request for program 44 open, which the reports call B:045 because they count from one.
    for (int p = 0; p < 44; ++p)
        x.receive (uniformProgramDump (p, 1, p));
    x.sent();
    x.codes();

    // B:045 is lost four times over: asked again at each time-out, then skipped.
    for (int retry = 1; retry <= 3; ++retry)
    {
        // One millisecond before the time-out nothing may be sent. The next tick lands exactly on
        // it and must repeat the request, which also starts a new time-out.
        clock.advance (BankReceiver::defaultTimeoutMs - 1.0);
        hub.bankReceiver->tick (clock.nowMs());
        EXPECT_TRUE (x.sent().empty()) << "asked again before the time-out";
        clock.advance (1.0);
        hub.bankReceiver->tick (clock.nowMs());
        EXPECT_EQ (x.sent(), (std::vector<Bytes>{request (1, 44)})) << retry;
    }
    // The fourth time-out in a row, after the first request and three retries. Now the slot is
    // given up and the next one is asked for.
    clock.advance (BankReceiver::defaultTimeoutMs);
    hub.bankReceiver->tick (clock.nowMs());
    EXPECT_EQ (x.sent(), (std::vector<Bytes>{request (1, 45)}));
    EXPECT_EQ (x.codes(), (Codes{progress (1, 44)})); // the bar moves past it

    // With these 83 dumps and the 44 from before, 127 of 128 slots are filled.
    for (int p = 45; p < 128; ++p)
        x.receive (uniformProgramDump (p, 1, p));

    EXPECT_EQ (hub.bankB->GetData (44), ExchangeHub::repeated (0x22, recordSize)); // kept, never zeros
    EXPECT_EQ (hub.bankB->GetData (43), uniformRecord (43));
    EXPECT_EQ (hub.bankB->GetData (45), uniformRecord (45));
    EXPECT_EQ (hub.bankReceiver->retries(), 3);
    EXPECT_EQ (hub.takeTransferReport(), "Received 127 of 128: B:045 did not answer");
    EXPECT_EQ (x.codes().back(), UpdateCode::bankReceiveDone);
    EXPECT_FALSE (hub.bulkReceiving);
}

TEST (ExchangeBulkReceive, ASynthesizerThatFallsSilentEndsTheReceiveWithAReport)
{
    ExchangeHub x;
    auto& hub = x.h.hub;
    auto& clock = x.h.rig.backend;
    // Sixty programs arrive and then nothing more, which leaves 196 slots without an answer.
    hub.startBankTransfer (MidiCntrState::bulkReceiveAll, 0, false);
    for (int p = 0; p < 60; ++p)
        x.receive (uniformProgramDump (p, 0, p));
    x.codes();

    // Jumps from one due time to the next instead of ticking in small steps. Asking for each of
    // the 196 slots four times would take 784 time-outs, so ending within 100 rounds shows that
    // the receive gives up on the rest as a whole.
    for (int guard = 0; guard < 100 && hub.bulkReceiving; ++guard)
    {
        clock.advance (hub.bankReceiver->nextEventMs() - clock.nowMs());
        hub.bankReceiver->tick (clock.nowMs());
    }

    EXPECT_FALSE (hub.bulkReceiving);
    EXPECT_EQ (hub.takeTransferReport(), "Received 60 of 256: A:061 to B:128 did not answer");
    EXPECT_EQ (x.codes().back(), UpdateCode::bankReceiveDone);
    // Slots without an answer keep their old content, here the rest of bank A and the whole of
    // bank B.
    for (int p = 60; p < 128; ++p)
        ASSERT_EQ (hub.bankA->GetData (p), ExchangeHub::repeated (0x11, recordSize)) << p;
    EXPECT_EQ (hub.bankB->bank, ExchangeHub::repeated (0x22, bankSize));

    // A dump arriving after the end is an ordinary one again.
    x.receive (uniformProgramDump (0x70, 0, 61));
    EXPECT_EQ (hub.currentProgram, 61);
}

TEST (ExchangeBulkReceive, ReportsNameRunsOfSlotsAndCountRefusedDumps)
{
    using Slot = BankReceiver::Slot;
    // Slots are zero-based in the table and one-based in the text, so {1, 44} reads B:045.
    // Neighbours are joined into a run, also from A:128 to B:001. In the last case four slots are
    // named and the three others counted one by one, although two of them, A:010 and A:011, are
    // neighbours.
    const struct
    {
        const char* name;
        int received, total;
        std::vector<Slot> missing;
        int refused;
        const char* text;
    } cases[] = {
        {"whole", 128, 128, {}, 0, "Received 128 of 128"},
        {"one", 127, 128, {{1, 44}}, 0, "Received 127 of 128: B:045 did not answer"},
        {"run over the bank end",
         252,
         256,
         {{0, 126}, {0, 127}, {1, 0}, {1, 1}},
         0,
         "Received 252 of 256: A:127 to B:002 did not answer"},
        {"refused", 128, 128, {}, 1, "Received 128 of 128; 1 dump refused"},
        {"many",
         249,
         256,
         {{0, 1}, {0, 3}, {0, 5}, {0, 7}, {0, 9}, {0, 10}, {1, 0}},
         2,
         "Received 249 of 256: A:002, A:004, A:006, A:008 and 3 more did not answer; 2 dumps refused"},
    };
    for (const auto& c : cases)
        EXPECT_EQ (BankReceiver::receiveReport (c.received, c.total, c.missing, c.refused), c.text) << c.name;

    // In a verify report, slots that differ and slots that did not answer are both taken off the
    // total: 128 - 2 - 1 = 125. They are listed separately, the differing ones first.
    EXPECT_EQ (BankReceiver::verifyReport (128, {}, {}, 0), "Verified 128 of 128");
    EXPECT_EQ (BankReceiver::verifyReport (128, {{0, 4}, {0, 5}}, {{0, 9}}, 0),
               "Verified 125 of 128: A:005 to A:006 differ, A:010 did not answer");
}

TEST (ExchangeBulkReceive, ADamagedAnswerStoresNothingAndTheTransferWaitsForTheCancel)
{
    // Slots 0 and 1 are answered, so slot 2 is the one being asked for. The port's clock is not
    // moved before the cancel, which keeps time-outs out of this test.
    ExchangeHub x;
    x.h.hub.startBankTransfer (MidiCntrState::bulkReceiveAll, 0);
    x.receive (uniformProgramDump (0x01, 0, 0));
    x.receive (uniformProgramDump (0x01, 0, 1));
    x.sent();
    x.codes();

    // Right slot but one byte short. Taken as an answer it would shift part of the record, so the
    // slot must keep its old bytes.
    auto lostByte = uniformProgramDump (0x66, 0, 2);
    lostByte.remove (250);
    x.receive (lostByte);
    x.receive (uniformProgramDump (0x67, 3, 2)); // no such bank: not an answer either

    EXPECT_EQ (x.h.hub.bankA->GetData (2), ExchangeHub::repeated (0x11, recordSize));
    EXPECT_TRUE (x.sent().empty());
    EXPECT_TRUE (x.codes().empty());
    EXPECT_TRUE (x.h.hub.bulkReceiving);

    // The user's cancel ends it. The answer asked for may still come: it
    // only fills its slot, and is never made the program being edited.
    x.h.hub.cancelBankTransfer();
    EXPECT_FALSE (x.h.hub.bulkReceiving);
    EXPECT_FALSE (x.h.hub.progressShown);
    // Remembers the program being edited, to compare it once the late answers have come in.
    const auto edited = x.h.hub.programBank->Patch_Get();
    x.receive (uniformProgramDump (0x68, 0, 2));
    x.receive (uniformProgramDump (0x68, 0, 2)); // and a repeat of it
    EXPECT_TRUE (x.sent().empty());
    EXPECT_TRUE (x.codes().empty());
    EXPECT_EQ (x.h.hub.bankA->GetData (2), uniformRecord (0x68));
    EXPECT_EQ (x.h.hub.programBank->Patch_Get(), edited);
    EXPECT_EQ (x.h.hub.currentProgram, 9);
    EXPECT_EQ (x.h.hub.bankA->GetData (0), uniformRecord (0x01));
    EXPECT_EQ (x.h.hub.bankA->GetData (1), uniformRecord (0x01));

    // Once the grace time is over, a dump is an ordinary one again.
    x.h.rig.backend.advance (MidiCntrState::lateAnswerGraceMs + 1.0);
    // The same kind of dump that was merely stored a moment ago now moves the display and posts
    // both codes.
    x.receive (uniformProgramDump (0x69, 0, 5));
    EXPECT_EQ (x.h.hub.currentProgram, 5);
    EXPECT_EQ (x.codes(), (Codes{UpdateCode::bankContents, UpdateCode::wholeProgram}));
}

TEST (ExchangeBulkReceive, WithoutTheProgressBarDumpsAreOnlyStored)
{
    ExchangeHub x;
    // Set by hand instead of through startBankTransfer, so progressShown stays off. In this state
    // a dump fills its slot, but no request follows, no code is posted and the display does not
    // move.
    x.h.hub.bulkReceiving = true;
    x.receive (uniformProgramDump (0x05, 0, 127));

    EXPECT_EQ (x.h.hub.bankA->GetData (127), uniformRecord (0x05));
    EXPECT_TRUE (x.sent().empty());
    EXPECT_TRUE (x.codes().empty());
    EXPECT_EQ (x.h.hub.currentProgram, 9);
}

TEST (ExchangeBulkReceive, ClosedPortSendsNoRequestAndNeverAdvances)
{
    ExchangeHub x;
    // Closed before the transfer starts, so not even the first request can leave. The transfer
    // still counts as running, and without answers nothing moves it on.
    x.h.hub.midiOut->Deactivate_Port();
    x.h.hub.startBankTransfer (MidiCntrState::bulkReceiveAll, 0);

    EXPECT_TRUE (x.h.hub.bulkReceiving);
    EXPECT_TRUE (x.h.rig.out.takeSent().empty());
}

//==============================================================================
TEST (ExchangeSendProgram, StoresOnlyIntoRealSlots)
{
    const auto record = uniformRecord (0x09);
    // The fields that follow the name are the arguments, then the expected results. With toBank
    // set the record goes to the slot and not to the current program; without it, the other way
    // round. The refused cases sit just outside the limits: bank 2, programs 128 and -1, and a
    // record that is too short. They change nothing and post no code.
    const struct
    {
        const char* name;
        bool enabled, toBank;
        int bank, program;
        int recordLength;
        bool stored, current;
        Codes codes;
    } cases[] = {
        {"into a slot",
         true,
         true,
         1,
         127,
         recordSize,
         true,
         false,
         {UpdateCode::bankContents, UpdateCode::wholeProgram}},
        {"current", true, false, 0, 0, recordSize, false, true, {UpdateCode::wholeProgram}},
        {"disabled", false, true, 1, 5, recordSize, false, false, {}},
        {"bank 2", true, true, 2, 5, recordSize, false, false, {}},
        {"program 128", true, true, 0, 128, recordSize, false, false, {}},
        {"program -1", true, true, 0, -1, recordSize, false, false, {}},
        {"short record", true, true, 0, 5, 399, false, false, {}},
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ExchangeHub x;
        auto rec = record;
        // Leaves a full record as it is and cuts the one of the last case to 399 bytes.
        rec.resize (c.recordLength);
        x.h.hub.SEND_PROGRAM (c.enabled, c.toBank, c.bank, c.program, rec, true, true, true);

        // A bank of another size would mean that a record had been written past its end, as
        // program 128 would do.
        EXPECT_EQ (x.h.hub.bankA->bank.size(), bankSize);
        EXPECT_EQ (x.h.hub.bankB->bank.size(), bankSize);
        if (c.stored)
            EXPECT_EQ (x.h.hub.banks[c.bank]->GetData (c.program), record);
        else
            EXPECT_EQ (x.h.hub.bankB->bank, ExchangeHub::repeated (0x22, bankSize));
        // Compares two truth values: the current program may equal the record in the one case that
        // is meant to set it, and in no other.
        EXPECT_EQ (x.h.hub.programBank->Patch_Get() == record, c.current);
        EXPECT_EQ (x.codes(), c.codes);
    }
}

TEST (ExchangeSendProgram, TransmitBufferSendsTheEditBufferDumpWhole)
{
    ExchangeHub x;
    x.h.hub.programBank->Patch_Set (uniformRecord (0x5A));
    // Gives the port a running NRPN to lose. Without this first parameter the one sent after the
    // dump would go out in full anyway, and the check at the end would prove nothing.
    x.h.hub.Send_PARAM (7, 1, 0, 0.0);
    x.sent();

    x.h.hub.TransmitBuffer();

    EXPECT_EQ (x.sent(), (std::vector<Bytes>{asBytes (editBufferDump (0x5A))}));
    EXPECT_EQ (x.codes(), (Codes{UpdateCode::wholeProgram}));

    // The synthesizer forgot its running NRPN with the sysex: full form again.
    x.h.hub.Send_PARAM (7, 2, 0, 0.0);
    // A full NRPN is four control changes of three bytes each, 4 x 3 = 12: two for the parameter
    // number and two for the value. A shorter result would mean that the hub still relied on the
    // state from before the sysex.
    EXPECT_EQ (wireBytes (x.h.rig.out.takeSent()).size(), (size_t) 12);
}

TEST (ExchangeSendProgram, WriteProgramNamesStoresAndSendsToTheSlot)
{
    ExchangeHub x;
    x.h.hub.programBank->Patch_Set (uniformRecord (0x21));

    // The arguments are name, category, bank and program. The call renames the current program,
    // stores it in the slot, moves the display there and sends it.
    x.h.hub.WriteProgram ("Brass", 3, 0, 42);

    const auto stored = x.h.hub.bankA->GetData (42);
    // The name is padded with spaces to its fixed width, so nothing of a longer old name can
    // remain behind it.
    EXPECT_EQ (Qor_Program::nameFromBytes (stored, RecordIndex::nameStart), "Brass           ");
    EXPECT_EQ ((int) stored[RecordIndex::category], 3);
    EXPECT_EQ (x.h.hub.currentBank, 0);
    EXPECT_EQ (x.h.hub.currentProgram, 42);

    // The dump on the wire is the stored record, for bank A slot 42.
    const auto sent = x.sent();
    ASSERT_EQ (sent.size(), (size_t) 1);
    ASSERT_EQ (sent[0].size(), (size_t) programDumpSize);
    EXPECT_EQ (std::vector<juce::uint8> (sent[0].begin(), sent[0].begin() + 6),
               (Bytes{0xF0, 0x01, 0x23, 0x02, 0x00, 42}));
    // Feeds the sent dump into a second hub. If its slot 42 equals the stored record, name and
    // category went over the wire as well.
    ExchangeHub echo;
    echo.receive (ByteArray (sent[0].data(), (int) sent[0].size()));
    EXPECT_EQ (echo.h.hub.bankA->GetData (42), stored);

    // No slot outside the banks.
    x.h.hub.WriteProgram ("X", 0, 2, 0);
    // Bank 2 does not exist, so nothing may be sent for it either.
    EXPECT_TRUE (x.sent().empty());
}

TEST (ExchangeSendProgram, HostDisplayShowsTheHostProgram)
{
    ExchangeHub x;
    // Puts the record in the host program's own slot. It differs from the current program, so the
    // check below sees whether it was really fetched.
    x.h.hub.programBank->SetData (5, uniformRecord (0x71));
    x.h.hub.currentHostProgram = 5;

    x.h.hub.SEND_HOST_DISPLAY();

    EXPECT_EQ (x.h.hub.programBank->Patch_Get(), uniformRecord (0x71));
    EXPECT_EQ (x.codes(), (Codes{UpdateCode::wholeProgram}));
}

//==============================================================================
namespace
{
    /** Runs a tick-driven bank transmission to its end; the sends with their times. */
    std::vector<VirtualMidiBackend::SentMessage> transmitAll (ExchangeHub& x, int mode, int bank, double stepMs)
    {
        // The last argument false leaves the timer out of it, so the transmitter moves on with the
        // ticks below and with the port's clock alone.
        x.h.hub.startBankTransfer (mode, bank, false);
        auto& transmitter = *x.h.hub.bankTransmitter;
        // The guard ends the loop should the transmitter fail to finish, so the test fails instead
        // of hanging.
        for (int guard = 0; transmitter.isRunning() && guard < 1000000; ++guard)
        {
            transmitter.tick (x.h.rig.backend.nowMs());
            // The clock also moves on after the tick that ends the transfer. The end therefore
            // lies stepMs before the time left on the clock, and a caller that checks it has to
            // subtract that.
            x.h.rig.backend.setNowMs (x.h.rig.backend.nowMs() + stepMs);
        }
        return x.h.rig.out.takeSent();
    }
} // namespace

TEST (ExchangeBankTransmit, OneBankGoesOutAsHandBuiltDumpsNeverFasterThanTheWire)
{
    ExchangeHub x;
    // Every program gets its own number as record value, so a dump sent in the wrong order or from
    // the wrong slot does not match.
    for (int p = 0; p < programsPerBank; ++p)
        x.h.hub.bankB->SetData (p, uniformRecord (p));

    // Ticks every 7 ms: the sends must still keep each dump's wire time apart.
    const auto sent = transmitAll (x, MidiCntrState::bulkTransmitOne, 1, 7.0);

    ASSERT_EQ (sent.size(), (size_t) programsPerBank);
    // MIDI runs at 31250 bits per second with ten bits to a byte, which makes 3125 bytes per
    // second or 0.32 ms per byte. Since ticks come every 7 ms, a dump may leave up to one tick
    // later than this, but not earlier.
    const double dumpWireMs = programDumpSize * 1000.0 / 3125.0;
    for (int p = 0; p < programsPerBank; ++p)
    {
        ASSERT_EQ (sent[(size_t) p].bytes, asBytes (uniformProgramDump (p, 1, p))) << p;
        if (p > 0)
            ASSERT_GE (sent[(size_t) p].timeMs - sent[(size_t) p - 1].timeMs, dumpWireMs) << p;
    }

    // Little slack either: each dump leaves at the first tick after the wire is free.
    EXPECT_LT (sent.back().timeMs - sent.front().timeMs, 127 * (dumpWireMs + 7.0));

    // A transmission posts one progress code per dump and then the done code. There is no code for
    // changed banks, because sending changes none.
    Codes expected;
    for (int p = 0; p < programsPerBank; ++p)
        expected.push_back (progress (1, p));
    expected.push_back (UpdateCode::bankReceiveDone);
    EXPECT_EQ (x.codes(), expected);
    EXPECT_FALSE (x.h.hub.bankTransmitRunning);
    EXPECT_FALSE (x.h.hub.progressShown);
    EXPECT_EQ (x.h.hub.bulkMode, MidiCntrState::bulkNone);
}

TEST (ExchangeBankTransmit, AllBanksSendAThenBAndTheEndWaitsForTheWire)
{
    ExchangeHub x;
    // At 50 ms per tick the dumps do not line up with their wire time, so the end is checked
    // against the clock and not by counting ticks.
    const auto sent = transmitAll (x, MidiCntrState::bulkTransmitAll, 0, 50.0);

    ASSERT_EQ (sent.size(), (size_t) 256);
    // Messages 127 and 128 are the seam between the banks: the last program of A, then the first
    // of B.
    EXPECT_EQ (sent[127].bytes[4], 0);
    EXPECT_EQ (sent[127].bytes[5], 127);
    EXPECT_EQ (sent[128].bytes[4], 1);
    EXPECT_EQ (sent[128].bytes[5], 0);
    EXPECT_EQ (sent[255].bytes[4], 1);

    // The done code came once the last dump had had its time on the wire.
    EXPECT_GE (x.h.rig.backend.nowMs() - 50.0, sent.back().timeMs + programDumpSize * 0.32);
}

TEST (ExchangeBankTransmit, CancelStopsItAndAClosedPortHoldsItBack)
{
    ExchangeHub x;
    auto& clock = x.h.rig.backend;
    x.h.hub.startBankTransfer (MidiCntrState::bulkTransmitOne, 0, false);
    auto& transmitter = *x.h.hub.bankTransmitter;

    // tick returns true when it has sent a dump. The first one goes at once, since the wire is
    // free.
    EXPECT_TRUE (transmitter.tick (clock.nowMs()));
    EXPECT_FALSE (transmitter.tick (clock.nowMs() + 100.0)); // the wire is still busy

    x.h.hub.midiOut->Deactivate_Port();
    // By this time the wire is free again, so it is the closed port that holds the dump back. The
    // program counter stays at 1, which means the dump is postponed and not skipped.
    EXPECT_FALSE (transmitter.tick (clock.nowMs() + 1000.0));
    EXPECT_EQ (x.h.hub.bulkProgram, 1);
    x.h.hub.midiOut->Activate_Port (1);
    // Once the port is open the transfer resumes with the dump that was held back.
    EXPECT_TRUE (transmitter.tick (clock.nowMs() + 2000.0));
    EXPECT_EQ (x.h.hub.bulkProgram, 2);

    x.h.hub.endBankTransfer();
    // After the cancel a tick sends nothing, however late it comes. Two dumps are on the wire in
    // all, and the done code is not posted because the transfer did not reach its end.
    EXPECT_FALSE (transmitter.tick (clock.nowMs() + 3000.0));
    EXPECT_EQ (x.h.rig.out.takeSent().size(), (size_t) 2);
    EXPECT_FALSE (x.h.hub.bankTransmitRunning);
    EXPECT_NE (x.codes().back(), UpdateCode::bankReceiveDone);
}

TEST (ExchangeBankTransmit, RunsFromItsTimerOnTheMessageThread)
{
    ExchangeHub x;
    x.h.hub.startBankTransfer (MidiCntrState::bulkTransmitOne, 0);
    // Here nobody calls tick. The first dump has to come from the transmitter's own timer, which
    // needs the message loop to be pumped.
    EXPECT_TRUE (pumpUntilTrue ([&] { return !x.h.rig.out.sent().empty(); }));
    pumpMessages (60);
    EXPECT_EQ (x.h.rig.out.takeSent().size(), (size_t) 1); // the port clock stands still: one dump only

    // The timer sleeps for the wire time of the dump, then sends the next.
    x.h.rig.backend.setNowMs (x.h.rig.backend.nowMs() + 150.0);
    EXPECT_TRUE (pumpUntilTrue ([&] { return !x.h.rig.out.sent().empty(); }));
    pumpMessages (60);
    EXPECT_EQ (x.h.rig.out.takeSent().size(), (size_t) 1);
    // Ends the transfer by hand, as it would otherwise still be running when the hub is destroyed.
    x.h.hub.endBankTransfer();
}
