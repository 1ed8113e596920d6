#pragma once

#include <data/QorProgram.h>

#include <vector>

namespace korvane::tool
{
    /** One program as a file carries it (a 400-byte record, an edit-buffer
        dump or a program dump), and the recognition of those forms in a
        file's bytes, including sysex files that hold several program dumps. */
    class ProgramCarrier
    {
    public:
        enum class Form
        {
            record,
            editBufferDump,
            programDump
        };

        /** Every program in the bytes of a file, in file order; a bad-data
            ToolError naming sourceName when there is none. */
        static std::vector<ProgramCarrier> findPrograms (const ByteArray& bytes, const juce::String& sourceName);

        /** The form named on the command line: "record", "edit" or "program". */
        static bool parseForm (const juce::String& text, Form& result);

        /** The program's bytes in a form; bank and number only go into a program dump. */
        ByteArray encode (Form targetForm, int targetBank, int targetNumber);

        /** "record", "edit-buffer dump" or "program dump, bank B, program P". */
        static juce::String describe (Form form, int bank, int number);
        juce::String describe() const { return describe (form, bank, number); }

        Form form = Form::record;
        /** Where the file placed the program (a program dump's header, or its
            bank and slot in an all-data file), when hasPlace is set. */
        int bank = 0, number = 0;
        bool hasPlace = false;
        Qor_Program program;
    };
} // namespace korvane::tool
