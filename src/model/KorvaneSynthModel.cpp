/*
 * Plays the device's end of a MIDI conversation: messages enter through receive, change or read
 * the memory (banks, edit buffer, globals), and replies leave through answer. Channel messages are
 * filtered by the receive channel and either edit the buffer or load a program into it;
 * system-exclusive messages bypass that filter and request or store dumps. The panel methods
 * change the same memory but send through sendNow, which applies none of the faults. The random
 * faults share one dice, so the order of the calls decides which message is hit. Nothing is sent
 * until attach has supplied a backend, though memory and counters work without one.
 */
#include "KorvaneSynthModel.h"
#include "SevenBitPacking.h"

namespace korvane::model
{
    namespace
    {
        // The device's side of the protocol, kept apart from the editor's
        // tables so that the model checks them rather than echoes them.
        constexpr juce::uint8 sysexStart = 0xF0, sysexEnd = 0xF7;
        // The first bytes after F0 in the device's own messages; handleSysex ignores a message
        // when either differs, and the code after them selects the action.
        constexpr juce::uint8 manufacturerId = 0x01, deviceId = 0x23;
        constexpr juce::uint8 programDumpCode = 0x02, editBufferDumpCode = 0x03;
        constexpr juce::uint8 programRequestCode = 0x05, editBufferRequestCode = 0x06;
        constexpr juce::uint8 globalRequestCode = 0x0E, globalDumpCode = 0x0F;
        // Whole message lengths, F0 and F7 included. A program dump has 6 bytes before the packed
        // data (bank and number are the last two), so 6 + 439 + 1 = 446; an edit-buffer dump has
        // 4, so 4 + 439 + 1 = 444.
        constexpr int programDumpSize = 446, editBufferDumpSize = 444, packedProgramSize = 439;
        constexpr int nameStart = 184, nameLength = 16;

        // Device inquiry (universal non-real-time): request F0 7E dd 06 01 F7.
        constexpr juce::uint8 universalNonRealTime = 0x7E, generalInformation = 0x06;
        constexpr juce::uint8 identityRequest = 0x01, identityReply = 0x02;
        constexpr juce::uint8 mainVersion = 0x12, voiceVersion = 0x34;

        // Two program bytes answer to other NRPN numbers than their own on
        // the device's panel (split point and layer mode, both layers).
        constexpr std::pair<int, int> movedNrpns[] = {{118, 102}, {119, 103}, {318, 302}, {319, 303}};

        // Global 2 is the receive channel; 6 and 7 (send and receive mode)
        // and 10 and 12 are set so that either reading of which globals
        // enable controllers finds nothing to advise.
        constexpr int channelGlobal = 2;
        constexpr std::pair<int, int> defaultGlobals[] = {{0, 12}, {1, 50}, {channelGlobal, 1}, {10, 1}, {12, 1}};

        // Standard MIDI controller numbers. 99 and 98 name a parameter, 6 and 38 carry the high
        // and low seven bits of its value, and 0 and 32 select a bank.
        enum Controller
        {
            bankSelectMsb = 0,
            dataEntryMsb = 6,
            bankSelectLsb = 32,
            dataEntryLsb = 38,
            nrpnLsb = 98,
            nrpnMsb = 99
        };
    } // namespace

    KorvaneSynthModel::KorvaneSynthModel (juce::uint32 seed) : globals ((size_t) numGlobals, 0)
    {
        // The banks must be filled first, because the edit buffer starts as a copy of the first
        // program.
        fillBanks (seed);
        editBuffer = banks[0][0];
        for (auto [g, v] : defaultGlobals)
            globals[(size_t) g] = (juce::uint8) v;
    }

    KorvaneSynthModel::~KorvaneSynthModel()
    {
        // The port's callback holds this object's address, so it has to be removed before the
        // object goes away.
        detach();
    }

    // The backend and its port are kept as plain pointers, so the backend must live until detach
    // or the next attach.
    void KorvaneSynthModel::attach (VirtualMidiBackend& newBackend, int outputIndex, int inputIndex)
    {
        // Without this, a port attached earlier would go on calling receive alongside the new one.
        detach();
        backend = &newBackend;
        answerInput = inputIndex;

        // An output number without a port leaves the model deaf, but it can still send, since the
        // backend is already set.
        listeningOn = newBackend.outputPort (outputIndex);
        if (listeningOn != nullptr)
            listeningOn->connect ([this] (const juce::MidiMessage& m, double) { receive (m); });
    }

