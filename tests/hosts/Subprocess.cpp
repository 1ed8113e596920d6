/*
 * Starts one child process, collects what it prints and reaps it. A failed start leaves pid at -1
 * and the reason in spawnError, which describe() prints. The child's end is noticed only in
 * reap(), which stores the status once; isRunning(), waitForExit() and stop() build on it, so
 * exitCode() stays at -1 until one of them has seen the end.
 */
#include "Subprocess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace korvane::hosttest
{
    namespace
    {
        // Inherited entries whose name is in `extra` are left out before the new ones are
        // appended, so the child does not get two values for one name.
        std::vector<std::string> mergedEnvironment (const Subprocess::Environment& extra)
        {
            std::vector<std::string> result;
            for (char** entry = environ; *entry != nullptr; ++entry)
            {
                const std::string text (*entry);
                const auto name = text.substr (0, text.find ('='));
                bool overridden = false;
                for (const auto& [key, value] : extra)
                    overridden = overridden || key == name;
                if (!overridden)
                    result.push_back (text);
            }
            for (const auto& [key, value] : extra)
                result.push_back (key + "=" + value);
            return result;
        }

        // The pointers lead into the strings' own buffers, so the strings must stay alive and
        // unchanged until the spawn call returns. The closing null ends the array, as argv and
        // envp require.
        std::vector<char*> pointersTo (std::vector<std::string>& strings)
        {
            std::vector<char*> result;
            for (auto& s : strings)
                result.push_back (s.data());
            result.push_back (nullptr);
            return result;
        }

        int openUnnamedTemporaryFile()
        {
            const char* tmp = std::getenv ("TMPDIR");
            std::string pattern = std::string (tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/korvane-child-XXXXXX";
            // mkostemp writes the final name into `pattern`, which unlink then uses. The file
            // itself lives on until its last descriptor is closed.
            const int fd = mkostemp (pattern.data(), O_CLOEXEC);
            if (fd >= 0)
                unlink (pattern.c_str());
            return fd;
        }
    } // namespace

    Subprocess::Subprocess (std::vector<std::string> commandToRun, const Environment& extraEnvironment, Stdin stdinMode)
        : command (std::move (commandToRun))
    {
        outputFd = openUnnamedTemporaryFile();
        int stdinPipe[2] = {-1, -1};
        if (outputFd < 0 || (stdinMode == Stdin::keptOpen && pipe2 (stdinPipe, O_CLOEXEC) != 0))
        {
            spawnError = std::strerror (errno);
            return;
        }

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        if (stdinMode == Stdin::keptOpen)
            posix_spawn_file_actions_adddup2 (&actions, stdinPipe[0], STDIN_FILENO);
        else
            posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        // Both streams share one open file and thus one write position, so neither overwrites the
        // other. The copies made by dup2 do not carry O_CLOEXEC and survive the exec.
        posix_spawn_file_actions_adddup2 (&actions, outputFd, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2 (&actions, outputFd, STDERR_FILENO);

        posix_spawnattr_t attributes;
        posix_spawnattr_init (&attributes);
        posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETPGROUP);
        // Group 0 means a new group whose number is the child's own pid; stop() relies on this
        // when it signals -pid.
        posix_spawnattr_setpgroup (&attributes, 0);

        auto arguments = command;
        auto environment = mergedEnvironment (extraEnvironment);
        auto argv = pointersTo (arguments);
        auto envp = pointersTo (environment);

        const int error = posix_spawnp (&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
        if (error != 0)
        {
            // started() tests pid > 0, and pid has no defined value after a failed spawn.
            pid = -1;
            spawnError = std::strerror (error);
        }

        posix_spawn_file_actions_destroy (&actions);
        posix_spawnattr_destroy (&attributes);

        if (stdinMode == Stdin::keptOpen)
        {
            // The child has its own copy of the read end. The write end is close-on-exec, so
            // closing stdinFd later gives the child an end of file.
            close (stdinPipe[0]);
            stdinFd = stdinPipe[1];
        }
    }

    Subprocess::~Subprocess()
    {
        stop();
        closeStdin();
        if (outputFd >= 0)
            close (outputFd);
    }

    bool Subprocess::reap (bool block)
    {
        // A child can be waited for only once, so a stored status answers all later calls.
        if (pid <= 0 || status >= 0)
            return true;

        int raw = 0;
        pid_t result;
        do
            result = waitpid (pid, &raw, block ? 0 : WNOHANG);
        while (result < 0 && errno == EINTR);

        if (result != pid)
            return false;

        // A child that exits with 3 gives 3; one ended by SIGKILL (9) gives 137.
        status = WIFEXITED (raw) ? WEXITSTATUS (raw) : 128 + WTERMSIG (raw);
        return true;
    }

    bool Subprocess::isRunning()
    {
        return started() && !reap (false);
    }

    // The child is checked before the clock, so a zero timeout still gets one look. A child that
    // never started counts as ended, which is why run() tests started() first.
    bool Subprocess::waitForExit (std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (isRunning())
        {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }
        return true;
    }

    void Subprocess::closeStdin()
    {
        if (stdinFd >= 0)
            close (stdinFd);
        stdinFd = -1;
    }

    void Subprocess::stop()
    {
        if (!isRunning())
            return;

        kill (-pid, SIGTERM);
        if (!waitForExit (std::chrono::seconds (5)))
        {
            kill (-pid, SIGKILL);
            // SIGKILL cannot be ignored, so this blocking wait collects the child and leaves no
            // zombie.
            reap (true);
        }
    }

    std::string Subprocess::output() const
    {
        std::string text;
        if (outputFd < 0)
            return text;

        char chunk[4096];
        off_t offset = 0;
        // pread keeps its own offset and leaves the position shared with the child alone, so
        // output can be read while the child still writes.
        for (ssize_t n; (n = pread (outputFd, chunk, sizeof (chunk), offset)) > 0; offset += n)
            text.append (chunk, (size_t) n);
        return text;
    }

    std::string Subprocess::describe()
    {
        std::string text = "command:";
        for (const auto& argument : command)
            text += " " + argument;

        if (!started())
            text += "\nnot started: " + spawnError;
        else if (isRunning())
            text += "\nstill running";
        else
            text += "\nexit status: " + std::to_string (status);

        return text + "\noutput:\n" + output();
    }

    Subprocess::Result Subprocess::run (std::vector<std::string> commandToRun, const Environment& extraEnvironment,
                                        std::chrono::milliseconds timeout)
    {
        Subprocess child (std::move (commandToRun), extraEnvironment);
        // This is taken before stop(), which ends a child that overran its time: such a run
        // reports finished as false along with the status stop() collected, 143 if SIGTERM ended
        // it.
        const bool finished = child.started() && child.waitForExit (timeout);
        child.stop();
        return {finished, child.exitCode(), child.output(), child.describe()};
    }
} // namespace korvane::hosttest
