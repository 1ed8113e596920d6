// The hub's settings and working-data store: reading and writing the settings
// file and the working-data file, and the small file operations the hub and
// the plug-in state code share.

#include "device/MidiCntrState.h"
#include "files/FileMan.h"
#include "files/SafeFileWriter.h"
#include "files/SettingsLayout.h"
#include "data/WorkingDataLayout.h"

#include <climits>
#include <string>

namespace korvane
{
    namespace
    {
        // A settings file is a few hundred bytes; anything far larger is not
        // one, and reading it whole could exhaust memory.
        constexpr juce::int64 largestSettingsFile = 1 << 20;
        constexpr int shortestSettingsText = 6;

        /** UTF-8 as the system writes it; other bytes are taken one character
            per byte, so no input is refused for its encoding. */
        juce::String textFromBytes (const char* data, size_t size)
        {
            if (size >= 3 && (juce::uint8) data[0] == 0xEF && (juce::uint8) data[1] == 0xBB &&
                (juce::uint8) data[2] == 0xBF)
            {
                data += 3;
                size -= 3;
            }

            if (juce::CharPointer_UTF8::isValidString (data, (int) juce::jmin (size, (size_t) INT_MAX)))
                return juce::String::fromUTF8 (data, (int) size);

            std::u32string wide;
            wide.reserve (size);
            for (size_t i = 0; i < size && data[i] != 0; ++i)
                wide.push_back ((char32_t) (juce::uint8) data[i]);

            return juce::String (juce::CharPointer_UTF32 (reinterpret_cast<const juce::juce_wchar*> (wide.c_str())));
        }

        void copyBank (juce::MemoryBlock& image, int offset, const Bank_Program* bank)
        {
            // A bank is always full in practice; should one be short, the rest
            // stays zero so that bank B and the end marker keep their offsets.
            if (bank != nullptr)
                image.copyFrom (bank->bank.getRawDataPointer(), offset,
                                (size_t) juce::jlimit (0, bankSize, bank->bank.size()));
        }
    } // namespace

    //==============================================================================
    juce::StringArray MidiCntrState::DefaultSettings()
    {
        juce::StringArray slots;
        slots.ensureStorageAllocated (SettingsLayout::slotsInFile + SettingsLayout::runTimeSlots);

        for (int i = 0; i < SettingsLayout::slotsInFile; ++i)
            slots.add ("0");

        for (const auto& d : SettingsLayout::nonZeroDefaults)
            slots.set (d.slot, d.value);

        return slots;
    }

    void MidiCntrState::INI_Defaults()
    {
        settings = DefaultSettings();
    }

    juce::String MidiCntrState::ArrayToString (const juce::StringArray& slots)
    {
        juce::String text;
        for (const auto& value : slots)
            text << SettingsLayout::open << value << SettingsLayout::close;
        return text;
    }

    juce::StringArray MidiCntrState::StringToArray (const juce::String& text)
    {
        // Searched as UTF-8 bytes: the markers are ASCII, which never occurs
        // inside a multi-byte character, and this keeps long texts linear.
        const std::string bytes = text.toStdString();
        const std::string open = SettingsLayout::open, close = SettingsLayout::close;
        juce::StringArray values;

        if (bytes.compare (0, close.size(), close) == 0)
            return values;

        for (size_t pos = 0;;)
        {
            const auto start = bytes.find (open, pos);
            if (start == std::string::npos)
                break;

            // A value ends at the first close marker after its own open
            // marker; a stray close marker in the text between two values is
            // skipped, so it cannot shift every later value to the wrong slot.
            const auto valueStart = start + open.size();
            const auto end = bytes.find (close, valueStart);
            if (end == std::string::npos)
                break;

            values.add (juce::String::fromUTF8 (bytes.data() + valueStart, (int) (end - valueStart)));
            pos = end + close.size();
        }

        return values;
    }

    juce::StringArray MidiCntrState::SettingsFromText (const juce::String& text, bool& defaulted)
    {
        auto values = StringToArray (text);
        defaulted = values.size() <= SettingsLayout::fewestValuesOfAFile;

        if (defaulted)
            return DefaultSettings();

        values.removeRange (SettingsLayout::slotsInFile, values.size());
        while (values.size() < SettingsLayout::slotsInFile)
            values.add ("0");

        return values;
    }

    juce::String MidiCntrState::SettingsTextFromBytes (const void* data, size_t size)
    {
        const auto text = textFromBytes (static_cast<const char*> (data), size);
        return text.length() < shortestSettingsText ? juce::String() : text;
    }

