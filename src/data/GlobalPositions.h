#pragma once

namespace korvane
{
    /** Where the three MIDI-related global settings sit in the globals block.

        The two descriptions of the synthesizer disagree, and only the
        hardware can tell which is right, so both readings live here and each
        user keeps to the one it was written against:
        - the table of the globals window (and the NRPN numbers 384 + g it
          sends) puts "MIDI Param Send" at 6, "MIDI Param Recv." at 7 and
          "MIDI Controller Enable" at 10;
        - the connection scan's advice reads the same three at 8, 9 and 12,
          two places further on.
        When the hardware settles it, change the losing reading here only. */
    namespace GlobalPositions
    {
        /** As the globals window's table places them. */
        namespace Table
        {
            constexpr int paramSend = 6;
            constexpr int paramReceive = 7;
            constexpr int controllerEnable = 10;
        } // namespace Table

        /** As the connection scan reads them for its advice. */
        namespace ScanAdvice
        {
            constexpr int paramSend = 8;
            constexpr int paramReceive = 9;
            constexpr int controllerEnable = 12;

            /** The values the scan wants to see. */
            constexpr int paramSendWanted = 0;    // NRPN
            constexpr int paramReceiveWanted = 0; // all
            constexpr int controllerEnableWanted = 1;
        } // namespace ScanAdvice

        /** The globals the synthesizer has, of the 100 bytes kept. */
        constexpr int count = 24;
        /** Bytes in the hub's globals block. */
        constexpr int storeSize = 100;
        /** NRPN number of global g is firstNrpn + g. */
        constexpr int firstNrpn = 384;
    } // namespace GlobalPositions
} // namespace korvane
