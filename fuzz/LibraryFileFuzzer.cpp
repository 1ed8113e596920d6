// The library file on arbitrary bytes: staged from a file, merged, written
// out again and read back, and also read as the default library and as a
// program-bank file. Besides the sanitizers, each run checks that only whole
// records after the 13-byte start marker are taken and that a saved image
// gives back the same records.

#include "library/StsFile.h"

#include <cstdint>

using namespace korvane;

namespace
{
    void check (bool condition)
    {
        if (!condition)
            __builtin_trap();
    }

    /** The file each input is written to, removed when the run ends. */
    struct ScratchFile
    {
        ~ScratchFile() { file.deleteFile(); }

        const juce::File file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                    .getNonexistentChildFile ("korvane-library-fuzz", ".k_l", false);
    };

    const juce::File& scratchFile()
    {
        static const ScratchFile scratch;
        return scratch.file;
    }

    bool sameRecords (const Lib_Prog_Obj& a, const Lib_Prog_Obj& b)
    {
        if (a.getCount() != b.getCount())
            return false;

        for (int i = 0; i < a.getCount(); ++i)
            if (a.GET_ITEM (i) != b.GET_ITEM (i))
                return false;

        return true;
    }
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto& file = scratchFile();
    file.deleteFile();
    juce::FileOutputStream (file).write (data, size);

    const juce::MemoryBlock bytes (data, size);
    const auto wholeRecords = size >= 13 + 400 ? (int) ((size - 13) / 400) : 0;

    ScriptedFileChooser chooser;
    StsFile store (chooser);

    store.Load_Library_File (file);
    const int staged = store.getStaging().getCount();
    check (staged <= wholeRecords && (staged > 0) == (wholeRecords > 0));

    // Every staged record is distinct and is one of the file's records.
    for (int i = 0; i < staged; ++i)
    {
        const auto record = store.getStaging().GET_ITEM (i);
        check (record.getSize() == 400 && store.getStaging().indexOfRecord (record.getData(), 400) == i);
        check (store.getStaging().NAME (i).length() == 16 && store.getStaging().CAT (i) < 256);
    }

    store.from_m_Lib_to_LIB (false);
    check (sameRecords (store.getLibrary(), store.getStaging()));

    // The image written for these records reads back as the same records.
    const auto image = store.Collect_Library_Data();
    check (image.getSize() == 26 + (size_t) staged * 400);
    StsFile reread (chooser);
    reread.DistributeData (image, 13);
    check (sameRecords (reread.getLibrary(), store.getLibrary()));

    // As the default library: every whole record, repeats included.
    StsFile whole (chooser);
    whole.DistributeData (bytes, 13);
    check (whole.getLibrary().getCount() == wholeRecords);

    // Views, selection and removal over whatever the file held.
    whole.setFilterCategory (size > 0 ? data[0] : 0);
    whole.Populate_Lib (StsFile::viewOneCategory);

    if (whole.getViewRowCount() > 0)
    {
        whole.setListIndex (whole.getViewRowCount() - 1, true, true);
        whole.removeItem();
        check (whole.getLibrary().getCount() == wholeRecords - 1);
    }

    // As a program-bank file: only programs of whole dumps are staged.
    chooser.willChoose (file);
    store.Load_As_ProgramBank();
    check (store.getStaging().getCount() <= programsPerBank);

    return 0;
}
