// The built agent against the demo CRM server on a private desktop: real xterm windows focused in turn
// and typed into, the activities the server accepts checked row by row, an outage of the server while
// the agent goes on recording, and a clean end on SIGTERM.
#include "support/agent/ActivityRows.h"
#include "support/agent/AgentClock.h"
#include "support/agent/AgentHome.h"
#include "support/agent/AgentWait.h"
#include "support/agent/FocusSwitch.h"
#include "support/demo/DemoServer.h"
#include "support/x11/PrivateDesktop.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace orvex::testing {
namespace {

using namespace std::chrono_literals;

// How long each window keeps the focus: well past the hand-over (more than change_act_after counted
// seconds) and the routine flush that follows it.
constexpr auto kHold = 6s;
// The lead-in window holds the focus while monitoring starts (sign-in, the splash bar, the first tick).
constexpr auto kLeadIn = 8s;
// The server's outage, and how long each window keeps the focus meanwhile.
constexpr auto kOutage = 60s;
constexpr auto kOutageHold = 15s;
constexpr auto kAgentWindowTitle = "Orvex Desktop App";

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp_.isValid());
        desktop_ = std::make_unique<x11::PrivateDesktop>();
        home_.emplace(temp_.path(), desktop_->display(), clock_);
        server_ = std::make_unique<DemoServer>(
            DemoServer::Options{.stateDir = home_->stateDir(),
                                .arguments = serverArguments(kShortSettings) + extraServerArguments(),
                                .environment = home_->environment()});
        server_->start();
        home_->makeDataFile(*server_, kShortSettings);
        home_->copyIcons();
        for (const QString& title : {QStringLiteral("Lead-in"), QStringLiteral("Alpha report"),
                                     QStringLiteral("Beta mail"), QStringLiteral("Gamma notes")})
            windows_.insert(title, desktop_->openTerminal(title));

        agentStarted_ = clock_.now();
        ASSERT_NO_FATAL_FAILURE(startAgent());
    }

    // Starts the agent (its own runtime directory and display keep it apart from any other copy) and
    // waits for its window and for the server's log to show one more sign-in.
    void startAgent() {
        const int before = signIns();
        agent_ = home_->startAgent(QStringLiteral("agent.log"));
        ASSERT_FALSE(
            desktop_->waitForWindow(QString::fromLatin1(kAgentWindowTitle), 30s, agent_->pid()).isEmpty())
            << "the agent's main window did not appear";
        ASSERT_TRUE(waitFor([&] { return signIns() > before; }, 30s)) << "the agent did not sign in";
    }

    // Sign-ins the server accepted so far.
    int signIns() const { return server_->acceptedSignIns(); }

    void TearDown() override {
        if (HasFailure())
            report();
        if (agent_)
            agent_->terminate(10s);
        agent_.reset();
        server_.reset();
        desktop_.reset();
        if (HasFailure()) {
            temp_.setAutoRemove(false);
            std::printf("The test's files are kept in %s\n", qPrintable(temp_.path()));
        }
    }

    virtual QStringList extraServerArguments() const { return {}; }

    // Lets the agent work until `moment` of its clock.
    void holdUntil(double moment) {
        ASSERT_TRUE(testing::holdUntil(clock_, moment, *agent_)) << "the agent has ended";
    }

    // Gives the focus to the xterm titled `title`, types into it and notes when.
    void switchTo(const QString& title) {
        FocusSwitch done{.window = title, .before = clock_.now(), .after = 0};
        ASSERT_TRUE(desktop_->activate(windows_.value(title)))
            << "xdotool could not activate " << qPrintable(title);
        done.after = clock_.now();
        switches_.push_back(done);
        ASSERT_TRUE(desktop_->type(QStringLiteral("typing in ") + title + QStringLiteral(". ")))
            << "xdotool could not type";
    }

    void switchAndHold(const QString& title, Seconds hold) {
        ASSERT_NO_FATAL_FAILURE(switchTo(title));
        ASSERT_NO_FATAL_FAILURE(holdUntil(switches_.back().after + hold.count()));
    }

    // Checks `rows` against the first `count` activities the switches made: activity k is the window of
    // switch k from that switch to the next. The lead-in began with monitoring, not with a switch.
    void expectActivities(const std::vector<ActivityRow>& rows, std::size_t count, const char* where) {
        SCOPED_TRACE(where);
        ASSERT_EQ(rows.size(), count) << "rows:\n" << qPrintable(describe(rows));
        for (std::size_t k = 0; k < count; ++k) {
            const ActivityRow& row = rows[k];
            const FocusSwitch& from = switches_.at(k);
            const FocusSwitch& to = switches_.at(k + 1);
            SCOPED_TRACE(QStringLiteral("row %1 (\"%2\")").arg(k).arg(from.window).toStdString());
            EXPECT_EQ(row.appName, QStringLiteral("xterm"));
            EXPECT_EQ(row.caption, QStringLiteral("xterm - ") + from.window);
            EXPECT_TRUE(stampedAt(row.unixStop, to))
                << "stop " << row.unixStop << ", switch away at "
                << qPrintable(QString::number(to.before, 'f', 2)) << " to "
                << qPrintable(QString::number(to.after, 'f', 2));
            if (k == 0) {
                EXPECT_GE(row.unixStart, static_cast<qint64>(std::floor(agentStarted_)));
                EXPECT_LT(row.unixStart, row.unixStop);
            } else {
                EXPECT_TRUE(stampedAt(row.unixStart, from))
                    << "start " << row.unixStart << ", switch at "
                    << qPrintable(QString::number(from.before, 'f', 2)) << " to "
                    << qPrintable(QString::number(from.after, 'f', 2));
                EXPECT_EQ(row.unixStart, rows[k - 1].unixStop) << "consecutive activities meet";
            }
        }
    }

    // The agent's rows are the server's rows, each stamped as sent.
    void expectAllSent(std::size_t count) {
        const std::vector<ActivityRow> agent = agentRows(dataFile());
        const std::vector<ActivityRow> server = serverRows(server_->activitiesDatabase());
        ASSERT_NO_FATAL_FAILURE(expectActivities(agent, count, "the agent's rows"));
        ASSERT_EQ(agent.size(), server.size());
        for (std::size_t k = 0; k < agent.size(); ++k) {
            EXPECT_FALSE(agent[k].sent.isEmpty()) << "row " << k << " is not stamped as sent";
            EXPECT_EQ(std::tie(agent[k].caption, agent[k].unixStart, agent[k].unixStop),
                      std::tie(server[k].caption, server[k].unixStart, server[k].unixStop))
                << "row " << k;
        }
    }

    // Waits until the server holds `count` rows and every row of data.orvex is stamped as sent. The
    // server stores a row before its reply can be stamped, so from then on no copy of these rows can
    // still arrive: what the server holds is final for them.
    void waitForUploads(std::size_t count, Seconds timeout) {
        const auto allStamped = [this] {
            const std::vector<ActivityRow> rows = agentRows(dataFile());
            return std::all_of(rows.begin(), rows.end(),
                               [](const ActivityRow& row) { return !row.sent.isEmpty(); });
        };
        const bool arrived = waitFor(
            [&] {
                return (serverRows(server_->activitiesDatabase()).size() >= count && allStamped()) ||
                       !agent_->running();
            },
            timeout);
        ASSERT_TRUE(agent_->running()) << "the agent has ended";
        ASSERT_TRUE(arrived) << "the server holds " << serverRows(server_->activitiesDatabase()).size()
                             << " rows, not " << count << ", or rows are left unsent:\n"
                             << qPrintable(describe(agentRows(dataFile())));
    }

    QString dataFile() const { return home_->dataFile(); }

    void report() {
        const QString screenshot = QDir(temp_.path()).filePath(QStringLiteral("screen.png"));
        std::printf("\n---- agent output\n%s", agent_ ? qPrintable(agent_->log()) : "(not started)\n");
        std::printf("---- demo server log\n%s", server_ ? qPrintable(server_->log()) : "(not started)\n");
        try {
            std::printf("---- rows on the server\n%s",
                        server_ ? qPrintable(describe(serverRows(server_->activitiesDatabase()))) : "");
            std::printf("---- rows in data.orvex\n%s", qPrintable(describe(agentRows(dataFile()))));
        } catch (const std::exception& e) {
            std::printf("rows cannot be read: %s\n", e.what());
        }
        std::printf("---- switches (agent clock)\n");
        for (const FocusSwitch& s : switches_)
            std::printf("  %-14s %.2f .. %.2f\n", qPrintable(s.window), s.before, s.after);
        if (desktop_ && desktop_->screenshot(screenshot))
            std::printf("---- screenshot: %s\n", qPrintable(screenshot));
    }

    QTemporaryDir temp_;
    AgentClock clock_;
    std::unique_ptr<x11::PrivateDesktop> desktop_;
    std::optional<AgentHome> home_;
    std::unique_ptr<DemoServer> server_;
    std::unique_ptr<ChildProcess> agent_;
    QHash<QString, QByteArray> windows_;
    std::vector<FocusSwitch> switches_;
    double agentStarted_ = 0;
};

