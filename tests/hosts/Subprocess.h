#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace korvane::hosttest
{
    /** A child process for the command-line hosts (lv2info, jackd, jalv...).
        It runs in a process group of its own, its stdout and stderr go to one
        unnamed temporary file, and it never outlives this object: the
        destructor stops whatever is still running (SIGTERM, then SIGKILL). */
    class Subprocess final
    {
    public:
        using Environment = std::vector<std::pair<std::string, std::string>>;
        enum class Stdin
        {
            empty,   // /dev/null
            keptOpen // a pipe held open until closeStdin()
        };

        Subprocess (std::vector<std::string> command, const Environment& extraEnvironment = {},
                    Stdin stdinMode = Stdin::empty);
        ~Subprocess();

        Subprocess (const Subprocess&) = delete;
        Subprocess& operator= (const Subprocess&) = delete;

        bool started() const noexcept { return pid > 0; }
        pid_t processId() const noexcept { return pid; }
        bool isRunning();

        /** False when the timeout passed with the process still running. */
        bool waitForExit (std::chrono::milliseconds timeout);

        /** The exit status once it has ended: the exit code, or 128 + the signal. */
        int exitCode() const noexcept { return status; }

        void closeStdin();

        /** SIGTERM to the whole group, SIGKILL if it is not gone after a grace period. */
        void stop();

        std::string output() const;

        /** Command line, state and output, for failure messages. */
        std::string describe();

        struct Result
        {
            bool finished;
            int exitCode;
            std::string output;
            std::string report; // describe(), for failure messages
        };

        /** Runs a command to its end, stopping it after the timeout. */
        static Result run (std::vector<std::string> command, const Environment& extraEnvironment,
                           std::chrono::milliseconds timeout);

    private:
        bool reap (bool block);

        std::vector<std::string> command;
        pid_t pid = -1;
        int status = -1;
        int outputFd = -1;
        int stdinFd = -1;
        std::string spawnError;
    };
} // namespace korvane::hosttest
