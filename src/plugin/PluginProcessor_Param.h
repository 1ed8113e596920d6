#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace korvane
{
    class MidiCntrState;

    /** One host parameter: a view of one byte of the current program. The
        value the host sees is stored / maximum, clamped to 0..1; setting it
        rounds half to even and changes (and transmits) only a new value. */
    class HostParameter final : public juce::AudioProcessorParameterWithID
    {
    public:
        HostParameter (MidiCntrState& hub, int index);

        float getValue() const override;
        void setValue (float newValue) override;
        float getDefaultValue() const override;
        juce::String getText (float normalisedValue, int maximumLength) const override;
        float getValueForText (const juce::String& text) const override;
        int getNumSteps() const override;
        bool isDiscrete() const override { return true; }
        bool isAutomatable() const override { return true; }

        /** The stored value a normalised host value stands for (ties to even). */
        int valueForNormalised (float normalisedValue) const;

        const int index;

    private:
        int maximum() const;

        MidiCntrState& hub;
        const float defaultValue;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostParameter)
    };

    /** The processor's host-parameter operations by index, under their own
        names (JUCE's index-based methods of the same names are deprecated). */
    class HostParameterMap
    {
    public:
        HostParameterMap (MidiCntrState& hub, juce::AudioProcessor& processor);

        int getNumParameters() const { return 400; }
        float getParameter (int index) const;
        void setParameter (int index, float value);
        juce::String getParameterName (int index) const;
        juce::String getParameterText (int index) const;

        HostParameter* parameter (int index) const;

        /** Tells the host the values of a program that replaced another,
            without gestures (LV2 hosts learn them from these notifications
            alone); only changed values, so a host's event buffer isn't
            flooded with 400 of them. */
        void announceChanges (const juce::Array<unsigned char>& before, const juce::Array<unsigned char>& after);

    private:
        MidiCntrState& hub;
        juce::Array<HostParameter*> parameters; // owned by the processor
    };
}
