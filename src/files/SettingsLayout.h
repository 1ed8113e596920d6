#pragma once

namespace korvane
{
    /** The settings slots: how they are stored in the settings file and what
        each position means. The hub keeps them as a StringArray by position. */
    namespace SettingsLayout
    {
        /** Each slot is stored as open + value + close, with nothing between slots. */
        constexpr const char* open = "^|";
        constexpr const char* close = "|^";

        /** Slots read back from the file; the rest exist only at run time. */
        constexpr int slotsInFile = 50;
        constexpr int runTimeSlots = 32;
        /** A file yielding this many values or fewer is treated as absent. */
        constexpr int fewestValuesOfAFile = 2;

        namespace Slot
        {
            constexpr int formatText = 0;
            constexpr int midiInPort = 1;
            constexpr int midiOutPort = 2;
            constexpr int kbcInPort = 3;
            constexpr int editorWidth = 6;
            constexpr int editorHeight = 7;
            constexpr int thruHostToOut = 8;
            constexpr int delayBlockMark = 10;
            constexpr int firstUserDelay = 11; // one per sample-rate index, up to 16
            constexpr int lastUserDelay = 16;
            constexpr int delayMode = 17;
            constexpr int fixedDelay = 18;
            // The chosen ports' device names (slots 19..24 were unused): the
            // numbers of slots 1..3 change when other devices come and go.
            constexpr int midiInPortName = 19;
            constexpr int midiOutPortName = 20;
            constexpr int kbcInPortName = 21;
            // "1" once slots 8 and 44 hold the musician's own choice: files
            // from before that kept "0" in slot 8 whatever the switch showed.
            constexpr int thruSwitchesKept = 22;
            constexpr int midiChannel = 41;
            constexpr int clock = 43;
            constexpr int thruHostMonitor = 44;
            constexpr int thruKbcToHost = 45;
            constexpr int thruInToHost = 46;
        } // namespace Slot

        /** Slot 10 holds this when slots 11..18 are valid. */
        constexpr int delayBlockValid = 333;
        /** The delay mode a reset of the delay block selects. */
        constexpr int delayModeAfterReset = 402;

        /** The on / off switches of the MIDI setup (slots 8, 43..46) hold "1"
            or "0"; any other value reads as the switch's default, which is
            off except for host -> MIDI OUT thru, and is written back as that. */
        constexpr bool switchOnByDefault (int slot)
        {
            return slot == Slot::thruHostToOut;
        }

        /** Defaults of the slots that are not "0". */
        struct NonZeroDefault
        {
            int slot;
            const char* value;
        };

        constexpr NonZeroDefault nonZeroDefaults[] = {
            {Slot::formatText, "1.4.5"}, {Slot::midiInPort, "-1"},  {Slot::midiOutPort, "-1"},
            {Slot::kbcInPort, "100"},    {Slot::editorHeight, "1"},
        };
    } // namespace SettingsLayout
} // namespace korvane
