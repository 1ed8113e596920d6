// The bank-file and all-data-file loaders on arbitrary bytes, and the bank
// filled from what they found. Besides the sanitizers, each run checks that a
// load finds only whole program dumps and that a bank keeps its 128 records.

#include "files/AllDataFile.h"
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

    const ByteArray& initialisedBank()
    {
        static const ByteArray bank = []
        {
            Bank_Program b;
            b.InitializeMe();
            return b.bank;
        }();
        return bank;
    }
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto bytes = size > 0 ? ByteArray (data, (int) size) : ByteArray();
    ScriptedFileChooser chooser;
    FileManFunctions fileMan (chooser);

    if (fileMan.Load_Program_Bank_Data (bytes))
    {
        const auto& dumps = fileMan.fileData;
        check (!dumps.isEmpty() && dumps.size() % programDumpSize == 0 && dumps.size() <= (int) size);

        for (int start = 0; start < dumps.size(); start += programDumpSize)
            check (dumps[start] == 0xF0 && dumps[start + programDumpSize - 1] == 0xF7);

        Bank_Program bank ("Program Bank A");
        bank.bank = initialisedBank();
        bank.AddPBankPackedData (dumps);
        check (bank.bank.size() == bankSize);
    }
    else
    {
        check (fileMan.fileData.isEmpty() && fileMan.program == nullptr);
    }

    ByteArray bankA, bankB;

    if (AllDataFile::read (bytes, bankA, bankB))
    {
        check (bankA.size() == bankSize && bankB.size() == bankSize);

        // Written out again, the banks give back the file up to their end.
        const auto rebuilt = AllDataFile::build (bankA, bankB);
        const int banksEnd = AllDataFile::bankOffset (AllDataFile::numBanks);
        check (ByteArray (rebuilt.begin(), banksEnd) == ByteArray (bytes.begin(), banksEnd));
    }
    else
    {
        check (bankA.isEmpty() && bankB.isEmpty());
    }

    return 0;
}
