#pragma once

#include "FileChooserSeam.h"

#include <data/QorProgBank.h>

#include <functional>
#include <memory>

namespace korvane
{
    /** The file dialogs of the editor and the loaders and savers of program,
        bank and all-data files: a dialog of a kind from FileDialogKinds, then
        the file's bytes read, recognised and kept here for the menu that asked
        (which decides what they replace), or the bytes given written to the
        chosen file. Dialogs are asynchronous: each operation reports through
        its callback, on the message thread, and a cancelled dialog changes
        nothing. The folders come from FileMan. Message thread only. */
    class FileManFunctions
    {
    public:
        /** Called when a dialog's steps are done: true when a file was chosen
            and read or written. */
        using Done = std::function<void (bool)>;

        /** Larger files are not read at all: the largest file of ours (a
            bank) is 57088 bytes, a library a few megabytes. */
        static constexpr juce::int64 largestFileRead = 64 * 1024 * 1024;

        /** The chooser opens every dialog; it must outlive this object. */
        explicit FileManFunctions (FileChooserSeam& chooser);

        //==============================================================================
        /** Shows a dialog of the kind: mode 98 opens, 99 saves (another mode does
            nothing and reports false). A save dialog starts at defaultName (made
            a legal file name) in the starting folder; a chosen save file without
            an extension gets the kind's first one. On true the file is in file. */
        void ShowMeOpen (int mode, int kind, const juce::String& defaultName, Done onDone);
        /** dialogTitle and patterns := the kind's; a kind not in the table
            empties the patterns and keeps the title. */
        void Set_FileDial (int kind);
        static juce::File InitialFolder();

        //==============================================================================
        /** All bytes of the file; empty when it is missing, unreadable, a folder
            or larger than largestFileRead. */
        static ByteArray OpenFileI (const juce::File& fileToRead);
        /** Replace the file whole (temporary file renamed over it), creating its
            folder; false when it could not be written, and the old file stays. */
        static bool SaveFileI (const juce::File& fileToWrite, const ByteArray& data);
        static bool SaveFileS (const juce::File& fileToWrite, const juce::String& text);

        /** The first system-exclusive message in the data, F0 and F7 included;
            empty when there is no F0 or no F7 after it. */
        static ByteArray GET_SYSEX_FROM_FILE (const ByteArray& data);

        //==============================================================================
        /** Program file (kind 1): the first sysex message of the file, a
            446-byte program dump or a 444-byte edit-buffer dump (or a 400-byte
            message taken as a record), whatever surrounds it. On true the
            record is in program and the message in sysex. */
        void Load_Program_Single (Done onDone);
        bool Load_Program_Single_File (const juce::File& fileToRead);
        bool Load_Program_Single_Data (const ByteArray& fileBytes);

        /** Bank file (kind 3): every 446-byte program dump in the file. On true
            fileData holds them back to back, for Bank_Program::AddPBankPackedData. */
        void Load_Program_Bank (Done onDone);
        bool Load_Program_Bank_File (const juce::File& fileToRead);
        bool Load_Program_Bank_Data (const ByteArray& fileBytes);

        /** All-data file (kind 6, AllDataFile): on true fileData holds bank A's
            51200 bytes followed by bank B's; allDataBank gives either. */
        void Load_All_Data (Done onDone);
        bool Load_All_Data_File (const juce::File& fileToRead);
        bool Load_All_Data_Bytes (const ByteArray& fileBytes);
        /** Bank which (0 = A, 1 = B) of the last all-data load. */
        ByteArray allDataBank (int which) const;

        //==============================================================================
        /** Save dialog of the kind, then the data or text replaces the chosen file. */
        void Save_File_Data_As (const ByteArray& data, int kind, const juce::String& defaultName, Done onDone);
        void Save_File_Text_As (const juce::String& text, int kind, const juce::String& defaultName, Done onDone);

        /** A program's dump (normally its 444-byte edit-buffer dump) under its name, kind 101. */
        void SAVE_DATA_PROGRAM_AS (const ByteArray& dump, const juce::String& programName, Done onDone);
        /** The bank's 128 program dumps with the given bank byte, kind 103,
            offered under the bank's name. */
        void SAVE_DATA_BANK_AS (Bank_Program& bank, int bankByte, Done onDone);
        void SAVE_DATA_AS (const ByteArray& data, int kind, const juce::String& defaultName, Done onDone);
        /** Both banks as an all-data file, kind 106. */
        void SAVE_ALL_DATA_AS (const Bank_Program& bankA, const Bank_Program& bankB, Done onDone);

        /** A name as a file name: trimmed, without characters a file system
            refuses (a program name may hold "/" or ":"), "Untitled" when
            nothing is left. */
        static juce::String defaultFileName (const juce::String& name);

        //==============================================================================
        /** The system-exclusive message of the last program file loaded. */
        ByteArray sysex;
        /** The bytes of the last file loaded (after a bank load, its program
            dumps; after an all-data load, its two banks). */
        ByteArray fileData;
        /** The file chosen in the last dialog that was not cancelled. */
        juce::File file;
        juce::String dialogTitle;
        juce::StringArray patterns;
        /** Made by the last program or bank load. */
        std::unique_ptr<Qor_Program> program;

        /** Told, with a line for the musician, when a file chosen in a load
            dialog held nothing of the kind asked for (a cancelled dialog is
            not a problem). */
        std::function<void (const juce::String&)> onLoadProblem;
        /** The line onLoadProblem gets for a file of a load kind. */
        static juce::String loadProblemText (int kind, const juce::File& chosen);

    private:
        void loadWithDialog (int kind, std::function<bool (FileManFunctions&, const juce::File&)> load, Done onDone);

        FileChooserSeam& fileChooser;

        JUCE_DECLARE_WEAK_REFERENCEABLE (FileManFunctions)
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileManFunctions)
    };
} // namespace korvane
