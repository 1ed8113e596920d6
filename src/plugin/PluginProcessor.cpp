/*
 * Adapts the host's processor calls to the hub, cntrState, which is handed the MIDI work. The
 * constructor registers the parameters and listeners, and the destructor detaches them while the
 * members still exist. In the instrument build a block runs in a fixed order: sample rate and
 * block size, play head position, clock, then the MIDI buffer. The MIDI-effect build empties the
 * MIDI buffer and does none of that. Program changes and renames go to the hub's bank and display.
 */
#include "PluginProcessor.h"
#include "PluginEditor.h"
#include "data/ParamTable.h"
#include "device/EditHistory.h"

namespace korvane
{
    // Static, because its result is an argument of the base class constructor, which runs before
    // any member exists.
    juce::AudioProcessor::BusesProperties TonexaAudioProcessor::busesOfThisBuild()
    {
        // The instrument has stereo out and no input; the MIDI effect passes
        // audio through (stereo, or mono where the host asks for it).
        auto buses = BusesProperties();
        if (isMidiEffectBuild)
            buses = buses.withInput ("Input", juce::AudioChannelSet::stereo(), true);
        return buses.withOutput ("Output", juce::AudioChannelSet::stereo(), true);
    }

    TonexaAudioProcessor::TonexaAudioProcessor (MidiPortBackend& portBackend)
        : juce::AudioProcessor (busesOfThisBuild()), cntrState (portBackend)
    {
        // The host's parameter index is the order of these calls, so parameter i must be added as
        // number i. The processor base takes ownership of each one.
        for (int i = 0; i < ParamTable::numHostParameters; ++i)
            addParameter (new HostParameter (cntrState, i));

        parameterMap = std::make_unique<HostParameterMap> (cntrState, *this);

        cntrState.history().onParametersRestored = [this] (const std::vector<int>& indices)
        { announceRestoredParameters (indices); };
        cntrState.addCableListener (this);
        cntrState.addChangeListener (this);
        cntrState.hostTimedOutput = ! isMidiEffectBuild;
        // Reserves storage up front, so that adding ticks on the audio thread need not allocate
        // until 2048 bytes are used up.
        clockBuffer.ensureSize (2048);

        lastPosInfo.resetToDefault();
        setLatencySamples (0);
    }

    TonexaAudioProcessor::~TonexaAudioProcessor()
    {
        // The timer base class is destroyed after the members, so stopping it here keeps a late
        // callback from reaching members that are gone.
        stopTimer();
        // The stored function captures this, so it is dropped before the object goes.
        cntrState.history().onParametersRestored = nullptr;
        for (int i = 0; i < ParamTable::numHostParameters; ++i)
            Stop_Gesture (i);

        cntrState.removeChangeListener (this);
        cntrState.removeCableListener (this);
    }

    bool TonexaAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
    {
        const auto out = layouts.getMainOutputChannelSet();
        if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
            return false;

        // A missing input bus counts as disabled, so the instrument accepts mono or stereo out
        // only when there is no main input.
        if (! isMidiEffectBuild)
            return layouts.getMainInputChannelSet().isDisabled();

        // Audio passes through channel for channel, so both sides must match: stereo in with mono
        // out is refused.
        return layouts.getMainInputChannelSet() == out;
    }

    //==============================================================================
    void TonexaAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
    {
        // The rate and block size are stored first, so the hub already has the new values when
        // Prepare_To_Play runs.
        cntrState.setSampleRate (sampleRate);
        cntrState.blockSize = samplesPerBlock;
        setLatencySamples (0);
        if (! isMidiEffectBuild)
            midiClock.sendTicks = cntrState.clockOn.load();
        cntrState.Prepare_To_Play();
    }

    void TonexaAudioProcessor::releaseResources()
    {
        if (! isMidiEffectBuild)
            midiClock.sendTicks = cntrState.clockOn.load();
        cntrState.Release_Resources();
    }