    void KorvaneSynthModel::detach()
    {
        if (listeningOn != nullptr)
            listeningOn->connect ({});
        listeningOn = nullptr;
        backend = nullptr;
        answerInput = -1;
    }

    //==============================================================================
    KorvaneSynthModel::Program& KorvaneSynthModel::program (int bank, int programNumber)
    {
        // Out-of-range numbers are clamped rather than refused: bank 5 gives the last bank,
        // program 200 gives number 127. Callers that must reject such numbers check them
        // beforehand.
        return banks[(size_t) juce::jlimit (0, numBanks - 1, bank)]
                    [(size_t) juce::jlimit (0, programsPerBank - 1, programNumber)];
    }

    const KorvaneSynthModel::Program& KorvaneSynthModel::program (int bank, int programNumber) const
    {
        return banks[(size_t) juce::jlimit (0, numBanks - 1, bank)]
                    [(size_t) juce::jlimit (0, programsPerBank - 1, programNumber)];
    }

    void KorvaneSynthModel::fillBanks (juce::uint32 seed)
    {
        // One generator runs through both banks in order, so a seed gives the same memory each
        // time; an extra draw anywhere would change all bytes after it. The edit buffer is not
        // reloaded here.
        juce::Random random ((juce::int64) seed);
        for (int b = 0; b < numBanks; ++b)
        {
            for (int p = 0; p < programsPerBank; ++p)
            {
                auto& prog = banks[(size_t) b][(size_t) p];
                for (auto& byte : prog)
                    byte = (juce::uint8) random.nextInt (255); // 0..254, as program bytes are

                // The name is exactly 16 characters. A seed of up to seven digits fits (4 + 7 + 1
                // + 4 = 16); with a longer one the cut takes characters from the program number at
                // the end.
                const auto name = ("SEED" + juce::String (seed) + " " + juce::String::charToString ('A' + b) +
                                   juce::String (p + 1).paddedLeft ('0', 3))
                                      .paddedRight (' ', nameLength)
                                      .substring (0, nameLength);
                for (int i = 0; i < nameLength; ++i)
                    prog[(size_t) (nameStart + i)] = (juce::uint8) name[i];
            }
        }
    }

    int KorvaneSynthModel::channel() const
    {
        // The globals are a public vector that can be resized, hence the size check; without the
        // entry the model listens on all channels.
        return globals.size() > channelGlobal ? globals[channelGlobal] : 0;
    }

    // Byte 118 gives NRPN 102, byte 117 gives 117, and anything outside 0..383 gives -1.
    int KorvaneSynthModel::nrpnOfIndex (int index)
    {
        if (index < 0 || index >= programBytes)
            return -1;
        for (auto [byteIndex, nrpn] : movedNrpns)
            if (byteIndex == index)
                return nrpn;
        return index;
    }

    // Looks up the table by its second column, and numbers not found there stand for themselves.
    // NRPN 102 therefore sets byte 118, and so does 118. Numbers from 384 give -1, which lets
    // applyNrpn go on to the globals.
    int KorvaneSynthModel::indexOfNrpn (int nrpn)
    {
        if (nrpn < 0 || nrpn >= programBytes)
            return -1;
        for (auto [byteIndex, movedNrpn] : movedNrpns)
            if (movedNrpn == nrpn)
                return byteIndex;
        return nrpn;
    }

