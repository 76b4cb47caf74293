#include "LiveSync.h"
#include "sync/ActivityUpload.h"
#include "sync/ConRetry.h"
#include "sync/SettingsDownload.h"
#include "sync/SignIn.h"

using namespace orvex;
using namespace orvex::sync;
using namespace orvex::sync::testing;

namespace {

// `code`: what the server is told to answer (a null value: its own answer); `wrongKey`: the agent
// signs in with a key the server does not know.
struct LoginCase {
    const char* name;
    QJsonValue code;
    bool wrongKey;
    bool problemos;
    QString message;
    QString dalsiFrame;
};

class LiveSignIn : public LiveSync, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(LiveSignIn, EveryResultCode) {
    const LoginCase& c = GetParam();
    int langRuns = 0;
    agent.handlers.Button4Click = [&langRuns](app::Agent&) { ++langRuns; };
    if (!c.code.isNull())
        server().answer(QStringLiteral("login"), {{"code", c.code}});
    if (c.wrongKey)
        state().credentials.orvexkey = QStringLiteral("not-the-key");
    complete(Button3Click);

    EXPECT_EQ(state().startup.Problemos, c.problemos);
    EXPECT_EQ(state().tray.RedDot, c.problemos);
    EXPECT_EQ(langRuns, c.problemos ? 0 : 1);
    EXPECT_EQ(t.dialogs.messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
    EXPECT_EQ(state().startup.dalsiFrame, c.dalsiFrame);
    EXPECT_EQ(state().settings.min_version_allowed, 100);
    EXPECT_FALSE(retryTimer.isEnabled);
    const bool signedIn = c.dalsiFrame == app::words::FrameMonStatus && !c.problemos;
    EXPECT_EQ(store::sql_select_credentials(*t.db).fieldAsText(1),
              signedIn ? QStringLiteral("DEMO") : QString());
    // The demo server's settings: a settings download every 600 s, working hours over the whole day.
    EXPECT_EQ(store::sql_select_settings(*t.db).fieldAsInteger(11), signedIn ? 23 * 3600 + 59 * 60 : 61200);
}

const QString Mon = app::words::FrameMonStatus;
const QString Login = app::words::FrameLogin;

INSTANTIATE_TEST_SUITE_P(
    Table, LiveSignIn,
    ::testing::Values(LoginCase{"Accepted", QJsonValue::Null, false, false, {}, Mon},
                      LoginCase{"UnknownKey", QJsonValue::Null, true, false, kWrongLoginData, Login},
                      LoginCase{"Code2", "2", false, false, kWrongLoginData, Login},
                      LoginCase{"Code3", "3", false, true, kAccessDenied, Mon},
                      LoginCase{"Code4", "4", false, true, kServerDatabaseProblem, Mon},
                      LoginCase{"Code5", "5", false, true, kWrongOrMissingData, Mon},
                      LoginCase{"Code6", "6", false, true, kUnknownServerDatabaseProblem, Mon},
                      LoginCase{"OtherCode", "9", false, true, {}, Mon},
                      LoginCase{"EmptyCode", "", false, true, {}, Mon}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct CheckCase {
    const char* name;
    QJsonValue code;
    bool problemos;
};

class LiveConnectionCheck : public LiveSync, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(LiveConnectionCheck, EveryResultCode) {
    const CheckCase& c = GetParam();
    if (!c.code.isNull())
        server().answer(QStringLiteral("check_connection"), {{"code", c.code}});
    state().credentials.kodf.clear();
    complete(Button3Click);
    EXPECT_EQ(state().startup.Problemos, c.problemos);
    EXPECT_EQ(screen().LabelSplashStatus, c.problemos ? kConnectionProblemText : kConnectingText);
    EXPECT_TRUE(t.dialogs.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Table, LiveConnectionCheck,
                         ::testing::Values(CheckCase{"Code1", QJsonValue::Null, false},
                                           CheckCase{"Code2", "2", true}, CheckCase{"Code3", "3", true},
                                           CheckCase{"Code4", "4", true}, CheckCase{"Code5", "5", true},
                                           CheckCase{"Code6", "6", true}, CheckCase{"OtherCode", "x", true},
                                           CheckCase{"EmptyCode", "", true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A server-line outcome: the notice (kBefore: unchanged) and whether it failed.
struct LineCase {
    const char* name;
    QJsonValue code;
    bool failed;
    QString notice;
};

class LiveSettingsDownload : public LiveSync, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LiveSettingsDownload, EveryResultCode) {
    const LineCase& c = GetParam();
    if (!c.code.isNull())
        server().answer(QStringLiteral("getsettings"), {{"code", c.code}});
    complete(ButtonGetSettingsClick);
    EXPECT_EQ(state().tray.RedDot, c.failed);
    EXPECT_EQ(screen().Gulicka2, c.failed ? app::clRed : app::clLime);
    EXPECT_EQ(screen().LabelOznam, c.notice);
    EXPECT_EQ(state().settings.prac_cas_do, c.failed ? 61200 : 86340);
    EXPECT_TRUE(state().schedule.sendingChannelIsFree);
    EXPECT_EQ(state().schedule.NextGetSettingsTime, 36000 + 600);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LiveSettingsDownload,
    ::testing::Values(LineCase{"Code1", QJsonValue::Null, false, "ok2"}, LineCase{"Code2", "2", true, "nok2"},
                      LineCase{"Code3", "3", true, "nok3"}, LineCase{"Code4", "4", true, "nok4"},
                      LineCase{"Code5", "5", true, "nok5"}, LineCase{"Code6", "6", true, kBefore},
                      LineCase{"OtherCode", "7", true, kBefore}, LineCase{"EmptyCode", "", true, "nok1"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

class LiveUpload : public LiveSync, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LiveUpload, EveryResultCode) {
    const LineCase& c = GetParam();
    if (!c.code.isNull())
        server().answer(QStringLiteral("newactivity"), {{"code", c.code}});
    addActivity(QStringLiteral("firefox - Inbox"));
    complete(ButtonSendActClick);
    EXPECT_EQ(state().tray.RedDot, c.failed);
    EXPECT_EQ(screen().LabelOznam, c.notice);
    EXPECT_EQ(sentColumn(), QStringList{c.failed ? QString() : QStringLiteral("13 Dec 2026 10:00:00")});
    EXPECT_EQ(server().activities().size(), c.failed ? 0 : 1);
    EXPECT_EQ(state().schedule.NextSendActTime, 36000 + 60 + (c.failed ? 30 : 0));
    EXPECT_TRUE(state().schedule.sendingChannelIsFree);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LiveUpload,
    ::testing::Values(LineCase{"Code1", QJsonValue::Null, false, "ok3"}, LineCase{"Code2", "2", true, "nok8"},
                      LineCase{"Code3", "3", true, "nok9"}, LineCase{"Code4", "4", true, "nok10"},
                      LineCase{"Code5", "5", true, "nok11"}, LineCase{"Code6", "6", true, "nok12"},
                      LineCase{"OtherCode", "7", true, kBefore}, LineCase{"EmptyCode", "", true, "nok7"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

class LiveSyncTest : public LiveSync {};

TEST_F(LiveSyncTest, RowsOfTwoCredentialsGoOutUnderTheirOwnOlderFirstOnOneConnection) {
    server().control(
        {{"op", "accounts"},
         {"accounts", QJsonArray{QJsonObject{{"company", "DEMO"}, {"login", "demo"}, {"key", "demo-key"}},
                                 QJsonObject{{"company", "ACME"}, {"login", "ann"}, {"key", "k|1"}}}}});
    addActivity(QStringLiteral("editor - notes|draft"), QStringLiteral("ACME"), QStringLiteral("ann"),
                QStringLiteral("k|1"));
    addActivity(QStringLiteral("terminal - ~"));
    addActivity(QStringLiteral("Žltý kôň - 日本"), QStringLiteral("ACME"), QStringLiteral("ann"),
                QStringLiteral("k|1"));
    for (int run = 0; run < 4; ++run) {
        state().schedule.secNow = state().schedule.NextSendActTime;
        complete(ButtonSendActClick);
    }
    const QJsonArray stored = server().activities();
    ASSERT_EQ(stored.size(), 3);
    const QStringList expected[] = {{"ACME", "ann", "editor - notes|draft"},
                                    {"DEMO", "demo", "terminal - ~"},
                                    {"ACME", "ann", "Žltý kôň - 日本"}};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject row = stored[i].toObject();
        EXPECT_EQ((QStringList{row["company"].toString(), row["login"].toString(), row["nazov"].toString()}),
                  expected[i]);
        EXPECT_EQ(row["unix_start"].toInteger(), 1797152400 + i * 60);
        EXPECT_EQ(row["typ"].toInt(), 6);
    }
    EXPECT_EQ(screen().LabelOznam, QStringLiteral("ok4")); // the fourth run found nothing left
    EXPECT_EQ(sentColumn().count(QString()), 0);
    EXPECT_EQ(http.connectionsOpened(), 1); // the TLS connection was reused
}

TEST_F(LiveSyncTest, AStartWithoutTheServerIsTriedAgainUntilItAnswers) {
    int langRuns = 0;
    agent.handlers.Button4Click = [&langRuns](app::Agent&) { ++langRuns; };
    const QString reachable = state().settings.server_url;
    state().settings.server_url = QStringLiteral("https://127.0.0.1:1"); // nothing listens there
    state().settings.wait_after_error = 10;
    complete(Button3Click);
    EXPECT_TRUE(state().startup.Problemos);
    EXPECT_EQ(screen().LabelSplashStatus, kConnectionProblemText);
    ASSERT_TRUE(retryTimer.isEnabled);

    state().settings.server_url = reachable; // the network is up now
    t.clock.advanceMs(10000);
    complete(ConRetryTimerTimer);
    EXPECT_FALSE(state().startup.Problemos);
    EXPECT_EQ(langRuns, 1);
    EXPECT_EQ(state().startup.SplashPhase, 4);
    EXPECT_FALSE(retryTimer.isEnabled);
}

} // namespace
