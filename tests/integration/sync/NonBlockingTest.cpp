// The agent's own timers on the real event loop while the demo server takes longer than the request
// time-out to answer each sign-in and upload: the ticks keep their pace, events are handled at once,
// and every focus switch is recorded with its own start and stop, then uploaded once.
#include "app/Now.h"
#include "app/StatusPanel.h"
#include "app/startup/StartupChain.h"
#include "platform/http/CurlHttpTransport.h"
#include "platform/qt/QtTimer.h"
#include "platform/qt/SystemClock.h"
#include "store/Query.h"
#include "support/TestAgent.h"
#include "support/demo/DemoServer.h"
#include "sync/ActivityUpload.h"
#include "sync/SettingsDownload.h"
#include "sync/SignIn.h"
#include "tracking/FocusSampler.h"
#include "tracking/InputActivity.h"
#include "tracking/MasterTick.h"
#include "ui/Translations.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <vector>

namespace orvex::sync::testing {
namespace {

using orvex::testing::FakeDesktop;
using orvex::testing::FakeDialogs;
using orvex::testing::FakeSecretStore;
using orvex::testing::FakeSingleInstance;

constexpr int kRestTimeout = 3;
constexpr double kServerDelay = kRestTimeout + 1.0; // longer than the time-out, within connect + read
constexpr int kSwitchEveryMs = 2000;
constexpr int kSwitches = 8;

// Unix seconds of the agent's wall clock (local time read as UTC), with fractions.
double agentNow() {
    const QDateTime local = QDateTime::currentDateTime();
    return double(local.toMSecsSinceEpoch() + qint64(local.offsetFromUtc()) * 1000) / 1000.0;
}

struct StoredActivity {
    qint64 unixStart, unixStop;
    QString caption;
    bool sent;
};

std::vector<StoredActivity> storedActivities(const QString& path) {
    std::vector<StoredActivity> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return rows;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT unix_start, unix_stop, nazov, sent FROM activities ORDER BY porc", -1,
                       &statement, nullptr);
    while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW)
        rows.push_back({sqlite3_column_int64(statement, 0), sqlite3_column_int64(statement, 1),
                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 2))),
                        sqlite3_column_bytes(statement, 3) > 0});
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// The rows after the one of the window shown while monitoring started, if that one was recorded.
std::vector<StoredActivity> afterLeadIn(std::vector<StoredActivity> rows) {
    if (!rows.empty() && rows.front().caption.endsWith(QStringLiteral(" - window 0")))
        rows.erase(rows.begin());
    return rows;
}

std::string describe(const std::vector<StoredActivity>& rows, const std::vector<double>& switchTimes) {
    std::string text = "rows:\n";
    for (const StoredActivity& row : rows)
        text += "  " + std::to_string(row.unixStart) + " .. " + std::to_string(row.unixStop) + " " +
                row.caption.toStdString() + (row.sent ? " (sent)" : "") + "\n";
    text += "switches:";
    for (const double at : switchTimes)
        text += " " + std::to_string(at);
    return text + "\n";
}

