/*
 * Turns parameter numbers and values into the texts the editor shows, and into lists of menu
 * items. SndParDes picks a formatter by kind; the list-based ones look the value up in a constant
 * array, with a fallback for values outside it. Menu builders call the same functions, so a menu
 * and a value display agree on the wording. The arrays are indexed by the raw value, which makes
 * their order part of the data format.
 */
#include "ParDes.h"

namespace korvane
{
    namespace
    {
        // Kept as a plain literal so the catalogue never depends on the
        // construction order of static juce::String objects.
        constexpr const char* noValueText = "*/*";

        /** Captions of layer indices 0..119; 120..199 (sequencer steps and
            name characters) have none. Some captions carry double spaces:
            they are the texts the synthesizer's own editors have always
            shown, and saved automation refers to parameters by them. */
        constexpr const char* captions[] = {
            "OSC1 FREQ",          // 0
            "OSC1 Fine Tune",     // 1
            "OSC1 Shape",         // 2
            "OSC1 Glide",         // 3
            "OSC1 Kbd On/Off",    // 4
            "OSC2 FREQ",          // 5
            "OSC2 Fine Tune",     // 6
            "OSC2 Shape",         // 7
            "OSC2 Glide",         // 8
            "OSC2 Kbd On/Off",    // 9
            "",                   // 10
            "Glide Mode",         // 11
            "OSC Slop",           // 12
            "OSC 1->2 Mix",       // 13
            "Noise Level",        // 14
            "Filter Frequency",   // 15
            "Resonance",          // 16
            "Filter Kbd Amount",  // 17
            "Filter Audio Mod",   // 18
            "Filter Poles",       // 19
            "Filter Env Amount",  // 20
            "Filter Vel Amount",  // 21
            "Filter Env Delay",   // 22
            "Filter Env Attack",  // 23
            "Filter Env Decay",   // 24
            "Filter Env Sustain", // 25
            "Filter Env Release", // 26
            "VCA Level",          // 27
            "Pan Spread",         // 28
            "Voice Volume",       // 29
            "VCA Env Amount",     // 30
            "VCA Vel Amount",     // 31
            "VCA Env Delay",      // 32
            "VCA Env Attack",     // 33
            "VCA Env Decay",      // 34
            "VCA Env Sustain",    // 35
            "VCA Env Release",    // 36
            "LFO 1 Freq",         // 37
            "LFO 1 Shape",        // 38
            "LFO 1 Amount",       // 39
            "LFO 1 Mod  Destin",  // 40
            "LFO 1 Key Sync",     // 41
            "LFO 2 Freq",         // 42
            "LFO 2 Shape",        // 43
            "LFO 2 Amount",       // 44
            "LFO 2 Mod  Destin",  // 45
            "LFO 2 Key Sync",     // 46
            "LFO 3 Freq",         // 47
            "LFO 3 Shape",        // 48
            "LFO 3 Amount",       // 49
            "LFO 3 Mod  Destin",  // 50
            "LFO 3 Key Sync",     // 51
            "LFO 4 Freq",         // 52
            "LFO 4 Shape",        // 53
            "LFO 4 Amount",       // 54
            "LFO 4 Mod  Destin",  // 55
            "LFO 4 Key Sync",     // 56
            "Env 3 Mod Destin",   // 57
            "Env 3 Amount",       // 58
            "Env 3 Vel Amount",   // 59
            "Env 3 Delay",        // 60
            "Env 3 Attack",       // 61
            "Env 3 Decay",        // 62
            "Env 3 Sustain",      // 63
            "Env 3 Release",      // 64
            "Mod 1 Source",       // 65
            "Mod 1 Amount",       // 66
            "Mod 1 Destination",  // 67
            "Mod 2 Source",       // 68
            "Mod 2 Amount",       // 69
            "Mod 2 Destination",  // 70
            "Mod 3 Source",       // 71
            "Mod 3 Amount",       // 72
            "Mod 3 Destination",  // 73
            "Mod 4 Source",       // 74
            "Mod 4 Amount",       // 75
            "Mod 4 Destination",  // 76
            "Sequence 1 Dest",    // 77
            "Sequence 2 Dest",    // 78
            "Sequence 3 Dest",    // 79
            "Sequence 4 Dest",    // 80
            "Mod Wheel Amt",      // 81
            "Mod Wheel  Dest",    // 82
            "Pressure Amount",    // 83
            "Pressure  Dest",     // 84
            "Breath Amount",      // 85
            "Breath  Destin",     // 86
            "Velocity Amount",    // 87
            "Velocity Dest",      // 88
            "Foot Cntr Amount",   // 89
            "Foot Cntr Dest",     // 90
            "BPM Tempo",          // 91
            "Clock Divide",       // 92
            "Pitch Bend Range",   // 93
            "Sequencer Trigger",  // 94
            "Unison Mode",        // 95
            "Unison Assign",      // 96
            "Arp Mode",           // 97
            "Repeat Mode",        // 98
            "Arp On/Off",         // 99: the synthesizer's own name for it, shared with 100
            "Arp On/Off",         // 100
            "Gated Sequencer",    // 101
            // 102..114 are carried unchanged and have no caption.
            // clang-format off
        "", "", "", "", "", "", "", "", "", "", "", "", "",
            // clang-format on
            "Wav1 Rst", // 115
            "Wav2 Rst", // 116
            "",         // 117: category, shown through its own menu
            "",         // 118: split point
            "",         // 119: layer mode
        };
        constexpr int numCaptions = (int) (sizeof (captions) / sizeof (captions[0]));
        // Catches a caption added or lost, which would shift the ones after it. It cannot catch
        // two captions that changed places.
        static_assert (numCaptions == 120, "one caption slot per layer index 0..119");

