#include "support/ChildProcess.h"

#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace orvex::testing {

namespace {

std::vector<QByteArray> mergedEnvironment(const std::optional<QProcessEnvironment>& base,
                                          const QList<QByteArray>& extra) {
    QList<QByteArray> baseEntries;
    if (base) {
        for (const QString& entry : base->toStringList())
            baseEntries.push_back(entry.toLocal8Bit());
    } else {
        for (char** entry = environ; *entry != nullptr; ++entry)
            baseEntries.push_back(QByteArray(*entry));
    }
    std::vector<QByteArray> merged;
    for (const QByteArray& current : baseEntries) {
        const QByteArray name = current.left(current.indexOf('=') + 1);
        bool replaced = false;
        for (const QByteArray& e : extra)
            replaced = replaced || e.startsWith(name);
        if (!replaced)
            merged.push_back(current);
    }
    merged.insert(merged.end(), extra.begin(), extra.end());
    return merged;
}

} // namespace

ChildProcess::ChildProcess(const Spawn& spawn) : logFile_(spawn.logFile) {
    std::vector<QByteArray> arguments{spawn.program};
    arguments.insert(arguments.end(), spawn.arguments.begin(), spawn.arguments.end());
    std::vector<char*> argv;
    for (QByteArray& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> environment = mergedEnvironment(spawn.baseEnvironment, spawn.environment);
    std::vector<char*> envp;
    for (QByteArray& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    // The paths outlive the file actions, which keep pointers to them.
    const QByteArray logPath = spawn.logFile.toLocal8Bit();
    const QByteArray workingDirectory = spawn.workingDirectory.toLocal8Bit();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int outputPipe[2] = {-1, -1};
    if (spawn.captureOutput) {
        if (::pipe2(outputPipe, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_adddup2(&actions, outputPipe[1], STDOUT_FILENO);
    } else if (!spawn.logFile.isEmpty()) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.constData(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    if (!spawn.logFile.isEmpty() || !spawn.workingDirectory.isEmpty())
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (!spawn.workingDirectory.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.constData());
    // The descriptor is opened close-on-exec by its owner; only this child gets it.
    if (spawn.passFileDescriptor >= 0)
        ::fcntl(spawn.passFileDescriptor, F_SETFD, 0);
    const int result =
        posix_spawnp(&pid_, spawn.program.constData(), &actions, nullptr, argv.data(), envp.data());
    if (spawn.passFileDescriptor >= 0)
        ::fcntl(spawn.passFileDescriptor, F_SETFD, FD_CLOEXEC);
    posix_spawn_file_actions_destroy(&actions);
    if (spawn.captureOutput) {
        ::close(outputPipe[1]);
        outputFd_ = outputPipe[0];
    }
    if (result != 0) {
        if (outputFd_ >= 0)
            ::close(outputFd_);
        throw std::runtime_error("cannot start " + spawn.program.toStdString() + ": " +
                                 std::strerror(result));
    }
    spawned_ = pid_;
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), spawned_(other.spawned_),
      outputFd_(std::exchange(other.outputFd_, -1)), pending_(std::move(other.pending_)),
      logFile_(std::move(other.logFile_)) {}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !stop(SIGTERM))
        stop(SIGKILL);
    if (outputFd_ >= 0)
        ::close(outputFd_);
}

std::optional<int> ChildProcess::stop(int signal, std::chrono::milliseconds timeout) {
    if (pid_ <= 0)
        return 0;
    ::kill(pid_, signal);
    return waitForExit(timeout);
}

std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (pid_ > 0) {
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_ || (done < 0 && errno == ECHILD)) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
}

std::optional<int> ChildProcess::terminate(std::chrono::milliseconds timeout) {
    const std::optional<int> status = stop(SIGTERM, timeout);
    if (!status)
        stop(SIGKILL);
    return status;
}

bool ChildProcess::running() {
    return pid_ > 0 && !waitForExit(std::chrono::milliseconds(0));
}

std::optional<QByteArray> ChildProcess::readLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        if (const qsizetype end = pending_.indexOf('\n'); end >= 0) {
            QByteArray line = pending_.left(end);
            pending_.remove(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (outputFd_ < 0 || left.count() <= 0)
            return std::nullopt;
        pollfd fd{outputFd_, POLLIN, 0};
        if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[512];
        const ssize_t n = ::read(outputFd_, buffer, sizeof buffer);
        if (n <= 0)
            return std::nullopt;
        pending_.append(buffer, n);
    }
}

QString ChildProcess::log() const {
    QFile file(logFile_);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

int runToEnd(const ChildProcess::Spawn& spawn, std::chrono::milliseconds timeout) {
    try {
        ChildProcess child(spawn);
        return child.waitForExit(timeout).value_or(-1);
    } catch (const std::runtime_error&) {
        return -1;
    }
}

} // namespace orvex::testing