    //==============================================================================
    KorvaneSynthModel::Faults KorvaneSynthModel::Faults::fromText (const juce::String& text)
    {
        // Later words overwrite earlier ones: "drop=100,dropin=5" loses one in 5 incoming messages
        // and one in 100 answers.
        Faults faults;
        for (auto word : juce::StringArray::fromTokens (text, ",; ", {}))
        {
            // A word without "=" becomes the key as a whole, with an empty value. Spaces separate
            // words too, so "drop = 100" falls into three words and sets nothing.
            const auto key = word.upToFirstOccurrenceOf ("=", false, false).trim().toLowerCase();
            const auto valueText = word.fromFirstOccurrenceOf ("=", false, false).trim();
            const bool number =
                valueText.isNotEmpty() && valueText.length() <= 9 && valueText.containsOnly ("0123456789");
            // Nine digits at most keep the number within an int. Since only digits are accepted,
            // -1 can safely mean that there is no usable number.
            const int value = number ? valueText.getIntValue() : -1;

            // These two are tested before the number check because they need no value; one that is
            // given is ignored, so "twice=0" also turns the fault on.
            if (key == "silent")
                faults.silent = true;
            else if (key == "twice")
                faults.answerTwice = true;
            else if (value < 0)
                continue;
            else if (key == "drop")
                faults.dropReceivedOneIn = faults.dropSentOneIn = value;
            else if (key == "dropin")
                faults.dropReceivedOneIn = value;
            else if (key == "dropout")
                faults.dropSentOneIn = value;
            else if (key == "garble")
                faults.garbleSentOneIn = value;
            else if (key == "corrupt")
                faults.corruptStoredOneIn = value;
            else if (key == "other")
                faults.answerOtherOneIn = value;
            else if (key == "delay")
                faults.answerDelayMs = juce::jmin (value, 60000);
            else if (key == "seed")
                faults.faultSeed = (juce::uint32) value;
        }
        return faults;
    }

    bool KorvaneSynthModel::Faults::any() const noexcept
    {
        // The seed and the length of the global dump do not count as faults here.
        return silent || answerTwice || answerDelayMs > 0 || dropReceivedOneIn > 0 || dropSentOneIn > 0 ||
               garbleSentOneIn > 0 || corruptStoredOneIn > 0 || answerOtherOneIn > 0;
    }

    // A fault that is off draws nothing from the dice, so switching one on shifts the sequence
    // that the others see. With oneIn = 1 it strikes every time.
    bool KorvaneSynthModel::strikes (int oneIn)
    {
        if (oneIn <= 0)
            return false;
        // The dice are reseeded only when the seed differs from the one last used; setting the
        // same seed again does not restart the sequence.
        if (diceSeed != faults.faultSeed)
        {
            diceSeed = faults.faultSeed;
            dice.setSeed ((juce::int64) diceSeed);
        }
        return dice.nextInt (oneIn) == 0;
    }

    void KorvaneSynthModel::receive (const juce::MidiMessage& message)
    {
        // The loss comes before any handling, so a dropped message is missing from sysexReceived
        // and from the request counts too. messagesDropped counts lost answers as well.
        if (strikes (faults.dropReceivedOneIn))
        {
            ++messagesDropped;
            return;
        }

        if (message.isSysEx())
        {
            sysexReceived.emplace_back (message.getRawData(), message.getRawData() + message.getRawDataSize());
            handleSysex (message.getRawData(), message.getRawDataSize());
            return;
        }

        // JUCE reports channel 0 for messages that have none, such as clock. A receive channel of
        // 0 accepts all sixteen.
        if (message.getChannel() == 0 || (channel() != 0 && message.getChannel() != channel()))
            return;

        if (message.isController())
        {
            handleController (message.getControllerNumber(), message.getControllerValue());
        }
        else if (message.isProgramChange())
        {
            // A bank select takes effect only now, with the program change. Loading overwrites the
            // edit buffer, so edits not stored in a bank are lost.
            currentBank = pendingBank;
            currentProgram = message.getProgramChangeNumber();
            editBuffer = program (currentBank, currentProgram);
        }
    }

    void KorvaneSynthModel::handleController (int controller, int value)
    {
        // The parameter number and the high value bits stay remembered between messages, so a
        // sender may leave out 99 and 98 while it keeps to one parameter.
        switch (controller)
        {
        case nrpnMsb:
            rxNrpnMsb = value;
            break;
        case nrpnLsb:
            rxNrpnLsb = value;
            break;
        case dataEntryMsb:
            rxDataMsb = value;
            break;
        case dataEntryLsb:
            // Controller 38 completes the value, so it has to come last. For instance 99 = 3, 98 =
            // 2, 6 = 0, 38 = 5 sets NRPN 3 * 128 + 2 = 386, global 2, to 5.
            applyNrpn (rxNrpnMsb * 128 + rxNrpnLsb, rxDataMsb * 128 + value);
            break;
        case bankSelectLsb:
            // Banks A and B only; any other number leaves the selection as it was.
            if (value < numBanks)
                pendingBank = value;
            break;
        case bankSelectMsb:
        default:
            break;
        }
    }