        // In semitone order from C, because KeyListCol indexes it with note % 12.
        constexpr const char* noteClassNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

        // The position is the stored category number, so reordering the names would relabel
        // existing programs.
        constexpr const char* categoryNames[] = {
            "- Not Assigned -", "Keys",       "Organs", "Strings",     "Soft Lead",
            "Bright Lead",      "Res Lead",   "Sync",   "Soft Bass",   "Bright Bass",
            "Res Bass",         "Sub Bass",   "Brass",  "Instruments", "Evolution",
            "Motion",           "Synth",      "Vox",    "Bells",       "Harmonics",
            "Sequence",         "Percussion", "Noise",  "Sound FX",    "Pads",
            "Arpeggiator",
        };
        static_assert ((int) (sizeof (categoryNames) / sizeof (categoryNames[0])) == ParDes::numCategories,
                       "one name per category");

        // The length has to equal firstPulseWidthValue: SndParDes2 sends the values below it here
        // and treats the others as pulse widths.
        constexpr const char* oscShapes[] = {"OFF", "SAW", "TRI", "SAW/TRI"};
        // Pulse widths follow the fixed shapes.
        constexpr int firstPulseWidthValue = 4;

        constexpr const char* glideModes[] = {"Fixed Rate", "Fixed Rate Auto", "Fixed Time", "Fixed Time Auto"};

        // LFO frequencies above 150 lock to the tempo instead of running free.
        constexpr int firstSyncedLfoValue = 151;
        // Sixteen rates for the values 151..166: 151 is "32 st", 159 has index 8 and is "1 st",
        // and 166 is "1/16 st".
        constexpr const char* syncedLfoRates[] = {"32 st",  "16 st",  "8 st",   "6 st",   "4 st",   "3 st",
                                                  "2 st",   "1.5 st", "1 st",   "2/3 st", "1/2 st", "1/3 st",
                                                  "1/4 st", "1/6 st", "1/8 st", "1/16 st"};

        constexpr const char* lfoShapes[] = {"Triangle", "Reverse Sawtooth", "Sawtooth", "Pulse (square)", "Random"};

