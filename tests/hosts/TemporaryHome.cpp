#include "TemporaryHome.h"
#include "BuiltPlugins.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace korvane::hosttest
{
    TemporaryHome::TemporaryHome()
    {
        const char* tmp = std::getenv ("TMPDIR");
        std::string pattern = std::string (tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/korvane-host-home-XXXXXX";

        if (mkdtemp (pattern.data()) == nullptr)
            throw std::runtime_error ("cannot create a temporary home under " + pattern);

        home = pattern;
        setenv ("HOME", home.c_str(), 1);

        // Programs that follow the XDG variables would otherwise still write
        // into the real home.
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            unsetenv (variable);

        const auto lv2Folder = home / ".lv2";
        std::filesystem::create_directories (lv2Folder);

        for (const auto& plugin : builtPlugins())
            std::filesystem::create_directory_symlink (plugin.lv2Bundle,
                                                       lv2Folder / (std::string (plugin.target) + ".lv2"));
    }

    TemporaryHome::~TemporaryHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all (home, ignored); // removes the links, not what they point to
    }
} // namespace korvane::hosttest