    juce::StringArray MidiCntrState::withTransferSettings (const juce::StringArray& slots) const
    {
        // Without anything set the file keeps the form it always had.
        const auto values = transfer.toValues();
        if (values == TransferSettings().toValues())
            return slots;

        auto all = slots;
        all.removeRange (TransferSettings::firstSlot, all.size());
        while (all.size() < TransferSettings::firstSlot)
            all.add ("0");
        all.addArray (values);
        return all;
    }

    void MidiCntrState::ReadWriteIni (int mode)
    {
        const auto file = FileMan::SettingsFile();

        if (mode == 0)
        {
            const bool readable = file.existsAsFile() && file.getSize() <= largestSettingsFile;
            bool defaulted = true;
            const auto text = readable ? OpenFileStr (file) : juce::String();
            settings = SettingsFromText (text, defaulted);
            settingsDefaulted = defaulted;
            transfer = defaulted ? TransferSettings() : TransferSettings::fromValues (StringToArray (text));

            // A first start, or a file that gave nothing usable, leaves a
            // healthy file behind at once.
            if (defaulted)
                SaveFileStr (file, ArrayToString (settings));
        }
        else if (mode == 1)
        {
            // The slots in memory are what the user set up, even when the
            // file has gone missing since start-up; only slots that were never
            // there take their defaults.
            const auto defaults = DefaultSettings();
            for (int i = settings.size(); i < defaults.size(); ++i)
                settings.add (defaults[i]);

            SaveFileStr (file, ArrayToString (withTransferSettings (settings)));
        }
    }

    void MidiCntrState::CheckDelayBlock()
    {
        using namespace SettingsLayout;

        if (settings[Slot::delayBlockMark] == juce::String (delayBlockValid))
            return;

        while (settings.size() <= Slot::fixedDelay)
            settings.add ("0");

        settings.set (Slot::delayBlockMark, juce::String (delayBlockValid));
        for (int i = Slot::firstUserDelay; i <= Slot::lastUserDelay; ++i)
            settings.set (i, "0");
        settings.set (Slot::delayMode, juce::String (delayModeAfterReset));
        settings.set (Slot::fixedDelay, "0");
    }

    //==============================================================================
    bool MidiCntrState::SaveFileStr (const juce::File& file, const juce::String& text)
    {
        return SafeFileWriter::replaceWithText (file, text);
    }

    juce::String MidiCntrState::OpenFileStr (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        if (!file.existsAsFile() || !file.loadFileAsData (bytes))
            return {};

        return SettingsTextFromBytes (bytes.getData(), bytes.getSize());
    }

    bool MidiCntrState::SaveFiles (const juce::MemoryBlock& data, const juce::File& file)
    {
        return SafeFileWriter::replaceWithData (file, data);
    }

    juce::MemoryBlock MidiCntrState::FromStrToMem (const juce::String& text)
    {
        juce::MemoryBlock block ((size_t) text.length());
        auto* out = static_cast<juce::uint8*> (block.getData());

        for (auto p = text.getCharPointer(); !p.isEmpty();)
            *out++ = (juce::uint8) (p.getAndAdvance() & 0xff);

        return block;
    }

    juce::MemoryBlock MidiCntrState::FromArrToMem (const ByteArray& bytes)
    {
        return toMemoryBlock (bytes);
    }

    //==============================================================================
    juce::MemoryBlock MidiCntrState::CollectAllData() const
    {
        using namespace WorkingDataLayout;

        juce::MemoryBlock image ((size_t) imageSize, true);
        image.copyFrom (header, 0, (size_t) headerSize);
        copyBank (image, bankOffset (0), bankA);
        copyBank (image, bankOffset (1), bankB);
        image.copyFrom (footer, bankOffset (numBanks), (size_t) footerSize);
        return image;
    }

    bool MidiCntrState::SaveAllData()
    {
        return SaveFiles (CollectAllData(), FileMan::DataFile());
    }

    juce::MemoryBlock MidiCntrState::LoadAllData()
    {
        juce::MemoryBlock data;
        juce::FileInputStream in (FileMan::DataFile());

        // Bytes past a full image are never used, so an oversized file costs
        // no more memory than a proper one.
        if (in.openedOk())
            in.readIntoMemoryBlock (data, WorkingDataLayout::imageSize);

        return data;
    }

    void MidiCntrState::LoadBanksFromAllData (const juce::MemoryBlock& allData)
    {
        if ((int) allData.getSize() <= WorkingDataLayout::smallestUsableSize)
            return;

        // Each bank refuses an image too short for it and keeps its start-up
        // content, so a cut-off file costs only the banks it cannot fill.
        bankA->LoadBankFromAllData (0, allData);
        bankB->LoadBankFromAllData (1, allData);
    }
} // namespace korvane