        // Holds the values 0..43. The length is tied to slewDestination, the next value: an entry
        // added at the end would be hidden behind the slew text on tracks 2 and 4.
        constexpr const char* modDestinations[] = {
            "Off",           "Osc 1 Freq",    "Osc 2 Freq",        "Osc All Freq",
            "Osc Mix",       "Noise Level",   "Osc 1 Pulse Width", "Osc 2 Pulse Width",
            "Osc All PW",    "Low Pass",      "Resonance",         "Audio Mod",
            "VCA Level",     "Output Pan",    "LFO 1 Freq",        "LFO 2 Freq",
            "LFO 3 Freq",    "LFO 4 Freq",    "LFO All Freq",      "LFO 1 Amt",
            "LFO 2 Amt",     "LFO 3 Amt",     "LFO 4 Amt",         "LFO All Amt",
            "Env 1 Amt",     "Env 2 Amt",     "Env 3 Amt",         "Env All Amounts",
            "Env 1 Attack",  "Env 2 Attack",  "Env 3 Attack",      "Env All Attacks",
            "Env 1 Decay",   "Env 2 Decay",   "Env 3 Decay",       "Env All Decays",
            "Env 1 Release", "Env 2 Release", "Env 3 Release",     "Env All Releases",
            "Mod 1 Amt",     "Mod 2 Amt",     "Mod 3 Amt",         "Mod 4 Amt",
        };

        /** Sequencer tracks 2 and 4 have one destination more than the
            others: the slew of track 1 or 3, just past the common list. */
        constexpr int slewDestination = 44;

        // The position is the value, LFO 1 being 5 and Noise 20, so inserting a source in the
        // middle would rename those after it.
        constexpr const char* modSources[] = {
            "Off",
            "Sequence Track 1",
            "Sequence Track 2",
            "Sequence Track 3",
            "Sequence Track 4",
            "LFO 1",
            "LFO 2",
            "LFO 3",
            "LFO 4",
            "Filter Envelope",
            "Amp Envelope",
            "Envelope 3",
            "Pitch Bend",
            "Mod Wheel",
            "Pressure",
            "MIDI Breath",
            "MIDI Foot",
            "MIDI Expression",
            "Velocity",
            "Note Number",
            "Noise",
        };

        constexpr const char* clockDivides[] = {"Half Note", "Quarter Note", "8th Note",    "8th N 1/2S", "8th N FS",
                                                "8th N T",   "16th N",       "16th N 1/2S", "16th N S",   "16th N T",
                                                "32nd N",    "32nd N T",     "64th N T"};

        constexpr const char* sequencerTriggers[] = {"Normal", "No Reset", "No Gate", "No G/R", "Key Step"};

        constexpr const char* unisonModes[] = {"1 voice", "8 voice", "8 voice detune1", "8 voice detune2",
                                               "8 voice detune3"};

        constexpr const char* unisonAssigns[] = {"Low Note ",    "Low Note RT",   "High Note ",
                                                 "High Note RT", "Last Note Hit", "Last Note Hit RT"};

        // Three groups of five, one group for each octave range. Value 7 is 5 + 2, the third entry
        // of the second group, "2 Oct Up/Down".
        constexpr const char* arpModes[] = {"Up",       "Down",       "Up/Down",       "Assign",       "Random",
                                            "2 Oct Up", "2 Oct Down", "2 Oct Up/Down", "2 Oct Assign", "2 Oct Random",
                                            "3 Oct Up", "3 Oct Down", "3 Oct Up/Down", "3 Oct Assign", "3 Oct Random"};

        constexpr const char* layerModes[] = {"8 Voice", "Stack", "Split"};

        /** The entry of a text list, or nullptr for a value outside it. */
        template <size_t size> const char* entryOf (const char* const (&texts)[size], int value) noexcept
        {
            // The length comes from the array's type, so a list can grow without a count to keep
            // in step. It is cast to int so that the comparison stays signed.
            return value >= 0 && value < (int) size ? texts[value] : nullptr;
        }

        // The fallback decides what parameterMenuItems does with a value outside the list:
        // noValueText leaves it out, while an empty text keeps it as a blank item.
        template <size_t size> juce::String lookUp (const char* const (&texts)[size], int value, const char* fallback)
        {
            const auto* text = entryOf (texts, value);
            return text != nullptr ? text : fallback;
        }

