#pragma once

// What tells the two builds apart. The MIDI-effect build is compiled with
// KORVANE_MIDI_EFFECT_BUILD=1; everything else is shared.

#ifndef KORVANE_MIDI_EFFECT_BUILD
 #define KORVANE_MIDI_EFFECT_BUILD 0
#endif

namespace korvane
{
    constexpr bool isMidiEffectBuild = KORVANE_MIDI_EFFECT_BUILD != 0;

    /** The processor's own name, the same in both builds. */
    constexpr const char* processorName = "Korvane 08 Tonexa";
}
