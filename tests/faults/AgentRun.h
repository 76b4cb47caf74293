#pragma once

#include "support/ChildProcess.h"
#include "support/agent/ActivityRows.h"
#include "support/agent/AgentClock.h"
#include "support/agent/AgentHome.h"
#include "support/agent/AgentWait.h"
#include "support/demo/DemoServer.h"
#include "support/x11/PrivateDesktop.h"

#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <tuple>

namespace orvex::testing::faults {

// The built agent at work for a fault test: a private desktop with three xterms, the demo CRM server with
// settings that make a busy run (an activity every few seconds, an upload every second), data.orvex made
// by orvex-datafile in a working folder with the icons, and the agent started, killed and started again
// there. Everything it started ends with it; on failure `report()` prints what the test needs to see.
class AgentRun {
public:
    struct Options {
        QString workDir;   // where data.orvex and icons/ are; empty: a folder of the run's own
        bool icons = true; // copy icons/ into the working folder
        // False: the agent starts without DBUS_SESSION_BUS_ADDRESS, as outside a desktop session.
        bool busAddress = true;
    };

    AgentRun();
    explicit AgentRun(Options options);
    ~AgentRun();
    AgentRun(const AgentRun&) = delete;
    AgentRun& operator=(const AgentRun&) = delete;

    // Starts the agent and waits until it has signed in (a new sign-in in the server's log).
    void startAgent();
    // Starts the agent and waits only for its main window.
    void launchAgent();
    // SIGKILL, and waits until it is gone.
    void killAgent();
    // SIGTERM; the exit code, nothing when it did not end cleanly in time.
    std::optional<int> stopAgent();
    bool agentRunning() const { return agent_ && agent_->running(); }
    QString agentOutput() const { return agent_ ? agent_->log() : QString(); }
    qint64 agentPid() const { return agent_ ? agent_->pid() : 0; }

    // Waits for the agent to end by itself; its exit code, nothing when it runs on or died of a signal.
    std::optional<int> waitForAgentEnd(Seconds timeout);
    x11::PrivateDesktop& desktop() { return *desktop_; }
    // After desktop().restartServer(): three new xterms, the first one active.
    void openTerminals();

    // Gives the focus to the next of the three xterms and types into it.
    void switchWindow();
    // Gives the focus to the next xterm without typing.
    void activateNextWindow();
    // Switches every `every` until `duration` has passed; false when the agent ended meanwhile.
    bool busyFor(Seconds duration, Seconds every = Seconds(2.5));
    // Runs the event loop until `done` holds or `timeout` passes.
    static bool waitFor(const std::function<bool()>& done, Seconds timeout) {
        return testing::waitFor(done, timeout);
    }

    // How many visible windows carry the agent's title (the main window and the message window share it).
    int visibleAgentWindows();

    QString workDir() const { return home_->workDir(); }
    // The sealing key file the agent and orvex-datafile keep (no keyring is reachable).
    QString keyFile() const;
    QString dataFile() const { return home_->dataFile(); }
    QString folder() const { return temp_.path(); }
    DemoServer& server() { return *server_; }
    const AgentClock& clock() const { return clock_; }
    std::vector<ActivityRow> serverRows() const;
    std::vector<ActivityRow> agentRows() const;
    int signIns() const;

    // Waits (at most a minute) until every row of the file is stamped as sent, then for one more upload
    // interval, in which a duplicate would arrive, and ends the agent with SIGTERM. Expects all sent and
    // a clean end.
    void finishUploadsAndStop();

    // Prints the agent's output, the server's log and both tables; keeps the folder.
    void report();

private:
    QTemporaryDir temp_;
    AgentClock clock_;
    std::unique_ptr<x11::PrivateDesktop> desktop_;
    std::optional<AgentHome> home_;
    std::unique_ptr<DemoServer> server_;
    std::unique_ptr<ChildProcess> agent_;
    QList<QByteArray> windows_;
    int nextWindow_ = 0;
    int agentStarts_ = 0;
    bool busAddress_ = true;
};

// Each row's start before its stop, rows in recording order without overlaps; an empty text when so,
// else what is wrong.
QString orderProblems(const std::vector<ActivityRow>& rows);
// A row by what the server keeps of it: program, caption, start and stop.
using RowKey = std::tuple<QString, QString, qint64, qint64>;
RowKey keyOf(const ActivityRow& row);
// The rows the server had accepted while the agent's file still called them unsent: a kill that falls
// between the server's acceptance and the agent's stamp leaves such a row, and the next start sends it
// again (the two cannot be one step), so it may reach the server twice.
std::set<RowKey> acceptedButUnstamped(const AgentRun& run);
// Everything in the data file reached the server once, in recording order, with no row ending before it
// starts and none overlapping the one before (gtest expectations). A row in `mayArriveTwice` may be on the
// server a second time, never a third.
void expectUploadedOnce(const AgentRun& run, const std::set<RowKey>& mayArriveTwice = {});
// What `PRAGMA integrity_check` says of the file ("ok" when sound), read as the agent's next start would.
QString integrityCheck(const QString& path);
// Rows the server holds more than once (same program, caption, start and stop).
QString duplicates(const std::vector<ActivityRow>& rows);

} // namespace orvex::testing::faults