    void KorvaneSynthModel::applyNrpn (int nrpn, int value)
    {
        // Two data controllers can carry up to 16383, but memory holds bytes, so larger values
        // become 255.
        const auto byte = (juce::uint8) juce::jmin (value, 255);
        if (auto index = indexOfNrpn (nrpn); index >= 0)
            editBuffer[(size_t) index] = byte;
        else if (nrpn >= firstGlobalNrpn && nrpn < firstGlobalNrpn + (int) globals.size())
            globals[(size_t) (nrpn - firstGlobalNrpn)] = byte;
    }

    void KorvaneSynthModel::handleSysex (const juce::uint8* data, int size)
    {
        // The inquiry is tested first because its universal ID would fail the manufacturer check
        // below. The byte in data[2] is not compared, so any device number gets a reply.
        if (size >= 6 && data[1] == universalNonRealTime && data[3] == generalInformation && data[4] == identityRequest)
        {
            ++requestsReceived;
            // Not flagged as a dump: garbling and planned damage pass it by, and dumpsSent does
            // not move.
            answer ({sysexStart, universalNonRealTime, 0x00, generalInformation, identityReply, manufacturerId,
                     deviceId, 0x01, 0x00, 0x00, mainVersion, voiceVersion, 0x00, 0x00, sysexEnd},
                    false);
            return;
        }

        if (size < 5 || data[0] != sysexStart || data[1] != manufacturerId || data[2] != deviceId ||
            data[size - 1] != sysexEnd)
            return;

        switch (data[3])
        {
        case programRequestCode:
            // Seven bytes: F0, two ID bytes, the code, bank, number and F7. Unlike program(), a
            // bad length or slot gets no answer at all.
            if (size == 7 && data[4] < numBanks && data[5] < programsPerBank)
            {
                ++requestsReceived;
                int bank = data[4], number = data[5];
                // The neighbour comes from the same bank, with 127 wrapping to 0. The dump's
                // header names the slot really sent, so the editor can tell it from the one it
                // asked for.
                if (strikes (faults.answerOtherOneIn))
                    number = (number + 1) % programsPerBank;
                answer (programDump (program (bank, number), bank, number), true);
            }
            break;

        case editBufferRequestCode:
            if (size == 5)
            {
                ++requestsReceived;
                answer (editBufferDump (editBuffer), true);
            }
            break;

        case globalRequestCode:
            if (size == 5)
            {
                ++requestsReceived;
                answer (globalDump(), true);
            }
            break;

        case programDumpCode:
            // The packed data starts at byte 6, after bank and number. Only the bank slot changes;
            // the edit buffer keeps its content even if that program is the selected one.
            if (size == programDumpSize && data[4] < numBanks && data[5] < programsPerBank)
                storeProgram (data[4], data[5], data + 6);
            break;

        case editBufferDumpCode:
            // Goes straight into the edit buffer, so the fault that corrupts stored programs does
            // not apply.
            if (size == editBufferDumpSize && unpackProgram (data + 4, packedProgramSize, editBuffer))
                ++dumpsStored;
            break;

        default:
            break;
        }
    }

    void KorvaneSynthModel::storeProgram (int bank, int programNumber, const juce::uint8* packed)
    {
        auto& stored = program (bank, programNumber);
        if (!unpackProgram (packed, packedProgramSize, stored))
            return;
        ++dumpsStored;

        // A memory write that goes wrong: one byte differs from what came.
        if (strikes (faults.corruptStoredOneIn))
        {
            // The byte moves up by 1 to 100, modulo 255, so it always ends up different: 250 with
            // a draw of 9 becomes 260 % 255 = 5. The place is noted in planted, where it stays
            // even if the slot is written again.
            const int index = dice.nextInt (programBytes);
            stored[(size_t) index] = (juce::uint8) ((stored[(size_t) index] + 1 + dice.nextInt (100)) % 255);
            planted.push_back ({bank, programNumber, index});
        }
    }

