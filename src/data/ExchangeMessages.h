#pragma once

#include "ByteArray.h"

namespace korvane
{
    /** The bytes of the system-exclusive conversation with the synthesizer:
        every message starts F0 01 23 and names its kind in byte 3. */
    namespace ExchangeMessages
    {
        constexpr unsigned char sysexStart = 0xF0;
        constexpr unsigned char sysexEnd = 0xF7;
        constexpr unsigned char manufacturerId = 0x01;
        constexpr unsigned char deviceId = 0x23;

        /** Positions of the header bytes that the dispatch reads. */
        constexpr int manufacturerPos = 1;
        constexpr int devicePos = 2;
        constexpr int codePos = 3;

        // Kinds in byte 3.
        constexpr unsigned char programDump = 0x02;
        constexpr unsigned char editBufferDump = 0x03;
        constexpr unsigned char programDumpRequest = 0x05;
        constexpr unsigned char editBufferDumpRequest = 0x06;
        constexpr unsigned char globalDumpRequest = 0x0E;
        constexpr unsigned char globalDump = 0x0F;

        /** Dump_Request kinds (the request codes themselves). */
        constexpr int requestProgram = programDumpRequest;
        constexpr int requestEditBuffer = editBufferDumpRequest;
        constexpr int requestGlobals = globalDumpRequest;

        /** In a program dump: bank and program bytes, then the packed record. */
        constexpr int programDumpBankPos = 4;
        constexpr int programDumpProgramPos = 5;
        constexpr int programDumpDataPos = 6;
        constexpr int editBufferDumpDataPos = 4;
        /** In a global dump: the nibble pairs start here. */
        constexpr int globalDumpDataPos = 4;

        // The universal device-inquiry reply: F0 7E dd 06 ...
        constexpr unsigned char universalNonRealTime = 0x7E;
        constexpr unsigned char generalInformation = 0x06;
        constexpr int inquiryFamilyPos = 6;
        constexpr int inquiryMainVersionPos = 10;
        constexpr int inquiryVoiceVersionPos = 11;

        /** The three header bytes of every message to this synthesizer. */
        inline juce::MemoryBlock header()
        {
            const unsigned char bytes[] = {sysexStart, manufacturerId, deviceId};
            return {bytes, sizeof (bytes)};
        }
    } // namespace ExchangeMessages

    /** The link the synthesizer is reached through, at its slowest: a 5-pin
        DIN cable at 31 250 baud, ten bits per byte. Bulk sends are paced to it. */
    namespace MidiWire
    {
        constexpr double bytesPerSecond = 3125.0;
        constexpr double msPerByte = 1000.0 / bytesPerSecond;
    } // namespace MidiWire
} // namespace korvane
