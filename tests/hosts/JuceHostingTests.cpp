// Both builds in both formats, loaded through JUCE's own hosting classes as a
// host loads them: scan, instantiate, parameters, programs, state, audio.

#include "BuiltPlugins.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <map>
#include <vector>
#include <tuple>

using namespace korvane::hosttest;

namespace
{
    enum class Format
    {
        vst3,
        lv2
    };

    using HostCase = std::tuple<size_t, Format>; // index into builtPlugins()

    void PrintTo (Format format, std::ostream* os)
    {
        *os << (format == Format::vst3 ? "VST3" : "LV2");
    }

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    constexpr int numOwnParameters = 400;

    std::string caseName (const ::testing::TestParamInfo<HostCase>& info)
    {
        const auto& [index, format] = info.param;
        return std::string (builtPlugins()[index].target) + (format == Format::vst3 ? "_VST3" : "_LV2");
    }

    class JuceHosting : public ::testing::TestWithParam<HostCase>
    {
    protected:
        JuceHosting()
        {
            if (format() == Format::vst3)
                formats.addFormat (new juce::VST3PluginFormat());
            else
                formats.addFormat (new juce::LV2PluginFormat());
        }

        const BuiltPlugin& plugin() const { return builtPlugins()[std::get<0> (GetParam())]; }
        Format format() const { return std::get<1> (GetParam()); }
        juce::AudioPluginFormat& pluginFormat() { return *formats.getFormat (0); }

        /** What a host hands to findAllTypesForFile: the bundle, or the URI. */
        juce::String identifier() const { return format() == Format::vst3 ? plugin().vst3Bundle : plugin().lv2Uri; }

        juce::OwnedArray<juce::PluginDescription> scan()
        {
            juce::OwnedArray<juce::PluginDescription> found;
            pluginFormat().findAllTypesForFile (found, identifier());
            return found;
        }

        std::unique_ptr<juce::AudioPluginInstance> instantiate()
        {
            auto found = scan();
            if (found.size() != 1)
            {
                ADD_FAILURE() << "scanning " << identifier() << " found " << found.size() << " plug-ins";
                return {};
            }

            juce::String error;
            auto instance = formats.createPluginInstance (*found[0], sampleRate, blockSize, error);
            EXPECT_NE (instance, nullptr) << "instantiating " << identifier() << ": " << error;
            return instance;
        }

        /** The ID a host knows parameter `index` by: VST3 hashes the string ID
            (top bit cleared), JUCE's LV2 host prefixes the plug-in URI. */
        juce::String hostParameterId (int index) const
        {
            const auto id = juce::String::formatted ("p%03d", index);
            if (format() == Format::vst3)
                return juce::String ((juce::uint32) id.hashCode() & 0x7fffffffu);
            return "des:" + juce::String (plugin().lv2Uri) + ":" + id;
        }

        /** The plug-in's own parameters by index, found by their IDs among all
            the host lists (the wrappers add a bypass and others); null where missing. */
        std::vector<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& instance) const
        {
            std::map<juce::String, juce::AudioProcessorParameter*> byId;
            for (auto* parameter : instance.getParameters())
                if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
                    byId[hosted->getParameterID()] = parameter;

            std::vector<juce::AudioProcessorParameter*> own;
            for (int i = 0; i < numOwnParameters; ++i)
            {
                const auto found = byId.find (hostParameterId (i));
                own.push_back (found != byId.end() ? found->second : nullptr);
            }
            return own;
        }

        juce::AudioPluginFormatManager formats;
    };
} // namespace

TEST_P (JuceHosting, ScanDescribesThePlugin)
{
    const juce::File bundle (format() == Format::vst3 ? plugin().vst3Bundle : plugin().lv2Bundle);
    ASSERT_TRUE (bundle.isDirectory()) << bundle.getFullPathName() << " was not built";

    const auto found = scan();
    ASSERT_EQ (found.size(), 1);
    const auto& description = *found[0];

    EXPECT_EQ (description.pluginFormatName, format() == Format::vst3 ? "VST3" : "LV2");
    EXPECT_EQ (description.name, plugin().pluginName);
    EXPECT_EQ (description.manufacturerName, manufacturer);
    EXPECT_EQ (description.isInstrument, plugin().isInstrument);
    EXPECT_EQ (description.numInputChannels, plugin().isInstrument ? 0 : 2);
    EXPECT_EQ (description.numOutputChannels, 2);
    if (format() == Format::vst3)
        EXPECT_EQ (description.version, "2.0.0");
}

