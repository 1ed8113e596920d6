#pragma once

#include "CommandTestSupport.h"

#include "sequencer/SeqPanel.h"

#include <utility>
#include <vector>

namespace korvane::test
{
    /** The command rig on the sequencer page, with a reader of the NRPN
        messages that left for the synthesizer. */
    struct SequencerRig : CommandRig
    {
        explicit SequencerRig (int width = 1216, int height = 692) : CommandRig (width, height) {}

        SeqPanel& page() { return main().getSeqPanel(); }
        SeqClass& lane (int t) { return page().getLane (t); }

        void openPage()
        {
            click (panel().getSequencerButton());
            settle();
        }

        /** Forgets what was sent so far. */
        void forgetSent() { nrpnsSent(); }

        /** (parameter index, value) of every NRPN sent since the last call
            (or forgetSent), in order. The NRPN number runs on across calls:
            the editor leaves it out when it is the one sent last. */
        std::vector<std::pair<int, int>> nrpnsSent()
        {
            settle();
            std::vector<std::pair<int, int>> nrpns;
            for (const auto& m : backend.outputPort (0)->takeSent())
            {
                const juce::MidiMessage message (m.bytes.data(), (int) m.bytes.size());
                if (!message.isController())
                    continue;
                const int value = message.getControllerValue();
                switch (message.getControllerNumber())
                {
                case 99:
                    msb = value;
                    break;
                case 98:
                    lsb = value;
                    break;
                case 6:
                    dataMsb = value;
                    break;
                case 38:
                    nrpns.emplace_back (model::KorvaneSynthModel::indexOfNrpn (msb * 128 + lsb), dataMsb * 128 + value);
                    break;
                default:
                    break;
                }
            }
            return nrpns;
        }

        int msb = 0, lsb = 0, dataMsb = 0;

        /** A point of lane t at step j's middle and the height that draws v. */
        juce::Point<float> stepPoint (int t, int j, int v)
        {
            auto& l = lane (t);
            return pointIn (l, ((float) j + 0.5f) * (float) l.getStepWidth(), l.yForValue (v));
        }

        juce::Point<float> buttonPoint (int t, int j)
        {
            auto& l = lane (t);
            return pointIn (l, ((float) j + 0.5f) * (float) l.getStepWidth(), l.buttonStripHeight() * 0.5f);
        }

        /** Presses at the first point, drags through the others, lets go at the last. */
        void stroke (const std::vector<juce::Point<float>>& points)
        {
            mouse->move (points.front().x, points.front().y);
            mouse->press (points.front().x, points.front().y);
            for (size_t i = 1; i < points.size(); ++i)
                mouse->drag (points[i].x, points[i].y);
            mouse->release (points.back().x, points.back().y);
            pumpMessages (60); // the lane's end of edit comes 30 ms later
            settle();
        }

        void setStep (int index, int value) { hub().Program_Param_Set (index, value); }

        /** Chooses an item of the page's draw-mode menu through the real menu. */
        bool chooseDrawMode (const juce::String& item)
        {
            if (!openMenuWith (page().getDrawModeButton()))
                return false;
            const bool chosen = chooseMenuItem (item);
            settle();
            return chosen;
        }
    };
} // namespace korvane::test