    //==============================================================================
    KorvaneSynthModel::Bytes KorvaneSynthModel::programDump (const Program& prog, int bank, int programNumber)
    {
        // Data bytes inside a system-exclusive message must stay below 128, hence the masks; the
        // program's own bytes may be larger and are packed for the same reason.
        Bytes message{sysexStart,
                      manufacturerId,
                      deviceId,
                      programDumpCode,
                      (juce::uint8) (bank & 0x7f),
                      (juce::uint8) (programNumber & 0x7f)};
        const auto packed = SevenBitPacking::pack (Bytes (prog.begin(), prog.end()));
        message.insert (message.end(), packed.begin(), packed.end());
        message.push_back (sysexEnd);
        return message;
    }

    KorvaneSynthModel::Bytes KorvaneSynthModel::editBufferDump (const Program& prog)
    {
        Bytes message{sysexStart, manufacturerId, deviceId, editBufferDumpCode};
        const auto packed = SevenBitPacking::pack (Bytes (prog.begin(), prog.end()));
        message.insert (message.end(), packed.begin(), packed.end());
        message.push_back (sysexEnd);
        return message;
    }

    KorvaneSynthModel::Bytes KorvaneSynthModel::globalDump() const
    {
        Bytes message{sysexStart, manufacturerId, deviceId, globalDumpCode};
        // Each value travels as two nibbles, the low one first: 50 (0x32) is sent as 02 03. With
        // 24 values the message has 4 + 48 + 1 = 53 bytes.
        for (int g = 0; g < faults.globalDumpValues; ++g)
        {
            const auto value = g < (int) globals.size() ? globals[(size_t) g] : (juce::uint8) 0;
            message.push_back ((juce::uint8) (value & 0x0f));
            message.push_back ((juce::uint8) (value >> 4));
        }
        message.push_back (sysexEnd);
        return message;
    }

    // The target is written only after both sizes have been checked, so a failed dump leaves the
    // old program whole.
    bool KorvaneSynthModel::unpackProgram (const juce::uint8* packed, size_t size, Program& into)
    {
        if (size != (size_t) packedProgramSize)
            return false;

        const auto bytes = SevenBitPacking::unpack (packed, size);
        if (bytes.size() != (size_t) programBytes)
            return false;

        std::copy (bytes.begin(), bytes.end(), into.begin());
        return true;
    }

    //==============================================================================
    void KorvaneSynthModel::dropByteOfDump (int dumpsFromNow, int position)
    {
        // The key is the dump's absolute number, fixed at the time of the call: with 5 dumps sent,
        // dumpsFromNow = 1 means number 6, the second from now. Positions count from 0 at F0.
        damageByDump[dumpsSent + dumpsFromNow].push_back ({true, position, 0});
    }

    void KorvaneSynthModel::corruptByteOfDump (int dumpsFromNow, int position, juce::uint8 value)
    {
        damageByDump[dumpsSent + dumpsFromNow].push_back ({false, position, value});
    }

