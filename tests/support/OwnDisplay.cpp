/*
 * Starts an Xvfb child process, learns its display number through a pipe and puts it into DISPLAY.
 * The constructor does the whole start in order: log file, pipe, fork, wait for the number,
 * setenv. A step that fails stores a one-line reason and returns before DISPLAY is touched. A
 * failed exec reports through the log: the child writes its reason there and exits, the pipe
 * closes, and the parent reads the log's last line.
 */
#include "OwnDisplay.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvane::test
{
    namespace
    {
        constexpr int startTimeoutMs = 20000;

        /** The last non-empty line of the server's log, for the failure line. */
        std::string lastLineOf (const std::string& path)
        {
            std::ifstream log (path);
            std::string line, last;
            while (std::getline (log, line))
                if (!line.empty())
                    last = line;
            return last;
        }

        // Reaps the child, looking every 10 ms; true once it is gone. ECHILD counts as gone too,
        // since then there is nothing left to wait for.
        bool waitForChild (pid_t pid, int timeoutMs)
        {
            for (int waited = 0; waited <= timeoutMs; waited += 10)
            {
                int status = 0;
                const auto result = waitpid (pid, &status, WNOHANG);
                if (result == pid || (result < 0 && errno == ECHILD))
                    return true;
                usleep (10 * 1000);
            }
            return false;
        }
    } // namespace

    OwnDisplay::OwnDisplay()
    {
        char logTemplate[] = "/tmp/korvane-xvfb-XXXXXX";
        const int logFd = mkstemp (logTemplate);
        if (logFd >= 0)
            logPath = logTemplate;

        int ready[2];
        if (pipe (ready) != 0)
        {
            failure = std::string ("cannot start Xvfb: pipe: ") + std::strerror (errno);
            if (logFd >= 0)
                close (logFd);
            return;
        }
        // The write end stays open across exec, because Xvfb answers on it; the read end is the
        // parent's alone.
        fcntl (ready[0], F_SETFD, FD_CLOEXEC);

        const pid_t parent = getpid();
        server = fork();
        if (server == 0)
        {
            // The server must not outlive a test process that ctest kills on a timeout.
            prctl (PR_SET_PDEATHSIG, SIGTERM);
            // A parent that died before prctl took effect would never trigger the signal, so a
            // changed parent ends the child here.
            if (getppid() != parent)
                _exit (1);

            const int devNull = open ("/dev/null", O_RDWR);
            dup2 (devNull, STDIN_FILENO);
            dup2 (devNull, STDOUT_FILENO);
            dup2 (logFd >= 0 ? logFd : devNull, STDERR_FILENO);
            // A process group of its own: a terminal's Ctrl-C reaches the test, which then stops it.
            setpgid (0, 0);

            const auto fd = std::to_string (ready[1]);
            execlp ("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                    "-noreset", static_cast<char*> (nullptr));
            std::fprintf (stderr, "exec Xvfb: %s\n", std::strerror (errno));
            _exit (127);
        }

        // With this copy open, read would not see the end of the pipe when the server dies, and a
        // failed start would wait out the full timeout.
        close (ready[1]);
        if (logFd >= 0)
            close (logFd);

        if (server < 0)
        {
            failure = std::string ("cannot start Xvfb: fork: ") + std::strerror (errno);
            close (ready[0]);
            return;
        }

        // Xvfb writes the display number it chose once it accepts clients.
        std::string number;
        for (;;)
        {
            pollfd waiting{ready[0], POLLIN, 0};
            if (poll (&waiting, 1, startTimeoutMs) <= 0)
                break;
            char c = 0;
            if (read (ready[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        close (ready[0]);

        if (number.empty())
        {
            const auto reason = lastLineOf (logPath);
            failure = "Xvfb did not start (" + (reason.empty() ? std::string ("no answer within 20 s") : reason) + ")";
            stop();
            return;
        }

        // Reading 9, 9 and a newline gives ":99".
        display = ":" + number;
        setenv ("DISPLAY", display.c_str(), 1);
    }

    bool OwnDisplay::startForTestProcess (std::unique_ptr<OwnDisplay>& display, bool onlyListingTests)
    {
        if (onlyListingTests)
            return true;

        display = std::make_unique<OwnDisplay>();
        if (display->ok())
            return true;

        std::cerr << "no display for the GUI tests: " << display->error() << std::endl;
        return false;
    }

    OwnDisplay::~OwnDisplay()
    {
        stop();
        if (!logPath.empty())
            unlink (logPath.c_str());
    }

    void OwnDisplay::stop()
    {
        // After a failed fork server is -1, and kill (-1, ...) would signal every process this
        // user may signal.
        if (server <= 0)
            return;

        kill (server, SIGTERM);
        if (!waitForChild (server, 3000))
        {
            kill (server, SIGKILL);
            waitForChild (server, 3000);
        }
        server = -1;
    }
} // namespace korvane::test