TEST_F(EndToEndTest, RecordsEachFocusedWindowAndUploadsItOnceAcrossAServerOutage) {
    // Monitoring starts while the lead-in window has the focus; then three windows in turn.
    ASSERT_NO_FATAL_FAILURE(switchAndHold(QStringLiteral("Lead-in"), kLeadIn));
    for (const QString& title : {QStringLiteral("Alpha report"), QStringLiteral("Beta mail"),
                                 QStringLiteral("Gamma notes"), QStringLiteral("Alpha report")})
        ASSERT_NO_FATAL_FAILURE(switchAndHold(title, kHold));
    ASSERT_NO_FATAL_FAILURE(waitForUploads(4, 45s));
    ASSERT_NO_FATAL_FAILURE(
        expectActivities(serverRows(server_->activitiesDatabase()), 4, "uploaded while the server runs"));
    ASSERT_NO_FATAL_FAILURE(expectAllSent(4));

    // The server goes away; the agent records on, and its uploads fail.
    ASSERT_TRUE(server_->stop()) << "the demo server did not end cleanly";
    const double outageStart = clock_.now();
    for (const QString& title : {QStringLiteral("Beta mail"), QStringLiteral("Gamma notes"),
                                 QStringLiteral("Alpha report"), QStringLiteral("Beta mail")})
        ASSERT_NO_FATAL_FAILURE(switchAndHold(title, kOutageHold));
    ASSERT_NO_FATAL_FAILURE(holdUntil(outageStart + Seconds(kOutage).count()));
    const std::vector<ActivityRow> recorded = agentRows(dataFile());
    ASSERT_NO_FATAL_FAILURE(expectActivities(recorded, 8, "recorded during the outage"));
    for (std::size_t k = 4; k < recorded.size(); ++k)
        EXPECT_TRUE(recorded[k].sent.isEmpty())
            << "row " << k << " is stamped as sent while the server is down";

    // The server is back on the same port with the same data: everything recorded meanwhile arrives,
    // once each and in recording order.
    server_->start(server_->port());
    ASSERT_NO_FATAL_FAILURE(holdUntil(clock_.now() + Seconds(kHold).count()));
    ASSERT_NO_FATAL_FAILURE(switchAndHold(QStringLiteral("Gamma notes"), kHold));
    ASSERT_NO_FATAL_FAILURE(waitForUploads(9, 70s));
    ASSERT_NO_FATAL_FAILURE(
        expectActivities(serverRows(server_->activitiesDatabase()), 9, "uploaded after the outage"));
    ASSERT_NO_FATAL_FAILURE(expectAllSent(9));

    EXPECT_EQ(agent_->terminate(10s), 0) << "the agent did not end cleanly on SIGTERM";
}

