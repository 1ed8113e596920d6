#pragma once

#include <juce_core/juce_core.h>

namespace korvane
{
    /** Range and value-text kind of every record index of one layer (the
        table behind the hub's SetAutoParam), and the names the host sees. */
    namespace ParamTable
    {
        constexpr int numHostParameters = 400;

        /** Maximum of a layer index 0..199 (0 outside). */
        int maximum (int layerIndex) noexcept;
        /** Minimum of a layer index 0..199: 30 for the tempo, else 0. */
        int minimum (int layerIndex) noexcept;
        /** Value-text kind of a layer index 0..199 (0 outside). */
        int textKind (int layerIndex) noexcept;

        /** The name the editor and getParameterName use: "L1 "/"L2 " and the
            caption, or "" when the caption is empty; "" outside 0..399. */
        juce::String parameterName (int index);
        /** The name a host's automation lane shows: parameterName, or for a
            captionless index a descriptive name in the same form
            ("L1 Category", "L2 Seq 2 Step 5", "L1 Name Char 3"). */
        juce::String hostParameterName (int index);
        /** The stable host ID of an index: "p000" .. "p399"; "" outside. */
        juce::String parameterId (int index);
    }
}
