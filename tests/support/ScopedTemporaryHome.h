#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <unistd.h>

namespace korvane::test
{
    /** A new empty folder under the system's temporary folder, made in one
        step (mkdtemp): test processes started at the same moment never get
        the same one, as they can when a free name is looked for first and
        the folder made after. An invalid File when it cannot be made. */
    inline juce::File makeUniqueTemporaryFolder (const juce::String& prefix)
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile (prefix + "-XXXXXX")
                           .getFullPathName()
                           .toStdString();
        if (mkdtemp (pattern.data()) == nullptr)
            return {};
        return juce::File (pattern);
    }

    /** Points HOME at a fresh folder under the system's temporary folder for
        the life of the object, then restores it and deletes the folder.
        Create it before anything (a hub, a processor) reads HOME. */
    class ScopedTemporaryHome final
    {
    public:
        ScopedTemporaryHome()
        {
            if (const char* previous = std::getenv ("HOME"))
                previousHome = previous;

            setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        }

        ~ScopedTemporaryHome()
        {
            if (previousHome.has_value())
                setenv ("HOME", previousHome->c_str(), 1);
            else
                unsetenv ("HOME");

            folder.deleteRecursively();
        }

        const juce::File& path() const noexcept { return folder; }

    private:
        std::optional<std::string> previousHome;
        const juce::File folder = makeUniqueTemporaryFolder ("korvane-test-home");

        JUCE_DECLARE_NON_COPYABLE (ScopedTemporaryHome)
    };
} // namespace korvane::test
