/*
 * Runs the file dialogs, turns chosen files into loaded programs or banks, and writes data to
 * chosen files. ShowMeOpen is the common path: it builds the request, and the chooser's answer
 * stores the path in file and calls onDone. Loading goes through loadWithDialog to a method that
 * reads the bytes and on to one that checks them and replaces the members only on success. Saving
 * keeps a copy of the data in the callback and writes it after the answer. The loaders share
 * fileData, so a later load replaces what an earlier one left there.
 */
#include "FileManFunctions.h"

#include "AllDataFile.h"
#include "FileDialogKinds.h"
#include "FileMan.h"
#include "SafeFileWriter.h"

namespace korvane
{
    namespace
    {
        constexpr unsigned char sysexStart = 0xF0;
        constexpr unsigned char sysexEnd = 0xF7;

        // Nothing shorter can hold a program, or a program dump.
        constexpr int shortestProgramFile = 10;
        constexpr int shortestBankFile = 10;

        const char* const untitledName = "Untitled";
    } // namespace

    // The chooser is not owned and has to outlive this object.
    FileManFunctions::FileManFunctions (FileChooserSeam& chooser) : fileChooser (chooser) {}

    //==============================================================================
    void FileManFunctions::Set_FileDial (int kind)
    {
        if (const auto* entry = FileDialogKinds::find (kind))
        {
            dialogTitle = entry->title;
            patterns = entry->patterns;
        }
        else
        {
            // With no patterns, withDefaultExtension leaves a chosen save name as it is.
            patterns.clear();
        }
    }

    juce::File FileManFunctions::InitialFolder()
    {
        return FileMan::InitialFolder();
    }

    juce::String FileManFunctions::defaultFileName (const juce::String& name)
    {
        // Trimmed twice, because removing illegal characters can expose new blanks: "/ Lead"
        // becomes " Lead" and then "Lead". A name of blanks or illegal characters alone ends up as
        // "Untitled".
        const auto legal = juce::File::createLegalFileName (name.trim()).trim();
        return legal.isEmpty() ? juce::String (untitledName) : legal;
    }

    // Returns before the user has answered when the chooser is asynchronous, but a chooser may
    // also call back before this returns. Callers must therefore do their follow-up work in
    // onDone, which may be empty. An unknown mode answers false at once and opens nothing.
    void FileManFunctions::ShowMeOpen (int mode, int kind, const juce::String& defaultName, Done onDone)
    {
        if (mode != FileDialogKinds::openMode && mode != FileDialogKinds::saveMode)
        {
            if (onDone)
                onDone (false);

            return;
        }

        Set_FileDial (kind);

        FileDialogRequest request;
        request.kind = kind;
        request.title = dialogTitle;
        request.patterns = patterns;
        request.isSave = mode == FileDialogKinds::saveMode;
        request.initialFile =
            request.isSave ? InitialFolder().getChildFile (defaultFileName (defaultName)) : InitialFolder();

        juce::WeakReference<FileManFunctions> self (this);

        // The callback takes its own copies of the save flag and the patterns, because another
        // ShowMeOpen could change the patterns member before this answer comes.
        fileChooser.chooseFile (
            request,
            [self, isSave = request.isSave, kindPatterns = request.patterns, onDone] (const juce::File& chosen)
            {
                // The editor may have gone while the dialog was open.
                if (self == nullptr)
                    return;

                const bool wasChosen = chosen != juce::File();

                // Stored before onDone runs, since the load and save callbacks read the path from
                // file. A cancelled dialog leaves the earlier path in place.
                if (wasChosen)
                    self->file = isSave ? FileDialogKinds::withDefaultExtension (chosen, kindPatterns) : chosen;

                if (onDone)
                    onDone (wasChosen);
            });
    }

    //==============================================================================
    ByteArray FileManFunctions::OpenFileI (const juce::File& fileToRead)
    {
        // A missing file, a folder, an oversized file and a failed read all give an empty array,
        // just as an empty file does. The loaders refuse it by its length, so they need no
        // separate error path.
        if (!fileToRead.existsAsFile() || fileToRead.getSize() > largestFileRead)
            return {};

        juce::MemoryBlock block;

        if (!fileToRead.loadFileAsData (block))
            return {};

        return toByteArray (block);
    }

