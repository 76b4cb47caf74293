// The Windows agent (the unpacked win64 zip) under wine on a private X server with openbox and the tint2
// tray, against the demo CRM server on localhost (wine's TLS names no IP addresses, so the certificate's
// localhost name is used, with the CA file always given): two wine programs focused in turn with xdotool
// and typed into, the rows the server accepts checked against the switches.
#include "support/ChildProcess.h"
#include "support/agent/ActivityRows.h"
#include "support/agent/AgentClock.h"
#include "support/agent/AgentHome.h"
#include "support/agent/AgentWait.h"
#include "support/demo/DemoServer.h"
#include "support/x11/XvfbSession.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace orvex::testing {
namespace {

using namespace std::chrono_literals;

// Each window keeps the focus past the hand-over; start and stop are within 2 s of the switch.
constexpr auto kHold = 8s;
constexpr double kWithin = 2.0;

struct Program {
    QString exe;   // as the agent records it
    QString title; // the window's title
};
const Program kNotepad{QStringLiteral("notepad.exe"), QStringLiteral("Untitled - Notepad")};
const Program kRegedit{QStringLiteral("regedit.exe"), QStringLiteral("Registry Editor")};

struct Switch {
    Program to;
    double at = 0; // agent clock, once the window is active
};

class WineEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp_.isValid());
        x_ = std::make_unique<x11::XvfbSession>();
        home_.emplace(temp_.path(), x_->display(), clock_);
        // The tray, with the packaged configuration (none is written to the home folder); its chatter
        // is read by no one.
        tray_.emplace(x_->spawn("tint2", {"-c", "/etc/xdg/tint2/tint2rc"}, true));
        ASSERT_TRUE(x11::waitUntil([&] { return x_->trayHostReady(); }, 15s)) << "tint2 took no tray";
        env_ = home_->environment();
        env_.insert(QStringLiteral("WINEPREFIX"), temp_.filePath(QStringLiteral("wine")));
        env_.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
        env_.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
        ASSERT_EQ(wine({"wineboot", "--init"}), 0) << "wineboot failed";

        server_ = std::make_unique<DemoServer>(
            DemoServer::Options{.stateDir = home_->stateDir(), .arguments = serverArguments(kShortSettings)});
        server_->start();
        // The data file is the Windows orvex-datafile's: its personal key is sealed with this prefix's
        // user key.
        const QList<QByteArray> arguments =
            QList<QByteArray>{"wine", program("orvex-datafile.exe")} +
            dataFileArguments("Z:" + home_->dataFile(),
                              QStringLiteral("https://localhost:%1").arg(server_->port()),
                              "Z:" + server_->caFile(), kShortSettings);
        ASSERT_EQ(wine(arguments), 0) << "orvex-datafile.exe failed";

        for (const Program& p : {kNotepad, kRegedit}) {
            programs_.push_back(spawnWine({p.exe.toUtf8()}, p.exe + QStringLiteral(".log")));
            ASSERT_FALSE(x_->waitForWindow(p.title, 60s).isEmpty()) << qPrintable(p.title) << " did not open";
        }
        iconsBefore_ = x_->embeddedTrayIcons().size();
        agent_ = spawnWine({program("orvex-desktop-app.exe")}, QStringLiteral("agent.log"));
        ASSERT_FALSE(x_->waitForWindow(QStringLiteral("Orvex Desktop App"), 60s).isEmpty())
            << "no agent window";
        ASSERT_TRUE(x11::waitUntil([&] { return server_->acceptedSignIns() > 0; }, 60s)) << "no sign-in";
    }

    void TearDown() override {
        if (HasFailure()) {
            std::printf("---- agent output\n%s", agent_ ? qPrintable(agent_->log()) : "");
            std::printf("---- demo server log\n%s", server_ ? qPrintable(server_->log()) : "");
            std::printf("---- rows in data.orvex\n%s", qPrintable(describe(agentRows(home_->dataFile()))));
        }
        wine({"wineserver", "-k"});
        agent_.reset();
        programs_.clear();
        tray_.reset();
        server_.reset();
        x_.reset();
    }

    static QByteArray program(const char* name) { return QByteArray(ORVEX_WINDOWS_DIST) + "/" + name; }
    ChildProcess::Spawn spawnOf(const QList<QByteArray>& command, const QString& log = {}) const {
        return {.program = command.first(),
                .arguments = command.mid(1),
                .baseEnvironment = env_,
                .workingDirectory = home_->workDir(),
                .logFile = temp_.filePath(log.isEmpty() ? QStringLiteral("wine.log") : log)};
    }
    int wine(const QList<QByteArray>& command) const { return runToEnd(spawnOf(command), 120s); }
    std::unique_ptr<ChildProcess> spawnWine(const QList<QByteArray>& program, const QString& log) const {
        return std::make_unique<ChildProcess>(spawnOf(QList<QByteArray>{"wine"} + program, log));
    }

    void focus(const Program& p) {
        const QByteArray id = x_->waitForWindow(p.title, 5s);
        ASSERT_FALSE(id.isEmpty());
        ASSERT_TRUE(x_->activate(id)) << qPrintable(p.title) << " did not become active";
        switches_.push_back({p, clock_.now()});
        ASSERT_EQ(x_->run("xdotool", {"type", "--delay", "40", "typing in " + p.exe.toUtf8()}), 0);
    }

    void hold(std::chrono::seconds seconds) {
        ASSERT_TRUE(holdUntil(clock_, clock_.now() + static_cast<double>(seconds.count()), *agent_))
            << "the agent has ended";
    }

    QTemporaryDir temp_;
    AgentClock clock_;
    std::unique_ptr<x11::XvfbSession> x_;
    std::optional<AgentHome> home_;
    std::optional<ChildProcess> tray_;
    QProcessEnvironment env_;
    std::unique_ptr<DemoServer> server_;
    std::vector<std::unique_ptr<ChildProcess>> programs_;
    std::unique_ptr<ChildProcess> agent_;
    std::vector<Switch> switches_;
    std::size_t iconsBefore_ = 0; // tray icons docked before the agent started
};