    void TonexaAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
    {
        juce::ScopedNoDenormals noDenormals;
        const int numSamples = buffer.getNumSamples();

        if (isMidiEffectBuild)
        {
            // Talks to the synthesizer through its own ports only.
            midi.clear();
        }
        else
        {
            const int rate = (int) getSampleRate();
            // Compared as whole numbers, so a fraction lost in the cast does not set the rate
            // again on every block.
            if ((int) cntrState.sampleRate.load() != rate)
                cntrState.setSampleRate (rate);

            // A host may send blocks of another length than prepareToPlay announced, so the size
            // is stored each time.
            cntrState.blockSize = numSamples;

            // The clock follows this block's position: one read a block
            // late would place every tick and every jump a block off.
            copyPlayHeadPosition();
            Send_Clock (numSamples, rate);
            cntrState.NewProcessNextMidiBuffer (midi, 0, numSamples, rate);
        }

        // Output channels without an input may hold leftover data. The instrument has no inputs,
        // so all its channels are silenced; a stereo effect starts at 2 of 2 and clears none,
        // which leaves the passed audio as it came.
        for (int channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
            buffer.clear (channel, 0, numSamples);
    }

    void TonexaAudioProcessor::Send_Clock (int numSamples, int rate)
    {
        // With no output open the generator is not run at all, so it sees no positions for these
        // blocks.
        if (! cntrState.isMidiOutOpen())
            return;

        midiClock.generateMidiclock (lastPosInfo, &clockBuffer, numSamples, cntrState.sampleRate.load());
        if (! clockBuffer.isEmpty())
        {
            cntrState.SEND_CLOCK (clockBuffer, numSamples, rate);
            // The next block must start from an empty buffer; clearing keeps the reserved storage.
            clockBuffer.clear();
        }
    }

    // Rebuilds lastPosInfo for the current block. Each value the host may leave out is copied only
    // if present.
    void TonexaAudioProcessor::copyPlayHeadPosition()
    {
        if (auto* host = getPlayHead())
        {
            if (auto position = host->getPosition())
            {
                // Resetting first means that a value the host stops reporting falls back to its
                // default instead of keeping the previous block's.
                lastPosInfo.resetToDefault();
                if (auto bpm = position->getBpm())
                    lastPosInfo.bpm = *bpm;
                if (auto signature = position->getTimeSignature())
                {
                    lastPosInfo.timeSigNumerator = signature->numerator;
                    lastPosInfo.timeSigDenominator = signature->denominator;
                }
                if (auto samples = position->getTimeInSamples())
                    lastPosInfo.timeInSamples = *samples;
                if (auto seconds = position->getTimeInSeconds())
                    lastPosInfo.timeInSeconds = *seconds;
                if (auto ppq = position->getPpqPosition())
                    lastPosInfo.ppqPosition = *ppq;
                if (auto barStart = position->getPpqPositionOfLastBarStart())
                    lastPosInfo.ppqPositionOfLastBarStart = *barStart;
                if (auto loop = position->getLoopPoints())
                {
                    lastPosInfo.ppqLoopStart = loop->ppqStart;
                    lastPosInfo.ppqLoopEnd = loop->ppqEnd;
                }
                lastPosInfo.isPlaying = position->getIsPlaying();
                lastPosInfo.isRecording = position->getIsRecording();
                lastPosInfo.isLooping = position->getIsLooping();
                return;
            }
        }

        // Reached when there is no play head or it gives no position: the defaults say the
        // transport is stopped.
        lastPosInfo.resetToDefault();
    }

    //==============================================================================
    juce::AudioProcessorEditor* TonexaAudioProcessor::createEditor() { return new TonexaAudioProcessorEditor (*this); }

    //==============================================================================
    int TonexaAudioProcessor::getCurrentProgram() { return cntrState.currentHostProgram; }

    void TonexaAudioProcessor::setCurrentProgram (int index)
    {
        if (! juce::isPositiveAndBelow (index, programsPerBank))
            return;

        // Read before the switch, because announceChanges needs the patch from both sides of it.
        const auto before = cntrState.programBank->Patch_Get();
        cntrState.currentHostProgram = index;
        cntrState.SEND_HOST_DISPLAY();
        parameterMap->announceChanges (before, cntrState.programBank->Patch_Get());
    }

    const juce::String TonexaAudioProcessor::getProgramName (int index)
    {
        // Hosts list the names as given: the record's padding is not part of them.
        return cntrState.programBank->get_ProgramName (index).trimEnd();
    }

    void TonexaAudioProcessor::changeProgramName (int index, const juce::String& newName)
    {
        if (! juce::isPositiveAndBelow (index, programsPerBank))
            return;

        // The name is stored before the display and the bank notification, so both find the new
        // one. Renaming also makes index the current host program.
        cntrState.programBank->set_ProgramName (index, newName);
        cntrState.currentHostProgram = index;
        cntrState.SEND_HOST_DISPLAY();
        presetBankChanged();
    }

    // The saved state and the preset files are in PluginProcessor_File.cpp.
} // namespace korvane

// JUCE's plug-in wrappers call this for each instance and own the result. Without an argument the
// constructor uses its default port backend.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new korvane::TonexaAudioProcessor();
}
