#pragma once

#include <memory>
#include <string>

#include <sys/types.h>

namespace korvane::test
{
    /** A private X server (Xvfb) for one test process, started before JUCE
        opens its display and stopped when the process ends.

        Why: the keyboard focus and the pointer belong to the X server, not to
        a window. Two GUI test processes on one server (ctest -j) take the
        focus from each other whenever one of them opens a window, so a test
        that checks the focus passes alone and fails in company. A server of
        its own per process makes every window the only one on its display.

        The server picks a free display number itself (-displayfd), so
        processes started at the same moment never race for one. */
    class OwnDisplay final
    {
    public:
        /** Starts Xvfb and points DISPLAY at it. On failure DISPLAY is left
            as it was and error() says why in one line. */
        OwnDisplay();
        ~OwnDisplay();

        OwnDisplay (const OwnDisplay&) = delete;
        OwnDisplay& operator= (const OwnDisplay&) = delete;

        /** What a GUI test binary's main does once gtest has read the command
            line: a display of its own, unless gtest only lists the tests (the
            build does that, and listing opens no window). False, with the
            reason printed in one line, when no display could be had. */
        static bool startForTestProcess (std::unique_ptr<OwnDisplay>& display, bool onlyListingTests);

        bool ok() const noexcept { return error().empty(); }
        const std::string& error() const noexcept { return failure; }
        /** ":N", the display the process now uses. */
        const std::string& name() const noexcept { return display; }

    private:
        void stop();

        pid_t server = -1;
        std::string display, failure, logPath;
    };

} // namespace korvane::test