TEST_F(WineEndToEndTest,
       DocksItsTrayIconRecordsEachFocusedProgramUploadsItOnceRefusesASecondCopyAndRecordsAtSessionEnd) {
    // The agent's icon is taken into tint2's panel (wine docks it there through XEmbed).
    EXPECT_TRUE(x11::waitUntil([&] { return x_->embeddedTrayIcons().size() > iconsBefore_; }, 30s, 500ms))
        << "no tray icon docked in tint2 (" << iconsBefore_ << " before the agent)";

    // Monitoring starts with whatever wine has in the foreground then (the agent's window, or its
    // desktop); the switches that count start from regedit, so that the first is a change whatever was
    // active before.
    ASSERT_NO_FATAL_FAILURE(hold(6s));
    ASSERT_NO_FATAL_FAILURE((focus(kRegedit), hold(4s)));
    switches_.clear();
    for (const Program& p : {kNotepad, kRegedit, kNotepad, kRegedit})
        ASSERT_NO_FATAL_FAILURE((focus(p), hold(kHold)));
    // The rows from the first counted switch on: each program from its switch to the next.
    std::vector<ActivityRow> rows;
    const auto counted = [&] {
        rows.clear();
        for (const ActivityRow& row : serverRows(server_->activitiesDatabase()))
            if (row.unixStop > switches_.front().at + kWithin)
                rows.push_back(row);
        return rows.size() >= 3;
    };
    ASSERT_TRUE(x11::waitUntil(counted, 30s, 500ms))
        << qPrintable(describe(serverRows(server_->activitiesDatabase())));

    // The agent records the executable's name without its folder and ".exe", and the caption after it.
    ASSERT_EQ(rows.size(), 3u) << qPrintable(describe(serverRows(server_->activitiesDatabase())));
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const Switch& from = switches_[k];
        SCOPED_TRACE(qPrintable(QStringLiteral("row %1, %2").arg(k).arg(from.to.exe)));
        EXPECT_EQ(rows[k].appName, from.to.exe.chopped(4));
        EXPECT_EQ(rows[k].caption, from.to.exe.chopped(4) + QStringLiteral(" - ") + from.to.title);
        EXPECT_LE(std::abs(rows[k].unixStart - from.at), kWithin)
            << "start " << rows[k].unixStart << " switch " << from.at;
        EXPECT_LE(std::abs(rows[k].unixStop - switches_[k + 1].at), kWithin)
            << "stop " << rows[k].unixStop << " switch " << switches_[k + 1].at;
    }

    // A second copy in the same session shows why it ends (a message box titled as the agent's window)
    // and signs nothing in; the first goes on.
    const int signIns = server_->acceptedSignIns();
    auto second = spawnWine({program("orvex-desktop-app.exe")}, QStringLiteral("second.log"));
    EXPECT_TRUE(x11::waitUntil(
        [&] { return x_->visibleWindows(QStringLiteral("Orvex Desktop App")).size() >= 2; }, 60s, 500ms))
        << "the refused copy shows no message box";
    EXPECT_TRUE(second->running()) << "the refused copy ended without waiting for its message box";
    second->terminate(10s);
    EXPECT_EQ(server_->acceptedSignIns(), signIns) << "the refused copy signed in";
    EXPECT_TRUE(agent_->running());

    // The session ends (wine sends WM_QUERYENDSESSION and WM_ENDSESSION): the activity in progress,
    // regedit's since the last switch, is recorded up to then. (Notepad, typed into, asks whether to save
    // its text: its question takes the focus, a change the agent may record too.)
    ASSERT_NO_FATAL_FAILURE(hold(4s));
    const double sessionEnd = clock_.now();
    wine({"wineboot", "--end-session", "--shutdown"});
    std::vector<ActivityRow> recorded;
    EXPECT_TRUE(x11::waitUntil(
        [&] {
            recorded = agentRows(home_->dataFile());
            return !recorded.empty() && recorded.back().unixStop >= sessionEnd - kWithin;
        },
        30s, 500ms));
    const auto last = std::find_if(recorded.begin(), recorded.end(), [&](const ActivityRow& row) {
        return row.unixStart >= switches_.back().at - kWithin;
    });
    ASSERT_NE(last, recorded.end()) << qPrintable(describe(recorded));
    EXPECT_TRUE(last->caption.endsWith(kRegedit.title)) << qPrintable(last->caption);
    EXPECT_LE(std::abs(last->unixStart - switches_.back().at), kWithin);
    EXPECT_LE(std::abs(last->unixStop - sessionEnd), kWithin)
        << "stop " << last->unixStop << " end " << sessionEnd;
}

