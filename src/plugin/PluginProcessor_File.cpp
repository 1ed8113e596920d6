#include "PluginProcessor.h"
#include "data/StateBlobs.h"
#include "files/SafeFileWriter.h"

namespace korvane
{
    namespace
    {
        // Readers never look past a blob's fixed size, so a preset file is
        // read no further: a huge file chosen by mistake costs nothing, and
        // a trailer in a preset bank file can't reach the current program.
        juce::MemoryBlock readHead (const juce::File& file, int maxBytes)
        {
            juce::MemoryBlock data;
            juce::FileInputStream in (file);

            if (in.openedOk())
                in.readIntoMemoryBlock (data, maxBytes);

            return data;
        }

    } // namespace

    //==============================================================================
    void TonexaAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
    {
        // A block handed in non-empty keeps its bytes; the trailer's offsets
        // count from the start of the bank blob.
        juce::MemoryBlock state;
        StateBlobs::appendBankBlob (state, cntrState.programBank->bank);
        StateBlobs::appendCurrentProgram (state, cntrState.programBank->Patch_Get(), cntrState.currentHostProgram);
        destData.append (state.getData(), state.getSize());
    }

    void TonexaAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
    {
        if (sizeInBytes <= 0)
            return;

        const auto before = cntrState.programBank->Patch_Get();
        const auto restored = StateBlobs::applySongState (*cntrState.programBank, data, (size_t) sizeInBytes);

        // Restoring a song shows what was saved; the synthesizer is not sent
        // anything until the user asks for it.
        if (restored.hostProgram.has_value())
        {
            cntrState.currentHostProgram = *restored.hostProgram;
            cntrState.Internal_UpdInt (UpdateCode::wholeProgram);
            parameterMap->announceChanges (before, cntrState.programBank->Patch_Get());
        }
    }

    void TonexaAudioProcessor::getCurrentProgramStateInformation (juce::MemoryBlock& destData)
    {
        // Saving a program commits it to its slot, so the host's program list follows.
        const auto record = cntrState.programBank->PatchGetCollect (cntrState.currentHostProgram);
        StateBlobs::appendProgramBlob (destData, toByteArray (record));
    }

    void TonexaAudioProcessor::setCurrentProgramStateInformation (const void* data, int sizeInBytes)
    {
        if (sizeInBytes <= 0)
            return;

        const auto before = cntrState.programBank->Patch_Get();

        if (StateBlobs::applyProgramBlob (*cntrState.programBank, cntrState.currentHostProgram, data,
                                          (size_t) sizeInBytes))
        {
            cntrState.SEND_HOST_DISPLAY();
            parameterMap->announceChanges (before, cntrState.programBank->Patch_Get());
        }
    }

    void TonexaAudioProcessor::wrapProgram (const juce::MemoryBlock& record, juce::MemoryBlock& destData)
    {
        StateBlobs::appendProgramBlob (destData, toByteArray (record));
    }

    //==============================================================================
    bool TonexaAudioProcessor::save_ProgramStateInformation (const juce::File& file)
    {
        juce::MemoryBlock blob;
        getCurrentProgramStateInformation (blob);
        return SafeFileWriter::replaceWithData (file, blob);
    }

    bool TonexaAudioProcessor::load_ProgramStateInformation (const juce::File& file)
    {
        if (!file.existsAsFile())
            return false;

        const auto blob = readHead (file, StateBlobs::programBlobSize);

        if (!StateBlobs::isProgramBlob (blob.getData(), blob.getSize()))
            return false;

        setCurrentProgramStateInformation (blob.getData(), (int) blob.getSize());
        return true;
    }

    bool TonexaAudioProcessor::save_BankStateInformation (const juce::File& file)
    {
        // A preset bank file is the bare bank blob: the trailer belongs to songs.
        juce::MemoryBlock blob;
        StateBlobs::appendBankBlob (blob, cntrState.programBank->bank);
        return SafeFileWriter::replaceWithData (file, blob);
    }

    bool TonexaAudioProcessor::load_BankStateInformation (const juce::File& file)
    {
        if (!file.existsAsFile())
            return false;

        const auto blob = readHead (file, StateBlobs::bankBlobSize);
        setStateInformation (blob.getData(), (int) blob.getSize());
        return true;
    }

    void TonexaAudioProcessor::presetBankChanged()
    {
        updateHostDisplay (
            juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true).withProgramChanged (
                true));
    }
} // namespace korvane