TEST(NonBlockingRequests, MonitoringKeepsItsPaceWhileTheServerIsSlow) {
    QTemporaryDir dir;
    const QString delay = QString::number(kServerDelay);
    orvex::testing::DemoServer server(
        {.stateDir = dir.path(),
         .certDir = QStringLiteral(ORVEX_DEMO_CERT_DIR),
         .arguments = {QStringLiteral("--delay"), QStringLiteral("login=") + delay, QStringLiteral("--delay"),
                       QStringLiteral("newactivity=") + delay, QStringLiteral("--set"),
                       QStringLiteral("rest_timeout=%1").arg(kRestTimeout), QStringLiteral("--set"),
                       QStringLiteral("change_act_after=0"), QStringLiteral("--set"),
                       QStringLiteral("min_act_length=1"), QStringLiteral("--set"),
                       QStringLiteral("send_act_interval=1")}});
    server.start();

    FakeSecretStore secrets;
    tools::DataFileOptions options;
    options.path = dir.filePath(QStringLiteral("data.orvex"));
    options.serverUrl = server.url();
    options.caFile = server.caFile();
    options.company = QStringLiteral("DEMO");
    options.login = QStringLiteral("demo");
    options.key = QStringLiteral("demo-key");
    tools::buildDataFile(options, secrets);
    store::Database database(options.path, secrets);

    platform::qt::SystemClock clock;
    FakeDesktop desktop;
    FakeSingleInstance instance;
    FakeDialogs dialogs;
    platform::http::CurlHttpTransport http;
    app::Agent* agentRef = nullptr;
    std::vector<double> tickTimes;
    QElapsedTimer steady;
    steady.start();
    auto onTick = [&agentRef](app::Handler handler) {
        return [&agentRef, handler] {
            if (agentRef != nullptr)
                handler(*agentRef);
        };
    };
    platform::qt::QtTimer TimerSplash(10, onTick(app::TimerSplashTimer));
    platform::qt::QtTimer FocusCheckTimer(500, onTick(tracking::FocusCheckTimerTimer));
    platform::qt::QtTimer SekundovyTimer(1000, [&] {
        tickTimes.push_back(double(steady.elapsed()) / 1000.0);
        if (agentRef != nullptr)
            tracking::SekundovyTimerTimer(*agentRef);
    });
    platform::qt::QtTimer GulickovyTimer(500, onTick(app::GulickovyTimerTimer));
    app::Agent agent{{},
                     {},
                     app::Ports{clock, desktop, instance, http, dialogs},
                     app::Timers{TimerSplash, FocusCheckTimer, SekundovyTimer, GulickovyTimer},
                     database,
                     {}};
    agent.handlers.InstallHook = [](app::Agent& a) { tracking::InstallHook(a); };
    agent.handlers.Button3Click = Button3Click;
    agent.handlers.Button4Click = ui::Button4Click;
    agent.handlers.ButtonGetSettingsClick = ButtonGetSettingsClick;
    agent.handlers.ButtonSendActClick = ButtonSendActClick;
    agentRef = &agent;

    // The programs the desktop reports, switched every two seconds from the first tick on.
    auto program = [](int k) {
        return platform::ForegroundFacts{
            true, k % 2 == 0 ? QStringLiteral("/usr/bin/gedit") : QStringLiteral("/usr/bin/xterm"),
            QStringLiteral("window %1").arg(k)};
    };
    desktop.facts = program(0);
    std::vector<double> switchTimes;
    QTimer switcher;
    switcher.setInterval(kSwitchEveryMs);
    QObject::connect(&switcher, &QTimer::timeout, [&] {
        if (int(switchTimes.size()) >= kSwitches)
            return;
        switchTimes.push_back(agentNow());
        desktop.facts = program(int(switchTimes.size()));
    });

    // An event posted every 100 ms: how long until the loop handles it.
    double worstLatencyMs = 0;
    int latencySamples = 0;
    QTimer prober;
    prober.setInterval(100);
    QObject::connect(&prober, &QTimer::timeout, [&] {
        QElapsedTimer posted;
        posted.start();
        QMetaObject::invokeMethod(
            &prober,
            [&worstLatencyMs, &latencySamples, posted] {
                worstLatencyMs = std::max(worstLatencyMs, double(posted.nsecsElapsed()) / 1e6);
                ++latencySamples;
            },
            Qt::QueuedConnection);
    });
    prober.start();

    auto runUntil = [&](const std::function<bool()>& done, int timeoutMs) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return done();
    };

    app::FormCreate(agent);
    app::FormActivate(agent);
    // The sign-in waits for the slow server; the splash timer goes on meanwhile.
    ASSERT_TRUE(runUntil([&] { return agent.state.schedule.ConInFlight; }, 5000));
    const int splashTicksBefore = agent.screen.ShapeSplashWidth;
    ASSERT_TRUE(runUntil([&] { return agent.screen.FrameMonStatus1Visible; }, 20000))
        << "splash: " << agent.screen.LabelSplashStatus.toStdString();
    EXPECT_GT(agent.screen.ShapeSplashWidth, splashTicksBefore);

    switcher.start();
    ASSERT_TRUE(runUntil([&] { return int(switchTimes.size()) >= kSwitches; }, 60000));
    // The activity between each two switches recorded, then all uploaded, each upload taking longer
    // than the time-out. (The first window, shown while monitoring started, lasts about a second: it may
    // or may not reach min_act_length, so it is left out of the comparison.)
    const std::size_t expectedRows = kSwitches - 1;
    ASSERT_TRUE(runUntil(
        [&] {
            const auto rows = afterLeadIn(storedActivities(options.path));
            return rows.size() >= expectedRows && std::all_of(rows.begin(), rows.begin() + expectedRows,
                                                              [](const auto& r) { return r.sent; });
        },
        120000))
        << describe(storedActivities(options.path), switchTimes);
    prober.stop();
    switcher.stop();

    // The ticks kept their pace through every request.
    double worstGap = 0;
    for (std::size_t k = 1; k < tickTimes.size(); ++k)
        worstGap = std::max(worstGap, tickTimes[k] - tickTimes[k - 1]);
    std::printf("%zu ticks, longest gap %.3f s; %d posted events, slowest handled after %.2f ms\n",
                tickTimes.size(), worstGap, latencySamples, worstLatencyMs);
    EXPECT_LE(worstGap, 1.5) << tickTimes.size() << " ticks";
    EXPECT_GT(latencySamples, 100);
    EXPECT_LE(worstLatencyMs, 100.0);

    // Row k is window k + 1, from switch k to switch k + 1, each stamp within a second of its switch.
    const auto stored = storedActivities(options.path);
    const auto rows = afterLeadIn(stored);
    ASSERT_EQ(rows.size(), expectedRows) << describe(stored, switchTimes);
    for (std::size_t k = 0; k < expectedRows; ++k) {
        SCOPED_TRACE(describe(rows, switchTimes) + "row " + std::to_string(k));
        EXPECT_TRUE(rows[k].caption.endsWith(QStringLiteral(" - window %1").arg(k + 1)));
        EXPECT_LE(std::abs(double(rows[k].unixStart) - switchTimes[k]), 1.0);
        EXPECT_LE(std::abs(double(rows[k].unixStop) - switchTimes[k + 1]), 1.0);
    }
    // Each row reached the server once.
    EXPECT_EQ(int(server.activities().size()), int(stored.size()));
    http.abandon();
}

} // namespace
} // namespace orvex::sync::testing
