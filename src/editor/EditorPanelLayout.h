#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace korvane
{
    /** Where everything of the program editor sits on its 1216 x 692 design
        canvas: the ten titled sections and the 104 controls with their
        captions, kinds, ranges and value-text kinds. Pure data, so that the
        panel, the enlarged sections and the tests read the same table. */
    namespace EditorPanelLayout
    {
        constexpr int designWidth = 1216;
        constexpr int designHeight = 692;
        constexpr int numControls = 104;
        constexpr int numSections = 10;
        constexpr int noSection = -1;

        /** Controls 102 and 103 edit these program-wide parameters. */
        constexpr int splitControl = 102, stackControl = 103;
        constexpr int splitParameter = 118, stackParameter = 119;

        struct Section
        {
            const char* title;
            int x, y, w, h;
        };

        struct Control
        {
            const char* caption;
            int kind;  // StsCont kind: 0 value box, 1 switch, 3 knob, 101 LED button
            int minimum, maximum;
            int textKind;
            int section; // noSection for 77..80 and 93
            float x, y;  // y is the row line; the control's top is 16 above it
            float w, h;
        };

        const std::array<Section, numSections>& sections();

        /** Control n (0..103); the table is in control-number order. */
        const std::array<Control, numControls>& controls();

        /** The parameter control n shows on layer A: n, except 118 and 119 for 102 and 103. */
        constexpr int parameterOfControl (int control) noexcept
        {
            return control == splitControl ? splitParameter : control == stackControl ? stackParameter : control;
        }

        /** Envelope graph g (0 filter, 1 amplifier, 2 envelope 3): its first
            linked parameter (attack; decay, sustain and release follow), its
            top in design units, and the section it enlarges. */
        struct EnvelopeGraph
        {
            int firstParameter;
            int y;
            int section;
        };
        constexpr std::array<EnvelopeGraph, 3> envelopeGraphs{{{23, 180, 1}, {33, 343, 2}, {61, 506, 3}}};
        constexpr int envelopeX = 373, envelopeW = 226, envelopeH = 82;

        // The other children, in design units.
        constexpr int lcdX = 533, lcdY = 76;
        constexpr int zoneX = 891, zoneY = 137, zoneW = 269, zoneH = 18;
        constexpr int sequencerButtonX = 979, sequencerButtonY = 20, sequencerButtonW = 96, sequencerButtonH = 24;
        constexpr int layerButtonX = 540, layerButtonY = 118, layerButtonW = 60, layerButtonH = 20;
        constexpr int layerLabelX = 561, layerLabelY = 82, layerLabelW = 53, layerLabelH = 34;
        constexpr int logoX = 525, logoY = 16, logoW = 348, logoH = 56;
        constexpr int secondLogoX = 400, secondLogoY = 592, secondLogoW = 179, secondLogoH = 52;
        constexpr int sideStripW = 28;
    } // namespace EditorPanelLayout
} // namespace korvane
