#pragma once

#include <QByteArray>
#include <QList>
#include <chrono>
#include <optional>
#include <sys/types.h>

namespace orvex::testing::x11 {

// A program started by a test, with extra environment variables; ended (SIGTERM, then SIGKILL) and
// reaped by the destructor.
class ChildProcess {
public:
    struct Spawn {
        QByteArray program;
        QList<QByteArray> arguments;
        QList<QByteArray> environment; // "NAME=value" entries that replace or add to the test's own
        bool captureOutput = false;    // standard output readable through `readLine`
        int passFileDescriptor = -1;   // stays open in the child under the same number
    };

    explicit ChildProcess(const Spawn& spawn);
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&&) = delete;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    // Sends `signal` and waits for the exit; the exit status, or nothing when it did not end in time.
    std::optional<int> stop(int signal, std::chrono::milliseconds timeout = std::chrono::seconds(3));
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    bool running();
    // One line of standard output without its line break; nothing at end of output or time-out.
    std::optional<QByteArray> readLine(std::chrono::milliseconds timeout);

private:
    pid_t pid_ = -1;
    int outputFd_ = -1;
    QByteArray pending_;
};

} // namespace orvex::testing::x11
