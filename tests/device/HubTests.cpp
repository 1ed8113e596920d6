/*
 * Checks a MidiCntrState on a rig of virtual devices: the update codes it queues for listeners,
 * byte access to the current program, start-up defaults, polling and the swapping of output ports.
 * The update tests register a listener, post through the hub's methods, then drain the queue and
 * compare raw codes. The listener must be registered before the posting, as codes are dropped
 * otherwise. It is removed at the end because, being declared after the hub, it is destroyed
 * first.
 */
#include "support/HubTestSupport.h"

using namespace korvane;
using namespace korvane::test;

namespace
{
    // takeUpdates appends to the vector it is given, so a fresh one makes the result hold just
    // what was posted since the previous drain.
    std::vector<uint32_t> drain (MidiCntrState& hub)
    {
        std::vector<uint32_t> codes;
        hub.takeUpdates (codes);
        return codes;
    }
}

TEST (HubUpdates, CodesAreKeptOnlyWhileSomeoneListens)
{
    VirtualRig rig;
    MidiCntrState hub (rig.backend);

    for (int i = 0; i < 10000; ++i)
        hub.Internal_UpdInt (UpdateCode::parameterChange (i % 400, i & 127));
    EXPECT_TRUE (drain (hub).empty());

    CountingListener listener;
    hub.addListener (&listener);
    hub.Internal_UpdInt (UpdateCode::wholeProgram);
    EXPECT_EQ (drain (hub), (std::vector<uint32_t> { UpdateCode::wholeProgram }));
    EXPECT_EQ (listener.calls, 1);
    hub.removeListener (&listener);
}

TEST (HubUpdates, ListenersAreCalledLastAddedFirst)
{
    VirtualRig rig;
    MidiCntrState hub (rig.backend);
    std::vector<int> order;
    CountingListener a, b;
    a.id = 1;
    b.id = 2;
    a.order = b.order = &order;

    hub.addListener (&a);
    hub.addListener (&b);
    // The second add must also leave a in its place: moving it to the end would give the order 1,
    // 2 instead of 2, 1.
    hub.addListener (&a); // not added twice
    hub.Internal_UpdInt (UpdateCode::pollSent);

    EXPECT_EQ (order, (std::vector<int> { 2, 1 }));
    hub.removeListener (&a);
    hub.removeListener (&b);
}

TEST (HubUpdates, OverflowGivesWayToOneWholeProgramCode)
{
    VirtualRig rig;
    MidiCntrState hub (rig.backend);
    CountingListener listener;
    hub.addListener (&listener);

    // The first capacity posts fill the queue. The next one, i = capacity, finds it full: the
    // backlog is replaced by a single wholeProgram code and the new code follows it. Posts
    // capacity to capacity + 4 make five, so 1 + 5 = 6 codes remain.
    for (int i = 0; i < UpdateQueue::capacity + 5; ++i)
        hub.Internal_UpdInt (UpdateCode::parameterChange (1, i & 127));

    const auto codes = drain (hub);
    ASSERT_EQ ((int) codes.size(), 6);
    EXPECT_EQ (codes.front(), UpdateCode::wholeProgram);
    EXPECT_EQ (codes.back(), UpdateCode::parameterChange (1, (UpdateQueue::capacity + 4) & 127));
    hub.removeListener (&listener);
}

