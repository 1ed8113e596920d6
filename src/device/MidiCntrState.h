#pragma once

#include "HubListeners.h"
#include "MIDI_KBC_Control.h"
#include "MIDI_IN_Control.h"
#include "MIDI_OUT_Control.h"
#include "MIDI_Sync.h"
#include "UpdateCodes.h"
#include "UpdateQueue.h"
#include "data/BankReceiver.h"
#include "data/BankTransmitter.h"
#include "data/KnownSynthMemory.h"
#include "data/ParDes.h"
#include "data/QorProgBank.h"
#include "files/TransferSettings.h"

#include <juce_events/juce_events.h>
#include <limits>
#include <utility>
#include <vector>

namespace korvane
{
    class EditHistory;
    class ProgramReplacement;

    /** The device-state hub: the one object through which every part of the
        editor reads and changes the synthesizer's state and talks MIDI. It
        holds the current program and the banks, the parameter tables, the
        settings, the routing state, the MIDI port handlers and the queue of
        messages for the host, and it tells the editor what changed through
        update codes. One per plug-in instance, owned by the processor. */
    class MidiCntrState : public juce::ChangeListener, public juce::ChangeBroadcaster
    {
    public:
        explicit MidiCntrState (MidiPortBackend& portBackend = systemMidiBackend());
        ~MidiCntrState() override;

        //==============================================================================
        // Listeners (lists guarded by lock; called last added first)
        void addListener (MidiCntrStateListener* listener);
        void removeListener (MidiCntrStateListener* listener);
        void addStateListener (stateListener* listener);
        void removeStateListener (stateListener* listener);
        void addCableListener (CableListener* listener);
        void removeCableListener (CableListener* listener);

        //==============================================================================
        // Update codes
        void Internal_UpdInt (uint32_t code);
        void Internal_NoteOn (int channel, int note, int velocity);
        void Internal_NoteOff (int channel, int note);
        void Internal_ControlChange (int channel, int controller, int value);
        void Internal_ProgramChange (int channel, int program);
        void Internal_Pitch (int channel, int value);
        void Update_GUI (uint32_t code, bool async);
        void KeyPlayCommand (int command, int argument);
        /** Moves every waiting code into out, in order (message thread). */
        void takeUpdates (std::vector<uint32_t>& out);

        //==============================================================================
        // The current program (lock-free byte access; any thread)
        int Program_Param_Get (int index) const noexcept;
        void Program_Param_Set (int index, int value) noexcept;

        void Prepare_To_Play();
        void Release_Resources();
        void SEND_HOST_DISPLAY();
        void getPOLL();
        void startSCAN() {}
        void changeListenerCallback (juce::ChangeBroadcaster* source) override;

        /** Stores a sample rate and derives the per-rate index. */
        void setSampleRate (double newRate);
        static int sampleRateIndexFor (int rate);

        //==============================================================================
        // Parameter tables
        void SetAutoParam();
        /** NRPN number of an index 0..399, or -1. */
        int nrpnOfIndex (int index) const noexcept;
        int FromNRPNtoINDEX (int nrpn) const noexcept;
        /** Maximum of an index 0..399 (0 outside). */
        int maximumOf (int index) const noexcept;

        //==============================================================================
        // Parameter messages
        void Send_PARAM (int nrpn, int value, int delayMs, double sampleRate);
        void SEND_NRPN (int nrpn, int value, bool toOut, bool toHost);
        void HOST_PARAMETER_CHANGE (int index, int value);
        void HOST_SEND_PARAM (int index, int value);
        void SEND_NRPN_MAIN (int nrpn, int value);
        void SEND_BNPR (int channel, int bank, int program, bool toOut, bool toHost);
        void PROGRAM_MESSAGE (int bank, int program, bool notify, bool toOut, bool toHost, bool requestDump);
        void Send_CC_Message (int channel, int controller, int value, bool toOut, bool toHost);
        void Send_PC_Message (int channel, int program, bool toOut, bool toHost);
        void Send_NoteOn_Message (int channel, int note, int velocity, bool toOut, bool toHost);
        void Send_NoteOff_Message (int channel, int note, bool toOut, bool toHost);
        void Send_PchBn_Message (int channel, int value, bool toOut, bool toHost);
        void Send_ChannelPressure_Message (int channel, int value, bool toOut, bool toHost);
        void Send_AfterTouch_Message (int channel, int note, int value, bool toOut, bool toHost);
        void MIDI_MESS_rec (uint32_t code);
        void MIDI_MESS_dis (uint32_t code);
        /** Forgets the running NRPN state, so the next send is in full form. */
        void forgetRunningNrpn();

