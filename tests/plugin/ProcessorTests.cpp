/*
 * Checks the processor from the host's side: its fixed answers, parameter names and scaling, edit
 * gestures, programs and audio block handling. An edit is followed to the places where it can
 * appear, namely the stored program, the listener events, the captured MIDI OUT bytes and the
 * update codes for the editor. Taking the sent bytes or the update codes also empties them, so the
 * tests drain them at chosen points to isolate one step. Gesture ends and received values rely on
 * the message loop, which a test has to pump before it looks.
 */
#include "plugin/PluginProcessor.h"
#include "support/HubTestSupport.h"
#include "support/MessagePump.h"

#include <set>

using namespace korvane;
using namespace korvane::test;

namespace
{
    /** Records what a host would see of one parameter. */
    struct HostSide final : public juce::AudioProcessorParameter::Listener
    {
        // Values and gestures go into one list as text, such as "value 250 1.0000", so a test can
        // compare their order as well as their content. Four decimals keep the float comparison
        // stable.
        void parameterValueChanged (int index, float value) override { events.push_back ("value " + juce::String (index) + " " + juce::String (value, 4)); }
        void parameterGestureChanged (int index, bool starting) override
        {
            events.push_back ((starting ? "begin " : "end ") + juce::String (index));
        }

        std::vector<juce::String> events;
    };

    struct ProcessorRig
    {
        // The port is opened here for the tests that inspect the bytes sent; those that never look
        // at MIDI OUT build a bare VirtualRig instead.
        ProcessorRig() { processor.hub().midiOut->Activate_Port (1); }

        // The host listens only to the chosen parameters, which keeps events from the others out
        // of the list.
        void watch (int index) { processor.getParameters()[index]->addListener (&host); }

        // Must be declared before the processor, which is constructed from its backend.
        VirtualRig rig;
        TonexaAudioProcessor processor { rig.backend };
        HostSide host;
    };
}

TEST (ProcessorIdentity, FixedAnswers)
{
    VirtualRig rig;
    TonexaAudioProcessor processor (rig.backend);

    EXPECT_EQ (processor.getName(), juce::String ("Korvane 08 Tonexa"));
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_TRUE (processor.producesMidi());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor.getParameters().size(), 400);
    EXPECT_EQ (processor.getNumPrograms(), 128);
    // Channel indices count from 0, their names from 1.
    EXPECT_EQ (TonexaAudioProcessor::channelName (0), juce::String ("1"));
    EXPECT_EQ (processor.getTotalNumInputChannels(), 0);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
}

TEST (ProcessorParameters, NamesIdsAndTexts)
{
    VirtualRig rig;
    TonexaAudioProcessor processor (rig.backend);
    auto& map = processor.hostParameters();
    const auto& params = processor.getParameters();

    EXPECT_EQ (map.getParameterName (0), juce::String ("L1 OSC1 FREQ"));
    EXPECT_EQ (map.getParameterName (215), juce::String ("L2 Filter Frequency"));
    // Index 117 has no name in the map, but the parameter shown to the host falls back to a
    // made-up one. Layer B starts at 200, so index 304 becomes "L2 Reserved 104".
    EXPECT_EQ (map.getParameterName (117), juce::String());
    EXPECT_EQ (map.getParameterName (400), juce::String());
    EXPECT_EQ (params[117]->getName (100), juce::String ("L1 Category"));
    EXPECT_EQ (params[304]->getName (100), juce::String ("L2 Reserved 104"));

    std::set<juce::String> ids;
    for (auto* p : params)
    {
        EXPECT_FALSE (p->getName (100).isEmpty());
        ids.insert (dynamic_cast<juce::HostedAudioProcessorParameter*> (p)->getParameterID());
    }
    // A set drops duplicates, so a size of 400 proves that the ids are all different.
    EXPECT_EQ (ids.size(), 400u);
    // The id is the index padded to three digits.
    EXPECT_EQ (dynamic_cast<juce::HostedAudioProcessorParameter*> (params[7])->getParameterID(), juce::String ("p007"));

    // getText formats the value it is given, not the current one.
    EXPECT_EQ (params[2]->getText (3.0f / 103.0f, 100), juce::String ("SAW/TRI"));
    EXPECT_EQ (params[20]->getText (0.0f, 100), juce::String ("-127"));
    EXPECT_EQ (map.getParameterText (91), juce::String ("120 bpm"));
    EXPECT_EQ (map.getParameterText (400), juce::String());
    // The reverse of getText: the text leads back to raw value 3 of a maximum of 103.
    EXPECT_FLOAT_EQ (params[2]->getValueForText ("SAW/TRI"), 3.0f / 103.0f);
}

TEST (ProcessorParameters, ValuesAreStoredOverMaximumAndClamped)
{
    VirtualRig rig;
    TonexaAudioProcessor processor (rig.backend);
    auto& map = processor.hostParameters();

    processor.CHANGE_PARAMETER (91, 30, true, false, false);
    // Raw 30 divided by this parameter's maximum of 250 gives 0.12.
    EXPECT_FLOAT_EQ (map.getParameter (91), 0.12f);

    processor.hub().Program_Param_Set (38, 9); // a dump may carry a byte above the maximum 4
    // 9 / 4 would be 2.25, so the value reported to the host is limited to 1.
    EXPECT_FLOAT_EQ (map.getParameter (38), 1.0f);
    EXPECT_FLOAT_EQ (map.getParameter (400), 0.0f);
}

