#pragma once

#include "PluginIdentity.h"
#include "PluginProcessor_Param.h"
#include "device/HC_MidiClock.h"
#include "device/MidiCntrState.h"
#include "model/BuiltInSynthBackend.h"
#include "library/PresetBankHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace korvane
{
    /** The object the host creates per plug-in instance. It owns the hub,
        adapts the host's processor interface to it (400 parameters, 128
        programs, the audio/MIDI callback) and keeps the host's change gestures.
        It makes no sound. */
    class TonexaAudioProcessor : public juce::AudioProcessor,
                                 public CableListener,
                                 private juce::Timer,
                                 public juce::ChangeListener,
                                 public juce::ChangeBroadcaster,
                                 public PresetBankHost
    {
    public:
        /** By default the system's ports and, after them, the built-in model of the synthesizer. */
        explicit TonexaAudioProcessor (MidiPortBackend& portBackend = systemWithBuiltInSynth());
        ~TonexaAudioProcessor() override;

        //==============================================================================
        const juce::String getName() const override { return processorName; }
        bool acceptsMidi() const override { return true; }
        bool producesMidi() const override { return true; }
        bool isMidiEffect() const override { return false; }
        double getTailLengthSeconds() const override { return 0.0; }
        bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

        void prepareToPlay (double sampleRate, int samplesPerBlock) override;
        void releaseResources() override;
        void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
        using juce::AudioProcessor::processBlock;

        juce::AudioProcessorEditor* createEditor() override;
        bool hasEditor() const override { return true; }

        int getNumPrograms() override { return programsPerBank; }
        int getCurrentProgram() override;
        void setCurrentProgram (int index) override;
        const juce::String getProgramName (int index) override;
        void changeProgramName (int index, const juce::String& newName) override;

        //==============================================================================
        // Saved state and preset files (PluginProcessor_File.cpp)
        /** The bank blob, then a trailer with the current program and host
            program, so that a song reopened through a wrapper that only
            restores the whole state gets both back. */
        void getStateInformation (juce::MemoryBlock& destData) override;
        /** Applies a bank blob to the slots; a valid trailer also restores
            the current program and host program (redisplayed, nothing sent). */
        void setStateInformation (const void* data, int sizeInBytes) override;
        void getCurrentProgramStateInformation (juce::MemoryBlock& destData) override;
        void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override;
        /** Appends a program blob holding record; nothing else changes. */
        void wrapProgram (const juce::MemoryBlock& record, juce::MemoryBlock& destData);

        bool save_ProgramStateInformation (const juce::File& file) override;
        bool load_ProgramStateInformation (const juce::File& file) override;
        bool save_BankStateInformation (const juce::File& file) override;
        bool load_BankStateInformation (const juce::File& file) override;
        void presetBankChanged() override;

        //==============================================================================
        /** Every edit of an editor control, and every value from the synthesizer. */
        void CHANGE_PARAMETER (int index, int value, bool endGesture, bool sendNrpn, bool notifyGui) override;
        /** Shows the host the parameters an undo or redo set, in one gesture. */
        void announceRestoredParameters (const std::vector<int>& indices);
        void Start_Gesture (int index);
        void Stop_Gesture (int index);
        void changeListenerCallback (juce::ChangeBroadcaster* source) override;

        /** Channel names as the host lists them: channel 0 is "1". */
        static juce::String channelName (int channel) { return juce::String (channel + 1); }

        MidiCntrState& hub() noexcept { return cntrState; }
        HostParameterMap& hostParameters() noexcept { return *parameterMap; }
        bool isGestureOpen (int index) const;

        juce::AudioPlayHead::CurrentPositionInfo lastPosInfo;
        /** The editor's last size; 0 x 0 until the first editor chooses one
            (only an editor may ask about the display). */
        int editorWidth = 0, editorHeight = 0;

    private:
        static BusesProperties busesOfThisBuild();
        void timerCallback() override;
        void copyPlayHeadPosition();
        /** Generates this block's clock from lastPosInfo and hands it to the hub (audio thread). */
        void Send_Clock (int numSamples, int rate);

        MidiCntrState cntrState;
        juce::MemoryBlock gestureOpen { 1000, true }; // message thread
        juce::Array<juce::uint16> pendingGestureEnds; // message thread
        std::unique_ptr<HostParameterMap> parameterMap;

        // The clock: audio thread only (prepareToPlay and releaseResources
        // set the generator's atomic tick switch), so no lock of its own.
        HC_MidiClock midiClock;
        juce::MidiBuffer clockBuffer;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TonexaAudioProcessor)
    };
}
