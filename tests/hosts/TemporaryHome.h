#pragma once

#include <filesystem>

namespace korvane::hosttest
{
    /** A throw-away home folder for the whole test process, so that neither
        the hosts nor the plug-ins they load touch the user's own. It also
        holds ~/.lv2 with links to the built bundles: JUCE's LV2 hosting
        searches there and ignores LV2_PATH. Create it before anything reads
        HOME. */
    class TemporaryHome final
    {
    public:
        TemporaryHome();
        ~TemporaryHome();

        TemporaryHome (const TemporaryHome&) = delete;
        TemporaryHome& operator= (const TemporaryHome&) = delete;

    private:
        std::filesystem::path home;
    };
} // namespace korvane::hosttest