        // Shared by the two kinds with a slew destination, which differ just in the text for value
        // 44. Other values read as in the common list.
        juce::String modDestination (int value, const char* slewText)
        {
            // Tested before the lookup, which would answer 44 with the empty fallback.
            if (value == slewDestination)
                return slewText;

            return lookUp (modDestinations, value, "");
        }
    } // namespace

    // Made from the same literal that the lookups fall back on, so that parameterMenuItems can
    // recognise their answer by comparing texts.
    const juce::String ParDes::noValue (noValueText);

    // Works for both layers: 215 becomes 15, "Filter Frequency". An index without a caption gives
    // an empty text, be it negative, in 120..199, in 320..399 or from 400 up.
    juce::String ParDes::ParamCaption (int index)
    {
        // Layer B repeats layer A's layout, so it shares its captions; 200 is
        // layer B's first index like 201..399 are its others.
        if (index >= 200 && index < 400)
            index -= 200;

        return lookUp (captions, index, "");
    }

    // Kinds up to 119 equal the layer index of a parameter with that format, such as 2 for OSC1
    // Shape or 65 for Mod 1 Source. The larger numbers are formats that do not belong to one
    // index. An unknown kind is no error and shows the number.
    juce::String ParDes::SndParDes (int kind, int value)
    {
        switch (kind)
        {
        case 2:
            return SndParDes2 (value);
        case 11:
            return SndParDes11 (value);
        case 37:
            return SndParDes37 (value);
        case 38:
            return SndParDes38 (value);
        case 40:
            return SndParDes40 (value);
        case 65:
            return SndParDes65 (value);
        case 92:
            return SndParDes92 (value);
        case 93:
            return SndParDes93 (value);
        case 94:
            return SndParDes94 (value);
        case 95:
            return SndParDes95 (value);
        case 96:
            return SndParDes96 (value);
        case 97:
            return SndParDes97 (value);
        case 119:
            return SndParDes119 (value);
        case 4078:
            return SndParDes4078 (value);
        case 4080:
            return SndParDes4080 (value);
        case 333:
            // Zero alone reads OFF; a negative value reads ON like a positive one.
            return value == 0 ? "OFF" : "ON";
        case 444:
            return juce::String (value) + " bpm";
        case 555:
            // Shows a value stored with its centre at 127: 0 reads -127, 127 reads 0 and 254 reads
            // 127.
            return juce::String (value - 127);
        case 777:
            // Counts from note 24, so value 0 reads "C2", while kind 778 takes the value as the
            // note itself and reads "C0" for 0.
            return KeyListCol (value + 24);
        case 778:
            return KeyListCol (value);
        case 888:
            // The centre is 50 here, so 0 reads -50 and 50 reads 0.
            return juce::String (value - 50);
        default:
            return juce::String (value); // 0, 222, 567 and unknown kinds
        }
    }

    // Names a note with octaves counted from 0 at note 0: 60 / 12 is 5 and 60 % 12 is 0, so note
    // 60 reads "C5".
    juce::String ParDes::KeyListCol (int note)
    {
        // A negative note has no pitch class; what is left is the (truncated)
        // octave number, as the note lists have always shown it.
        const auto octave = juce::String (note / 12);

        // Returning here keeps a negative remainder from indexing noteClassNames. Division rounds
        // towards zero, so note -1 reads "0" and note -13 reads "-1".
        if (note < 0)
            return octave;

        return juce::String (noteClassNames[note % 12]) + octave;
    }

    juce::String ParDes::CategoryName (int category)
    {
        return lookUp (categoryNames, category, "");
    }

    juce::String ParDes::SndParDes2 (int value)
    {
        // A negative value is neither a shape nor a width, so it is shown as a plain number.
        if (value < 0)
            return juce::String (value);

        if (value < firstPulseWidthValue)
            return lookUp (oscShapes, value, "");

        // Two digits keep the pulse-width texts one width.
        const auto width = value - firstPulseWidthValue;
        // The first width is 0: value 4 reads "PW 00", 13 reads "PW 09" and 14 reads "PW 10".
        // There is no upper limit here, so a larger value gets more digits.
        return width < 10 ? "PW 0" + juce::String (width) : "PW " + juce::String (width);
    }

