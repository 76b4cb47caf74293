#include "app/startup/StartupChain.h"

#include "SignedIn.h"
#include "support/TestAgent.h"
#include "ui/Translations.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace orvex;
using orvex::testing::signedIn;
using orvex::testing::TestAgent;

namespace {

// A CON step that reaches the server and is accepted, as the chain expects of it.
void conAccepted(app::Agent& agent) {
    agent.screen.LabelSplashStatus = QStringLiteral("Connecting to server ...");
    agent.state.settings.min_version_allowed = 100;
    agent.state.startup.SplashPhase = 4;
    agent.timers.TimerSplash.setEnabled(true);
    agent.state.startup.changedFrom = app::words::FrameSplash;
    app::run(agent, agent.handlers.Button4Click);
}

void sqlExec(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << (error ? error : "");
}

struct Started {
    int ticks = 0;
};

// Creates and activates the main window, then runs the splash timer the way it ticks until it stops
// or GO has run (at most `limit` ticks).
Started startUp(TestAgent& t, int limit = 400) {
    app::FormCreate(*t.agent);
    app::FormActivate(*t.agent);
    Started started;
    while (t.TimerSplash.isEnabled && started.ticks < limit) {
        app::TimerSplashTimer(*t.agent);
        ++started.ticks;
    }
    return started;
}

} // namespace

TEST(StartupChain, AllStepsSucceedingShowTheStatusPanelAfter116MoreTicks) {
    TestAgent t(signedIn());
    t.agent->handlers.Button3Click = conAccepted;
    t.agent->handlers.Button4Click = ui::Button4Click;
    const Started started = startUp(t);

    EXPECT_EQ(started.ticks, 117);
    EXPECT_FALSE(t.screen().FrameSplash1Visible);
    EXPECT_TRUE(t.screen().FrameMonStatus1Visible);
    EXPECT_FALSE(t.screen().FrameLogin1Visible);
    EXPECT_TRUE(t.SekundovyTimer.isEnabled);
    EXPECT_TRUE(t.screen().Pause1.Enabled);
    EXPECT_TRUE(t.screen().Pause2.Enabled);
    EXPECT_FALSE(t.screen().Resume1.Enabled);
    EXPECT_EQ(t.state().credentials.kodf, QStringLiteral("ACME"));
    EXPECT_EQ(t.state().credentials.orvexkey, QStringLiteral("k3y"));
    EXPECT_EQ(t.state().startup.SplashPhase, 5);
    EXPECT_EQ(t.state().settings.rest_timeout, 10);
    EXPECT_FALSE(t.state().settings.server_url.isEmpty());
    EXPECT_FALSE(t.state().texts[app::Text::preklad_g1_green].isEmpty());
}

TEST(StartupChain, CreationValues) {
    TestAgent t;
    t.clock.set(2026, 12, 13, 9, 30, 15);
    app::FormCreate(*t.agent);
    const app::MonitorState& s = t.state();
    EXPECT_EQ(s.settings.thisAppVersion, 106);
    EXPECT_EQ(s.settings.min_version_allowed, 9999);
    EXPECT_EQ(s.schedule.NextSendActTime, 9 * 3600 + 30 * 60 + 15);
    EXPECT_EQ(s.schedule.NextGetSettingsTime, 10);
    EXPECT_TRUE(s.schedule.sendingChannelIsFree);
    EXPECT_EQ(s.mode.last_counted_time, 1797154215);
    EXPECT_EQ(s.tray.DefaultIconPath, QStringLiteral("icons/ico_32_grey.ico"));
    EXPECT_EQ(s.tray.GreenIconPath, QStringLiteral("icons/ico_32_grey_greendot.ico"));
    EXPECT_EQ(s.tray.RedIconPath, QStringLiteral("icons/ico_32_grey_reddot.ico"));
    EXPECT_FALSE(t.screen().TerminateRequested);
}

TEST(StartupChain, WithoutCompleteCredentialsTheSignInPanelFollowsAConnectionCheck) {
    TestAgent t;
    t.agent->handlers.Button3Click = conAccepted;
    t.agent->handlers.Button4Click = ui::Button4Click;
    startUp(t);
    EXPECT_EQ(t.state().startup.dalsiFrame, app::words::FrameLogin);
    EXPECT_TRUE(t.screen().FrameLogin1Visible);
    EXPECT_FALSE(t.screen().FrameMonStatus1Visible);
    EXPECT_FALSE(t.SekundovyTimer.isEnabled);
    EXPECT_FALSE(t.screen().Pause2.Enabled);
}

struct FailureCase {
    const char* name;
    const char* sqlBefore; // run against the data file before start-up; null: none
    bool removeFile;
    bool conWired;
    int barWidth;
    const char* text;
};

class StartupFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(StartupFailure, StopsWithTheStepsTextAndTheBarAtItsLimit) {
    const FailureCase& c = GetParam();
    TestAgent t(signedIn());
    if (c.sqlBefore != nullptr)
        sqlExec(t.dataFilePath(), c.sqlBefore);
    if (c.removeFile)
        QFile::remove(t.dataFilePath());
    if (c.conWired)
        t.agent->handlers.Button3Click = conAccepted;
    t.agent->handlers.Button4Click = ui::Button4Click;
    startUp(t);
    EXPECT_EQ(t.screen().ShapeSplashWidth, c.barWidth);
    EXPECT_EQ(t.screen().LabelSplashStatus, QString::fromUtf8(c.text));
    EXPECT_TRUE(t.screen().FrameSplash1Visible);
    EXPECT_TRUE(t.state().startup.Problemos);
    EXPECT_FALSE(t.SekundovyTimer.isEnabled);
    if (c.removeFile) {
        EXPECT_FALSE(QFile::exists(t.dataFilePath())) << "the agent never creates its database";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, StartupFailure,
    ::testing::Values(FailureCase{"MissingFile", nullptr, true, true, 93,
                                  "Problem with loading libraries: data.orvex was not found"},
                      FailureCase{"MissingSettingsTable", "DROP TABLE settings", false, true, 93,
                                  "Problem with loading libraries: data.orvex has no table settings"},
                      FailureCase{"NotANumberSetting", "UPDATE settings SET rest_timeout = 'ten'", false,
                                  true, 93, "Problem with loading libraries: rest_timeout is not a number"},
                      FailureCase{"MissingCredentialsTable", "DROP TABLE credentials", false, true, 189,
                                  "Problem with loading login data: data.orvex has no table credentials"},
                      FailureCase{"ServerNotWired", nullptr, false, false, 281,
                                  "Problem while connecting to server"}),
    [](const ::testing::TestParamInfo<FailureCase>& test) { return std::string(test.param.name); });

TEST(StartupChain, ALanguageFailureStillEndsOnAPanel) {
    TestAgent t(signedIn());
    sqlExec(t.dataFilePath(), "DROP TABLE dictionary");
    t.agent->handlers.Button3Click = conAccepted;
    t.agent->handlers.Button4Click = ui::Button4Click;
    startUp(t);
    EXPECT_EQ(t.screen().LabelSplashStatus, QStringLiteral("Problem with loading languages"));
    EXPECT_FALSE(t.screen().FrameSplash1Visible);
    EXPECT_TRUE(t.screen().FrameMonStatus1Visible);
    EXPECT_EQ(t.screen().ButtonOdhlasit, QStringLiteral("ODHLÁSIŤ")); // design-time caption stays
}

TEST(StartupChain, TheVersionGateEndsTheProgramWithTheTranslatedMessage) {
    TestAgent t(signedIn());
    t.agent->handlers.Button3Click = [](app::Agent& a) {
        conAccepted(a);
        a.state.settings.min_version_allowed = 107;
    };
    t.agent->handlers.Button4Click = ui::Button4Click;
    startUp(t);
    ASSERT_EQ(t.dialogs.messages.size(), 1);
    EXPECT_EQ(t.dialogs.messages.front(), t.state().texts[app::Text::preklad_please_update]);
    EXPECT_FALSE(t.state().texts[app::Text::preklad_please_update].isEmpty());
    EXPECT_TRUE(t.screen().TerminateRequested);
    EXPECT_TRUE(t.screen().FrameSplash1Visible);
    EXPECT_FALSE(t.SekundovyTimer.isEnabled);
}

TEST(StartupChain, AnotherActivationRunsTheChainAgainWithoutTheEarlierFailure) {
    TestAgent t(signedIn());
    t.agent->handlers.Button4Click = ui::Button4Click;
    startUp(t); // no server: stops at CON
    ASSERT_TRUE(t.state().startup.Problemos);

    t.agent->handlers.Button3Click = conAccepted;
    app::FormActivate(*t.agent);
    int ticks = 0;
    while (t.TimerSplash.isEnabled && ticks++ < 400)
        app::TimerSplashTimer(*t.agent);
    EXPECT_FALSE(t.state().startup.Problemos);
    EXPECT_TRUE(t.screen().FrameMonStatus1Visible);
}

TEST(SingleInstance, AnotherCopyInTheSessionRefusesTheStartWithAMessage) {
    TestAgent t;
    t.instance.heldElsewhere = true;
    app::FormCreate(*t.agent);
    EXPECT_EQ(t.dialogs.messages, QStringList{QStringLiteral("Orvex Desktop App is already running.")});
    EXPECT_TRUE(t.screen().TerminateRequested);
    EXPECT_EQ(t.state().settings.thisAppVersion, 0) << "no creation values after the refusal";

    // A check that cannot be made is reported and the start goes on.
    t.screen().TerminateRequested = false;
    t.instance.failing = true;
    app::FormCreate(*t.agent);
    EXPECT_EQ(t.dialogs.errors, QStringList{QStringLiteral("no runtime directory")});
    EXPECT_FALSE(t.screen().TerminateRequested);
    EXPECT_EQ(t.state().settings.thisAppVersion, 106);
}
