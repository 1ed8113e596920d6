#pragma once

#include <array>
#include <ostream>
#include <string>

// The two plug-ins this project builds, with what a host must see of each.
// The bundle folders come from the build (CMake compile definitions).

namespace korvane::hosttest
{
    struct BuiltPlugin
    {
        const char* target;     // product and bundle name
        const char* pluginName; // the name hosts list
        const char* lv2Uri;
        bool isInstrument;
        const char* vst3Bundle; // .../<target>.vst3
        const char* lv2Bundle;  // .../<target>.lv2
    };

    inline constexpr const char* manufacturer = "Quillstone";

    inline const std::array<BuiltPlugin, 2>& builtPlugins()
    {
        static const std::array<BuiltPlugin, 2> plugins{{
            {"Korvane8Tonexa", "Korvane 8 Tonexa", "https://quillstone.example/plugins/Korvane8Tonexa", true,
             KORVANE_BUNDLE_KORVANE8TONEXA_VST3, KORVANE_BUNDLE_KORVANE8TONEXA_LV2},
            {"Korvane8TonexaControl", "Korvane 8 Tonexa Control",
             "https://quillstone.example/plugins/Korvane8TonexaControl", false,
             KORVANE_BUNDLE_KORVANE8TONEXACONTROL_VST3, KORVANE_BUNDLE_KORVANE8TONEXACONTROL_LV2},
        }};
        return plugins;
    }

    /** LV2_PATH for lilv-based hosts: the folders holding the built bundles,
        then the system's (for the LV2 specification bundles). */
    inline std::string lv2SearchPath()
    {
        std::string path;
        for (const auto& plugin : builtPlugins())
        {
            const std::string bundle (plugin.lv2Bundle);
            path += bundle.substr (0, bundle.rfind ('/')) + ":";
        }
        return path + "/usr/lib/lv2";
    }

    inline void PrintTo (const BuiltPlugin& plugin, std::ostream* os)
    {
        *os << plugin.target;
    }
} // namespace korvane::hosttest
