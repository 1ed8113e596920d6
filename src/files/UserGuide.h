#pragma once

#include <juce_core/juce_core.h>

namespace korvane
{
    /** Finds the musician's guide the packages install (guide.html beside the
        README in the documentation folder) and opens it in the system's
        browser.

        The places looked at are fixed: the documentation folder beside the
        running program or plug-in module (share/doc/korvane above its bin or
        lib folder), then the user's and the system's installs. Nothing from
        outside chooses the file or the page opened. */
    struct UserGuide
    {
        /** Where the guide's sections start, as the page names them. */
        static constexpr const char* firstStepsSection = "the-first-ten-minutes";
        static constexpr const char* troubleSection = "when-something-goes-wrong";

        /** The places looked at, in order, for a program or module at moduleFile. */
        static juce::Array<juce::File> candidates (const juce::File& moduleFile, const juce::File& home);

        /** The installed guide, or a non-existent file when none is. */
        static juce::File find();

        /** The file: URL of guide with section as its fragment (empty: the top). */
        static juce::String pageUrl (const juce::File& guide, const juce::String& section);

        /** Opens the guide at section in the browser; false (and nothing opened)
            when the guide is not installed or the browser could not start. */
        static bool open (const juce::String& section);

        /** What to tell the musician when open() returned false. */
        static constexpr const char* notInstalledMessage = "Guide not installed: see docs/guide.md";
    };
} // namespace korvane