    // The order of the steps matters: an answer that is silenced or lost returns before dumpsSent
    // advances, so damage planned for that dump waits for the next one that really goes out.
    void KorvaneSynthModel::answer (Bytes message, bool isDump)
    {
        if (faults.silent)
            return;
        if (strikes (faults.dropSentOneIn))
        {
            ++messagesDropped;
            return;
        }
        // The chosen index lies between 4 and size - 2, which spares the header's first four bytes
        // and the final F7: 4 to 442 in an edit-buffer dump of 444 bytes. In a program dump it can
        // hit the bank or number.
        if (isDump && message.size() > 8 && strikes (faults.garbleSentOneIn))
            message[(size_t) (4 + dice.nextInt ((int) message.size() - 5))] |= 0x80;

        if (isDump)
        {
            if (auto found = damageByDump.find (dumpsSent); found != damageByDump.end())
            {
                // Entries apply in the order they were added, each to the message as the earlier
                // ones left it, so after a dropped byte later positions refer to the shortened
                // dump.
                for (auto& damage : found->second)
                {
                    if (damage.position < 0 || damage.position >= (int) message.size())
                        continue;
                    if (damage.drop)
                        message.erase (message.begin() + damage.position);
                    else
                        message[(size_t) damage.position] = damage.value;
                }
                damageByDump.erase (found);
            }
            ++dumpsSent;
        }

        // Tested only here, so that a detached model driven directly through receive still counts
        // its dumps and uses up planned damage.
        if (backend == nullptr)
            return;

        // Both copies of a doubled answer carry the same departure time.
        const auto leaves = backend->nowMs() + faults.answerDelayMs;
        const auto midi = juce::MidiMessage (message.data(), (int) message.size());
        for (int copy = 0; copy < (faults.answerTwice ? 2 : 1); ++copy)
            backend->sendToInput (answerInput, midi, leaves);
    }

    // For what the panel sends. Silence, loss and delay are faults of answers, so they do not
    // affect it.
    void KorvaneSynthModel::sendNow (const juce::MidiMessage& message)
    {
        if (backend != nullptr)
            backend->sendToInput (answerInput, message, backend->nowMs());
    }

    void KorvaneSynthModel::sendNrpn (int nrpn, int value)
    {
        const auto ch = sendChannel();
        // The parameter number can be left out only when it equals the last one sent, since the
        // receiver applies the value to the number it remembers.
        if (!sendsRunningNrpn || nrpn != lastTxNrpn)
        {
            sendNow (juce::MidiMessage::controllerEvent (ch, nrpnMsb, nrpn / 128));
            sendNow (juce::MidiMessage::controllerEvent (ch, nrpnLsb, nrpn % 128));
        }
        // NRPN 300 with value 200 goes out as 99 = 2, 98 = 44, 6 = 1, 38 = 72. The low part
        // follows the high part because it completes the value.
        sendNow (juce::MidiMessage::controllerEvent (ch, dataEntryMsb, value / 128));
        sendNow (juce::MidiMessage::controllerEvent (ch, dataEntryLsb, value % 128));
        lastTxNrpn = nrpn;
    }

    // Changes the edit buffer alone, not the stored program. The number sent may differ from the
    // index: byte 118 is reported as NRPN 102.
    void KorvaneSynthModel::turnKnob (int index, int value)
    {
        const auto nrpn = nrpnOfIndex (index);
        if (nrpn < 0)
            return;

        value = juce::jlimit (0, 255, value);
        editBuffer[(size_t) index] = (juce::uint8) value;
        sendNrpn (nrpn, value);
    }

    void KorvaneSynthModel::turnGlobal (int g, int value)
    {
        if (g < 0 || g >= (int) globals.size())
            return;

        // Told on the channel in use before the change (it may be the channel itself).
        value = juce::jlimit (0, 255, value);
        // Changing the channel from 1 to 5 is thus announced on channel 1, and the next message
        // goes out on 5.
        sendNrpn (firstGlobalNrpn + g, value);
        globals[(size_t) g] = (juce::uint8) value;
    }

    void KorvaneSynthModel::selectProgramOnPanel (int bank, int programNumber)
    {
        // Unlike program(), which clamps, a slot that does not exist is ignored and nothing is
        // sent.
        if (bank < 0 || bank >= numBanks || programNumber < 0 || programNumber >= programsPerBank)
            return;

        // The pending bank moves along, so a later program change from the editor without a bank
        // select stays in the bank chosen on the panel.
        currentBank = pendingBank = bank;
        currentProgram = programNumber;
        editBuffer = program (bank, programNumber);

        const auto ch = sendChannel();
        // Bank select has to precede the program change, as a receiver working like this model
        // uses the bank only when the program change arrives.
        sendNow (juce::MidiMessage::controllerEvent (ch, bankSelectMsb, 0));
        sendNow (juce::MidiMessage::controllerEvent (ch, bankSelectLsb, bank));
        sendNow (juce::MidiMessage::programChange (ch, programNumber));
    }
} // namespace korvane::model