TEST (ProcessorParameters, HostSetRoundsHalfToEvenAndSendsOnlyChanges)
{
    ProcessorRig r;
    auto& map = r.processor.hostParameters();

    struct Case
    {
        int index;
        float value;
        int stored;
    };
    const Case cases[] = {
        { 4, 0.5f, 0 },          // max 1: 0.5 -> 0 (even)
        { 11, 0.5f, 2 },         // max 3: 1.5 -> 2 (even)
        { 12, 0.5f, 2 },         // max 5: 2.5 -> 2 (even)
        { 3, 1.0f, 127 },
        { 215, 0.0f, 0 },        // layer B uses the layer A maximum (164)
        { 250, 10.0f / 43, 10 }, // layer B of index 50 (max 43)
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        // Stores something other than the expected result first, since an unchanged value sends
        // nothing: 1 when 0 is expected, otherwise 0.
        r.processor.hub().Program_Param_Set (c.index, c.stored == 0 ? 1 : 0);
        // Empties the capture so that the bytes examined below come from setParameter alone.
        r.rig.out.takeSent();
        map.setParameter (c.index, c.value);
        EXPECT_EQ (r.processor.hub().Program_Param_Get (c.index), c.stored);

        NrpnReceiverModel synth;
        synth.feed (wireBytes (r.rig.out.takeSent()));
        EXPECT_EQ (synth.values[c.index], c.stored);

        map.setParameter (c.index, c.value); // unchanged: nothing goes out
        EXPECT_TRUE (r.rig.out.takeSent().empty());
    }
}

TEST (ProcessorGestures, DragEndsItsGesture200msAfterTheLastEdit)
{
    ProcessorRig r;
    r.watch (15);

    // Four edits with the first flag false, as in a drag: the gesture stays open between them
    // instead of closing after each one.
    for (int v = 10; v < 14; ++v)
        r.processor.CHANGE_PARAMETER (15, v, false, true, true);

    EXPECT_EQ (r.host.events.front(), juce::String ("begin 15"));
    EXPECT_EQ (std::count (r.host.events.begin(), r.host.events.end(), juce::String ("end 15")), 0);
    EXPECT_TRUE (r.processor.isGestureOpen (15));

    // The end comes later through the message loop, so the test has to pump it.
    EXPECT_TRUE (pumpUntilTrue ([&] { return !r.processor.isGestureOpen (15); }));
    EXPECT_EQ (r.host.events.back(), juce::String ("end 15"));
    // The four edits share one gesture, so there is a single begin.
    EXPECT_EQ (std::count (r.host.events.begin(), r.host.events.end(), juce::String ("begin 15")), 1);

    NrpnReceiverModel synth;
    synth.feed (wireBytes (r.rig.out.takeSent()));
    EXPECT_EQ (synth.values[15], 13);
}

TEST (ProcessorGestures, ClickWrapsOneChangeAndEditOfLayerBUsesLayerAMaximum)
{
    ProcessorRig r;
    r.watch (250);

    // With the first flag true the gesture closes within the call. Raw 43 is the maximum of index
    // 50 in layer A, which index 250 shares, so the host sees 1.0.
    r.processor.CHANGE_PARAMETER (250, 43, true, true, false);

    EXPECT_EQ (r.host.events, (std::vector<juce::String> { "begin 250", "value 250 1.0000", "end 250" }));
    // Controllers 99 and 98 select the parameter: 1 * 128 + 122 = 250. Controllers 6 and 38 carry
    // the value: 0 * 128 + 43 = 43.
    EXPECT_EQ (wireBytes (r.rig.out.takeSent()), (Bytes { 0xB0, 99, 1, 0xB0, 98, 122, 0xB0, 6, 0, 0xB0, 38, 43 }));
}

TEST (ProcessorGestures, DestroyingTheProcessorEndsOpenGestures)
{
    VirtualRig rig;
    // Declared outside the inner block because it must outlive the processor, whose destructor
    // still reports to it.
    HostSide host;
    {
        TonexaAudioProcessor processor (rig.backend);
        processor.getParameters()[40]->addListener (&host);
        // Leaves the gesture open, and no messages are pumped afterwards, so the end can only come
        // from the destructor.
        processor.CHANGE_PARAMETER (40, 3, false, false, false);
    }
    EXPECT_EQ (host.events.back(), juce::String ("end 40"));
}