        /** Dump requests: 5 one program, 6 the edit buffer, 14 the globals. */
        void Dump_Request (int kind, int bank, int program);

        //==============================================================================
        // Sysex exchange (data/MidiCntrStateEXCL.cpp; message thread)

        /** bulkMode values: receive one bank or all, transmit one bank or all. */
        static constexpr int bulkNone = -1, bulkReceiveOne = 0, bulkReceiveAll = 7, bulkTransmitOne = 100,
                             bulkTransmitAll = 107;

        /** F0 01 23: the header of every message to this synthesizer. */
        static juce::MemoryBlock QHEAD();
        /** Every complete sysex from the direct input, F0 to F7. */
        void MIDIExclRec (const juce::MemoryBlock& message);
        /** A 446-byte program dump or a 444-byte edit-buffer dump; others are ignored. */
        void Rec_Sound_Dump (const ByteArray& message);
        /** A global-parameter dump: one low / high nibble pair per value. */
        void Main_Dump (const ByteArray& message);
        /** The status text of a device-inquiry reply. */
        static juce::String DeviceInq (const ByteArray& message);
        /** Stores a 400-byte record into bank / program (toBank) or makes it
            the current program; notify posts 0x11. The two unnamed flags are
            kept for the callers and change nothing. */
        void SEND_PROGRAM (bool enabled, bool toBank, int bank, int program, const ByteArray& record, bool, bool,
                           bool notify);
        /** Sends the current program to the synthesizer's edit buffer. */
        void TransmitBuffer();
        /** Names the current program, stores it into bank / program and sends it there. */
        void WriteProgram (const juce::String& name, int category, int bank, int program);
        /** Sends one program of a bank as a program dump; the bytes sent (0: none). */
        int Transmit_Program (int bank, int program);
        /** Starts a bank transfer (the progress bar's modes 0, 7, 100, 107).
            A transmission runs from a timer, or from bankTransmitter->tick()
            when driveByTimer is false. */
        void startBankTransfer (int mode, int bank, bool driveByTimer = true);
        /** Ends any bank transfer (it finished, or nothing may follow it). */
        void endBankTransfer();
        /** The user's cancel: the progress bar goes and a transmission stops
            at once, but a receive's request is already on its way. Its answer,
            arriving within lateAnswerGraceMs, is only stored in its bank slot:
            it never replaces the program being edited. */
        void cancelBankTransfer();
        static constexpr double lateAnswerGraceMs = 2000.0;
        /** Sends a 400-byte record to the synthesizer: as a program dump into
            its memory at bank / program (toBank), else into its edit buffer.
            The bytes sent (0: none, the port is closed or the slot does not exist). */
        int SendRecord (const ByteArray& record, bool toBank, int bank, int program);
        /** Whether the editor's copy of a bank is known to hold what the
            synthesizer's memory holds (received from it or sent into it, and
            unchanged since). A slot chosen in a bank not known to match also
            asks for the synthesizer's edit buffer, so the editor shows what
            sounds (PROGRAM_MESSAGE). */
        bool bankMatchesSynth (int bank) const;

