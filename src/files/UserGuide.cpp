#include "files/UserGuide.h"

#if JUCE_LINUX || JUCE_BSD
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace korvane
{
    namespace
    {
        constexpr const char* docFolder = "share/doc/korvane";
        constexpr const char* pageName = "guide.html";

        /** Hands url to the desktop's opener. JUCE's own launcher builds a
            shell command line from it; here the opener gets it as one
            argument, and the opener's process is detached (started from a
            child that ends at once) so nothing is left to reap. */
        bool launchBrowser (const juce::String& url)
        {
#if JUCE_LINUX || JUCE_BSD
            const std::string argument = url.toStdString();
            const pid_t child = fork();
            if (child < 0)
                return false;
            if (child == 0)
            {
                setsid();
                if (fork() == 0)
                {
                    char* const argv[] = {const_cast<char*> ("xdg-open"), const_cast<char*> (argument.c_str()),
                                          nullptr};
                    execvp ("xdg-open", argv);
                }
                _exit (0);
            }
            int status = 0;
            return waitpid (child, &status, 0) == child;
#else
            return juce::URL (url).launchInDefaultBrowser();
#endif
        }
    } // namespace

    juce::Array<juce::File> UserGuide::candidates (const juce::File& moduleFile, const juce::File& home)
    {
        juce::Array<juce::File> places;

        // <prefix>/bin/program or <prefix>/lib/<format>/<bundle>/…/module: walk
        // up to the prefix and look in its documentation folder.
        for (auto folder = moduleFile.getParentDirectory(); folder != folder.getParentDirectory();
             folder = folder.getParentDirectory())
        {
            const auto name = folder.getFileName();
            if (name == "bin" || name == "lib")
            {
                places.addIfNotAlreadyThere (
                    folder.getParentDirectory().getChildFile (docFolder).getChildFile (pageName));
                break;
            }
        }

        places.addIfNotAlreadyThere (home.getChildFile (".local").getChildFile (docFolder).getChildFile (pageName));
        places.addIfNotAlreadyThere (juce::File ("/usr/local").getChildFile (docFolder).getChildFile (pageName));
        places.addIfNotAlreadyThere (juce::File ("/usr").getChildFile (docFolder).getChildFile (pageName));
        return places;
    }

    juce::File UserGuide::find()
    {
        const auto module = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        for (const auto& place : candidates (module, home))
            if (place.existsAsFile())
                return place;
        return {};
    }

    juce::String UserGuide::pageUrl (const juce::File& guide, const juce::String& section)
    {
        // juce::URL drops a fragment, so it is added to the file's URL here.
        const auto url = juce::URL (guide).toString (false);
        return section.isEmpty() ? url : url + "#" + section;
    }

    bool UserGuide::open (const juce::String& section)
    {
        const auto guide = find();
        return guide.existsAsFile() && launchBrowser (pageUrl (guide, section));
    }
} // namespace korvane
