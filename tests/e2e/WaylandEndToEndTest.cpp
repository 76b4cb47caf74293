// The built agent on a Wayland desktop, end to end: a headless sway run as the test user, foot terminals
// with hostile titles focused in turn by swaymsg and typed into by wtype, the demo CRM server, and the
// rows the server accepts checked against the switches (each terminal's program, from sway's IPC, under
// the name of its executable, a copy of foot); then the user stops typing and the idle tail is
// cut where the input ended. The agent picks the wlroots adapter from the session it is given.
#include "support/agent/ActivityRows.h"
#include "support/agent/AgentClock.h"
#include "support/agent/AgentHome.h"
#include "support/agent/AgentWait.h"
#include "support/agent/FocusSwitch.h"
#include "support/demo/DemoServer.h"
#include "support/wayland/SwaySession.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace orvex::testing {
namespace {

using namespace std::chrono_literals;
using wayland::SwaySession;

// Short settings, the same in data.orvex and on the server (which sends them again at sign-in), with an
// idle limit short enough to watch the idle tail.
constexpr RunSetting kSettings[] = {
    {"change_act_after", "2", "2"},   {"min_act_length", "3", "3"}, {"send_act_interval", "5", "5"},
    {"wait_after_error", "5", "5"},   {"rest_timeout", "3", "3"},   {"dwnl_set_interval", "600", "600"},
    {"inactivity_after", "10", "10"},
};
constexpr auto kHold = 6s;
constexpr auto kLeadIn = 8s;
constexpr int kInactivityAfter = 10;
// The user types on the last window for this long before stopping: the idle flush writes only an
// activity that lasted min_act_length up to the stop it gives (the last input, give or take the idle
// threshold), and one typing burst right after the switch would end it sooner.
constexpr auto kLastTyping = 4s;
// The idle tail's stop after the last input: the compositor reports idleness one second after it, the
// next tick sees the last key-down and the stop lies a second after that tick, plus slack for a loaded
// machine.
constexpr double kTailLateBy = 1 + 2 + 1.5;

struct Terminal {
    QByteArray appId;
    QString title;
    QByteArray program; // foot, or a copy of it under this name
    QString caption;    // what the agent records: the program, " - ", the title trimmed, cut to 255
};

class WaylandEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sway_.running()) << sway_.failure().constData();
        ASSERT_TRUE(temp_.isValid());
        home_.emplace(temp_.path(), QByteArray(), clock_);
        // A sway session: the agent reaches the compositor's socket by its full path.
        environment_ = home_->environment();
        environment_.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        environment_.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("sway"));
        environment_.insert(QStringLiteral("WAYLAND_DISPLAY"),
                            QString::fromLocal8Bit(sway_.runtimeDir() + "/" + sway_.waylandDisplay()));
        // sway's IPC names each window's process, so the program is the executable's name.
        environment_.insert(QStringLiteral("SWAYSOCK"),
                            QString::fromLocal8Bit(sway_.runtimeDir() + "/sway.sock"));
        environment_.remove(QStringLiteral("DISPLAY"));
        // The agent's own windows stay off the desktop, so that the terminals alone take the focus.
        environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

        server_ = std::make_unique<DemoServer>(DemoServer::Options{.stateDir = home_->stateDir(),
                                                                   .arguments = serverArguments(kSettings),
                                                                   .environment = environment_});
        server_->start();
        home_->makeDataFile(*server_, kSettings);
        home_->copyIcons();

        const QString long300 = QStringLiteral("long ") + QString(295, QLatin1Char('x'));
        for (const Terminal& t :
             {Terminal{"lead", QStringLiteral("Lead-in"), "foot", {}},
              Terminal{"alpha", QStringLiteral("He said \"hi\" and 'bye' \\ $HOME %s   "), "edit.alpha", {}},
              Terminal{
                  "beta",
                  QStringLiteral("\U0001F600 notes \u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627"),
                  "edit.beta",
                  {}},
              Terminal{"gamma", long300, "edit.gamma", {}}})
            ASSERT_NO_FATAL_FAILURE(openTerminal(t));

        agentStarted_ = clock_.now();
        agent_ = home_->startAgent(environment_, QStringLiteral("agent.log"));
        ASSERT_TRUE(waitFor([&] { return server_->acceptedSignIns() > 0 || !agent_->running(); }, 30s))
            << "the agent did not sign in";
        ASSERT_TRUE(agent_->running());
    }

    void TearDown() override {
        if (HasFailure()) {
            std::printf("\n---- agent output\n%s", agent_ ? qPrintable(agent_->log()) : "(not started)\n");
            std::printf("---- demo server log\n%s", server_ ? qPrintable(server_->log()) : "(not started)\n");
            try {
                std::printf("---- rows in data.orvex\n%s", qPrintable(describe(agentRows(dataFile()))));
            } catch (const std::exception& e) {
                std::printf("rows cannot be read: %s\n", e.what());
            }
            for (const FocusSwitch& s : switches_)
                std::printf("  %-8s %.2f .. %.2f\n", qPrintable(s.window), s.before, s.after);
            temp_.setAutoRemove(false);
            std::printf("The test's files are kept in %s\n", qPrintable(temp_.path()));
        }
        if (agent_)
            agent_->terminate(10s);
        agent_.reset();
        server_.reset();
        terminals_.clear();
    }

    // A foot terminal (or a copy of foot under another name) with its own app id whose shell sets the
    // title once, then only echoes what is typed.
    void openTerminal(Terminal terminal) {
        terminal.caption =
            (QString::fromLatin1(terminal.program) + QStringLiteral(" - ") + terminal.title.trimmed())
                .left(255);
        QByteArray program = terminal.program;
        if (program != "foot") {
            program = sway_.runtimeDir() + "/" + terminal.program;
            ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/bin/foot"), QString::fromLocal8Bit(program)));
            ASSERT_TRUE(QFile::setPermissions(QString::fromLocal8Bit(program),
                                              QFile::permissions(QStringLiteral("/usr/bin/foot"))));
        }
        windows_[terminal.appId] = terminal;
        terminals_.emplace(terminal.appId,
                           sway_.spawn(program,
                                       {"--app-id=" + terminal.appId, "sh", "-c",
                                        "printf '\\033]2;%s\\007' \"$TITLE\"; exec cat >/dev/null"},
                                       {"TITLE=" + terminal.title.toUtf8()}));
    }

    // Lets the agent work until `moment` of its clock.
    void holdUntil(double moment) {
        ASSERT_TRUE(testing::holdUntil(clock_, moment, *agent_)) << "the agent has ended";
    }

    // Gives the focus to a terminal, types into it (the user is present) and notes when.
    void switchAndHold(const QByteArray& appId, Seconds hold) {
        FocusSwitch done{.window = QString::fromLatin1(appId), .before = clock_.now(), .after = 0};
        ASSERT_TRUE(sway_.command("[app_id=\"" + appId + "\"] focus"))
            << "swaymsg could not focus " << appId.constData();
        done.after = clock_.now();
        switches_.push_back(done);
        type();
        ASSERT_NO_FATAL_FAILURE(holdUntil(done.after + hold.count()));
    }

    void type() {
        EXPECT_EQ(sway_.run("wtype", {"-s", "150", "typing"}), 0) << "wtype failed";
        lastInput_ = clock_.now();
    }

    QString dataFile() const { return home_->dataFile(); }

    SwaySession sway_;
    QTemporaryDir temp_;
    AgentClock clock_;
    std::optional<AgentHome> home_;
    QProcessEnvironment environment_;
    std::unique_ptr<DemoServer> server_;
    std::unique_ptr<ChildProcess> agent_;
    std::map<QByteArray, ChildProcess> terminals_;
    std::map<QByteArray, Terminal> windows_;
    std::vector<FocusSwitch> switches_;
    double agentStarted_ = 0;
    double lastInput_ = 0;
};

