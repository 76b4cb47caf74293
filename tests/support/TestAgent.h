#pragma once

#include "app/Agent.h"
#include "store/Database.h"
#include "support/Fakes.h"
#include "tools/datafile/DataFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

namespace orvex::testing {

// An agent over fakes and a real data.orvex in a temporary directory, made by the data file builder
// with the given options (its path is filled in here).
class TestAgent {
public:
    explicit TestAgent(tools::DataFileOptions options = {}) {
        options.path = dir.filePath(QStringLiteral("data.orvex"));
        tools::buildDataFile(options, secrets);
        db = std::make_unique<store::Database>(options.path, secrets);
        agent = std::make_unique<app::Agent>(
            app::Agent{{},
                       {},
                       app::Ports{clock, desktop, instance, http, dialogs},
                       app::Timers{TimerSplash, FocusCheckTimer, SekundovyTimer, GulickovyTimer},
                       *db,
                       {}});
    }

    QString dataFilePath() const { return dir.filePath(QStringLiteral("data.orvex")); }
    app::MonitorState& state() { return agent->state; }
    app::ScreenModel& screen() { return agent->screen; }

    QTemporaryDir dir;
    FakeClock clock;
    FakeDesktop desktop;
    FakeSingleInstance instance;
    FakeHttpTransport http;
    FakeDialogs dialogs;
    FakeSecretStore secrets;
    ManualTimer TimerSplash, FocusCheckTimer, SekundovyTimer, GulickovyTimer;
    std::unique_ptr<store::Database> db;
    std::unique_ptr<app::Agent> agent;
};

} // namespace orvex::testing
