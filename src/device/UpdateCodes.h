#pragma once

#include <cstdint>

namespace korvane
{
    /** The 32-bit codes through which the hub tells the editor what changed.
        Kind in bits 24..31; for MIDI-derived kinds the channel (mod 16) in bits
        20..23 and the data bytes in bits 7..13 and 0..6. */
    namespace UpdateCode
    {
        constexpr uint32_t noteOff = 0x08000000;
        constexpr uint32_t noteOn = 0x09000000;
        constexpr uint32_t controller = 0x0B000000;
        constexpr uint32_t programChange = 0x0C000000;
        constexpr uint32_t pitchBend = 0x0E000000;
        constexpr uint32_t parameter = 0x10000000;
        constexpr uint32_t wholeProgram = 0x11000000;
        constexpr uint32_t globalsAnswered = 0x12000000;
        constexpr uint32_t pollSent = 0x13000000;
        constexpr uint32_t bankReceiveDone = 0x16000000;
        constexpr uint32_t bankReceiveProgress = 0x17000000;
        constexpr uint32_t bankContents = 0x19000000;
        constexpr uint32_t keyPlay = 0x21000000;

        /** The kind as the main window decodes it: kind x 16, channel masked away. */
        constexpr uint32_t decodedKind (uint32_t code) { return (code >> 20) & 0xFF0; }

        constexpr uint32_t channelField (int channel) { return (uint32_t) (channel & 15) << 20; }

        /** 0x10 code of a parameter change: index in bits 8..16, value in bits 0..7. */
        constexpr uint32_t parameterChange (int index, int value)
        {
            return parameter + (uint32_t) index * 256u + (uint32_t) (value & 0xFF);
        }
    }
}