    juce::String ParDes::SndParDes11 (int value)
    {
        return lookUp (glideModes, value, noValueText);
    }

    juce::String ParDes::SndParDes37 (int value)
    {
        // Values up to 150 skip the list and read as numbers. Above 166 entryOf returns null, so
        // those fall back to the number as well instead of an empty text.
        const auto* synced =
            value >= firstSyncedLfoValue ? entryOf (syncedLfoRates, value - firstSyncedLfoValue) : nullptr;
        if (synced != nullptr)
            return synced;

        return juce::String (value);
    }

    juce::String ParDes::SndParDes38 (int value)
    {
        return lookUp (lfoShapes, value, noValueText);
    }

    juce::String ParDes::SndParDes40 (int value)
    {
        // The common list without a slew entry, so 44 reads as an empty text here.
        return lookUp (modDestinations, value, "");
    }

    juce::String ParDes::SndParDes65 (int value)
    {
        return lookUp (modSources, value, noValueText);
    }

    juce::String ParDes::SndParDes92 (int value)
    {
        return lookUp (clockDivides, value, noValueText);
    }

    juce::String ParDes::SndParDes93 (int value)
    {
        // No list and no limits: the number is put after the word as it comes.
        return "Range   " + juce::String (value);
    }

    juce::String ParDes::SndParDes94 (int value)
    {
        return lookUp (sequencerTriggers, value, noValueText);
    }

    juce::String ParDes::SndParDes95 (int value)
    {
        return lookUp (unisonModes, value, noValueText);
    }

    juce::String ParDes::SndParDes96 (int value)
    {
        return lookUp (unisonAssigns, value, noValueText);
    }

    juce::String ParDes::SndParDes97 (int value)
    {
        return lookUp (arpModes, value, noValueText);
    }

    juce::String ParDes::SndParDes119 (int value)
    {
        return lookUp (layerModes, value, noValueText);
    }

    juce::String ParDes::SndParDes4078 (int value)
    {
        // For track 2, whose extra destination is the slew of track 1. Value 43 still reads "Mod 4
        // Amt" and 44 reads "Sequencer 1 Slew".
        return modDestination (value, "Sequencer 1 Slew");
    }

    juce::String ParDes::SndParDes4080 (int value)
    {
        // The same for track 4, with the slew of track 3 at value 44.
        return modDestination (value, "Sequencer 3 Slew");
    }

    // Asks SndParDes for the text of each value from 0 to maxValue, both included. A negative
    // maxValue gives an empty list. Kind 94 has texts for 0..4, so with a maxValue of 6 the items
    // are those with ids 1..5.
    std::vector<MenuItemData> ParDes::parameterMenuItems (int kind, int maxValue)
    {
        std::vector<MenuItemData> items;

        for (int value = 0; value <= maxValue; ++value)
        {
            auto text = SndParDes (kind, value);

            // Ids are value + 1 because JUCE menus use 0 for no choice. A value left out does not
            // move the ids of the others, so id - 1 is the value whatever was skipped.
            if (text != noValueText)
                items.push_back ({value + 1, std::move (text)});
        }

        return items;
    }

    std::vector<MenuItemData> ParDes::splitPointMenuItems()
    {
        std::vector<MenuItemData> items;

        // One item for each of the 128 MIDI notes, from id 1 for "C0" to id 128 for note 127,
        // which reads "G10".
        for (int note = 0; note < 128; ++note)
            items.push_back ({note + 1, KeyListCol (note)});

        return items;
    }

    std::vector<MenuItemData> ParDes::categoryMenuItems()
    {
        std::vector<MenuItemData> items;

        // Ids run 1..26 for the categories 0..25, so "- Not Assigned -" has id 1 and can be chosen
        // like the others.
        for (int category = 0; category < numCategories; ++category)
            items.push_back ({category + 1, CategoryName (category)});

        return items;
    }
} // namespace korvane