TEST_F(WaylandEndToEndTest, RecordsEachFocusedWindowAndCutsTheIdleTail) {
    ASSERT_NO_FATAL_FAILURE(switchAndHold("lead", kLeadIn));
    for (const QByteArray& appId : {QByteArray("alpha"), QByteArray("beta"), QByteArray("gamma")})
        ASSERT_NO_FATAL_FAILURE(switchAndHold(appId, kHold));
    // The last window keeps the focus while the user types on for a while and then stops: it is written
    // up to the last input once the idle limit has passed, and monitoring rests.
    ASSERT_NO_FATAL_FAILURE(switchAndHold("alpha", kLastTyping));
    type();
    ASSERT_NO_FATAL_FAILURE(holdUntil(lastInput_ + kInactivityAfter + 5));

    const bool uploaded = waitFor(
        [&] { return serverRows(server_->activitiesDatabase()).size() >= 5 || !agent_->running(); }, 30s);
    ASSERT_TRUE(uploaded) << "rows on the server:\n"
                          << qPrintable(describe(serverRows(server_->activitiesDatabase())));
    waitFor([] { return false; }, 6s); // a duplicate would arrive within one more upload interval
    const std::vector<ActivityRow> rows = serverRows(server_->activitiesDatabase());
    ASSERT_EQ(rows.size(), 5u) << qPrintable(describe(rows));
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const FocusSwitch& from = switches_.at(k);
        const Terminal& window = windows_.at(from.window.toLatin1());
        SCOPED_TRACE(QStringLiteral("row %1 (%2)").arg(k).arg(from.window).toStdString());
        EXPECT_EQ(rows[k].appName, QString::fromLatin1(window.program));
        EXPECT_EQ(rows[k].caption, window.caption);
        if (k == 0) {
            EXPECT_GE(rows[k].unixStart, static_cast<qint64>(std::floor(agentStarted_)));
        } else {
            EXPECT_TRUE(stampedAt(rows[k].unixStart, from)) << "start " << rows[k].unixStart;
            EXPECT_EQ(rows[k].unixStart, rows[k - 1].unixStop) << "consecutive activities meet";
        }
        if (k + 1 < rows.size()) {
            EXPECT_TRUE(stampedAt(rows[k].unixStop, switches_.at(k + 1))) << "stop " << rows[k].unixStop;
        }
    }
    // The idle tail ends where the input did (the compositor reports idleness after one second).
    EXPECT_GE(rows.back().unixStop, static_cast<qint64>(std::floor(lastInput_)) - 1);
    EXPECT_LE(rows.back().unixStop, static_cast<qint64>(std::floor(lastInput_ + kTailLateBy)));
    const std::vector<ActivityRow> recorded = agentRows(dataFile());
    ASSERT_EQ(recorded.size(), rows.size());
    for (const ActivityRow& row : recorded)
        EXPECT_FALSE(row.sent.isEmpty()) << "a row is not stamped as sent";
    EXPECT_EQ(agent_->terminate(10s), 0) << "the agent did not end cleanly on SIGTERM";
}

} // namespace
} // namespace orvex::testing