    bool FileManFunctions::SaveFileI (const juce::File& fileToWrite, const ByteArray& data)
    {
        return SafeFileWriter::replaceWithData (fileToWrite, data.begin(), (size_t) data.size());
    }

    bool FileManFunctions::SaveFileS (const juce::File& fileToWrite, const juce::String& text)
    {
        return SafeFileWriter::replaceWithText (fileToWrite, text);
    }

    // Returns the first F0 up to and including the first F7 after it. In 0D F0 01 02 F7 0A start
    // is 1 and end is 4, so the four bytes F0 01 02 F7 come back. A second message is ignored, and
    // a message without its F7 gives an empty array.
    ByteArray FileManFunctions::GET_SYSEX_FROM_FILE (const ByteArray& data)
    {
        const int start = data.indexOf (sysexStart);

        if (start < 0)
            return {};

        for (int end = start + 1; end < data.size(); ++end)
            if (data.getUnchecked (end) == sysexEnd)
                return ByteArray (data.begin() + start, end - start + 1);

        return {};
    }

    //==============================================================================
    void FileManFunctions::loadWithDialog (int kind, std::function<bool (FileManFunctions&, const juce::File&)> load,
                                           Done onDone)
    {
        juce::WeakReference<FileManFunctions> self (this);

        ShowMeOpen (FileDialogKinds::openMode, kind, {},
                    [self, kind, load, onDone] (bool chosen)
                    {
                        // The order of the tests matters: load runs only for a chosen file and
                        // only while this object exists. It is handed the object explicitly, so a
                        // member function pointer can serve as load.
                        const bool loaded = chosen && self != nullptr && load (*self, self->file);

                        // A cancelled dialog is no problem and stays silent; only a chosen file
                        // that was refused is reported. The report comes before onDone, which gets
                        // false in both cases.
                        if (chosen && !loaded && self != nullptr && self->onLoadProblem)
                            self->onLoadProblem (loadProblemText (kind, self->file));

                        if (onDone)
                            onDone (loaded);
                    });
    }

    juce::String FileManFunctions::loadProblemText (int kind, const juce::File& chosen)
    {
        // Kinds without a case of their own fall to the general wording: a refused all-data file
        // gives "No Korvane data in" and its name, a single program "No program dump in Lead.syx".
        const auto what = kind == FileDialogKinds::loadProgram       ? "program dump"
                          : kind == FileDialogKinds::loadProgramBank ? "program dumps"
                                                                     : "Korvane data";
        return juce::String ("No ") + what + " in " + chosen.getFileName();
    }

    void FileManFunctions::Load_Program_Single (Done onDone)
    {
        loadWithDialog (FileDialogKinds::loadProgram, &FileManFunctions::Load_Program_Single_File, std::move (onDone));
    }

    bool FileManFunctions::Load_Program_Single_File (const juce::File& fileToRead)
    {
        return Load_Program_Single_Data (OpenFileI (fileToRead));
    }

    bool FileManFunctions::Load_Program_Single_Data (const ByteArray& fileBytes)
    {
        if (fileBytes.size() < shortestProgramFile)
            return false;

        // Text before the F0 or after the F7 (a line end, a note from other
        // software) is ignored; only the message's length says what it is.
        const auto message = GET_SYSEX_FROM_FILE (fileBytes);

        if (message.isEmpty())
            return false;

        // The message is tried on a fresh object, so a refused file leaves the current program,
        // sysex and fileData as they were.
        auto loaded = std::make_unique<Qor_Program>();

        if (!loaded->DataFilter (message))
            return false;

        program = std::move (loaded);
        // sysex gets only the message from F0 to F7, fileData the whole file with any text around
        // it.
        sysex = message;
        fileData = fileBytes;
        return true;
    }

    void FileManFunctions::Load_Program_Bank (Done onDone)
    {
        loadWithDialog (FileDialogKinds::loadProgramBank, &FileManFunctions::Load_Program_Bank_File,
                        std::move (onDone));
    }

    bool FileManFunctions::Load_Program_Bank_File (const juce::File& fileToRead)
    {
        return Load_Program_Bank_Data (OpenFileI (fileToRead));
    }

