#include "sync/ActivityUpload.h"

#include "ServerLineCases.h"

using namespace orvex;
using namespace orvex::sync;
using namespace orvex::sync::testing;

namespace {

const QString kStamp = QStringLiteral("13 Dec 2026 10:00:00");
constexpr std::int32_t kInterval = 36000 + 60;               // 10:00:00 plus send_act_interval
constexpr std::int32_t kIntervalAndBackOff = kInterval + 30; // plus wait_after_error

// The decoded `c` and `p` texts of a request.
QStringList decodedFields(const platform::HttpRequest& request) {
    QStringList texts;
    for (const QByteArray& pair : request.body.split('&')) {
        const QByteArray value = QByteArray::fromPercentEncoding(pair.mid(2));
        texts << QString::fromUtf8(QByteArray::fromBase64(value));
    }
    return texts;
}

class ActivityUploadCodes : public SyncFixture, public ::testing::WithParamInterface<ServerLineCase> {};

TEST_P(ActivityUploadCodes, FollowTheCodeTable) {
    const ServerLineCase& c = GetParam();
    addActivity(QStringLiteral("firefox - Inbox"));
    script(t.http, c.answer);
    ButtonSendActClick(agent());

    EXPECT_EQ(state().tray.RedDot, c.failed);
    EXPECT_EQ(t.screen().Gulicka2, c.failed ? app::clRed : app::clLime);
    EXPECT_EQ(t.screen().LabelOznam, c.notice);
    EXPECT_EQ(state().tray.memo1_line2,
              c.failed ? QStringLiteral("memo-problem") : QStringLiteral("memo-ok"));
    EXPECT_EQ(sentColumn(), QStringList{c.failed ? QString() : kStamp});
    EXPECT_EQ(state().schedule.NextSendActTime, c.failed ? kIntervalAndBackOff : kInterval);
    EXPECT_TRUE(state().schedule.sendingChannelIsFree);
    EXPECT_TRUE(t.GulickovyTimer.isEnabled);
    ASSERT_EQ(t.http.requests.size(), 1u);
    EXPECT_EQ(t.http.requests[0].connectTimeoutMs, 5000);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ActivityUploadCodes,
    ::testing::Values(ServerLineCase{"Code1", {200, replyBody("1", {}, false)}, false, "ok3"},
                      ServerLineCase{"Code1WithoutVersion", {200, R"({"response":"1"})"}, false, "ok3"},
                      ServerLineCase{"Code1AsNumber", {200, replyBody(1, {}, false)}, false, "ok3"},
                      ServerLineCase{"Code2", {200, replyBody("2", {}, false)}, true, "nok8"},
                      ServerLineCase{"Code3", {200, replyBody("3", {}, false)}, true, "nok9"},
                      ServerLineCase{"Code4", {200, replyBody("4", {}, false)}, true, "nok10"},
                      ServerLineCase{"Code5", {200, replyBody("5", {}, false)}, true, "nok11"},
                      ServerLineCase{"Code6", {200, replyBody("6", {}, false)}, true, "nok12"},
                      ServerLineCase{"OtherCode", {200, replyBody("10", {}, false)}, true, kBefore},
                      ServerLineCase{"EmptyCode", {200, replyBody("", {}, false)}, true, "nok7"},
                      ServerLineCase{"NoServer", kNoServer, true, "nok7"},
                      ServerLineCase{"Status502", {502, replyBody("1", {}, false)}, true, "nok7"},
                      ServerLineCase{"CutBody", {200, R"({"response":"1","min_ver)"}, true, "nok7"}),
    caseName);

class ActivityUploadTest : public SyncFixture {};

TEST_F(ActivityUploadTest, SendsTheOldestRowUnderItsOwnCredentials) {
    addActivity(QStringLiteral("editor - a|b"), QStringLiteral("ACME"), QStringLiteral("ann"),
                QStringLiteral("k1"));
    addActivity(QStringLiteral("terminal"));
    for (int run = 0; run < 2; ++run) {
        t.http.answer(200, replyBody("1", {}, false));
        state().schedule.secNow = state().schedule.NextSendActTime;
        ButtonSendActClick(agent());
    }
    ASSERT_EQ(t.http.requests.size(), 2u);
    const QString now = QString::number(1797156000); // 2026-12-13 10:00:00 read as UTC
    EXPECT_EQ(
        decodedFields(t.http.requests[0]),
        (QStringList{"ACME|ann|k1", "newactivity", now + "|1797152400|1797152460|6|firefox|editor - a|b"}));
    EXPECT_EQ(decodedFields(t.http.requests[1]),
              (QStringList{"DEMO|demo|demo-key", "newactivity",
                           now + "|1797152460|1797152520|6|firefox|terminal"}));
    EXPECT_EQ(sentColumn(), (QStringList{kStamp, kStamp}));
}

TEST_F(ActivityUploadTest, NothingToUploadMakesNoRequest) {
    state().tray.RedDot = true;
    ButtonSendActClick(agent());
    EXPECT_TRUE(t.http.requests.empty());
    EXPECT_FALSE(t.GulickovyTimer.isEnabled);
    EXPECT_EQ(t.screen().Gulicka2, app::clSilver);
    EXPECT_EQ(t.screen().LabelOznam, QStringLiteral("ok4"));
    EXPECT_TRUE(state().tray.RedDot);
    EXPECT_EQ(state().schedule.NextSendActTime, kInterval);
    EXPECT_TRUE(state().schedule.sendingChannelIsFree);
}

// A row whose credentials cannot be opened (a key in the clear, or sealed under a key that is gone)
// waits and does not hold up the rows after it.
TEST_F(ActivityUploadTest, ARowThatCannotBeOpenedIsPassedOver) {
    addActivity(QStringLiteral("editor"));
    execSql("UPDATE activities SET rest_c = 'DEMO|demo|not-a-sealed-key'");
    addActivity(QStringLiteral("mail"));
    t.http.answer(200, replyBody("1", {}, false));
    ButtonSendActClick(agent());
    ASSERT_EQ(t.http.requests.size(), 1u);
    EXPECT_EQ(decodedFields(t.http.requests[0]).value(0), QStringLiteral("DEMO|demo|demo-key"));
    EXPECT_EQ(sentColumn(), (QStringList{QString(), kStamp}));
}

TEST_F(ActivityUploadTest, AnUnreadableTableBacksOffWithoutARequest) {
    addActivity(QStringLiteral("editor"));
    execSql("ALTER TABLE activities RENAME TO activities_gone");
    ButtonSendActClick(agent());
    EXPECT_TRUE(t.http.requests.empty());
    EXPECT_FALSE(t.GulickovyTimer.isEnabled);
    EXPECT_EQ(t.screen().Gulicka2, app::clRed);
    EXPECT_EQ(t.screen().LabelOznam, QStringLiteral("nok6"));
    EXPECT_TRUE(state().tray.RedDot);
    EXPECT_EQ(state().schedule.NextSendActTime, kIntervalAndBackOff);
    EXPECT_TRUE(state().schedule.sendingChannelIsFree);
}

TEST_F(ActivityUploadTest, AStampThatCannotBeWrittenLeavesTheRowUnsentAndFreesTheChannel) {
    addActivity(QStringLiteral("editor"));
    execSql("CREATE TRIGGER refuse BEFORE UPDATE ON activities BEGIN SELECT RAISE(ABORT, 'read-only'); END");
    t.http.answer(200, replyBody("1", {}, false));
    ButtonSendActClick(agent());
    EXPECT_EQ(sentColumn(), QStringList{QString()});
    EXPECT_TRUE(state().schedule.sendingChannelIsFree);
    EXPECT_TRUE(state().tray.RedDot);
    EXPECT_EQ(t.screen().LabelOznam, QStringLiteral("nok7"));
    EXPECT_EQ(state().schedule.NextSendActTime, kIntervalAndBackOff);

    // The server has the row: the next run writes the stamp and sends nothing, the one after goes on.
    addActivity(QStringLiteral("mail"));
    t.clock.set(2026, 12, 13, 10, 5, 0);
    ButtonSendActClick(agent());
    EXPECT_EQ(t.http.requests.size(), 1u);
    EXPECT_TRUE(state().tray.RedDot) << "the stamp is still refused";
    execSql("DROP TRIGGER refuse");
    ButtonSendActClick(agent());
    EXPECT_EQ(t.http.requests.size(), 1u) << "the accepted row was sent again";
    EXPECT_EQ(sentColumn(), (QStringList{kStamp, QString()}));
    EXPECT_FALSE(state().tray.RedDot);
    t.http.answer(200, replyBody("1", {}, false));
    ButtonSendActClick(agent());
    EXPECT_EQ(t.http.requests.size(), 2u);
    EXPECT_EQ(sentColumn(), (QStringList{kStamp, QStringLiteral("13 Dec 2026 10:05:00")}));
}

TEST_F(ActivityUploadTest, ATimeOutThatLeaves32BitsFailsTheUploadWithoutARequest) {
    addActivity(QStringLiteral("editor"));
    state().settings.rest_timeout = -2147484;
    ButtonSendActClick(agent());
    EXPECT_TRUE(t.http.requests.empty());
    EXPECT_EQ(state().schedule.RestTimeoutMs, 10000);
    EXPECT_EQ(t.screen().LabelOznam, QStringLiteral("nok7"));
    EXPECT_EQ(sentColumn(), QStringList{QString()});
}

TEST_F(ActivityUploadTest, TheVersionGateEndsTheProgramWithoutStampingTheRow) {
    addActivity(QStringLiteral("editor"));
    t.http.answer(200, replyBody("1", {{"min_version_allowed", 107}}, false));
    ButtonSendActClick(agent());
    EXPECT_TRUE(t.screen().TerminateRequested);
    EXPECT_EQ(sentColumn(), QStringList{QString()});
    EXPECT_EQ(state().schedule.NextSendActTime, kInterval);
    EXPECT_EQ(t.screen().LabelOznam, kBefore);
    EXPECT_TRUE(state().schedule.sendingChannelIsFree);
}

TEST_F(ActivityUploadTest, InDiagnosticsModeASuccessRefreshesTheActivitiesGrid) {
    state().mode.debugMode = true;
    addActivity(QStringLiteral("editor"));
    t.http.answer(200, replyBody("1", {}, false));
    ButtonSendActClick(agent());
    ASSERT_EQ(t.screen().DBGridActivities.rows.size(), 1u);
    EXPECT_TRUE(t.screen().DBGridActivities.rows[0].contains(kStamp));
}

// Scheduling at the end of the day: `at` is the second of the day of the run.
struct ScheduleCase {
    const char* name;
    int at;
    bool succeeds;
    std::int32_t next;
    bool nextDay;
};

class UploadSchedule : public SyncFixture, public ::testing::WithParamInterface<ScheduleCase> {};

TEST_P(UploadSchedule, WrapsPastTheEndOfTheDayToTheNextDay) {
    const ScheduleCase& c = GetParam();
    state().settings.wait_after_error = 60;
    setClock(c.at / 3600, c.at / 60 % 60, c.at % 60);
    addActivity(QStringLiteral("editor"));
    t.http.answer(200, replyBody(c.succeeds ? "1" : "4", {}, false));
    ButtonSendActClick(agent());
    EXPECT_EQ(state().schedule.NextSendActTime, c.next);
    EXPECT_EQ(state().schedule.NextSendActWait.day != 0, c.nextDay);

    // Until midnight the master tick finds the wrapped time due; the upload waits for the next day.
    setClock(23, 59, 59);
    addActivity(QStringLiteral("another"));
    ButtonSendActClick(agent());
    EXPECT_EQ(t.http.requests.size(), c.nextDay ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(Table, UploadSchedule,
                         ::testing::Values(ScheduleCase{"SameDay", 86280, true, 86340, false},
                                           ScheduleCase{"Wraps", 86340, true, 60, true},
                                           ScheduleCase{"BackOffWraps", 86280, false, 60, true},
                                           ScheduleCase{"WrappedThenBackedOff", 86340, false, 120, true},
                                           ScheduleCase{"BackOffWithinTheDay", 86200, false, 86320, false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(ActivityUploadTest, ADueTimeReplacedAfterAGapNoLongerWaitsForTheNextDay) {
    setClock(23, 59, 30);
    ButtonSendActClick(agent()); // no row: 86370 + 60 wraps to 60 tomorrow
    ASSERT_EQ(state().schedule.NextSendActTime, 60);
    addActivity(QStringLiteral("editor"));
    setClock(23, 59, 50);
    state().schedule.NextSendActTime = state().schedule.secNow; // the master tick after a gap
    t.http.answer(200, replyBody("1", {}, false));
    ButtonSendActClick(agent());
    EXPECT_EQ(t.http.requests.size(), 1u);
}

} // namespace