TEST_P (JuceHosting, ParametersKeepTheirIdsNamesAndTexts)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);

    // Hosts reject a parameter without a title, the wrappers' own included.
    for (auto* parameter : instance->getParameters())
        EXPECT_FALSE (parameter->getName (100).trim().isEmpty()) << "parameter " << parameter->getParameterIndex();

    const auto own = ownParameters (*instance);
    for (int i = 0; i < numOwnParameters; ++i)
        ASSERT_NE (own[(size_t) i], nullptr) << "no parameter under the ID " << hostParameterId (i) << " (p"
                                             << juce::String (i).paddedLeft ('0', 3) << ")";

    const struct
    {
        int index;
        const char* name;
    } names[] = {
        {0, "L1 OSC1 FREQ"},  {1, "L1 OSC1 Fine Tune"},     {2, "L1 OSC1 Shape"},
        {117, "L1 Category"}, {215, "L2 Filter Frequency"}, {304, "L2 Reserved 104"},
    };
    for (const auto& expected : names)
        EXPECT_EQ (own[(size_t) expected.index]->getName (100), expected.name) << "parameter " << expected.index;

    EXPECT_EQ (own[2]->getText (3.0f / 103.0f, 100), "SAW/TRI");
    EXPECT_EQ (own[2]->getCurrentValueAsText(), "SAW");
}

TEST_P (JuceHosting, ProgramsAreListedByName)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);
    ASSERT_EQ (instance->getNumPrograms(), 128);

    for (int i = 0; i < instance->getNumPrograms(); ++i)
        EXPECT_FALSE (instance->getProgramName (i).trim().isEmpty()) << "program " << i;

    EXPECT_EQ (instance->getProgramName (0), "Untitled") << "listed without the padding of the record";
}

TEST_P (JuceHosting, StateRestoresParametersOnAFreshInstance)
{
    constexpr size_t changed = 2; // a discrete parameter with 104 values

    auto first = instantiate();
    ASSERT_NE (first, nullptr);
    auto* parameter = ownParameters (*first)[changed];
    ASSERT_NE (parameter, nullptr);
    const auto before = parameter->getValue();
    const auto lastStep = (float) (parameter->getNumSteps() - 1);
    const auto target = (before < 0.5f ? 77.0f : 20.0f) / lastStep; // a value on the parameter's own grid
    parameter->setValueNotifyingHost (target);

    // Some formats hand parameter changes over in the next block.
    first->prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (juce::jmax (2, first->getTotalNumInputChannels()), blockSize);
    juce::MidiBuffer midi;
    buffer.clear();
    first->processBlock (buffer, midi);

    const auto edited = parameter->getValue();
    ASSERT_NEAR (edited, target, 1.0e-5f) << "the parameter did not take the new value";

    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);
    first->releaseResources();

    auto second = instantiate();
    ASSERT_NE (second, nullptr);
    auto* restored = ownParameters (*second)[changed];
    ASSERT_NE (restored, nullptr);
    ASSERT_NEAR (restored->getValue(), before, 1.0e-5f) << "a fresh instance starts as the first did";

    // A plug-in may report restored values from its message thread, and LV2
    // plug-ins hand them to the host in the next block.
    second->setStateInformation (state.getData(), (int) state.getSize());
    korvane::test::pumpMessages (200);
    second->prepareToPlay (sampleRate, blockSize);
    buffer.clear();
    midi.clear();
    second->processBlock (buffer, midi);
    second->releaseResources();
    EXPECT_NEAR (restored->getValue(), edited, 1.0e-5f);
}

