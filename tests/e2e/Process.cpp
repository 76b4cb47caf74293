#include "Process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace orvex::testing::e2e {

Process::Process(const Start& start) : logFile_(start.logFile) {
    process_.setProgram(start.program);
    process_.setArguments(start.arguments);
    process_.setWorkingDirectory(start.workingDirectory);
    process_.setProcessEnvironment(start.environment);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardOutputFile(start.logFile, QIODevice::Append);
    process_.setStandardInputFile(QProcess::nullDevice());
    process_.start();
    if (!process_.waitForStarted(10000))
        throw std::runtime_error("cannot start " + start.program.toStdString() + ": " +
                                 process_.errorString().toStdString());
}

Process::~Process() {
    if (running() && !terminate(std::chrono::seconds(5)))
        process_.waitForFinished(2000);
}

std::optional<int> Process::terminate(std::chrono::milliseconds timeout) {
    if (!running())
        return waitForExit(timeout);
    process_.terminate();
    const std::optional<int> code = waitForExit(timeout);
    if (running()) {
        process_.kill();
        process_.waitForFinished(2000);
    }
    return code;
}

std::optional<int> Process::waitForExit(std::chrono::milliseconds timeout) {
    if (running() && !process_.waitForFinished(static_cast<int>(timeout.count())))
        return std::nullopt;
    if (process_.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return process_.exitCode();
}

QString Process::log() const {
    QFile file(logFile_);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

int runToEnd(const Process::Start& start, std::chrono::milliseconds timeout) {
    try {
        Process process(start);
        return process.waitForExit(timeout).value_or(-1);
    } catch (const std::runtime_error&) {
        return -1;
    }
}

} // namespace orvex::testing::e2e