TEST (HubUpdates, MidiDerivedCodesAndKeyCommands)
{
    VirtualRig rig;
    MidiCntrState hub (rig.backend);
    CountingListener listener;
    hub.addListener (&listener);

    struct Case
    {
        const char* name;
        std::function<void()> post;
        std::vector<uint32_t> expected;
    };

    // Channel messages pack the status nibble at bit 24, the channel at bit 20, then data 1 * 128
    // + data 2. Note 60 at velocity 100 on channel 1 gives 60 * 128 + 100 = 7780 = 0x1E64, so
    // 0x09101E64. Channel 16 does not fit in four bits and wraps to 0. An empty list means the
    // arguments are refused.
    const Case cases[] = {
        { "note-on ch1", [&] { hub.Internal_NoteOn (1, 60, 100); }, { 0x09100000u + 60u * 128u + 100u } },
        { "note-on ch16 reads as channel 0", [&] { hub.Internal_NoteOn (16, 60, 1); }, { 0x09000000u + 60u * 128u + 1u } },
        { "note 128 posts nothing", [&] { hub.Internal_NoteOn (1, 128, 1); }, {} },
        { "note-off", [&] { hub.Internal_NoteOff (2, 61); }, { 0x08200000u + 61u } },
        { "controller 128 posts nothing", [&] { hub.Internal_ControlChange (1, 128, 1); }, {} },
        { "mod wheel", [&] { hub.Internal_ControlChange (1, 1, 90); }, { 0x0B100000u + 128u + 90u } },
        { "pitch bend 14 bits", [&] { hub.Internal_Pitch (3, 0x2001); }, { 0x0E300000u + 0x2001u } },
        { "key play 623", [&] { hub.KeyPlayCommand (623, 0); }, { 0x21000000u + 623u } },
        { "key play 726+9", [&] { hub.KeyPlayCommand (726, 9); }, { 0x21000000u + 735u } },
        { "key play 726 arg 10", [&] { hub.KeyPlayCommand (726, 10); }, {} },
        { "key play 1", [&] { hub.KeyPlayCommand (1, 0); }, {} },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.post();
        EXPECT_EQ (drain (hub), c.expected);
    }

    // The kind is the code's upper bits with the channel cleared: 0x09101E00 gives 0x090, not
    // 0x091. For the parameter change, 399 * 256 + 254 = 0x18FFE stays below bit 20 and so cannot
    // disturb the kind.
    EXPECT_EQ (UpdateCode::decodedKind (0x09100000u + 60u * 128u), 0x090u);
    EXPECT_EQ (UpdateCode::decodedKind (UpdateCode::parameterChange (399, 254)), 0x100u);
    hub.removeListener (&listener);
}

TEST (HubUpdates, AudioThreadPostsAreNeitherLostNorDuplicated)
{
    VirtualRig rig;
    MidiCntrState hub (rig.backend);
    CountingListener listener;
    hub.addListener (&listener);

    constexpr int posts = 3000;
    std::thread poster ([&hub]
    {
        for (int i = 0; i < posts; ++i)
            hub.Internal_UpdInt (UpdateCode::parameterChange (i % 400, 0) + 0u);
    });

    std::vector<uint32_t> all;
    while (all.size() < (size_t) posts)
    {
        hub.takeUpdates (all);
        std::this_thread::yield();
    }
    poster.join();
    // No post can arrive after the join, so this last take would bring in surplus codes and make
    // the size check fail.
    hub.takeUpdates (all);

    ASSERT_EQ (all.size(), (size_t) posts);
    for (int i = 0; i < posts; ++i)
        ASSERT_EQ (all[(size_t) i], UpdateCode::parameterChange (i % 400, 0));
    hub.removeListener (&listener);
}

TEST (HubProgram, ByteAccessStaysInsideTheRecord)
{
    VirtualRig rig;
    MidiCntrState hub (rig.backend);

    hub.Program_Param_Set (399, 0x1FE); // low 8 bits are stored
    EXPECT_EQ (hub.Program_Param_Get (399), 0xFE);

    const auto before = hub.programBank->Patch_Get();
    // Valid indices are 0 to 399. Writes just outside either end leave the record unchanged, and
    // reads out there give 0.
    hub.Program_Param_Set (400, 9);
    hub.Program_Param_Set (-1, 9);
    EXPECT_EQ (hub.programBank->Patch_Get(), before);
    EXPECT_EQ (hub.Program_Param_Get (500), 0);
    EXPECT_EQ (hub.Program_Param_Get (-3), 0);
}

