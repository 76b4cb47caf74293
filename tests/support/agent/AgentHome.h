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

// Short settings for an end-to-end run, the same in data.orvex and on the server, which sends them again
// at sign-in: an activity after two counted seconds of a new focus, kept from three, an upload every five.
inline constexpr RunSetting kShortSettings[] = {
    {"change_act_after", "2", "2"},     {"min_act_length", "3", "3"}, {"send_act_interval", "5", "5"},
    {"wait_after_error", "5", "5"},     {"rest_timeout", "3", "3"},   {"dwnl_set_interval", "600", "600"},
    {"inactivity_after", "300", "300"}, {"prac_cas_od", "0", "0:00"}, {"prac_cas_do", "86399", "23:59"},
};

// "--set name=value" for the demo server.
QStringList serverArguments(std::span<const RunSetting> settings);

// The arguments of orvex-datafile that make the demo user's data file `out`, signing in at `serverUrl`
// with the CA file `caFile`, with `settings`. The paths as the program sees them.
QList<QByteArray> dataFileArguments(const QString& out, const QString& serverUrl, const QString& caFile,
                                    std::span<const RunSetting> settings);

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
