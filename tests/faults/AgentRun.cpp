/*
 * Runs the built agent against a private X desktop and the demo server for fault tests. The
 * constructor creates a temporary folder, the desktop, the agent's home, a server started with the
 * same settings that go into data.orvex, and three terminals; the agent is then launched, stopped
 * or killed as a child process among them. busyFor moves the focus between the terminals on the
 * shared AgentClock so that the agent records activities. The free functions compare the agent's
 * rows with the server's once a run is over, and report dumps logs, tables and a screenshot.
 */
#include "AgentRun.h"

#include <QDir>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <sqlite3.h>
#include <stdexcept>
#include <tuple>

namespace orvex::testing::faults {

using namespace std::chrono_literals;

namespace {

// Settings for a busy run, the same in data.orvex and on the server, which sends them again at sign-in:
// an activity after two counted seconds of a new focus, an upload every second, the whole day working.
constexpr RunSetting kSettings[] = {
    {"change_act_after", "1", "1"},     {"min_act_length", "1", "1"}, {"send_act_interval", "1", "1"},
    {"wait_after_error", "2", "2"},     {"rest_timeout", "3", "3"},   {"dwnl_set_interval", "600", "600"},
    {"inactivity_after", "300", "300"}, {"prac_cas_od", "0", "0:00"}, {"prac_cas_do", "86399", "23:59"},
};

// Used both to wait for the agent's main window and to count its visible windows, so it has to
// match the title the agent gives them.
constexpr auto kAgentWindowTitle = "Orvex Desktop App";

} // namespace

AgentRun::AgentRun() : AgentRun(Options{}) {}

// The order of steps matters: home_ needs the desktop's display and the clock, the server needs
// home_'s state folder and environment, and makeDataFile is handed the server only after it has
// been started.
AgentRun::AgentRun(Options options) : busAddress_(options.busAddress) {
    // temp_ is a member built before this body runs; an invalid one means no folder could be made.
    if (!temp_.isValid())
        throw std::runtime_error("no temporary folder");
    desktop_ = std::make_unique<x11::PrivateDesktop>();
    home_.emplace(temp_.path(), desktop_->display(), clock_);
    if (!options.workDir.isEmpty())
        home_->setWorkDir(options.workDir);
    server_ = std::make_unique<DemoServer>(DemoServer::Options{.stateDir = home_->stateDir(),
                                                               .arguments = serverArguments(kSettings),
                                                               .environment = home_->environment()});
    server_->start();

    home_->makeDataFile(*server_, kSettings);
    if (options.icons)
        home_->copyIcons();
    openTerminals();
}

// Clears the previous window ids and resets nextWindow_, so after a restarted display the
// switching starts again from the first of the new terminals.
void AgentRun::openTerminals() {
    windows_.clear();
    nextWindow_ = 0;
    for (const QString& title :
         {QStringLiteral("Alpha report"), QStringLiteral("Beta mail"), QStringLiteral("Gamma notes")})
        windows_ << desktop_->openTerminal(title);
    desktop_->activate(windows_.front());
}

// The explicit resets end the agent, then the server, then the desktop; without them, home_ would
// be destroyed before desktop_, following the members' declaration order.
AgentRun::~AgentRun() {
    if (agent_)
        agent_->terminate(10s);
    agent_.reset();
    server_.reset();
    desktop_.reset();
}

// The sign-in count is taken before the launch. The wait stops early if the agent dies, and the
// second running() check tells a death apart from a sign-in.
void AgentRun::startAgent() {
    const int before = signIns();
    launchAgent();
    if (!waitFor([&] { return signIns() > before || !agent_->running(); }, 30s) || !agent_->running())
        throw std::runtime_error("the agent did not sign in (start " + std::to_string(agentStarts_) + ")");
}

void AgentRun::launchAgent() {
    QProcessEnvironment environment = home_->environment();
    // With busAddress_ false, the variable is removed from the agent's environment only; the
    // server's environment keeps it.
    if (!busAddress_)
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    agent_ = home_->startAgent(environment, QStringLiteral("agent.log"));
    ++agentStarts_;
    // An empty result from waitForWindow is taken to mean that no window appeared within 30 s.
    if (desktop_->waitForWindow(QString::fromLatin1(kAgentWindowTitle), 30s).isEmpty())
        throw std::runtime_error("the agent's window did not appear (start " + std::to_string(agentStarts_) +
                                 ")");
}

// Does nothing when the agent was never started or has already ended; otherwise it waits up to 10
// s, so that a following start does not overlap the old process.
void AgentRun::killAgent() {
    if (!agent_ || !agent_->running())
        return;
    ::kill(agent_->pid(), SIGKILL);
    agent_->waitForExit(10s);
}

std::optional<int> AgentRun::stopAgent() {
    // nullopt when the agent was never launched; otherwise whatever terminate reports after at
    // most 10 s.
    return agent_ ? agent_->terminate(10s) : std::nullopt;
}

std::optional<int> AgentRun::waitForAgentEnd(Seconds timeout) {
    return agent_ ? agent_->waitForExit(std::chrono::duration_cast<std::chrono::milliseconds>(timeout))
                  : std::nullopt;
}

void AgentRun::activateNextWindow() {
    // Wraps around: with three windows, index 2 is followed by 0.
    nextWindow_ = (nextWindow_ + 1) % int(windows_.size());
    EXPECT_TRUE(desktop_->activate(windows_.at(nextWindow_)))
        << "the window manager did not make window " << windows_.at(nextWindow_).constData() << " active";
}

void AgentRun::switchWindow() {
    activateNextWindow();
    desktop_->type(QStringLiteral("typing. "));
}

// Each turn switches windows and then waits until the next switch or the end, whichever comes
// first, so the last slice is cut short. For example, 8 s every 3 s switches at 0, 3 and 6 s, and
// the last wait lasts 2 s. The loop stops early once the agent ends.
bool AgentRun::busyFor(Seconds duration, Seconds every) {
    const double end = clock_.now() + duration.count();
    while (clock_.now() < end && agentRunning()) {
        const double next = clock_.now() + every.count();
        switchWindow();
        waitFor([&] { return clock_.now() >= std::min(next, end) || !agentRunning(); },
                Seconds(std::min(next, end) - clock_.now()));
    }
    return agentRunning();
}

int AgentRun::visibleAgentWindows() {
    return int(desktop_->visibleWindows(QString::fromLatin1(kAgentWindowTitle)).size());
}

QString AgentRun::keyFile() const {
    return home_->root() + QStringLiteral("/config/orvex-desktop-app/sealing.key");
}

std::vector<ActivityRow> AgentRun::serverRows() const {
    return testing::serverRows(server_->activitiesDatabase());
}

std::vector<ActivityRow> AgentRun::agentRows() const {
    return testing::agentRows(dataFile());
}

int AgentRun::signIns() const {
    return server_->acceptedSignIns();
}

void AgentRun::finishUploadsAndStop() {
    // A file with no rows counts as all sent, because all_of holds on an empty range. The extra 3
    // s cover at least one upload interval (send_act_interval is 1 s), in which a duplicate would
    // arrive.
    const bool allSent = waitFor(
        [&] {
            const auto rows = agentRows();
            return std::all_of(rows.begin(), rows.end(), [](const auto& row) { return !row.sent.isEmpty(); });
        },
        60s);
    EXPECT_TRUE(allSent) << "rows are left unsent";
    waitFor([] { return false; }, 3s);
    EXPECT_EQ(stopAgent(), 0) << "the agent did not end cleanly on SIGTERM";
}

// The agent's rows stamped as sent are the server's rows, once each; rows not sent may only follow them
// (the activity in progress is recorded when the agent ends).
RowKey keyOf(const ActivityRow& row) {
    return {row.appName, row.caption, row.unixStart, row.unixStop};
}

// Matching by RowKey ignores the row id and the sent stamp, so only rows whose content the server
// holds are counted.
std::set<RowKey> acceptedButUnstamped(const AgentRun& run) {
    std::set<RowKey> accepted;
    for (const ActivityRow& row : run.serverRows())
        accepted.insert(keyOf(row));
    std::set<RowKey> unstamped;
    for (const ActivityRow& row : run.agentRows())
        if (row.sent.isEmpty() && accepted.count(keyOf(row)) != 0)
            unstamped.insert(keyOf(row));
    return unstamped;
}

void expectUploadedOnce(const AgentRun& run, const std::set<RowKey>& mayArriveTwice) {
    const std::vector<ActivityRow> recorded = run.agentRows();
    std::vector<ActivityRow> server;
    std::map<RowKey, int> copies;
    for (const ActivityRow& row : run.serverRows()) {
        // The second copy of a row whose stamp a kill prevented; a third still counts as a duplicate.
        if (++copies[keyOf(row)] == 2 && mayArriveTwice.count(keyOf(row)) != 0)
            continue;
        server.push_back(row);
    }
    EXPECT_EQ(duplicates(server), QString()) << "uploaded twice";
    EXPECT_EQ(orderProblems(recorded), QString());
    std::vector<ActivityRow> agent;
    for (const ActivityRow& row : recorded) {
        if (!row.sent.isEmpty()) {
            // &row - recorded.data() is the row's index, which equals agent.size() only if every
            // earlier row was sent; so sent rows must form an unbroken prefix of the file.
            EXPECT_EQ(agent.size(), std::size_t(&row - recorded.data()))
                << "a sent row follows an unsent one";
            agent.push_back(row);
        }
    }
    // ASSERT stops here when the counts differ, so the index-by-index comparison below never runs
    // past either vector.
    ASSERT_EQ(agent.size(), server.size());
    for (std::size_t k = 0; k < agent.size(); ++k)
        EXPECT_EQ(std::tie(agent[k].caption, agent[k].unixStart, agent[k].unixStop),
                  std::tie(server[k].caption, server[k].unixStart, server[k].unixStop))
            << "row " << k;
}

void AgentRun::report() {
    std::printf("\n---- agent output\n%s", agent_ ? qPrintable(agent_->log()) : "(not started)\n");
    std::printf("---- demo server log (last 6000 characters)\n%s\n", qPrintable(server_->log().right(6000)));
    // Reading either table can throw, for example on a damaged data file; the logs above are
    // printed before that can happen.
    try {
        std::printf("---- rows on the server\n%s", qPrintable(describe(serverRows())));
        std::printf("---- rows in data.orvex\n%s", qPrintable(describe(agentRows())));
    } catch (const std::exception& e) {
        std::printf("rows cannot be read: %s\n", e.what());
    }
    const QString screenshot = QDir(temp_.path()).filePath(QStringLiteral("screen.png"));
    if (desktop_ && desktop_->screenshot(screenshot))
        std::printf("---- screenshot: %s\n", qPrintable(screenshot));
    // Keeps the folder after the run so that the printed path stays valid.
    temp_.setAutoRemove(false);
    std::printf("The run's files are kept in %s\n", qPrintable(temp_.path()));
}

QString orderProblems(const std::vector<ActivityRow>& rows) {
    QString problems;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (rows[k].unixStop < rows[k].unixStart)
            problems += QStringLiteral("row #%1 ends before it starts\n").arg(rows[k].id);
        // Rows that only touch (a start equal to the previous stop) pass; a stop at 100 followed
        // by a start at 99 is reported.
        if (k > 0 && rows[k].unixStart < rows[k - 1].unixStop)
            problems +=
                QStringLiteral("row #%1 starts before #%2 ends\n").arg(rows[k].id).arg(rows[k - 1].id);
    }
    return problems;
}

QString integrityCheck(const QString& path) {
    sqlite3* db = nullptr;
    QString result;
    // Opens read-write, as the agent would. An open or prepare failure yields SQLite's error text
    // instead of check results.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) != SQLITE_OK)
            result = QString::fromUtf8(sqlite3_errmsg(db));
        while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW)
            result += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
    } else {
        result = QString::fromUtf8(sqlite3_errmsg(db));
    }
    // Closes even after a failed open, since sqlite3_open_v2 normally still hands back a handle
    // that holds the error message.
    sqlite3_close_v2(db);
    return result;
}

QString duplicates(const std::vector<ActivityRow>& rows) {
    std::map<std::tuple<QString, QString, qint64, qint64>, int> seen;
    QString found;
    for (const ActivityRow& row : rows)
        if (++seen[{row.appName, row.caption, row.unixStart, row.unixStop}] == 2)
            found +=
                QStringLiteral("  \"%1\" %2..%3\n").arg(row.caption).arg(row.unixStart).arg(row.unixStop);
    return found;
}

} // namespace orvex::testing::faults
