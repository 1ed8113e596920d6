/*
 * Builds the program editor's controls, envelope graphs and zone strip from the layout table and
 * keeps them showing the same values. Stored values come in through reload(), which reads the hub
 * and passes them to show(), and show() copies envelope and split values on to the graphs and the
 * strip. Changes made on a graph go the other way, through the controls that belong to its four
 * points. The panel is only the parent of these components: they are owned here. The listener is
 * kept by reference and used again in the destructor, so it must outlive this object.
 */
#include "editor/ProgramControls.h"

#include "editor/EditorPanelLayout.h"
#include "plugin/PluginProcessor.h"
#include "widgets/ParDesMenus.h"

namespace korvane
{
    namespace
    {
        namespace Layout = EditorPanelLayout;

        const juce::Colour sectionFill (0xff232323);

        constexpr int arpControl = 100;
        // Split points above this note are not used by the synthesizer.
        constexpr int highestSplitPoint = 120;
    } // namespace

    ProgramControls::ProgramControls (TonexaAudioProcessor* processorToEdit, juce::Component& panel,
                                      juce::ChangeListener& listenerToTell, float arpControlWidth)
        : processor (processorToEdit), listener (listenerToTell)
    {
        const auto& table = Layout::controls();
        for (int n = 0; n < Layout::numControls; ++n)
        {
            const auto& c = table[(size_t) n];
            // Controls are added in table order, so the index in controls is the control number
            // that reload() and the split menu look up.
            auto* control = controls.add (std::make_unique<StsCont> (processor));
            // Only control 100 can have its width replaced, and only by a positive value; 0 keeps
            // the table's width.
            const float width = n == arpControl && arpControlWidth > 0.0f ? arpControlWidth : c.w;
            control->InitializeStsC (Layout::parameterOfControl (n), c.caption, c.x, c.y, width, c.h, c.minimum,
                                     c.maximum, c.kind, c.textKind, 0);
            // The stack box sits on the panel's own background, not in a section.
            if (n != Layout::stackControl)
                control->SetBackColor (sectionFill);
            // Added hidden; nothing in this class makes a control visible.
            panel.addChildComponent (control);
        }

        for (int i = 0; i < 3; ++i)
        {
            auto* graph = envelopes.add (std::make_unique<Envel> (processor, i));
            graph->addChangeListener (&listener);
            panel.addChildComponent (graph);
        }

        zoneStrip = std::make_unique<ZoneKeyClass>();
        zoneStrip->addChangeListener (&listener);
        panel.addChildComponent (*zoneStrip);
    }

    ProgramControls::~ProgramControls()
    {
        for (auto* graph : envelopes)
            graph->removeChangeListener (&listener);
        zoneStrip->removeChangeListener (&listener);
    }

    //==============================================================================
    void ProgramControls::show (StsCont* control, int value)
    {
        if (control == nullptr)
            return;

        // The control is given the stored value as it is, while graphs and strip get it limited:
        // with a range of 0 to 127, a stored 200 reaches them as 127.
        control->showStored (value);
        value = juce::jlimit (control->minimum, control->maximum, value);

        const int parameter = control->index;
        for (int i = 0; i < (int) Layout::envelopeGraphs.size(); ++i)
        {
            // Each graph covers four parameters in a row, and the distance from the first is the
            // point: if first were 20, parameter 22 would set point 2, the sustain.
            const int first = Layout::envelopeGraphs[(size_t) i].firstParameter;
            if (parameter >= first && parameter < first + 4)
                envelopes[i]->SetValue (parameter - first, value);
        }

        if (parameter == Layout::splitParameter)
            zoneStrip->PutValue (value);
    }

    void ProgramControls::reload (int number)
    {
        auto* control = controls[number];
        if (control == nullptr)
            return;

        auto& hub = processor->hub();
        const int parameter = Layout::parameterOfControl (number);
        // Split and stack exist once per program, so they are read without the layer offset. With
        // an offset of 100, parameter 40 of another control would be read at 140.
        const bool programWide = number == Layout::splitControl || number == Layout::stackControl;

        // Forget what is shown, so that the control draws itself anew.
        control->value = -1;
        show (control, hub.Program_Param_Get (programWide ? parameter : parameter + hub.layerOffset));
    }

    void ProgramControls::setRepaintNow (bool on)
    {
        for (auto* control : controls)
            control->setRepaintNow (on);
        for (auto* graph : envelopes)
            graph->setRepaintNow (on);
    }

    //==============================================================================
    void ProgramControls::sendEnvelopePoints (int whichGraph, juce::Component& owner)
    {
        if (!juce::isPositiveAndBelow (whichGraph, envelopes.size()))
            return;

        // All four points are copied before the first is sent, so a change that comes back to the
        // graph during sending cannot alter the rest. Fractions are cut off: 63.7 is sent as 63.
        const auto values = envelopes[whichGraph]->getValues();
        const int points[] = {(int) values.attack, (int) values.decay, (int) values.sustain, (int) values.release};
        const int first = Layout::envelopeGraphs[(size_t) whichGraph].firstParameter;
        juce::Component::SafePointer<juce::Component> stillThere (&owner);
        // Sending can lead to the owner being deleted, so it is checked before each point and the
        // loop stops without touching controls again. The parameter number serves as the control
        // number here, so the two must agree for the envelope points.
        for (int point = 0; point < 4 && stillThere != nullptr; ++point)
            controls[first + point]->SEND_CHANGE (points[point], false);
    }

    void ProgramControls::askSplitPoint (juce::Component& owner, bool endGesture)
    {
        juce::Component::SafePointer<StsCont> target (controls[Layout::splitControl]);
        ParDesMenus::SplitPointMenu (
            &owner,
            [target, endGesture] (int note)
            {
                // The menu answers later, when the control may be gone. A negative note changes
                // nothing, and note 124 is sent as 120.
                if (target != nullptr && note >= 0)
                    target->SEND_CHANGE (juce::jmin (note, highestSplitPoint), endGesture);
            },
            target != nullptr ? target->value : -1);
    }

    int ProgramControls::graphIndexOf (const juce::ChangeBroadcaster* source) const
    {
        for (int i = 0; i < envelopes.size(); ++i)
            if (source == envelopes[i])
                return i;
        // Any other sender, such as the zone strip, which reports to the same listener, gives -1,
        // and sendEnvelopePoints() ignores that.
        return -1;
    }
} // namespace korvane
