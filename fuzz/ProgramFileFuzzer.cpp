// The program-file loader on arbitrary bytes, as a file chosen in the "Load
// Single Korvane Program" dialog gives them. Besides the sanitizers, each run
// checks that a load either takes a whole program from the file's first sysex
// message or changes nothing.

#include "files/FileManFunctions.h"

#include <cstdint>

using namespace korvane;

namespace
{
    void check (bool condition)
    {
        if (!condition)
            __builtin_trap();
    }
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto bytes = size > 0 ? ByteArray (data, (int) size) : ByteArray();
    ScriptedFileChooser chooser;
    FileManFunctions fileMan (chooser);

    if (!fileMan.Load_Program_Single_Data (bytes))
    {
        check (fileMan.program == nullptr && fileMan.sysex.isEmpty() && fileMan.fileData.isEmpty());
        return 0;
    }

    const auto message = FileManFunctions::GET_SYSEX_FROM_FILE (bytes);
    check (fileMan.sysex == message);
    check (message.size() == 400 || message.size() == 444 || message.size() == 446);
    check (message.getFirst() == 0xF0 && message.getLast() == 0xF7);
    check (fileMan.program != nullptr && fileMan.program->record.size() == 400);

    // Whatever it came from, the program saves as an edit-buffer dump that loads back the same.
    auto& program = *fileMan.program;
    const auto dump = program.PackData (program.record, false, 0, 0);
    FileManFunctions again (chooser);
    check (again.Load_Program_Single_Data (dump));
    check (again.program->record == Qor_Program::unpackBytes (Qor_Program::packBytes (program.record)));
    return 0;
}
