#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace korvane::test
{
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

            folder.createDirectory();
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
        const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                      .getNonexistentChildFile ("korvane-test-home", {}, false);

        JUCE_DECLARE_NON_COPYABLE (ScopedTemporaryHome)
    };
} // namespace korvane::test
