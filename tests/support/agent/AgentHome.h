#pragma once

#include "support/ChildProcess.h"
#include "support/agent/AgentClock.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <span>

namespace orvex::testing {

class DemoServer;

// One setting of a run, the same in data.orvex and on the demo server, which sends it again at sign-in
// (working hours are seconds of the day in the file, "H:MM" on the server).
struct RunSetting {
    const char* name;
    const char* dataFileValue;
    const char* serverValue;
};

// "--set name=value" for the demo server.
QStringList serverArguments(std::span<const RunSetting> settings);

// Where the built agent runs for a test, as a user's session would start it: under `root` the folders
// config/ (the sealing key file: no desktop keyring is reachable), runtime/ (owner-only: the session lock),
// state/ (the demo server's) and work/ (data.orvex and icons/), and an environment of an X session on the
// private desktop `display`, in the time zone of `clock`. The agent and orvex-datafile both use this
// environment, so both find the same sealing key.
class AgentHome {
public:
    AgentHome(const QString& root, const QByteArray& display, const AgentClock& clock);

    const QProcessEnvironment& environment() const { return environment_; }
    QString root() const { return root_; }
    QString stateDir() const { return root_ + QStringLiteral("/state"); }
    QString workDir() const { return workDir_; }
    // Another working folder in place of work/.
    void setWorkDir(const QString& workDir) { workDir_ = workDir; }
    QString dataFile() const { return workDir_ + QStringLiteral("/data.orvex"); }

    // data.orvex made by orvex-datafile for `server`, signed in as the demo account, with `settings`.
    // Throws std::runtime_error when the builder fails.
    void makeDataFile(const DemoServer& server, std::span<const RunSetting> settings) const;
    // The tray icons copied into icons/ of the working folder. Throws std::runtime_error on failure.
    void copyIcons() const;
    // Starts the agent in the working folder with `environment`, its output into `logName` under the root.
    std::unique_ptr<ChildProcess> startAgent(const QProcessEnvironment& environment,
                                             const QString& logName) const;
    std::unique_ptr<ChildProcess> startAgent(const QString& logName) const {
        return startAgent(environment_, logName);
    }

private:
    QString root_;
    QString workDir_;
    QProcessEnvironment environment_;
};

} // namespace orvex::testing