TEST_P (JuceHosting, BlocksWithMidiKeepInputsAndSilenceOutputOnlyChannels)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);

    const int numInputs = instance->getTotalNumInputChannels();
    const int numOutputs = instance->getTotalNumOutputChannels();
    ASSERT_EQ (numInputs, plugin().isInstrument ? 0 : 2);
    ASSERT_EQ (numOutputs, 2);

    instance->prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> incoming (juce::jmax (numInputs, numOutputs), blockSize);
    for (int channel = 0; channel < incoming.getNumChannels(); ++channel)
        for (int i = 0; i < blockSize; ++i)
            incoming.setSample (channel, i, 0.5f * std::sin (0.05f * (float) (i + 1) * (float) (channel + 1)) + 0.01f);

    const juce::uint8 identityRequest[] = {0xf0, 0x7e, 0x7f, 0x06, 0x01, 0xf7};

    for (int block = 0; block < 16; ++block)
    {
        juce::AudioBuffer<float> buffer (incoming);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60 + block, (juce::uint8) 100), 0);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, block * 8), 17);
        midi.addEvent (juce::MidiMessage (identityRequest, (int) sizeof (identityRequest)), 50);
        midi.addEvent (juce::MidiMessage::pitchWheel (1, 8192 + block * 100), 100);
        midi.addEvent (juce::MidiMessage::noteOff (1, 60 + block), blockSize - 1);

        instance->processBlock (buffer, midi);

        for (int channel = 0; channel < numInputs; ++channel)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (buffer.getSample (channel, i), incoming.getSample (channel, i))
                    << "input channel " << channel << " changed at sample " << i << " of block " << block;

        for (int channel = numInputs; channel < numOutputs; ++channel)
            EXPECT_EQ (buffer.getMagnitude (channel, 0, blockSize), 0.0f)
                << "output-only channel " << channel << " is not silent in block " << block;
    }

    instance->releaseResources();
}

TEST_P (JuceHosting, OpensAResizableEditorWithinItsLimitsAndClosesIt)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    // This test's display is 1280 pixels wide: the larger first size.
    EXPECT_EQ (editor->getWidth(), 1148);
    EXPECT_EQ (editor->getHeight(), 672);
    // JUCE's LV2 host reads the bundle (no ui:noUserResize); its VST3 host asks
    // the view (canResize) at every resize, which the clamping below shows.
    if (format() == Format::lv2)
        EXPECT_TRUE (editor->isResizable()) << "the host must be told that the editor can be resized";

    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setVisible (true);
    korvane::test::pumpMessages (200);

    struct Resize
    {
        int w, h, expectedW, expectedH;
        bool outsideTheLimits;
    };
    for (const auto& r : {Resize{900, 500, 900, 500, false}, Resize{452, 150, 452, 150, false},
                          Resize{1459, 1036, 1459, 1036, false}, Resize{200, 100, 452, 150, true},
                          Resize{3000, 2000, 1459, 1036, true}})
    {
        // Only VST3 lets a host ask the plug-in for the nearest size it
        // takes; an LV2 host's window is the host's own business.
        if (r.outsideTheLimits && format() == Format::lv2)
            continue;
        editor->setSize (r.w, r.h);
        korvane::test::pumpMessages (100);
        EXPECT_EQ (editor->getWidth(), r.expectedW) << "asked for " << r.w << " x " << r.h;
        EXPECT_EQ (editor->getHeight(), r.expectedH) << "asked for " << r.w << " x " << r.h;
    }

    // JUCE's hosting answers the embedded window's X events with calls it
    // posts to itself: let them run while the window still exists, as a
    // host's message loop would before it closes a window.
    korvane::test::pumpMessages (300);
    editor->removeFromDesktop();
    korvane::test::pumpMessages (300);
    instance->editorBeingDeleted (editor.get());
    editor.reset();
    korvane::test::pumpMessages (50);
    EXPECT_EQ (instance->getActiveEditor(), nullptr);
}

INSTANTIATE_TEST_SUITE_P (Builds, JuceHosting,
                          ::testing::Combine (::testing::Values (size_t{0}, size_t{1}),
                                              ::testing::Values (Format::vst3, Format::lv2)),
                          caseName);