        /** The read-back of a transfer (bulkMode while it runs). */
        static constexpr int bulkVerify = 8;
        /** A transmission has sent its last program: it ends, or its slots
            are read back first when verify is asked for (verifyAlways, or
            verifyNextTransmission). */
        void transmissionFinished();
        /** Reads the slots back and compares them with the bank copy; the
            report names the slots that differ (slotsDiffering). */
        void startVerify (std::vector<BankReceiver::Slot> slots, BankReceiver::Purpose purpose, bool withProgress,
                          bool driveByTimer = true);
        /** Reads back what the last transmission sent; false when nothing was sent. */
        bool verifyLastTransmission (bool driveByTimer = true);
        /** Sends the slots the last verify found different again, and verifies
            them; false when there are none. */
        bool resendDiffering (bool driveByTimer = true);
        /** Receives both banks (into a file, the bank copy untouched) and the
            globals into a new backup (SynthBackup); the report names the file,
            or why none was written. */
        void startBackup (bool driveByTimer = true);
        /** The end of a backup's receive: writes the file when every slot came. */
        juce::String finishBackup (const BankReceiver& receiver);
        /** Makes a backup file the bank copy (one history entry) and sends both
            banks with verify. Empty text, or why the file was refused (then
            nothing changed). */
        juce::String restoreBackup (const juce::File& file, bool driveByTimer = true);
        juce::File lastBackup;                          // message thread
        std::vector<BankReceiver::Slot> slotsDiffering; // message thread; of the last verify
        bool verifyNextTransmission = false;            // message thread

        /** The pacing of the MIDI OUT port now chosen (its device name's entry). */
        PortPacing currentPacing() const;
        double receiveTimeoutMs() const noexcept { return (double) transfer.receiveTimeoutMs; }
        /** The outcome of the last bank receive or verify, once; empty after it was taken. */
        juce::String takeTransferReport() { return std::exchange (transferReport, {}); }

        /** A parameter value received from the synthesizer, waiting for the processor. */
        struct ReceivedParam
        {
            int index;
            int value;
        };
        /** Takes the values received since the last call, in arrival order (message thread). */
        std::vector<ReceivedParam> takePendingParamChanges();

        //==============================================================================
        // Messages for the host (hostOutQueue, under lock)
        void SendH_ContCntr (int channel, int controller, int value);
        void SendH_NoteOn (int channel, int note, int velocity);
        void SendH_NoteOff (int channel, int note);
        void SendH_NRPN (int channel, int nrpnMsb, int nrpnLsb, int dataMsb, int dataLsb);
        void SendH_ProgChng (int channel, int program);
        void SendH_PitchBend (int channel, int value);
        void SendH_ChannelPressure (int channel, int value);
        void SendH_AfterTouch (int channel, int note, int value);
        /** Milliseconds since this hub was made: the stamps of hostOutQueue. */
        int hostQueueNowMs() const noexcept;

        //==============================================================================
        // Routing, thru, delays and clock output (device/MidiCntrStateHOST.cpp).
        // syncMode and syncValues are written under lock and read under it.

        /** One audio block's MIDI: passes the host's messages on (thru to the
            port, delayed; monitoring back to the host; shown in the editor),
            then refills hostBuffer with the messages queued for the host.
            Audio thread, under lock; allocates nothing once the buffers have
            grown to the traffic. */
        void NewProcessNextMidiBuffer (juce::MidiBuffer& hostBuffer, int startSample, int numSamples, int sampleRate);
        /** Whether a host message may go on: bank select, program change and
            NRPN number and data controllers may not. */
        static bool Filter_MM_From_Host (const juce::MidiMessage& message) noexcept;
        static bool Filter_MM_From_Host (const juce::uint8* data, int numBytes) noexcept;
        /** Shows a host message in the editor (update codes). */
        void processNextMidiEvent (const juce::MidiMessage& message);
        /** Sends a block of clock messages to the MIDI OUT port, delayed, when the clock is on. */
        void SEND_CLOCK (const juce::MidiBuffer& buffer, int numSamples, double sampleRate);
        /** Whether the MIDI OUT port is open (any thread). */
        bool isMidiOutOpen();
        /** The delay in milliseconds of host-timed output at a sample-rate index. */
        int GetOffSet (int sampleRateIndex);
        /** Reads the delay settings (writing their defaults when the block is
            not valid); the mode only applies in the one host that needs it. */
        void GetSyncModes (MIDI_Sync::HostType host = getHostType());
        /** New delays from the latency window; the caller saves the settings. */
        void SetSyncModes (int mode, const juce::Array<int>& values);
        static MIDI_Sync::HostType getHostType() { return MIDI_Sync::currentHost(); }
        /** False in the MIDI-effect build: host automation leaves at once. */
        std::atomic<bool> hostTimedOutput { true };
        /** A delayed message that moves the synthesizer's NRPN state leaves at
            sendTimeMs: until it is out, every parameter goes in full form. */
        void noteDelayedNrpnTraffic (double sendTimeMs);
        double runningNrpnUnsafeUntilMs = std::numeric_limits<double>::lowest(); // under lock, backend clock