// Every reply of the server comes later than the request time-out (but within the connect plus the read
// time-out): the agent records on while it waits, uploads each activity once, and a SIGTERM while a
// reply is awaited ends it at once, the row in flight left unsent.
class SlowServerEndToEndTest : public EndToEndTest {
protected:
    static constexpr int kReplyDelay = 3 + 2; // rest_timeout + 2 s
    QStringList extraServerArguments() const override {
        return {QStringLiteral("--delay"), QStringLiteral("all=%1").arg(kReplyDelay)};
    }
    // Each request the server receives is logged as "HH:MM:SS  ACTION  ...".
    int newActivityRequests() const {
        static const QRegularExpression received(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d  newactivity  "),
                                                 QRegularExpression::MultilineOption);
        return int(server_->log().count(received));
    }
};

TEST_F(SlowServerEndToEndTest, RecordsAndUploadsEachActivityOnceWhenEveryReplyIsLate) {
    ASSERT_NO_FATAL_FAILURE(switchAndHold(QStringLiteral("Lead-in"), kLeadIn));
    for (const QString& title : {QStringLiteral("Alpha report"), QStringLiteral("Beta mail"),
                                 QStringLiteral("Gamma notes"), QStringLiteral("Alpha report")})
        ASSERT_NO_FATAL_FAILURE(switchAndHold(title, kHold));
    ASSERT_NO_FATAL_FAILURE(waitForUploads(4, 90s));
    ASSERT_TRUE(waitFor(
        [this] {
            const std::vector<ActivityRow> rows = agentRows(dataFile());
            return std::all_of(rows.begin(), rows.end(),
                               [](const ActivityRow& row) { return !row.sent.isEmpty(); });
        },
        Seconds(2 * kReplyDelay)));
    ASSERT_NO_FATAL_FAILURE(expectAllSent(4));
    EXPECT_EQ(newActivityRequests(), 4) << "each row was sent once";

    // The next activity's upload is under way when the agent is told to end.
    const int before = newActivityRequests();
    ASSERT_NO_FATAL_FAILURE(switchTo(QStringLiteral("Beta mail")));
    ASSERT_TRUE(waitFor([&] { return newActivityRequests() > before || !agent_->running(); }, 30s))
        << "no upload started";
    QElapsedTimer ending;
    ending.start();
    EXPECT_EQ(agent_->terminate(10s), 0) << "the agent did not end cleanly on SIGTERM";
    EXPECT_LT(ending.elapsed(), 1000) << "the agent waited for the server before ending";
    // The row in flight stays unsent (and so does the activity in progress, recorded on the way out).
    const std::vector<ActivityRow> rows = agentRows(dataFile());
    ASSERT_GE(rows.size(), 5u);
    for (std::size_t k = 4; k < rows.size(); ++k)
        EXPECT_TRUE(rows[k].sent.isEmpty()) << "row " << k << " is stamped as sent without a reply";
}

