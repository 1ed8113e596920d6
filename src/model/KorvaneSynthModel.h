#pragma once

#include "device/VirtualMidiBackend.h"

#include <array>
#include <map>
#include <vector>

namespace korvane::model
{
    /** A software stand-in for the synthesizer's side of the MIDI conversation,
        for integration tests and demos. It holds two banks of 128 programs, an
        edit buffer and the global settings; applies NRPN (with running status),
        bank select and program change; answers program, edit-buffer, global
        and device-inquiry requests with dumps; stores the dumps it is sent;
        and sends NRPN when one of its knobs is turned. It listens on a virtual
        output (what the editor sends) and answers through a virtual input, on
        the backend's virtual clock. On request it misbehaves as real links
        and interfaces do: it stays silent, answers late or twice, or drops or
        corrupts a byte of a dump.

        Everything runs on the thread that advances the backend's clock (or
        calls receive directly); the model takes no lock of its own. */
    class KorvaneSynthModel
    {
    public:
        using Bytes = std::vector<juce::uint8>;

        /** Bytes 0..383 of a program: the part that travels in a dump. */
        static constexpr int programBytes = 384;
        static constexpr int numBanks = 2;
        static constexpr int programsPerBank = 128;
        static constexpr int numGlobals = 24;
        /** NRPN numbers from here on address the globals. */
        static constexpr int firstGlobalNrpn = 384;

        using Program = std::array<juce::uint8, programBytes>;

        /** What goes wrong, and how. Changes apply to the next answers. The
            "1 in N" faults strike at random (N = 0: never), from dice seeded
            with faultSeed, so a run repeats exactly. */
        struct Faults
        {
            bool silent = false;      // answers no request at all
            bool answerTwice = false; // every answer goes out twice
            double answerDelayMs = 0; // every answer leaves this much later
            /** Nibble pairs in a global dump; beyond the 24 globals they carry 0. */
            int globalDumpValues = numGlobals;
            int dropReceivedOneIn = 0;  // a message from the editor is lost
            int dropSentOneIn = 0;      // an answer is lost on its way
            int garbleSentOneIn = 0;    // a byte of a dump it sends arrives with its top bit set
            int corruptStoredOneIn = 0; // a program it is sent is stored with one byte changed
            int answerOtherOneIn = 0;   // a program request is answered with the next slot's program
            juce::uint32 faultSeed = 1;

            /** The faults a text names, for the try-it mode: comma-separated
                "drop=N" (both ways), "dropin=N", "dropout=N", "garble=N",
                "corrupt=N", "other=N", "delay=MS", "twice", "silent",
                "seed=S". Unknown words and bad numbers are ignored. */
            static Faults fromText (const juce::String& text);
            bool any() const noexcept;
        };

        /** Banks filled with distinct programs made from seed (see fillBanks),
            the edit buffer holding bank A's first program, globals set up the
            way the editor wants them (channel 1, NRPN send and receive). */
        explicit KorvaneSynthModel (juce::uint32 seed = 1);
        ~KorvaneSynthModel();

        /** Listens on output number outputIndex of the backend and answers
            through input number inputIndex (both 0-based). */
        void attach (VirtualMidiBackend& backend, int outputIndex, int inputIndex);
        /** Stops listening. */
        void detach();

        /** Handles one message that arrived from the editor. */
        void receive (const juce::MidiMessage& message);

        //==============================================================================
        // The device's memory (read and set freely by tests)
        Program& program (int bank, int programNumber);
        const Program& program (int bank, int programNumber) const;
        Program editBuffer{};
        std::vector<juce::uint8> globals;
        int currentBank = 0;
        int currentProgram = 0;
        /** Refills both banks with programs made from seed: pseudo-random
            bytes with top bits set here and there, and a name telling the
            bank and program ("SEED7 A001      ") in bytes 184..199. */
        void fillBanks (juce::uint32 seed);

        /** The receive channel 1..16, or 0 for all (global 2). */
        int channel() const;

        //==============================================================================
        // The front panel: what a person does on the device
        /** Sets a byte of the edit buffer and sends its NRPN (full form unless
            sendsRunningNrpn and the number is the one last sent). */
        void turnKnob (int index, int value);
        /** Sets global g and sends NRPN firstGlobalNrpn + g. */
        void turnGlobal (int g, int value);
        /** Loads a program into the edit buffer and sends bank select (0, then 32) and program change. */
        void selectProgramOnPanel (int bank, int programNumber);
        bool sendsRunningNrpn = false;

        /** The NRPN number the device uses for a program byte 0..383 (-1 for
            none), and the byte an incoming NRPN 0..383 sets. */
        static int nrpnOfIndex (int index);
        static int indexOfNrpn (int nrpn);

        //==============================================================================
        // Misbehaviour
        Faults faults;
        /** The dump that is dumpsFromNow dumps away (0 = the next) loses its byte at position. */
        void dropByteOfDump (int dumpsFromNow, int position);
        /** The dump that is dumpsFromNow dumps away gets value at position. */
        void corruptByteOfDump (int dumpsFromNow, int position, juce::uint8 value);

        //==============================================================================
        // What it saw and did
        int requestsReceived = 0;
        int dumpsSent = 0;
        int dumpsStored = 0;
        /** Every system-exclusive message received, in order. */
        std::vector<Bytes> sysexReceived;
        int messagesDropped = 0;
        /** Each program stored with a byte other than the one sent (corruptStoredOneIn). */
        struct Planted
        {
            int bank, program, index;
        };
        std::vector<Planted> planted;

        //==============================================================================
        // The device's messages, built from the tables of the protocol
        static Bytes programDump (const Program& program, int bank, int programNumber);
        static Bytes editBufferDump (const Program& program);
        Bytes globalDump() const;
        /** Bytes 4.. of a dump (439 packed bytes) as a program; false when the size is wrong. */
        static bool unpackProgram (const juce::uint8* packed, size_t size, Program& into);

    private:
        struct Damage
        {
            bool drop;
            int position;
            juce::uint8 value;
        };

        void handleSysex (const juce::uint8* data, int size);
        void handleController (int controller, int value);
        void applyNrpn (int nrpn, int value);
        void answer (Bytes message, bool isDump);
        void sendNow (const juce::MidiMessage& message);
        void sendNrpn (int nrpn, int value);
        int sendChannel() const { return juce::jlimit (1, 16, channel() == 0 ? 1 : channel()); }

        std::array<std::array<Program, programsPerBank>, numBanks> banks{};
        std::map<int, std::vector<Damage>> damageByDump; // keyed by the dump's number (dumpsSent)
        juce::Random dice;
        juce::uint32 diceSeed = 0;
        /** True one time in oneIn (never for 0). */
        bool strikes (int oneIn);
        void storeProgram (int bank, int programNumber, const juce::uint8* packed);

        VirtualMidiBackend* backend = nullptr;
        VirtualMidiBackend::OutputPort* listeningOn = nullptr;
        int answerInput = -1;

        // NRPN reception with running status: controller 38 completes a value.
        int rxNrpnMsb = 0, rxNrpnLsb = 0, rxDataMsb = 0;
        int pendingBank = 0;
        int lastTxNrpn = -1;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvaneSynthModel)
    };
} // namespace korvane::model
