// The road of an edit: editor controls and values from the synthesizer reach
// the stored program, the host (inside change gestures) and the synthesizer.

#include "PluginProcessor.h"
#include "data/ParamTable.h"
#include "device/EditHistory.h"

namespace korvane
{
    namespace
    {
        constexpr int gestureEndDelayMs = 200;
    }

    void TonexaAudioProcessor::CHANGE_PARAMETER (int index, int value, bool endGesture, bool sendNrpn, bool notifyGui)
    {
        if (index < 0)
            return;

        // The editor's own edits send NRPN; values from the synthesizer do not.
        if (sendNrpn)
            cntrState.history().recordParameter (index, cntrState.Program_Param_Get (index), value);

        cntrState.Program_Param_Set (index, value);

        const auto maximum = cntrState.maximumOf (index);
        // A byte above its maximum (a dump can carry one) still shows the
        // host a value inside 0..1.
        const auto norm = maximum > 0 ? juce::jlimit (0.0f, 1.0f, (float) value / (float) maximum) : 0.0f;

        Start_Gesture (index);

        // Tell the host without going through setValue: the value is stored
        // already, and it must not be re-rounded or sent a second time.
        if (auto* parameter = parameterMap->parameter (index))
            parameter->sendValueChangedMessageToListeners (norm);

        if (sendNrpn)
            if (const auto nrpn = cntrState.nrpnOfIndex (index); nrpn >= 0)
                cntrState.SEND_NRPN (nrpn, value, true, false);

        if (notifyGui && index < recordSize)
            cntrState.Internal_UpdInt (UpdateCode::parameterChange (index, value));

        if (endGesture)
        {
            Stop_Gesture (index);
            return;
        }

        if (isGestureOpen (index) && ! pendingGestureEnds.contains ((juce::uint16) index))
            pendingGestureEnds.add ((juce::uint16) index);

        startTimer (gestureEndDelayMs);
    }

    bool TonexaAudioProcessor::isGestureOpen (int index) const
    {
        return juce::isPositiveAndBelow (index, (int) gestureOpen.getSize()) && gestureOpen[index] != 0;
    }

    void TonexaAudioProcessor::Start_Gesture (int index)
    {
        if (index < 0 || index >= ParamTable::numHostParameters || isGestureOpen (index))
            return;

        gestureOpen[index] = 1;
        if (auto* parameter = parameterMap->parameter (index))
            parameter->beginChangeGesture();
    }

    void TonexaAudioProcessor::Stop_Gesture (int index)
    {
        if (! isGestureOpen (index))
            return;

        gestureOpen[index] = 0;
        if (auto* parameter = parameterMap->parameter (index))
            parameter->endChangeGesture();
    }

    void TonexaAudioProcessor::timerCallback()
    {
        for (auto index : pendingGestureEnds)
            Stop_Gesture (index);

        pendingGestureEnds.clearQuick();
    }

    void TonexaAudioProcessor::announceRestoredParameters (const std::vector<int>& indices)
    {
        // One gesture around all of them, so a host records one change.
        for (auto index : indices)
            Start_Gesture (index);

        for (auto index : indices)
            if (auto* parameter = parameterMap->parameter (index))
                parameter->sendValueChangedMessageToListeners (parameter->getValue());

        for (auto index : indices)
        {
            pendingGestureEnds.removeFirstMatchingValue ((juce::uint16) index);
            Stop_Gesture (index);
        }
    }

    void TonexaAudioProcessor::changeListenerCallback (juce::ChangeBroadcaster*)
    {
        for (const auto& received : cntrState.takePendingParamChanges())
            CHANGE_PARAMETER (received.index, received.value, false, false, true);
    }
}
