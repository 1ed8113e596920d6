// The settings file as the hub reads it at start-up: bytes to text, text to
// values, values to the 50 slots; then the slots written and read back.

#include "device/MidiCntrState.h"

#include <cstdlib>

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = MidiCntrState::SettingsTextFromBytes (data, size);
    const auto values = MidiCntrState::StringToArray (text);

    bool defaulted = false;
    const auto slots = MidiCntrState::SettingsFromText (text, defaulted);

    if (slots.size() != 50 || defaulted != (values.size() <= 2))
        std::abort();

    // What was read must be written and read back unchanged.
    if (MidiCntrState::StringToArray (MidiCntrState::ArrayToString (slots)) != slots)
        std::abort();

    MidiCntrState::FromStrToMem (text);
    return 0;
}
