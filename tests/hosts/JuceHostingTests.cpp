// Both builds in both formats, loaded through JUCE's own hosting classes as a
// host loads them: scan, instantiate, parameters, programs, state, audio.

#include "BuiltPlugins.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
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

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;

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

        juce::AudioPluginFormatManager formats;
    };
}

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

TEST_P (JuceHosting, ParametersCarryNamesAndTexts)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);
    const auto& parameters = instance->getParameters();
    ASSERT_EQ (parameters.size(), 400);

    for (auto* parameter : parameters)
        EXPECT_FALSE (parameter->getName (100).trim().isEmpty()) << "parameter " << parameter->getParameterIndex();

    const struct
    {
        int index;
        const char* name;
    } names[] = {
        { 0, "L1 OSC1 FREQ" },   { 1, "L1 OSC1 Fine Tune" },         { 2, "L1 OSC1 Shape" },
        { 117, "L1 Category" },  { 215, "L2 Filter Frequency" },     { 304, "L2 Reserved 104" },
    };
    for (const auto& expected : names)
        EXPECT_EQ (parameters[expected.index]->getName (100), expected.name) << "parameter " << expected.index;

    EXPECT_EQ (parameters[2]->getText (3.0f / 103.0f, 100), "SAW/TRI");
}

TEST_P (JuceHosting, ProgramsAreListedByName)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);
    ASSERT_EQ (instance->getNumPrograms(), 128);

    for (int i = 0; i < instance->getNumPrograms(); ++i)
        EXPECT_FALSE (instance->getProgramName (i).trim().isEmpty()) << "program " << i;

    EXPECT_EQ (instance->getProgramName (0), "Untitled        ");
}

TEST_P (JuceHosting, StateRestoresParametersOnAFreshInstance)
{
    constexpr int changed = 2; // a discrete parameter with many values

    auto first = instantiate();
    ASSERT_NE (first, nullptr);
    auto* parameter = first->getParameters()[changed];
    const auto before = parameter->getValue();
    parameter->setValueNotifyingHost (before < 0.5f ? 0.75f : 0.25f);

    // Some formats hand parameter changes over in the next block.
    first->prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (juce::jmax (2, first->getTotalNumInputChannels()), blockSize);
    juce::MidiBuffer midi;
    buffer.clear();
    first->processBlock (buffer, midi);

    const auto edited = parameter->getValue();
    ASSERT_GT (std::abs (edited - before), 0.1f) << "the parameter did not take the new value";

    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);
    first->releaseResources();

    auto second = instantiate();
    ASSERT_NE (second, nullptr);
    ASSERT_NEAR (second->getParameters()[changed]->getValue(), before, 1.0e-5f) << "a fresh instance starts as the first";

    second->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_NEAR (second->getParameters()[changed]->getValue(), edited, 1.0e-5f);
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

    const juce::uint8 identityRequest[] = { 0xf0, 0x7e, 0x7f, 0x06, 0x01, 0xf7 };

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

INSTANTIATE_TEST_SUITE_P (Builds, JuceHosting,
                          ::testing::Combine (::testing::Values (size_t { 0 }, size_t { 1 }),
                                              ::testing::Values (Format::vst3, Format::lv2)),
                          caseName);
