#pragma once

#include <data/ByteArray.h>
#include <library/StsFileListener.h>
#include "support/ScopedTemporaryHome.h"

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace korvane::libtest
{
    /** A 400-byte record built from the record layout alone: parameter bytes
        from a seed, the category at byte 117 and an ASCII name at 184..199. */
    inline juce::MemoryBlock makeRecord (int seed, int category = 0, const char* name = "Test")
    {
        juce::MemoryBlock record (400, true);
        auto* bytes = static_cast<unsigned char*> (record.getData());

        for (int i = 0; i < 400; ++i)
            bytes[i] = (unsigned char) ((seed * 31 + i * 7) & 0x7F);

        bytes[117] = (unsigned char) category;

        const juce::String padded = juce::String (name).paddedRight (' ', 16);

        for (int j = 0; j < 16; ++j)
            bytes[184 + j] = (unsigned char) padded[j];

        return record;
    }

    inline juce::MemoryBlock concat (std::initializer_list<juce::MemoryBlock> parts)
    {
        juce::MemoryBlock result;

        for (const auto& part : parts)
            result.append (part.getData(), part.getSize());

        return result;
    }

    inline juce::MemoryBlock text (const char* s)
    {
        return juce::MemoryBlock (s, strlen (s));
    }

    /** A library file as the format describes it, written out by hand. */
    inline juce::MemoryBlock libraryImage (std::initializer_list<juce::MemoryBlock> records)
    {
        juce::MemoryBlock image = text ("Lumox  Libr >");

        for (const auto& r : records)
            image.append (r.getData(), r.getSize());

        image.append ("< Lumox  Libr", 13);
        return image;
    }

    /** Records every listener call, in order. */
    struct RecordingListener final : public StsFileListener
    {
        void Action_LibClick (int code, int value) override { clicks.emplace_back (code, value); }
        void Action_LibDblClick (int code, int value) override { doubleClicks.emplace_back (code, value); }

        std::vector<std::pair<int, int>> clicks;
        std::vector<std::pair<int, int>> doubleClicks;
    };

    /** Points HOME at an empty folder of its own while it lives, so nothing
        touches the real home folder; restores HOME and removes the folder after. */
    class TemporaryHome final
    {
    public:
        TemporaryHome()
        {
            if (const char* old = std::getenv ("HOME"))
                previous = old;

            folder = korvane::test::makeUniqueTemporaryFolder ("korvane-library-home");
            setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        }

        ~TemporaryHome()
        {
            if (previous.isNotEmpty())
                setenv ("HOME", previous.toRawUTF8(), 1);
            else
                unsetenv ("HOME");

            folder.deleteRecursively();
        }

        const juce::File& getFolder() const noexcept { return folder; }

    private:
        juce::File folder;
        juce::String previous;

        JUCE_DECLARE_NON_COPYABLE (TemporaryHome)
    };
} // namespace korvane::libtest
