/*
 * Tests Button3Click and the ConRetry timer that repeats a failed start-up attempt. Button3Click
 * signs in with the stored credentials (login), or, once kodf is cleared, only checks the
 * connection (check_connection). On success the fixture's Button4Click handler runs once and the
 * splash moves to phase 4. On failure Problemos is set, the splash shows kConnectionProblemText
 * and stays at phase 3. Only a transport failure or a 5xx status arms the retry timer. The tables
 * fix, for each code, the message, dalsiFrame and whether the credentials and settings rows were
 * saved.
 */
#include "sync/SignIn.h"

#include "SyncFixture.h"
#include "sync/ConRetry.h"

using namespace orvex;
using namespace orvex::sync;
using namespace orvex::sync::testing;

namespace {

// One scripted answer: a transport failure when `status` is 0.
struct Answer {
    long status;
    QByteArray body;
};
const Answer kUnreachable{0, {}};

void script(orvex::testing::FakeHttpTransport& http, const Answer& answer) {
    if (answer.status == 0)
        http.fail(QStringLiteral("server not reachable"));
    else
        http.answer(answer.status, answer.body);
}

class SignInFixture : public SyncFixture {
protected:
    SignInFixture() {
        // Button4Click is the handler a successful attempt calls; replacing it with a counter
        // records success without running the real handler.
        agent().handlers.Button4Click = [this](app::Agent&) { ++langRuns; };
    }
    // Exactly one run counts, so a success path that ran twice would fail the check too.
    bool succeeded() const { return langRuns == 1; }
    int langRuns = 0;
    // The three credential columns of the stored row, which stay empty until a successful sign-in
    // saves them.
    QStringList storedCredentials() {
        store::Query row = store::sql_select_credentials(*t.db);
        return {row.fieldAsText(1), row.fieldAsText(2), row.fieldAsText(3)};
    }
    // Column 5 of the settings row: the fixture's 3600 until a reply's 900 is saved.
    std::int32_t storedDownloadInterval() { return store::sql_select_settings(*t.db).fieldAsInteger(5); }
};

struct SignInCase {
    const char* name;
    Answer answer;
    // Problemos after the click.
    bool problemos;
    bool redDot;
    QString message;
    QString dalsiFrame;
    bool saved; // the settings and credentials rows were written
    // Whether the retry timer is left enabled.
    bool retry;
};

class SignInCodes : public SignInFixture, public ::testing::WithParamInterface<SignInCase> {};

TEST_P(SignInCodes, FollowTheCodeTable) {
    const SignInCase& c = GetParam();
    state().startup.Problemos = true; // left over from an earlier attempt: cleared at the start
    script(t.http, c.answer);
    Button3Click(agent());

    EXPECT_EQ(state().startup.Problemos, c.problemos);
    EXPECT_EQ(state().tray.RedDot, c.redDot);
    // At most one message is shown, and only codes 2 to 6 show one.
    EXPECT_EQ(t.dialogs.messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
    EXPECT_EQ(state().startup.dalsiFrame, c.dalsiFrame);
    const QStringList stored = c.saved ? QStringList{"DEMO", "demo", "demo-key"} : QStringList{"", "", ""};
    EXPECT_EQ(storedCredentials(), stored);
    EXPECT_EQ(storedDownloadInterval(), c.saved ? 900 : 3600);
    EXPECT_EQ(retryTimer.isEnabled, c.retry);
    EXPECT_TRUE(t.GulickovyTimer.isEnabled);
    ASSERT_EQ(t.http.requests.size(), 1u);
    EXPECT_EQ(t.http.requests[0].body, "c=REVNT3xkZW1vfGRlbW8ta2V5&a=bG9naW4%3D&p=");
    // rest_timeout, 5 s in the fixture, is turned into 5000 ms before the request is sent.
    EXPECT_EQ(t.http.requests[0].connectTimeoutMs, 5000);
    if (c.problemos) {
        EXPECT_EQ(t.screen().LabelSplashStatus, kConnectionProblemText);
        EXPECT_FALSE(succeeded());
        EXPECT_EQ(state().startup.SplashPhase, 3);
    } else {
        EXPECT_TRUE(succeeded());
        EXPECT_EQ(state().startup.SplashPhase, 4);
        EXPECT_TRUE(t.TimerSplash.isEnabled);
        EXPECT_EQ(state().startup.changedFrom, app::words::FrameSplash);
        // 10:00:00 plus the interval in force: the server's 900 s after a sign-in, else 600 s.
        EXPECT_EQ(state().schedule.NextGetSettingsTime, 36000 + (c.saved ? 900 : 600));
    }
}

// The frame words that dalsiFrame is compared with.
const QString Mon = app::words::FrameMonStatus;
const QString Login = app::words::FrameLogin;

// Only code 1, as text or as a number, saves both rows. Code 2 shows kWrongLoginData and names the
// Login frame, yet Problemos stays clear and the success path runs, with nothing saved and the
// interval left at 600. Codes 3 to 6 fail with their own message. Any other code, an empty code, a
// non-JSON body and a code 1 whose version or clock cannot be read fail without a message. Only an
// unreachable server or a 5xx status arms the retry.
INSTANTIATE_TEST_SUITE_P(
    Table, SignInCodes,
    ::testing::Values(
        SignInCase{"Code1", {200, replyBody("1")}, false, false, {}, Mon, true, false},
        SignInCase{"Code1AsNumber", {200, replyBody(1)}, false, false, {}, Mon, true, false},
        SignInCase{
            "Code2", {200, replyBody("2", {}, false)}, false, false, kWrongLoginData, Login, false, false},
        SignInCase{"Code3", {200, replyBody("3", {}, false)}, true, true, kAccessDenied, Mon, false, false},
        SignInCase{
            "Code4", {200, replyBody("4", {}, false)}, true, true, kServerDatabaseProblem, Mon, false, false},
        SignInCase{
            "Code5", {200, replyBody("5", {}, false)}, true, true, kWrongOrMissingData, Mon, false, false},
        SignInCase{"Code6",
                   {200, replyBody("6", {}, false)},
                   true,
                   true,
                   kUnknownServerDatabaseProblem,
                   Mon,
                   false,
                   false},
        SignInCase{"OtherCode", {200, replyBody("7", {}, false)}, true, true, {}, Mon, false, false},
        SignInCase{"EmptyCode", {200, replyBody("", {}, false)}, true, true, {}, Mon, false, false},
        SignInCase{"NotJson", {200, "<html></html>"}, true, true, {}, Mon, false, false},
        SignInCase{"Code1WithoutVersion",
                   {200, replyBody("1", {{"-min_version_allowed", 0}})},
                   true,
                   true,
                   {},
                   Mon,
                   false,
                   false},
        SignInCase{"Code1WithBadClock",
                   {200, replyBody("1", {{"prac_cas_do", "17h"}})},
                   true,
                   true,
                   {},
                   Mon,
                   false,
                   false},
        SignInCase{"Unreachable", kUnreachable, true, true, {}, Mon, false, true},
        SignInCase{"ServerError", {503, replyBody("1")}, true, true, {}, Mon, false, true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct CheckCase {
    const char* name;
    Answer answer;
    bool problemos;
    bool retry;
};

class ConnectionCheckCodes : public SignInFixture, public ::testing::WithParamInterface<CheckCase> {};

// Clearing kodf turns the click into a connection check; RedDot and dalsiFrame are set first so
// the test can see what the check leaves alone.
TEST_P(ConnectionCheckCodes, FollowTheCodeTable) {
    const CheckCase& c = GetParam();
    state().credentials.kodf.clear();
    state().startup.dalsiFrame = Login;
    state().tray.RedDot = true;
    script(t.http, c.answer);
    Button3Click(agent());

    EXPECT_EQ(state().startup.Problemos, c.problemos);
    EXPECT_EQ(state().tray.RedDot, c.problemos); // unchanged on failure, cleared by the tail on success
    EXPECT_EQ(succeeded(), !c.problemos);
    EXPECT_EQ(retryTimer.isEnabled, c.retry);
    EXPECT_TRUE(t.dialogs.messages.isEmpty());
    // The check never changes dalsiFrame and never saves settings.
    EXPECT_EQ(state().startup.dalsiFrame, Login);
    EXPECT_EQ(storedDownloadInterval(), 3600);
    ASSERT_EQ(t.http.requests.size(), 1u);
    EXPECT_EQ(t.http.requests[0].body, "c=fHw%3D&a=Y2hlY2tfY29ubmVjdGlvbg%3D%3D&p=");
}

// Only code 1 passes; a JSON array fails like a bad code, without a retry, while an unreachable
// server and status 500 arm the retry.
INSTANTIATE_TEST_SUITE_P(Table, ConnectionCheckCodes,
                         ::testing::Values(CheckCase{"Code1", {200, replyBody("1", {}, false)}, false, false},
                                           CheckCase{"Code2", {200, replyBody("2", {}, false)}, true, false},
                                           CheckCase{"Code3", {200, replyBody("3", {}, false)}, true, false},
                                           CheckCase{
                                               "EmptyCode", {200, replyBody("", {}, false)}, true, false},
                                           CheckCase{"JsonArray", {200, "[]"}, true, false},
                                           CheckCase{"Unreachable", kUnreachable, true, true},
                                           CheckCase{"ServerError", {500, {}}, true, true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

class SignInTest : public SignInFixture {};

// 2147484 s overflows the millisecond time-out, so the attempt fails before anything is sent. It
// is shown as a connection problem, RestTimeoutMs keeps its 10000, and, with no transport error,
// no retry is armed.
TEST_F(SignInTest, ATimeOutThatLeaves32BitsFailsWithoutARequestAndKeepsTheTimeOuts) {
    state().settings.rest_timeout = 2147484;
    Button3Click(agent());
    EXPECT_TRUE(t.http.requests.empty());
    EXPECT_TRUE(state().startup.Problemos);
    EXPECT_TRUE(state().tray.RedDot);
    EXPECT_EQ(t.screen().LabelSplashStatus, kConnectionProblemText);
    EXPECT_EQ(state().schedule.RestTimeoutMs, 10000);
    EXPECT_FALSE(retryTimer.isEnabled);
}

// 23:50 is 85800 s, and 85800 + 900 = 86700 is past the day's end, so the download is moved to
// 1800 s on a later day, stored both as NextGetSettingsTime and in NextGetSettingsWait with a
// positive day.
TEST_F(SignInTest, ADownloadDuePastTheEndOfTheDayWaitsFor1800OnTheNextDay) {
    setClock(23, 50, 0);
    t.http.answer(200, replyBody("1"));
    Button3Click(agent());
    EXPECT_EQ(state().schedule.NextGetSettingsTime, 1800);
    EXPECT_EQ(state().schedule.NextGetSettingsWait.dueTime, 1800);
    EXPECT_GT(state().schedule.NextGetSettingsWait.day, 0);
}

TEST_F(SignInTest, AnUnreachableServerAtStartUpIsTriedAgainAfterTheWait) {
    state().settings.wait_after_error = 3; // at least 10 s
    t.http.fail(QStringLiteral("no network yet"));
    Button3Click(agent());
    ASSERT_TRUE(retryTimer.isEnabled);

    // 9 s after the failure the timer fires, but the wait is not over, so no second request is
    // sent and the splash still shows the problem.
    t.clock.advanceMs(9000);
    ConRetryTimerTimer(agent());
    EXPECT_EQ(t.http.requests.size(), 1u);
    EXPECT_EQ(t.screen().LabelSplashStatus, kConnectionProblemText);

    // At 10 s the wait has passed, and the second attempt is sent, succeeds and disarms the timer.
    t.clock.advanceMs(1000);
    t.http.answer(200, replyBody("1"));
    ConRetryTimerTimer(agent());
    EXPECT_EQ(t.http.requests.size(), 2u);
    EXPECT_FALSE(state().startup.Problemos);
    EXPECT_TRUE(succeeded());
    EXPECT_FALSE(retryTimer.isEnabled);
    EXPECT_EQ(state().startup.SplashPhase, 4);
}

TEST_F(SignInTest, NoRetryOnceTheSplashPanelHasGone) {
    t.http.fail(QStringLiteral("no network"));
    Button3Click(agent());
    // Once FrameSplash1Visible is false, a timer tick sends nothing and disarms the timer, however
    // long the wait has been.
    t.screen().FrameSplash1Visible = false;
    t.clock.advanceMs(60000);
    ConRetryTimerTimer(agent());
    EXPECT_EQ(t.http.requests.size(), 1u);
    EXPECT_FALSE(retryTimer.isEnabled);

    // A sign-in from the sign-in panel, behind which the splash panel is hidden, is not retried.
    Button3Click(agent());
    EXPECT_FALSE(retryTimer.isEnabled);
}

} // namespace
