// jalv, a second LV2 host independent of JUCE, runs each plug-in for a few
// seconds against a private JACK server on the dummy driver, with MIDI notes
// coming in from a JACK sequencer.

#include "BuiltPlugins.h"
#include "Subprocess.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <thread>
#include <unistd.h>

using namespace korvane::hosttest;
using namespace std::chrono_literals;

namespace
{
    std::string uniqueName (const std::string& what)
    {
        static int counter = 0;
        return "korvane-" + what + "-" + std::to_string (getpid()) + "-" + std::to_string (++counter);
    }

    template <typename Condition> bool waitUntil (Condition done, std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!done())
        {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for (100ms);
        }
        return true;
    }

    struct JackPort
    {
        std::string name; // client:port
        bool input, audio, midi;
    };

    /** Parses `jack_lsp -p -t` for the ports of one client: a name line,
        then indented properties and type lines. The listing shares its file
        with jack_lsp's error messages (a client that could not connect for
        a moment prints five lines), so only lines naming a port of that
        client start a port. */
    std::vector<JackPort> parsePorts (const std::string& listing, const std::string& client)
    {
        const auto prefix = client + ":";
        std::vector<JackPort> ports;
        bool inPort = false;
        std::stringstream lines (listing);
        for (std::string line; std::getline (lines, line);)
        {
            if (line.empty())
                continue;
            if (line[0] != '\t' && line[0] != ' ')
            {
                inPort = line.rfind (prefix, 0) == 0;
                if (inPort)
                    ports.push_back ({line, false, false, false});
            }
            else if (inPort && !ports.empty())
            {
                auto& port = ports.back();
                port.input = port.input || line.find ("properties: input") != std::string::npos;
                port.audio = port.audio || line.find ("audio") != std::string::npos;
                port.midi = port.midi || line.find ("midi") != std::string::npos;
            }
        }
        return ports;
    }

    /** A JACK server on the dummy driver under a name of its own, so that a
        test never meets a real server, nor another test's. */
    class DummyJackServer final
    {
    public:
        DummyJackServer()
            : name (uniqueName ("jack")),
              server ({"jackd", "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "256"}, environment())
        {
        }

        /** What every client of this server runs with (LV2_PATH for jalv). */
        Subprocess::Environment environment() const
        {
            return {{"JACK_DEFAULT_SERVER", name}, {"JACK_NO_START_SERVER", "1"}, {"LV2_PATH", lv2SearchPath()}};
        }

        /** Empty once the server accepts clients, otherwise what went wrong. */
        std::string waitUntilReady()
        {
            // A client that knocks while the server is still setting up is
            // turned away once (jack_wait -w then gives up too): ask again
            // until a client gets in, as long as the server runs.
            Subprocess::Result last{};
            const bool up = waitUntil (
                [&]
                {
                    last = Subprocess::run ({"jack_lsp"}, environment(), 5s);
                    return (last.finished && last.exitCode == 0) || !server.isRunning();
                },
                20s);
            if (up && server.isRunning())
                return {};
            return "the dummy JACK server did not come up within 20 s\njackd: " + server.describe()
                   + "\njack_lsp: " + last.report;
        }

        std::vector<JackPort> portsOf (const std::string& client) const
        {
            const auto listing = Subprocess::run ({"jack_lsp", "-p", "-t", client + ":"}, environment(), 5s);
            if (!listing.finished || listing.exitCode != 0)
                return {}; // could not ask the server this time: nothing known yet
            return parsePorts (listing.output, client);
        }

        /** Connects two ports, asking again while the server turns the
            client away for a moment (5 s limit); the last answer. */
        Subprocess::Result connect (const std::string& from, const std::string& to) const
        {
            Subprocess::Result last{};
            waitUntil (
                [&]
                {
                    last = Subprocess::run ({"jack_connect", from, to}, environment(), 5s);
                    return last.finished && last.exitCode == 0;
                },
                5s);
            return last;
        }

        const std::string name;

    private:
        Subprocess server;
    };

    const JackPort* findPort (const std::vector<JackPort>& ports, bool input, bool audio, bool midi)
    {
        for (const auto& port : ports)
            if (port.input == input && port.audio == audio && port.midi == midi)
                return &port;
        return nullptr;
    }

    int countPorts (const std::vector<JackPort>& ports, bool input, bool audio)
    {
        int count = 0;
        for (const auto& port : ports)
            count += port.input == input && (audio ? port.audio : port.midi) ? 1 : 0;
        return count;
    }

    class Jalv : public ::testing::TestWithParam<size_t>
    {
    protected:
        const BuiltPlugin& plugin() const { return builtPlugins()[GetParam()]; }
    };
} // namespace

TEST_P (Jalv, RunsThePluginAgainstADummyJackServer)
{
    DummyJackServer jack;
    const auto notReady = jack.waitUntilReady();
    ASSERT_TRUE (notReady.empty()) << notReady;

    const auto client = uniqueName ("jalv");
    Subprocess jalv ({"jalv", "-x", "-n", client, plugin().lv2Uri}, jack.environment(), Subprocess::Stdin::keptOpen);

    // The plug-in runs once jalv has registered every port it will have.
    // Wait for exactly those: a count of ports can be reached by a client
    // that is still registering (or by ports of the wrong kind).
    const int expectedAudioIn = plugin().isInstrument ? 0 : 2;
    const auto complete = [expectedAudioIn] (const std::vector<JackPort>& listed)
    {
        return countPorts (listed, true, true) == expectedAudioIn && countPorts (listed, false, true) == 2
               && countPorts (listed, true, false) == 1 && countPorts (listed, false, false) == 1;
    };
    std::vector<JackPort> ports;
    const bool registered = waitUntil (
        [&]
        {
            ports = jack.portsOf (client);
            return complete (ports) || !jalv.isRunning();
        },
        30s);
    ASSERT_TRUE (jalv.isRunning()) << jalv.describe();
    ASSERT_TRUE (registered) << "jalv's ports were not all registered within 30 s\n" << jalv.describe();

    EXPECT_EQ (countPorts (ports, true, true), expectedAudioIn) << jalv.describe();
    EXPECT_EQ (countPorts (ports, false, true), 2) << jalv.describe();
    EXPECT_EQ (countPorts (ports, true, false), 1) << jalv.describe();
    EXPECT_EQ (countPorts (ports, false, false), 1) << jalv.describe();

    const auto* midiIn = findPort (ports, true, false, true);
    ASSERT_NE (midiIn, nullptr) << jalv.describe();

    // Notes from a sequencer loop, and the server's capture channels into the effect's inputs.
    const auto sequencerName = uniqueName ("seq");
    Subprocess sequencer ({"jack_midiseq", sequencerName, "24000", "0", "60", "12000", "12000", "64", "6000"},
                          jack.environment());
    // The listing that showed the port is the one used: asking again may
    // meet the server turning a client away for a moment.
    std::vector<JackPort> sequencerPorts;
    ASSERT_TRUE (waitUntil (
        [&]
        {
            sequencerPorts = jack.portsOf (sequencerName);
            return !sequencerPorts.empty() || !sequencer.isRunning();
        },
        10s))
        << sequencer.describe();
    ASSERT_EQ (sequencerPorts.size(), 1u) << sequencer.describe();

    const auto connected = jack.connect (sequencerPorts[0].name, midiIn->name);
    ASSERT_TRUE (connected.finished && connected.exitCode == 0) << connected.report;

    for (int channel = 1; channel <= expectedAudioIn; ++channel)
    {
        const auto audio = jack.connect ("system:capture_" + std::to_string (channel),
                                         client + ":audio_in_" + std::to_string (channel));
        EXPECT_TRUE (audio.finished && audio.exitCode == 0) << audio.report;
    }

    std::this_thread::sleep_for (3s);
    ASSERT_TRUE (jalv.isRunning()) << "jalv stopped while running the plug-in\n" << jalv.describe();

    // End of input is jalv's own way out of its console loop.
    jalv.closeStdin();
    ASSERT_TRUE (jalv.waitForExit (10s)) << "jalv did not stop at end of input\n" << jalv.describe();
    EXPECT_EQ (jalv.exitCode(), 0) << jalv.describe();
    EXPECT_NE (jalv.output().find (std::string ("Plugin:       ") + plugin().lv2Uri + "\n"), std::string::npos)
        << jalv.describe();
}

INSTANTIATE_TEST_SUITE_P (Builds, Jalv, ::testing::Values (size_t{0}, size_t{1}),
                          [] (const ::testing::TestParamInfo<size_t>& info)
                          { return std::string (builtPlugins()[info.param].target); });

//==============================================================================
namespace
{
    /** A window manager on this process's display, as a desktop has one: the
        host's window gets the focus the way it does there. */
    class WindowManager final
    {
    public:
        WindowManager() : openbox ({"openbox", "--sm-disable"}) {}

        bool waitUntilRunning()
        {
            return waitUntil (
                       [this]
                       {
                           const auto check = Subprocess::run ({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, {}, 5s);
                           return check.output.find ("window id #") != std::string::npos || !openbox.isRunning();
                       },
                       20s) &&
                   openbox.isRunning();
        }

        std::string describe() { return openbox.describe(); }

    private:
        Subprocess openbox;
    };

    std::string xdotool (std::vector<std::string> arguments)
    {
        arguments.insert (arguments.begin(), "xdotool");
        return Subprocess::run (std::move (arguments), {}, 10s).output;
    }

    /** The window inside `top` that the editor draws in: the innermost of the
        largest windows nested in it (jalv's own widgets draw in the top
        window, suil's wrappers have the editor's size). */
    std::string editorWindowIn (const std::string& top)
    {
        const auto tree = Subprocess::run ({"xwininfo", "-tree", "-id", top}, {}, 10s).output;
        const std::regex child ("(0x[0-9a-f]+) .*: \\(.*\\)\\s+(\\d+)x(\\d+)\\+");
        std::string best;
        long bestArea = 0;
        for (std::sregex_iterator it (tree.begin(), tree.end(), child), end; it != end; ++it)
        {
            const long area = std::stol ((*it)[2]) * std::stol ((*it)[3]);
            if (area >= bestArea) // the innermost of equals: the editor's own
            {
                bestArea = area;
                best = (*it)[1];
            }
        }
        return best;
    }

    /** jalv.gtk3 with the instrument's editor, in front with the focus. */
    class JalvWindow final
    {
    public:
        explicit JalvWindow (const DummyJackServer& jack)
            : jalv ({"jalv.gtk3", "--jack-name", uniqueName ("jalv"), builtPlugins()[0].lv2Uri}, jack.environment())
        {
        }

        /** Empty once the window shows the editor and has the focus. */
        std::string open()
        {
            const bool shown = waitUntil (
                [this]
                {
                    window = firstLine (xdotool (
                        {"search", "--onlyvisible", "--pid", std::to_string (jalv.processId()), "--name", "."}));
                    if (!window.empty())
                        editor = editorWindowIn (window);
                    return !editor.empty() || !jalv.isRunning();
                },
                60s);
            if (!shown || !jalv.isRunning())
                return "jalv.gtk3 showed no editor\n" + jalv.describe();

            // GTK keeps the focus on a small window of its own inside the top one.
            // The window manager may still be framing the window when it is
            // first asked: ask again, once a second, until it is the active one.
            int polls = 0;
            const bool active = waitUntil (
                [this, &polls]
                {
                    if (firstLine (xdotool ({"getactivewindow"})) == window)
                        return true;
                    if (polls++ % 10 == 0)
                        xdotool ({"windowactivate", window});
                    return false;
                },
                20s);
            std::this_thread::sleep_for (1s); // the editor's first paint and layout
            hostFocus = focusedWindow();
            return active ? std::string()
                          : "jalv's window " + window + " did not become the active one (active: "
                                + firstLine (xdotool ({"getactivewindow"})) + ")";
        }

        /** A drag on the oscillator section's first knob. */
        void dragKnob()
        {
            const auto x = std::to_string (knobX), y = std::to_string (knobY);
            xdotool ({"mousemove", "--window", editor, x, y, "mousedown", "1"});
            for (int step = 0; step < 6; ++step)
            {
                xdotool ({"mousemove_relative", "--", "0", "-8"});
                std::this_thread::sleep_for (30ms);
            }
            xdotool ({"mouseup", "1"});
            std::this_thread::sleep_for (500ms);
        }

        std::string focusedWindow() { return firstLine (xdotool ({"getwindowfocus", "-f"})); }
        std::string describe() { return jalv.describe(); }

        Subprocess jalv;
        std::string window, editor, hostFocus;

    private:
        // At the opening size on a 1280-pixel display (scale 0.94).
        static constexpr int knobX = 77, knobY = 100;

        static std::string firstLine (const std::string& text) { return text.substr (0, text.find ('\n')); }
    };

    void expectCtrlQQuits (JalvWindow& jalv)
    {
        EXPECT_EQ (jalv.focusedWindow(), jalv.hostFocus)
            << "the focus moved (the editor's window is " << jalv.editor << ")";
        xdotool ({"key", "ctrl+q"});
        EXPECT_TRUE (jalv.jalv.waitForExit (15s))
            << "Ctrl+Q did not reach jalv (the focus is in window " << jalv.focusedWindow() << ", jalv's was "
            << jalv.hostFocus << ", the editor's is " << jalv.editor << ")\n"
            << jalv.describe();
    }
} // namespace

namespace
{
    /** jalv.gtk3 under a window manager, the editor embedded by suil; the knob
        dragged first or not; then jalv's own shortcut must still quit it. */
    void runJalvThenCtrlQ (bool dragAKnobFirst)
    {
        DummyJackServer jack;
        const auto notReady = jack.waitUntilReady();
        ASSERT_TRUE (notReady.empty()) << notReady;
        WindowManager wm;
        ASSERT_TRUE (wm.waitUntilRunning()) << wm.describe();

        JalvWindow jalv (jack);
        const auto notOpen = jalv.open();
        ASSERT_TRUE (notOpen.empty()) << notOpen;
        if (dragAKnobFirst)
            jalv.dragKnob();
        expectCtrlQQuits (jalv);
    }
} // namespace

// The run without the drag shows that the shortcut reaches jalv at all here.
TEST (JalvGtk, TheHostKeepsItsShortcutWithoutADrag)
{
    runJalvThenCtrlQ (false);
}

TEST (JalvGtk, TheHostKeepsItsShortcutAfterAKnobDrag)
{
    runJalvThenCtrlQ (true);
}