TEST (HubProgram, HostDisplayCopiesTheChosenSlot)
{
    VirtualRig rig;
    MidiCntrState hub (rig.backend);
    CountingListener listener;
    hub.addListener (&listener);

    hub.programBank->set_ProgramName (5, "Slot Five");
    hub.currentHostProgram = 5;
    hub.SEND_HOST_DISPLAY();

    // Names come back padded with spaces to 16 characters, here 9 + 7.
    EXPECT_EQ (hub.programBank->PatchGetName(), juce::String ("Slot Five       "));
    EXPECT_EQ (drain (hub), (std::vector<uint32_t> { UpdateCode::wholeProgram }));
    hub.removeListener (&listener);
}

TEST (HubStartup, DefaultsTablesAndChannel)
{
    VirtualRig rig;
    MidiCntrState hub (rig.backend);

    EXPECT_EQ (hub.settings.size(), 82);
    EXPECT_EQ (hub.settings[0], juce::String ("1.4.5"));
    EXPECT_EQ (hub.settings[3], juce::String ("100"));
    EXPECT_EQ (hub.settings[41], juce::String ("1")) << "an invalid channel is rewritten as 1";
    EXPECT_EQ (hub.midiChannel.load(), 1);
    EXPECT_FALSE (hub.midiOut->isActive()) << "port -1 opens nothing";
    EXPECT_TRUE (hub.thruHostToOut.load());
    EXPECT_FALSE (hub.thruHostMonitor.load());

    EXPECT_EQ (hub.paramMax.size(), 400);
    EXPECT_EQ (hub.paramMax[291], 250);
    EXPECT_EQ (hub.paramMin[91], 30);
    EXPECT_EQ (hub.paramTextKind[78], 4078);
    EXPECT_EQ (hub.banks.size(), 2);
    EXPECT_EQ (hub.programBank->PatchGetName(), juce::String ("Untitled        "));
}

TEST (HubStartup, SampleRateIndex)
{
    // The last two rates have no index of their own and fall back to 0, so index 0 does not prove
    // that the rate is 44100.
    const std::pair<int, int> cases[] = { { 44100, 0 }, { 48000, 1 }, { 88200, 2 }, { 96000, 3 },
                                          { 176400, 4 }, { 192000, 5 }, { 22050, 0 }, { 32000, 0 } };
    for (auto [rate, index] : cases)
        EXPECT_EQ (MidiCntrState::sampleRateIndexFor (rate), index) << rate;
}

TEST (HubPoll, PostsOfflineAndAsksForGlobalsWhenThePortIsOpen)
{
    VirtualRig rig;
    MidiCntrState hub (rig.backend);
    CountingListener listener;
    hub.addListener (&listener);

    hub.globalsAnswered = true;
    // The poll clears the answered flag and posts its code even with no port open; just the
    // request itself needs a port.
    hub.getPOLL();
    EXPECT_FALSE (hub.globalsAnswered);
    EXPECT_EQ (drain (hub), (std::vector<uint32_t> { UpdateCode::pollSent }));
    EXPECT_TRUE (rig.out.sent().empty());

    hub.midiOut->Activate_Port (1);
    hub.getPOLL();
    EXPECT_EQ (wireBytes (rig.out.takeSent()), (Bytes { 0xF0, 0x01, 0x23, 0x0E, 0xF7 }));
    hub.removeListener (&listener);
}

TEST (HubPorts, ReplacingTheOutputClosesTheOldDevice)
{
    VirtualRig rig;
    auto& second = rig.backend.addOutput ("Other");
    MidiCntrState hub (rig.backend);

    hub.midiOut->Activate_Port (1);
    EXPECT_TRUE (rig.out.isOpen());
    hub.midiOut->Activate_Port (2);
    EXPECT_FALSE (rig.out.isOpen());
    EXPECT_TRUE (second.isOpen());
    // Port numbers count from 1 and the list holds two outputs, so 3 matches no device. The old
    // device is closed even though nothing replaces it.
    hub.midiOut->Activate_Port (3); // beyond the list
    EXPECT_FALSE (hub.midiOut->isActive());
    EXPECT_FALSE (second.isOpen());
}
