#pragma once

#include "platform/http/CurlHttpTransport.h"
#include "support/demo/DemoServer.h"
#include "unit/sync/SyncFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <memory>

namespace orvex::sync::testing {

using orvex::testing::DemoServer;

// The demo server, started once per test program, and for each test a signed-in agent over a fresh
// data file that talks to it through the real transport over TLS on loopback. Each test starts with
// the server's answers reset and its activities cleared.
class LiveSync : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        stateDir_ = std::make_unique<QTemporaryDir>();
        server_ = std::make_unique<DemoServer>(DemoServer::Options{
            .stateDir = stateDir_->path(), .certDir = QStringLiteral(ORVEX_DEMO_CERT_DIR)});
        server_->start();
    }
    static void TearDownTestSuite() {
        server_.reset();
        stateDir_.reset();
    }

    LiveSync()
        : agent{
              {},
              {},
              app::Ports{t.clock, t.desktop, t.instance, http, t.dialogs},
              app::Timers{t.TimerSplash, t.FocusCheckTimer, t.SekundovyTimer, t.GulickovyTimer, &retryTimer},
              *t.db,
              {}} {
        prepareSignedInState(agent.state);
        agent.state.settings.server_url = server().url();
        agent.state.settings.ca_file = server().caFile();
        agent.screen.LabelOznam = kBefore;
        t.clock.set(2026, 12, 13, 10, 0, 0);
        agent.state.schedule.secNow = app::SecondOfDayNow(agent);
    }

    void SetUp() override {
        server().control({{"op", "reset"}});
        server().control({{"op", "clear-activities"}});
    }

    void TearDown() override {
        if (HasFailure())
            std::cerr << "--- demo server log ---\n" << server().log().right(4000).toStdString() << '\n';
    }

    static DemoServer& server() { return *server_; }
    app::MonitorState& state() { return agent.state; }
    app::ScreenModel& screen() { return agent.screen; }
    void addActivity(const QString& caption, const QString& kodf = QStringLiteral("DEMO"),
                     const QString& login = QStringLiteral("demo"),
                     const QString& key = QStringLiteral("demo-key")) {
        testing::addActivity(*t.db, rows_++, caption, kodf, login, key);
    }
    QStringList sentColumn() { return testing::sentColumn(*t.db); }
    // Runs an operation and the event loop until its reply has been handled.
    void complete(app::Handler operation) {
        operation(agent);
        while (http.inFlight())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    TestAgent t;
    platform::http::CurlHttpTransport http;
    ManualTimer retryTimer;
    app::Agent agent;
    int rows_ = 0;

private:
    static inline std::unique_ptr<QTemporaryDir> stateDir_;
    static inline std::unique_ptr<DemoServer> server_;
};

} // namespace orvex::sync::testing