        //==============================================================================
        // Start-up and shut-down steps (settings and working data;
        // files/MidiCntrStateFile.cpp)

        /** 0 reads the settings file into the slots (the defaults, and
            settingsDefaulted, when it is missing or gives two values or
            fewer); 1 writes the slots to it. */
        void ReadWriteIni (int mode);
        /** The slots := the 50 defaults. */
        void INI_Defaults();
        static juce::StringArray DefaultSettings();
        /** Slots to settings text: "^|" + value + "|^" each, nothing between. */
        static juce::String ArrayToString (const juce::StringArray& slots);
        /** Settings text to values; a value ends at the first "|^" after its "^|". */
        static juce::StringArray StringToArray (const juce::String& text);
        /** The 50 slots a settings text gives, or the defaults (defaulted set)
            when it holds two values or fewer. */
        static juce::StringArray SettingsFromText (const juce::String& text, bool& defaulted);
        /** A settings file's bytes as text; empty when under 6 characters. */
        static juce::String SettingsTextFromBytes (const void* data, size_t size);
        /** The slots followed by the transfer settings, as the file holds them. */
        juce::StringArray withTransferSettings (const juce::StringArray& slots) const;
        /** When slot 10 is not "333", resets the delay block (slots 10..18). */
        void CheckDelayBlock();

        /** Replaces the file with the text; false (old file intact) on failure. */
        static bool SaveFileStr (const juce::File& file, const juce::String& text);
        /** The file's text; empty when missing, unreadable or under 6 characters. */
        static juce::String OpenFileStr (const juce::File& file);
        /** Replaces the file with the bytes; false (old file intact) on failure. */
        static bool SaveFiles (const juce::MemoryBlock& data, const juce::File& file);
        /** One byte per character: the low byte of its code. */
        static juce::MemoryBlock FromStrToMem (const juce::String& text);
        static juce::MemoryBlock FromArrToMem (const ByteArray& bytes);

        /** The working-data file image: markers around banks A and B. */
        juce::MemoryBlock CollectAllData() const;
        bool SaveAllData();
        /** The working-data file's bytes (at most one full image); empty when missing. */
        juce::MemoryBlock LoadAllData();
        /** Fills banks A and B from a working-data image longer than 1000
            bytes; a bank the image is too short for keeps its content. */
        void LoadBanksFromAllData (const juce::MemoryBlock& allData);

        //==============================================================================
        // Direct MIDI ports (device/MidiCntrStatePorts.cpp; message thread)

        /** Makes the three port handlers and opens the ports the settings
            name: each by its stored name when a device of that name is
            listed, by its stored number otherwise. */
        void ActivatePorts();
        /** Everything the synthesizer's port delivered, in arrival order:
            system-exclusive messages to MIDIExclRec, codes to MIDI_MESS_rec
            (thruInToHost) or MIDI_MESS_dis. */
        void Receive_MIDI_MESS();
        /** Everything the keyboard controller's port delivered. */
        void Receive_CNT_MESS();
        /** Opens a port the user chose (1-based; below 1 closes it) and keeps
            its number and name in the settings. A keyboard-controller port on
            the MIDI IN device is not opened and its setting becomes "0";
            choosing the keyboard controller's device as MIDI IN closes the
            keyboard controller the same way. True when the port is open. */
        bool chooseMidiInPort (int port);
        /** Opens the MIDI IN and MIDI OUT ports the settings name again (by
            name where listed, else by number), as a scan that found nothing
            must leave them. */
        void reopenSavedPorts();
        bool chooseMidiOutPort (int port);
        bool chooseKbcPort (int port);

        /** The musician's edits, for undo and redo (message thread). */
        EditHistory& history() noexcept { return *editHistory; }
        /** The port backend's clock in milliseconds. */
        double clockMs() { return backend.nowMs(); }

        //==============================================================================
        juce::CriticalSection lock; // the hub lock (re-entrant)

