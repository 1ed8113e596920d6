/*
 * Recognises the forms in which a file can carry a program and converts a program back to bytes.
 * findPrograms tells a bare record and a lone edit-buffer dump by their length and scans other
 * input for program dumps; load then turns each piece into a carrier. encode goes the opposite way
 * from the carrier's record, and describe words the same choice of form for output.
 */
#include "ProgramCarrier.h"

#include "ToolError.h"

namespace korvane::tool
{
    namespace
    {
        constexpr unsigned char sysexStart = 0xF0;
        constexpr unsigned char sysexEnd = 0xF7;
        // Offsets within a program dump, counted from its F0 byte at 0.
        constexpr int bankByte = 4;
        constexpr int programByte = 5;

        ProgramCarrier load (const ByteArray& carrierBytes, ProgramCarrier::Form form)
        {
            ProgramCarrier carrier;
            carrier.form = form;

            // The other two forms have no place in them, so hasPlace stays false and the bank and
            // number of 0 are mere defaults.
            if (form == ProgramCarrier::Form::programDump)
            {
                carrier.bank = carrierBytes[bankByte];
                carrier.number = carrierBytes[programByte];
                carrier.hasPlace = true;
            }

            // Only the three carrier lengths ever reach here, so this cannot fail.
            const bool loaded = carrier.program.DataFilter (carrierBytes);
            jassertquiet (loaded);
            return carrier;
        }
    } // namespace

    std::vector<ProgramCarrier> ProgramCarrier::findPrograms (const ByteArray& bytes, const juce::String& sourceName)
    {
        const int size = bytes.size();

        // A record has no framing to check, so the length alone decides.
        if (size == recordSize)
            return {load (bytes, Form::record)};

        // A lone edit-buffer dump; its length says nothing about the header,
        // so ask for the framing bytes before treating 444 bytes as sysex.
        if (size == editBufferDumpSize && bytes[0] == sysexStart && bytes[size - 1] == sysexEnd)
            return {load (bytes, Form::editBufferDump)};

        // Everything else, a single 446-byte dump included, is scanned for
        // program dumps the way the editor reads sysex files.
        Qor_Program scanner;
        const int found = scanner.SortSysexData (bytes);

        if (found == 0)
            throw ToolError::badData (sourceName + ": no program found in " + juce::String (size) +
                                      " bytes (expected a 400-byte record, a 444-byte edit-buffer dump, "
                                      "or sysex holding 446-byte program dumps)");

        std::vector<ProgramCarrier> programs;
        programs.reserve ((size_t) found);

        for (int i = 0; i < found; ++i)
        {
            // The scanner leaves the dumps it found back to back in its record: with 446 bytes
            // each, dump 2 starts at byte 892.
            const ByteArray dump (scanner.record.begin() + i * programDumpSize, programDumpSize);
            programs.push_back (load (dump, Form::programDump));
        }

        return programs;
    }

    bool ProgramCarrier::parseForm (const juce::String& text, Form& result)
    {
        // An unknown word leaves result as it was.
        if (text == "record")
            result = Form::record;
        else if (text == "edit")
            result = Form::editBufferDump;
        else if (text == "program")
            result = Form::programDump;
        else
            return false;

        return true;
    }

    ByteArray ProgramCarrier::encode (Form targetForm, int targetBank, int targetNumber)
    {
        if (targetForm == Form::record)
            return program.record;

        return program.PackData (program.record, targetForm == Form::programDump, targetBank, targetNumber);
    }

    juce::String ProgramCarrier::describe (Form form, int bank, int number)
    {
        switch (form)
        {
        case Form::record:
            return "record";
        case Form::editBufferDump:
            return "edit-buffer dump";
        case Form::programDump:
            break;
        }

        // Reached for programDump, the one case that breaks out of the switch.
        return "program dump, bank " + juce::String (bank) + ", program " + juce::String (number);
    }
} // namespace korvane::tool