TEST (ProcessorReceive, SynthesizerValuesReachHostAndEditorButAreNotSentBack)
{
    ProcessorRig r;
    r.watch (118);
    CountingListener editor;
    r.processor.hub().addListener (&editor);

    // The first two messages select number 102, which is stored at index 118, so wire number and
    // index differ here. The second 38 needs no new selection: it changes the same parameter from
    // 60 to 64.
    for (auto [controller, value] : { std::pair { 99, 0 }, { 98, 102 }, { 6, 0 }, { 38, 60 }, { 38, 64 } })
        r.processor.hub().MIDI_MESS_dis (codeOf (0xB0, 1, controller, value));
    // The hub's change message arrives on the message thread.
    pumpUntilTrue ([&] { return r.processor.hub().Program_Param_Get (118) == 64; });

    EXPECT_EQ (r.processor.hub().Program_Param_Get (118), 64);
    EXPECT_EQ (r.host.events[0], juce::String ("begin 118"));
    // Echoing a received value would send the synthesizer its own change again.
    EXPECT_TRUE (r.rig.out.takeSent().empty());

    std::vector<uint32_t> codes;
    r.processor.hub().takeUpdates (codes);
    // Both values are reported in order, not only the last one.
    EXPECT_EQ (codes, (std::vector<uint32_t> { UpdateCode::parameterChange (118, 60), UpdateCode::parameterChange (118, 64) }));
    r.processor.hub().removeListener (&editor);
}

TEST (ProcessorPrograms, HostProgramsAreThePresetBankSlots)
{
    VirtualRig rig;
    TonexaAudioProcessor processor (rig.backend);

    EXPECT_EQ (processor.getProgramName (3), juce::String ("Untitled")) << "hosts get names without the padding";
    processor.changeProgramName (5, "Warm Pad");
    // Renaming a slot also selects it and loads it as the edited program, as the padded name below
    // shows.
    EXPECT_EQ (processor.getCurrentProgram(), 5);
    EXPECT_EQ (processor.getProgramName (5), juce::String ("Warm Pad"));
    EXPECT_EQ (processor.hub().programBank->PatchGetName(), juce::String ("Warm Pad        "));

    processor.setCurrentProgram (2);
    EXPECT_EQ (processor.getCurrentProgram(), 2);
    // 128 is the first number past the last slot and leaves the selection at 2.
    processor.setCurrentProgram (128);
    EXPECT_EQ (processor.getCurrentProgram(), 2);
}

TEST (ProcessorAudio, SampleRateBlockSizeAndSilence)
{
    VirtualRig rig;
    TonexaAudioProcessor processor (rig.backend);
    processor.setRateAndBufferSizeDetails (48000.0, 256);
    processor.prepareToPlay (48000.0, 256);
    // Index 1 stands for 48000 Hz; the change to 96000 Hz below has to move it to 3.
    EXPECT_EQ (processor.hub().sampleRateIndex.load(), 1);

    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    // Filled with a non-zero level so that the silence found afterwards must come from
    // processBlock().
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            buffer.setSample (ch, i, 0.5f);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 3);

    // The host changes rate without a new prepareToPlay: the next block notices.
    processor.setRateAndBufferSizeDetails (96000.0, 256);
    processor.processBlock (buffer, midi);

    EXPECT_EQ (processor.hub().sampleRateIndex.load(), 3);
    EXPECT_EQ (processor.hub().blockSize.load(), 256);
    EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f);
    EXPECT_FALSE (processor.lastPosInfo.isPlaying) << "no play head leaves the defaults";
}

TEST (ProcessorParameters, IndicesOutsideTheRecordAreIgnored)
{
    ProcessorRig r;
    CountingListener editor;
    r.processor.hub().addListener (&editor);
    const auto before = r.processor.hub().programBank->Patch_Get();

    // Covers a negative index, 400 as the first one past the end, and larger ones. Reading gives
    // 0, and writing must leave the program, MIDI OUT and the update codes alone.
    for (int index : { -1, 400, 999, 1000, 100000 })
    {
        r.processor.CHANGE_PARAMETER (index, 5, true, true, true);
        r.processor.hostParameters().setParameter (index, 0.5f);
        EXPECT_FLOAT_EQ (r.processor.hostParameters().getParameter (index), 0.0f);
    }

    EXPECT_EQ (r.processor.hub().programBank->Patch_Get(), before);
    EXPECT_TRUE (r.rig.out.takeSent().empty());
    std::vector<uint32_t> codes;
    r.processor.hub().takeUpdates (codes);
    EXPECT_TRUE (codes.empty());
    r.processor.hub().removeListener (&editor);
}

TEST (ProcessorPrograms, ChoosingAHostProgramTellsTheHostTheValuesThatChanged)
{
    ProcessorRig r;
    r.watch (0);
    // Index 1 is the same before and after the switch, so it serves as the control that must stay
    // silent.
    r.watch (1);
    auto slot = r.processor.hub().programBank->GetData (2);
    // Changes a copy, which has to be written back with SetData. Raw 60 of a maximum of 120
    // reaches the host as 0.5000.
    slot.set (0, 60);
    r.processor.hub().programBank->SetData (2, slot);

    r.processor.setCurrentProgram (2);

    EXPECT_EQ (r.host.events, (std::vector<juce::String> { "value 0 " + juce::String (60.0f / 120.0f, 4) }))
        << "only the changed parameter, without a gesture";
    EXPECT_TRUE (r.rig.out.takeSent().empty());
}