// A window keeps the focus for 20 seconds, then the session ends the agent with SIGTERM: that activity
// is in data.orvex, and the next start uploads it.
TEST_F(EndToEndTest, RecordsTheActivityInProgressOnSigtermAndUploadsItAtTheNextStart) {
    ASSERT_NO_FATAL_FAILURE(switchAndHold(QStringLiteral("Lead-in"), kLeadIn));
    ASSERT_NO_FATAL_FAILURE(switchAndHold(QStringLiteral("Alpha report"), 20s));
    const double terminated = clock_.now();
    ASSERT_EQ(agent_->terminate(10s), 0) << "the agent did not end cleanly on SIGTERM";

    const std::vector<ActivityRow> recorded = agentRows(dataFile());
    ASSERT_EQ(recorded.size(), 2u) << "rows:\n" << qPrintable(describe(recorded));
    const ActivityRow& last = recorded.back();
    EXPECT_EQ(last.caption, QStringLiteral("xterm - Alpha report"));
    EXPECT_TRUE(stampedAt(last.unixStart, switches_.back()));
    EXPECT_GE(last.unixStop, static_cast<qint64>(std::floor(terminated)));
    EXPECT_LE(last.unixStop, static_cast<qint64>(std::floor(clock_.now())));
    EXPECT_TRUE(last.sent.isEmpty());

    ASSERT_NO_FATAL_FAILURE(startAgent());
    ASSERT_NO_FATAL_FAILURE(waitForUploads(2, 45s));
    const std::vector<ActivityRow> uploaded = serverRows(server_->activitiesDatabase());
    ASSERT_EQ(uploaded.size(), 2u) << "rows:\n" << qPrintable(describe(uploaded));
    EXPECT_EQ(std::tie(uploaded[1].caption, uploaded[1].unixStart, uploaded[1].unixStop),
              std::tie(last.caption, last.unixStart, last.unixStop));
    EXPECT_FALSE(agentRows(dataFile()).back().sent.isEmpty());
}

// One copy per user session: a second start in the same session shows why it ends and signs nothing
// in; a copy with a runtime directory of its own (another user) runs beside the first.
TEST_F(EndToEndTest, ASecondCopyInTheSessionIsRefusedWhileAnotherUsersCopyRuns) {
    const int signedInBefore = signIns();
    std::unique_ptr<ChildProcess> second = home_->startAgent(QStringLiteral("second.log"));
    EXPECT_FALSE(
        desktop_->waitForWindow(QString::fromLatin1(kAgentWindowTitle), 20s, second->pid()).isEmpty())
        << "the refused copy shows no message box";
    EXPECT_TRUE(second->running()) << "the refused copy ended without waiting for its message box";
    EXPECT_EQ(second->terminate(10s), 0);
    EXPECT_EQ(signIns(), signedInBefore) << "the refused copy signed in";

    QProcessEnvironment otherUser = home_->environment();
    const QString otherRuntime = QDir(temp_.path()).filePath(QStringLiteral("runtime-other"));
    ASSERT_TRUE(QDir().mkpath(otherRuntime));
    otherUser.insert(QStringLiteral("XDG_RUNTIME_DIR"), otherRuntime);
    std::unique_ptr<ChildProcess> other = home_->startAgent(otherUser, QStringLiteral("other.log"));
    EXPECT_TRUE(waitFor([&] { return signIns() > signedInBefore || !other->running(); }, 30s));
    EXPECT_TRUE(other->running()) << qPrintable(other->log());
    EXPECT_TRUE(agent_->running());
    EXPECT_EQ(other->terminate(10s), 0);
}

} // namespace
} // namespace orvex::testing
