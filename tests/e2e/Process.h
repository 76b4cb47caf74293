#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

namespace orvex::testing::e2e {

// A program the end-to-end test starts in a working directory of its choice, with its standard output
// and error appended to one log file. Ended (SIGTERM, then SIGKILL) by the destructor.
class Process {
public:
    struct Start {
        QString program;
        QStringList arguments;
        QString workingDirectory;
        QProcessEnvironment environment;
        QString logFile;
    };

    explicit Process(const Start& start);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    qint64 pid() const { return process_.processId(); }
    bool running() const { return process_.state() != QProcess::NotRunning; }
    // Sends SIGTERM and waits; the exit code, or nothing when the program did not end in time (it is then
    // killed) or ended through a signal.
    std::optional<int> terminate(std::chrono::milliseconds timeout);
    // Waits for the program to end by itself; its exit code, or nothing as for `terminate`.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    QString log() const;

private:
    QProcess process_;
    QString logFile_;
};

// Runs a program to its end; its exit code (-1 when it could not start or did not end in time).
int runToEnd(const Process::Start& start, std::chrono::milliseconds timeout);

} // namespace orvex::testing::e2e
