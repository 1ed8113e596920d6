/*
 * Converts between the bytes of the current program and the 0..1 values and texts a host works
 * with. A HostParameter keeps no copy of its value: reads fetch the byte through the hub, and
 * writes hand a rounded byte back to it. HostParameterMap finds parameters by index and announces
 * a replaced program. It collects its pointers once, in its constructor, so the processor's
 * parameters must have been added by then.
 */
#include "PluginProcessor_Param.h"
#include "data/ParDes.h"
#include "data/ParamTable.h"
#include "data/QorProgram.h"
#include "device/MidiCntrState.h"

#include <cmath>

namespace korvane
{
    namespace
    {
        float normalise (int value, int maximum)
        {
            // An entry without a range reads as 0 instead of dividing by zero.
            if (maximum <= 0)
                return 0.0f;
            return juce::jlimit (0.0f, 1.0f, (float) value / (float) maximum);
        }

        // Layers share one set of table entries: layerSize + 5 looks up entry 5.
        int layerIndex (int index) { return index % layerSize; }
    }

    HostParameter::HostParameter (MidiCntrState& hubToUse, int parameterIndex)
        : juce::AudioProcessorParameterWithID (juce::ParameterID { ParamTable::parameterId (parameterIndex), 1 },
                                               ParamTable::hostParameterName (parameterIndex)),
          index (parameterIndex),
          hub (hubToUse),
          defaultValue (normalise (Qor_Program::initProgram()[parameterIndex],
                                   ParamTable::maximum (layerIndex (parameterIndex))))
    {
    }

    int HostParameter::maximum() const { return ParamTable::maximum (layerIndex (index)); }

    float HostParameter::getValue() const { return normalise (hub.Program_Param_Get (index), maximum()); }

    int HostParameter::valueForNormalised (float normalisedValue) const
    {
        // nearbyint rounds half to even in the default rounding mode.
        const auto scaled = (double) juce::jlimit (0.0f, 1.0f, normalisedValue) * maximum();
        // With a maximum of 127, 0.5 scales to 63.5 and gives 64; with a maximum of 5 it scales to
        // 2.5 and gives 2.
        return (int) std::nearbyint (scaled);
    }

    void HostParameter::setValue (float newValue)
    {
        const auto value = valueForNormalised (newValue);
        if (value != hub.Program_Param_Get (index))
            hub.HOST_PARAMETER_CHANGE (index, value);
    }

    float HostParameter::getDefaultValue() const { return defaultValue; }

    juce::String HostParameter::getText (float normalisedValue, int maximumLength) const
    {
        auto text = ParDes::SndParDes (ParamTable::textKind (layerIndex (index)), valueForNormalised (normalisedValue));
        return maximumLength > 0 ? text.substring (0, maximumLength) : text;
    }

    float HostParameter::getValueForText (const juce::String& text) const
    {
        const auto wanted = text.trim();
        const auto kind = ParamTable::textKind (layerIndex (index));

        // Shown texts are tried before plain digits, since a text made of digits may stand for a
        // different byte. If two values share a text, the lower one wins.
        for (int v = 0; v <= maximum(); ++v)
            if (ParDes::SndParDes (kind, v).trim().equalsIgnoreCase (wanted))
                return normalise (v, maximum());

        if (wanted.containsOnly ("0123456789"))
            return normalise (wanted.getIntValue(), maximum());

        // Text that can't be read leaves the parameter where it is.
        return getValue();
    }

    int HostParameter::getNumSteps() const
    {
        // Both ends count, so 0..127 has 128 steps.
        return maximum() > 0 ? maximum() + 1 : juce::AudioProcessor::getDefaultNumParameterSteps();
    }

    //==============================================================================
    HostParameterMap::HostParameterMap (MidiCntrState& hubToUse, juce::AudioProcessor& processor) : hub (hubToUse)
    {
        // A parameter of another type goes in as a null pointer rather than being skipped, which
        // keeps positions and indices in line.
        for (auto* p : processor.getParameters())
            parameters.add (dynamic_cast<HostParameter*> (p));
    }

    HostParameter* HostParameterMap::parameter (int index) const { return parameters[index]; }

    // The values sent are read through the hub, not from "after", so the new program must already
    // be current when this is called.
    void HostParameterMap::announceChanges (const juce::Array<unsigned char>& before,
                                            const juce::Array<unsigned char>& after)
    {
        for (int index = 0; index < recordSize; ++index)
            if (before[index] != after[index])
                if (auto* p = parameter (index))
                    p->sendValueChangedMessageToListeners (p->getValue());
    }

    float HostParameterMap::getParameter (int index) const
    {
        if (auto* p = parameter (index))
            return p->getValue();
        return 0.0f;
    }

    void HostParameterMap::setParameter (int index, float value)
    {
        if (auto* p = parameter (index))
            p->setValue (value);
    }

    juce::String HostParameterMap::getParameterName (int index) const { return ParamTable::parameterName (index); }

    juce::String HostParameterMap::getParameterText (int index) const
    {
        if (index < 0 || index >= ParamTable::numHostParameters)
            return {};
        return ParDes::SndParDes (ParamTable::textKind (layerIndex (index)), hub.Program_Param_Get (index));
    }
}