    bool FileManFunctions::Load_Program_Bank_Data (const ByteArray& fileBytes)
    {
        if (fileBytes.size() < shortestBankFile)
            return false;

        auto loaded = std::make_unique<Qor_Program>();

        // A result of 0 means that nothing usable was found; the members are still untouched at
        // this point.
        if (loaded->SortSysexData (fileBytes) == 0)
            return false;

        // Has to be copied before the move below, which leaves loaded empty. Unlike after a single
        // program, fileData then holds the record and not the file's own bytes, and sysex keeps
        // its earlier value.
        fileData = loaded->record;
        program = std::move (loaded);
        return true;
    }

    void FileManFunctions::Load_All_Data (Done onDone)
    {
        loadWithDialog (FileDialogKinds::loadAllData, &FileManFunctions::Load_All_Data_File, std::move (onDone));
    }

    bool FileManFunctions::Load_All_Data_File (const juce::File& fileToRead)
    {
        return Load_All_Data_Bytes (OpenFileI (fileToRead));
    }

    bool FileManFunctions::Load_All_Data_Bytes (const ByteArray& fileBytes)
    {
        ByteArray bankA, bankB;

        if (!AllDataFile::read (fileBytes, bankA, bankB))
            return false;

        // The two banks are stored back to back without markers, 2 * 51200 = 102400 bytes, which
        // is the layout allDataBank cuts from. The current program is not changed.
        fileData = bankA;
        fileData.addArray (bankB);
        return true;
    }

    // Meant to be called after Load_All_Data_Bytes and before another load replaces fileData. Bank
    // 1 is the 51200 bytes from offset 51200 on; another bank number or too little data gives an
    // empty array.
    ByteArray FileManFunctions::allDataBank (int which) const
    {
        if (!juce::isPositiveAndBelow (which, AllDataFile::numBanks) ||
            fileData.size() < AllDataFile::numBanks * bankSize)
            return {};

        return ByteArray (fileData.begin() + which * bankSize, bankSize);
    }

    //==============================================================================
    void FileManFunctions::Save_File_Data_As (const ByteArray& data, int kind, const juce::String& defaultName,
                                              Done onDone)
    {
        juce::WeakReference<FileManFunctions> self (this);

        // data is captured by value, because the caller's array may be gone when the user answers.
        ShowMeOpen (FileDialogKinds::saveMode, kind, defaultName,
                    [self, data, onDone] (bool chosen)
                    {
                        // onDone gets false for a cancelled dialog as well as for a failed write,
                        // so a caller cannot tell the two apart from it.
                        const bool written = chosen && self != nullptr && SaveFileI (self->file, data);

                        if (onDone)
                            onDone (written);
                    });
    }

    void FileManFunctions::Save_File_Text_As (const juce::String& text, int kind, const juce::String& defaultName,
                                              Done onDone)
    {
        juce::WeakReference<FileManFunctions> self (this);

        // The text is copied for the same reason as the data in Save_File_Data_As.
        ShowMeOpen (FileDialogKinds::saveMode, kind, defaultName,
                    [self, text, onDone] (bool chosen)
                    {
                        const bool written = chosen && self != nullptr && SaveFileS (self->file, text);

                        if (onDone)
                            onDone (written);
                    });
    }

    void FileManFunctions::SAVE_DATA_PROGRAM_AS (const ByteArray& dump, const juce::String& programName, Done onDone)
    {
        Save_File_Data_As (dump, FileDialogKinds::saveProgram, programName, std::move (onDone));
    }

    void FileManFunctions::SAVE_DATA_BANK_AS (Bank_Program& bank, int bankByte, Done onDone)
    {
        // The bank is packed before the dialog opens, so the file holds the bank as it was at the
        // command, even if it is edited while the dialog is up.
        Save_File_Data_As (bank.PackBank (bankByte), FileDialogKinds::saveProgramBank, bank.name, std::move (onDone));
    }

    void FileManFunctions::SAVE_DATA_AS (const ByteArray& data, int kind, const juce::String& defaultName, Done onDone)
    {
        Save_File_Data_As (data, kind, defaultName, std::move (onDone));
    }

    void FileManFunctions::SAVE_ALL_DATA_AS (const Bank_Program& bankA, const Bank_Program& bankB, Done onDone)
    {
        // Both banks are copied into the image now, too. The suggested name "Untitled" has no
        // extension, so accepting it unchanged writes "Untitled.k08".
        Save_File_Data_As (AllDataFile::build (bankA.bank, bankB.bank), FileDialogKinds::saveAllData, untitledName,
                           std::move (onDone));
    }
} // namespace korvane
