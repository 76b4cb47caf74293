#pragma once

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <chrono>
#include <optional>
#include <sys/types.h>

namespace orvex::testing {

// A program started by a test; ended (SIGTERM, then SIGKILL) and reaped by the destructor.
class ChildProcess {
public:
    struct Spawn {
        QByteArray program;
        QList<QByteArray> arguments = {};
        QList<QByteArray> environment =
            {};                      // "NAME=value" entries that replace or add to the base environment
        bool captureOutput = false;  // standard output readable through `readLine`
        int passFileDescriptor = -1; // stays open in the child under the same number
        // The base environment: the test's own when not given.
        std::optional<QProcessEnvironment> baseEnvironment = std::nullopt;
        QString workingDirectory = {}; // the test's own when empty
        // Standard output and error appended to this file (unless captured), read back by `log`.
        QString logFile = {};
    };

    explicit ChildProcess(const Spawn& spawn);
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&&) = delete;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The id it was started with, kept after it ended (a -1 handed to kill() would signal every process).
    pid_t pid() const { return spawned_; }
    // Sends `signal` and waits for the exit; the exit status (128 + the signal's number when a signal
    // ended it), or nothing when it did not end in time.
    std::optional<int> stop(int signal, std::chrono::milliseconds timeout = std::chrono::seconds(3));
    // SIGTERM, then SIGKILL when it has not ended within `timeout`; the exit status as for `stop`, nothing
    // when it had to be killed.
    std::optional<int> terminate(std::chrono::milliseconds timeout);
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    bool running();
    // One line of standard output without its line break; nothing at end of output or time-out.
    std::optional<QByteArray> readLine(std::chrono::milliseconds timeout);
    // What the program wrote to its log file so far.
    QString log() const;

private:
    pid_t pid_ = -1; // until reaped
    pid_t spawned_ = -1;
    int outputFd_ = -1;
    QByteArray pending_;
    QString logFile_;
};

// Runs a program to its end; its exit status, -1 when it could not start or did not end in time (it is
// then killed).
int runToEnd(const ChildProcess::Spawn& spawn, std::chrono::milliseconds timeout);

} // namespace orvex::testing
