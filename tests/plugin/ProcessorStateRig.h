#pragma once

#include "data/StateBlobFixtures.h"
#include "plugin/PluginProcessor.h"
#include "support/HubTestSupport.h"
#include "support/ScopedTemporaryHome.h"

#include <map>

namespace korvane::test
{
    /** Counts the host notifications that ask it to save the song. */
    struct HostDisplayWatcher final : public juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            if (details.nonParameterStateChanged)
                ++stateChanges;
        }

        int stateChanges = 0;
    };

    /** Records which parameters told the host a new value, and any gesture. */
    struct ParameterWatcher final : public juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int index, float value) override { values[index] = value; }
        void parameterGestureChanged (int, bool) override { ++gestures; }

        std::map<int, float> values;
        int gestures = 0;
    };

    /** A processor in a temporary home with its MIDI OUT port open, an editor
        listening for update codes and a host watching for state changes. */
    struct ProcessorStateRig
    {
        ProcessorStateRig()
        {
            processor.hub().midiOut->Activate_Port (1);
            processor.hub().addListener (&editor);
            processor.addListener (&host);
            for (auto* parameter : processor.getParameters())
                parameter->addListener (&parameters);
        }

        ~ProcessorStateRig()
        {
            for (auto* parameter : processor.getParameters())
                parameter->removeListener (&parameters);
            processor.removeListener (&host);
            processor.hub().removeListener (&editor);
        }

        Bank_Program& bank() { return *processor.hub().programBank; }

        std::vector<uint32_t> takeUpdates()
        {
            std::vector<uint32_t> codes;
            processor.hub().takeUpdates (codes);
            return codes;
        }

        /** Slots 0..127 := record (0) .. record (127); the patch := record (300). */
        void fillSlots()
        {
            bank().bank = fixtures::state::toArray (fixtures::state::allSlots());
            bank().Patch_Set (fixtures::state::toArray (fixtures::state::record (300)));
        }

        void writeFile (const juce::File& file, const fixtures::state::Bytes& bytes)
        {
            file.getParentDirectory().createDirectory();
            file.replaceWithData (bytes.data(), bytes.size());
        }

        fixtures::state::Bytes readFile (const juce::File& file)
        {
            juce::MemoryBlock data;
            file.loadFileAsData (data);
            return fixtures::state::toBytes (data);
        }

        ScopedTemporaryHome home; // before the processor, which reads HOME
        VirtualRig rig;
        TonexaAudioProcessor processor{rig.backend};
        CountingListener editor;
        HostDisplayWatcher host;
        ParameterWatcher parameters;
    };
} // namespace korvane::test