        juce::Array<CableListener*> cableListeners;          // under lock
        juce::Array<stateListener*> stateListeners;          // under lock
        juce::Array<MidiCntrStateListener*> hubListeners;    // under lock
        juce::MemoryBlock globals { 100, true };             // message thread
        ParDes parDes;
        std::unique_ptr<MIDI_OUT_Control> midiOut;
        std::unique_ptr<MIDI_IN_Control> midiIn;   // message thread; made by ActivatePorts
        std::unique_ptr<MIDI_KBC_Control> midiKbc; // message thread; sends through midiOut

        std::atomic<double> sampleRate { 44100.0 };
        std::atomic<int> blockSize { 0 };
        bool editorBuilt = false;
        int syncMode = 0;
        juce::Array<int> syncValues;
        std::atomic<int> sampleRateIndex { 0 };
        bool aboutShown = false;
        bool settingsDefaulted = false;
        int hostIsLogic = 0;
        std::atomic<bool> clockOn { false };
        std::atomic<int> midiChannel { 1 };
        int hostChannel = 0xFFFF;
        std::atomic<bool> thruInToHost { false }, thruHostMonitor { false }, thruHostToOut { false },
            thruKbcToHost { false };
        juce::uint8 lastBankSelectCc = 99;
        bool progressShown = false;
        bool bulkReceiving = false;
        int bulkMode = 0, bulkProgram = 0, bulkBank = 0;
        bool bankTransmitRunning = false;
        bool lateAnswerAwaited = false;  // see cancelBankTransfer
        double lateAnswersUntilMs = 0.0; // backend clock
        juce::String deviceInquiryText;                    // message thread
        std::unique_ptr<BankTransmitter> bankTransmitter; // message thread
        std::unique_ptr<BankReceiver> bankReceiver;       // message thread
        juce::String transferReport;                      // message thread
        TransferSettings transfer;                        // message thread; kept in the settings file
        std::atomic<int> currentHostProgram { 0 };
        int keyOctave = 2;
        int keyVelocity = 100;
        bool sendOnBankClick = false;
        juce::StringArray settings; // message thread

        juce::Array<juce::int16> paramMin, paramMax;
        juce::Array<juce::uint16> paramTextKind, paramNrpn;
        juce::Array<juce::uint8> nrpnToIndex;

        int currentBank = 0, currentProgram = 0;
        int layerOffset = 0;
        int lastTxNrpn = -1, lastTxMsb = 0, lastTxLsb = 0; // under lock

        // NRPN reception (message thread)
        juce::uint8 rxNrpnLsb = 0, rxNrpnMsb = 0, rxDataLsb = 0, rxDataMsb = 0;
        juce::int16 rxLastNrpn = 0;
        juce::uint16 rxLastValue = 0;

        float guiScale = 1.0f;

        Bank_Program* bankA = nullptr;
        Bank_Program* bankB = nullptr;
        juce::OwnedArray<Bank_Program> banks;
        std::unique_ptr<Bank_Program> programBank;

        KnownSynthMemory synthMemory; // message thread
        bool scanActive = false;
        bool globalsAnswered = false;
        int scanInPort = 0, scanOutPort = 0;

        juce::MidiBuffer hostOutQueue; // under lock

    private:
        friend class BankReceiver;
        void queueForHost (const juce::MidiMessage* messages, int numMessages);
        void completeNrpn (juce::uint8 dataLsb);
        void handleReceivedCode (uint32_t code, bool forwardToHost);
        // Sysex exchange helpers (data/MidiCntrStateEXCL.cpp)
        void storeInBank (int bank, int program, const ByteArray& record);
        int sendSysexMessage (const ByteArray& message);
        void keepPortChoice (int numberSlot, int nameSlot, int port, const juce::StringArray& devices);

        MidiPortBackend& backend;
        std::unique_ptr<EditHistory> editHistory;
        std::unique_ptr<ProgramReplacement> bankReceiveEntry; // a bank receive under way (message thread)
        UpdateQueue updateQueue;                  // under lock
        juce::CriticalSection pendingLock;
        juce::Array<ReceivedParam> pendingParamChanges; // under pendingLock
        const juce::uint32 startMs = juce::Time::getMillisecondCounter();

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiCntrState)
    };
}
