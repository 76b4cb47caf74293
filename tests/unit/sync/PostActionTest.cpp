/*
 * Tests PostAction, which sends one envelope through the SyncFixture's HTTP fake and hands a
 * PostOutcome with the response text, the parsed Reply and any error to a callback. It also stores
 * the reply's min_version_allowed in the monitor settings. Parameterised tables fix which HTTP
 * statuses and reply bodies are read, which throw, and how far the reading got before it stopped.
 * The remaining tests cover ApplySettingsReply, which reads every setting before it writes the
 * settings row, SetRestTimeouts with its 32-bit millisecond limit, and VersionGateEndsProgram.
 */
#include "sync/PostAction.h"

#include "SyncFixture.h"
#include "app/Checked.h"
#include "sync/ApplySettingsReply.h"
#include "sync/RestTimeouts.h"
#include "sync/VersionGate.h"

using namespace orvex;
using namespace orvex::sync;
using namespace orvex::sync::testing;

namespace {

class PostActionTest : public SyncFixture {};

// Sends one request through the fake, which answers at once, and reads its outcome; throws the error
// that stopped the reading.
void post(app::Agent& agent, const QString& c, const QString& a, QString& code, Reply& reply) {
    // Seeded with the caller's code, so code comes back unchanged if the callback is never
    // reached.
    PostOutcome outcome;
    outcome.response = code;
    PostAction(agent, c, a, {}, [&](PostOutcome& posted) { outcome = posted; });
    // Code and reply are copied out before the rethrow, so a caller sees what was read even when a
    // later step of the reading failed.
    code = outcome.response;
    reply = outcome.reply;
    if (outcome.failed())
        std::rethrow_exception(outcome.error);
}

TEST_F(PostActionTest, SendsTheEnvelopeAndReadsCodeAndVersion) {
    t.http.answer(200, replyBody(1, {}, false));
    QString code;
    Reply reply;
    post(agent(), QStringLiteral("||"), QStringLiteral("check_connection"), code, reply);
    EXPECT_EQ(code, QStringLiteral("1")); // a JSON number counts by its text
    // PostAction itself writes min_version_allowed into the settings; the caller does no separate
    // read.
    EXPECT_EQ(state().settings.min_version_allowed, 100);
    ASSERT_EQ(t.http.requests.size(), 1u);
    EXPECT_EQ(t.http.requests[0].url, "https://127.0.0.1:8443/desktopapp/restapi.php");
    EXPECT_EQ(t.http.requests[0].body, "c=fHw%3D&a=Y2hlY2tfY29ubmVjdGlvbg%3D%3D&p=");
}

// `code`: the response variable afterwards; `version`: min_version_allowed afterwards (99 before).
struct PostCase {
    const char* name;
    // The HTTP status the fake answers with: a 3xx or 4xx with a reply body is still read, while a
    // 5xx fails whatever the body.
    long status;
    QByteArray body;
    // Whether post is expected to rethrow the error that stopped the reading.
    bool throws;
    QString code;
    std::int32_t version;
};

class PostActionReplies : public SyncFixture, public ::testing::WithParamInterface<PostCase> {};

// code starts empty, so an expected code of "" means either that no code was read or that the code
// was JSON null.
TEST_P(PostActionReplies, FollowTheReadingSteps) {
    const PostCase& c = GetParam();
    t.http.answer(c.status, c.body);
    QString code;
    Reply reply;
    auto send = [&] { post(agent(), QStringLiteral("a|b|c"), QStringLiteral("login"), code, reply); };
    if (c.throws)
        EXPECT_ANY_THROW(send());
    else
        EXPECT_NO_THROW(send());
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(state().settings.min_version_allowed, c.version);
}

// A top-level array, a non-JSON body and an empty body all fail before the code is read. A
// response of true reads as the text "true" and null as empty text, while an array as the response
// fails. A version that does not fit in 32 bits fails after the code was read, and a version given
// as decimal text is accepted as its number.
INSTANTIATE_TEST_SUITE_P(
    Table, PostActionReplies,
    ::testing::Values(
        PostCase{"Ok", 200, replyBody("1"), false, "1", 100},
        PostCase{"NotFoundWithAReplyIsRead", 404, replyBody("1"), false, "1", 100},
        PostCase{"RedirectWithAReplyIsRead", 302, replyBody("3"), false, "3", 100},
        PostCase{"ServerErrorWhateverTheBody", 500, replyBody("1"), true, "", 99},
        PostCase{"ServiceUnavailable", 503, "", true, "", 99}, PostCase{"Empty", 200, "", true, "", 99},
        PostCase{"NotJson", 200, "<html></html>", true, "", 99},
        PostCase{"Array", 200, "[" + replyBody("1") + "]", true, "", 99},
        PostCase{"ResponseTrue", 200, replyBody(true), false, "true", 100},
        PostCase{"ResponseNull", 200, replyBody(QJsonValue::Null), false, "", 100},
        PostCase{"ResponseArray", 200, R"({"response":[1],"min_version_allowed":1})", true, "", 99},
        // An error after the code leaves the code read.
        PostCase{"NoVersion", 200, replyBody("1", {{"-min_version_allowed", 0}}), true, "1", 99},
        PostCase{"VersionTwoToThe31", 200, R"({"response":"1","min_version_allowed":2147483648})", true, "1",
                 99},
        PostCase{"VersionAsText", 200, replyBody("1", {{"min_version_allowed", "105"}}), false, "1", 105}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A transport error reaches the caller as platform::TransportError, not as a reply-reading error,
// and nothing from the reply is stored.
TEST_F(PostActionTest, ATransportFailureLeavesCodeAndVersion) {
    t.http.fail(QStringLiteral("time-out"));
    QString code;
    Reply reply;
    EXPECT_THROW(post(agent(), QString(), QStringLiteral("getsettings"), code, reply),
                 platform::TransportError);
    EXPECT_EQ(code, QString());
    EXPECT_EQ(state().settings.min_version_allowed, 99);
}

// The row is read back by column position: columns 1 to 8 are integers, 9 the text setting, 10 and
// 11 the two clocks in seconds since midnight, and 12 the cut flag; for example 8:30 gives 8 *
// 3600 + 30 * 60 = 30600.
TEST_F(PostActionTest, ApplySettingsReplyStoresAndSavesEverySetting) {
    ApplySettingsReply(agent(), Reply::parse(replyBody("1")));
    const app::MonitorState& s = state();
    EXPECT_EQ(s.settings.focus_interval, 2);
    EXPECT_EQ(s.settings.dwnl_set_interval, 900);
    EXPECT_EQ(s.settings.rest_timeout, 7);
    EXPECT_EQ(s.settings.prac_cas_od, 8 * 3600 + 30 * 60);
    EXPECT_EQ(s.settings.prac_cas_do, 17 * 3600 + 45 * 60);
    EXPECT_EQ(s.settings.cut_after_praccas, 1);
    store::Query row = store::sql_select_settings(*t.db);
    // The integers the fixture's reply carries for columns 1 to 8, in column order; column 5 is
    // the download interval of 900 s.
    const int expected[] = {2, 4, 6, 120, 900, 45, 20, 7};
    for (int position = 1; position <= 8; ++position)
        EXPECT_EQ(row.fieldAsInteger(position), expected[position - 1]) << position;
    EXPECT_EQ(row.fieldAsText(9), QStringLiteral("English"));
    EXPECT_EQ(row.fieldAsInteger(10), 30600);
    EXPECT_EQ(row.fieldAsInteger(11), 63900);
    EXPECT_EQ(row.fieldAsInteger(12), 1);
}

struct ApplyFailure {
    const char* name;
    QJsonObject changes;
    std::int32_t restTimeoutAfter; // 5 before; 7 once read from the reply
};

class ApplySettingsFailures : public SyncFixture, public ::testing::WithParamInterface<ApplyFailure> {};

// Values read before the failing field stay in the monitor state, but the row is written only
// after every field has been read, so column 1 keeps the fixture's 1 rather than the reply's 2.
TEST_P(ApplySettingsFailures, KeepTheValuesReadBeforeAndSaveNothing) {
    EXPECT_ANY_THROW(ApplySettingsReply(agent(), Reply::parse(replyBody("1", GetParam().changes))));
    EXPECT_EQ(state().settings.focus_interval, 2); // read before every failure below
    EXPECT_EQ(state().settings.rest_timeout, GetParam().restTimeoutAfter);
    EXPECT_EQ(store::sql_select_settings(*t.db).fieldAsInteger(1), 1); // the row is as supplied
}

// Failures on rest_timeout or wait_after_error leave rest_timeout at 5, while failures on the
// clocks or the cut flag leave it at 7, so those fields are read after rest_timeout is stored; a
// dotted clock text and a numeric clock are both refused.
INSTANTIATE_TEST_SUITE_P(
    Table, ApplySettingsFailures,
    ::testing::Values(ApplyFailure{"MissingRestTimeout", {{"-rest_timeout", 0}}, 5},
                      ApplyFailure{"RestTimeoutAsArray", {{"rest_timeout", QJsonArray{7}}}, 5},
                      ApplyFailure{"IntervalTwoToThe31", {{"wait_after_error", 2147483648.0}}, 5},
                      ApplyFailure{"ClockWithADot", {{"prac_cas_od", "8.30"}}, 7},
                      ApplyFailure{"ClockAsNumber", {{"prac_cas_do", 17.45}}, 7},
                      ApplyFailure{"MissingCut", {{"-cut_after_praccas", 0}}, 7}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Dropping the table makes only the final row write fail, and that error passes out as
// store::DatabaseError instead of being caught.
TEST_F(PostActionTest, ApplySettingsReplyFailsWhenTheRowCannotBeWritten) {
    execSql("DROP TABLE settings");
    EXPECT_THROW(ApplySettingsReply(agent(), Reply::parse(replyBody("1"))), store::DatabaseError);
    EXPECT_EQ(state().settings.cut_after_praccas, 1); // every value was read before the write failed
}

// rest_timeout is in seconds and RestTimeoutMs in milliseconds: 2147483 * 1000 = 2147483000 fits
// in int32, while 2147484 * 1000 = 2147484000 exceeds 2147483647, so app::OverflowError is thrown
// before anything is assigned.
TEST_F(PostActionTest, TimeOutsThatLeave32BitsKeepTheEarlierOnes) {
    state().settings.rest_timeout = 2147483;
    SetRestTimeouts(agent());
    EXPECT_EQ(state().schedule.RestTimeoutMs, 2147483000);
    state().settings.rest_timeout = 2147484;
    EXPECT_THROW(SetRestTimeouts(agent()), app::OverflowError);
    EXPECT_EQ(state().schedule.RestTimeoutMs, 2147483000);
}

// min_version_allowed 106 passes and 107 ends the program, so this build counts as version 106;
// ending the program shows the please-update message and requests termination.
TEST_F(PostActionTest, VersionGateEndsTheProgramOnlyForAnOlderBuild) {
    state().settings.min_version_allowed = 106;
    EXPECT_FALSE(VersionGateEndsProgram(agent()));
    EXPECT_TRUE(t.dialogs.messages.isEmpty());
    state().settings.min_version_allowed = 107;
    EXPECT_TRUE(VersionGateEndsProgram(agent()));
    EXPECT_EQ(t.dialogs.messages, QStringList{QStringLiteral("please-update")});
    EXPECT_TRUE(t.screen().TerminateRequested);
}

} // namespace