// Changes no window event announces: notepad retitles its window when a Save As dialog has saved its text
// and again on File > New, and a switch to another program follows the dialog at once. Each is recorded
// from when it happened, however the sampler was paced before.
TEST_F(WineEndToEndTest, RecordsRetitlesAndASwitchThatNoEventAnnounces) {
    ASSERT_NO_FATAL_FAILURE(hold(6s));
    ASSERT_NO_FATAL_FAILURE((focus(kNotepad), hold(kHold)));
    const auto keys = [&](const QList<QByteArray>& arguments) {
        ASSERT_EQ(x_->run("xdotool", QList<QByteArray>{"key", "--delay", "100"} + arguments), 0);
    };

    // Ctrl+S on unsaved text opens Save As; the name typed there retitles notepad's window.
    ASSERT_NO_FATAL_FAILURE(keys({"ctrl+s"}));
    ASSERT_FALSE(x_->waitForWindow(QStringLiteral("Save As"), 30s).isEmpty()) << "no Save As dialog";
    ASSERT_EQ(x_->run("xdotool", {"type", "--delay", "40", "week-plan"}), 0);
    ASSERT_NO_FATAL_FAILURE(keys({"Return"}));
    const QString saved = QStringLiteral("week-plan.txt - Notepad");
    ASSERT_FALSE(x_->waitForWindow(saved, 30s).isEmpty()) << "notepad did not take the file's name";
    const double savedAt = clock_.now();
    ASSERT_NO_FATAL_FAILURE(hold(kHold));

    // File > New on saved text: the same window, titled anew.
    ASSERT_NO_FATAL_FAILURE(keys({"ctrl+n"}));
    ASSERT_FALSE(x_->waitForWindow(kNotepad.title, 30s).isEmpty()) << "File > New did not retitle notepad";
    const double newAt = clock_.now();
    ASSERT_NO_FATAL_FAILURE(hold(kHold));

    // Save As again (the new text has no name yet), cancelled, and straight on to regedit.
    ASSERT_NO_FATAL_FAILURE(keys({"ctrl+s"}));
    ASSERT_FALSE(x_->waitForWindow(QStringLiteral("Save As"), 30s).isEmpty()) << "no Save As dialog";
    ASSERT_NO_FATAL_FAILURE(keys({"Escape"}));
    ASSERT_NO_FATAL_FAILURE((focus(kRegedit), hold(kHold)));
    ASSERT_NO_FATAL_FAILURE((focus(kNotepad), hold(4s)));

    const auto startsNear = [&](const std::vector<ActivityRow>& rows, const QString& caption, double at) {
        return std::any_of(rows.begin(), rows.end(), [&](const ActivityRow& row) {
            return row.caption == caption && std::abs(row.unixStart - at) <= kWithin;
        });
    };
    const double toRegedit = switches_[switches_.size() - 2].at;
    std::vector<ActivityRow> rows;
    EXPECT_TRUE(x11::waitUntil(
        [&] {
            rows = serverRows(server_->activitiesDatabase());
            return startsNear(rows, QStringLiteral("regedit - ") + kRegedit.title, toRegedit);
        },
        30s, 500ms))
        << "the switch to regedit at " << toRegedit << " was missed; rows: " << qPrintable(describe(rows));
    EXPECT_TRUE(startsNear(rows, QStringLiteral("notepad - ") + saved, savedAt))
        << "the title after Save As at " << savedAt << " was missed; rows: " << qPrintable(describe(rows));
    EXPECT_TRUE(startsNear(rows, QStringLiteral("notepad - ") + kNotepad.title, newAt))
        << "the title after File > New at " << newAt << " was missed; rows: " << qPrintable(describe(rows));
}

} // namespace
} // namespace orvex::testing
