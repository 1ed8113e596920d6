// Everything the synthesizer's port can hand the hub's sysex entry point, in
// any state of a bank receive: the input is cut after each F7 into messages
// (so one input can play a whole conversation, damaged answers included),
// and the first byte picks the state the hub starts from. Besides the
// sanitizers, each run checks that the banks and the globals keep their
// sizes, that nothing lands in a bank that does not exist, and that the
// display never points at one.

#include "device/MidiCntrState.h"
#include "device/VirtualMidiBackend.h"

#include <cstdint>

using namespace korvane;

namespace
{
    void check (bool condition)
    {
        if (!condition)
            __builtin_trap();
    }

    struct Rig
    {
        Rig()
        {
            backend.addOutput ("Synth");
            hub.midiOut->Activate_Port (1);
        }

        VirtualMidiBackend backend;
        MidiCntrState hub{backend};
    };

    Rig& rig()
    {
        static Rig r;
        return r;
    }

    void startFrom (MidiCntrState& hub, uint8_t state)
    {
        hub.endBankTransfer();
        hub.currentBank = 0;
        hub.currentProgram = 0;

        switch (state % 4)
        {
        case 1:
            hub.startBankTransfer (MidiCntrState::bulkReceiveAll, 0, false);
            break;
        case 2:
            hub.startBankTransfer (MidiCntrState::bulkReceiveOne, 1, false);
            break;
        case 3:
            hub.bulkReceiving = true;
            break; // receiving with no progress bar
        default:
            break;
        }
    }
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& r = rig();
    auto& hub = r.hub;
    startFrom (hub, size > 0 ? data[0] : 0);

    size_t start = size > 0 ? 1 : 0;
    for (size_t i = start; i < size; ++i)
    {
        if (data[i] == 0xF7 || i + 1 == size)
        {
            hub.MIDIExclRec (juce::MemoryBlock (data + start, i + 1 - start));
            start = i + 1;
        }
    }

    check (hub.bankA->bank.size() == bankSize);
    check (hub.bankB->bank.size() == bankSize);
    check (hub.banks.size() == 2);
    check (hub.globals.getSize() == 100);
    check (hub.programBank->patch.size() == recordSize);
    check (hub.currentBank == 0 || hub.currentBank == 1);
    check (juce::isPositiveAndBelow (hub.currentProgram, programsPerBank));

    // What the hub sent back can only be program requests for real slots.
    for (auto& m : r.backend.outputPort (0)->takeSent())
    {
        check (m.bytes.size() == 7 && m.bytes[3] == 0x05);
        check (m.bytes[4] <= 1 && m.bytes[5] <= 127);
    }
    return 0;
}
