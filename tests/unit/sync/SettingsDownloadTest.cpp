/*
 * Tests ButtonGetSettingsClick, which posts a getsettings request, applies the settings of a
 * code-1 reply and shows the outcome on the server line, in the tray and in the stored settings
 * row. The code table maps each reply code to the notice in LabelOznam and the Gulicka2 colour.
 * Whatever the outcome, the channel is freed and the next download is scheduled from the interval
 * that was in force before the reply. Further tests cover the diagnostics grid, the version gate,
 * the channel held during the request, and the end-of-day wait, during which the same call lets a
 * due upload run instead.
 */
#include "sync/SettingsDownload.h"

#include "ServerLineCases.h"

using namespace orvex;
using namespace orvex::sync;
using namespace orvex::sync::testing;

namespace {

class SettingsDownloadCodes : public SyncFixture, public ::testing::WithParamInterface<ServerLineCase> {};

TEST_P(SettingsDownloadCodes, FollowTheCodeTable) {
    const ServerLineCase& c = GetParam();
    script(t.http, c.answer);
    ButtonGetSettingsClick(agent());

    EXPECT_EQ(state().tray.RedDot, c.failed);
    EXPECT_EQ(t.screen().Gulicka2, c.failed ? app::clRed : app::clLime);
    EXPECT_EQ(t.screen().LabelOznam, c.notice);
    EXPECT_EQ(state().tray.memo1_line2,
              c.failed ? QStringLiteral("memo-problem") : QStringLiteral("memo-ok"));
    // The tray memo's second line is mirrored to index 1 of CustomtextMemo1 on the screen.
    EXPECT_EQ(t.screen().CustomtextMemo1.value(1), state().tray.memo1_line2);
    // Saved only on success.
    EXPECT_EQ(store::sql_select_settings(*t.db).fieldAsInteger(5), c.failed ? 3600 : 900);
    // Scheduled from the interval in force before the reply, with no back-off; the channel is free.
    EXPECT_EQ(state().schedule.NextGetSettingsTime, 36000 + 600);
    EXPECT_TRUE(state().schedule.sendingChannelIsFree);
    EXPECT_TRUE(t.GulickovyTimer.isEnabled);
    ASSERT_EQ(t.http.requests.size(), 1u);
    // Every row sends the stored credentials as c and an empty p, whatever the answer.
    EXPECT_EQ(t.http.requests[0].body, "c=REVNT3xkZW1vfGRlbW8ta2V5&a=Z2V0c2V0dGluZ3M%3D&p=");
}

// Codes 2 to 5 have their own notices, while 6, any other text and true leave the notice as it
// was. An empty or null code, an unreachable server, status 500, a non-JSON body and a code 1
// whose settings cannot be applied all show "nok1". A 404 that carries code 1 still succeeds.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsDownloadCodes,
    ::testing::Values(
        ServerLineCase{"Code1", {200, replyBody("1")}, false, "ok2"},
        // A code 1 whose version cannot be read still counts.
        ServerLineCase{
            "Code1WithoutVersion", {200, replyBody("1", {{"-min_version_allowed", 0}})}, false, "ok2"},
        ServerLineCase{"Code1Status404", {404, replyBody("1")}, false, "ok2"},
        ServerLineCase{"Code2", {200, replyBody("2", {}, false)}, true, "nok2"},
        ServerLineCase{"Code3", {200, replyBody("3", {}, false)}, true, "nok3"},
        ServerLineCase{"Code4", {200, replyBody("4", {}, false)}, true, "nok4"},
        ServerLineCase{"Code5", {200, replyBody("5", {}, false)}, true, "nok5"},
        ServerLineCase{"Code6", {200, replyBody("6", {}, false)}, true, kBefore},
        ServerLineCase{"OtherCode", {200, replyBody("x", {}, false)}, true, kBefore},
        ServerLineCase{"ResponseTrue", {200, replyBody(true, {}, false)}, true, kBefore},
        ServerLineCase{"EmptyCode", {200, replyBody("", {}, false)}, true, "nok1"},
        ServerLineCase{"ResponseNull", {200, replyBody(QJsonValue::Null, {}, false)}, true, "nok1"},
        ServerLineCase{"NoServer", kNoServer, true, "nok1"},
        ServerLineCase{"Status500", {500, replyBody("1")}, true, "nok1"},
        ServerLineCase{"NotJson", {200, "oops"}, true, "nok1"},
        // The settings cannot be applied: the channel is still freed and the failure shown.
        ServerLineCase{"Code1WithBadClock", {200, replyBody("1", {{"prac_cas_od", "8.30"}})}, true, "nok1"},
        ServerLineCase{"Code1WithIntervalTwoToThe31",
                       {200, replyBody("1", {{"dwnl_set_interval", 2147483648.0}})},
                       true,
                       "nok1"}),
    caseName);

class SettingsDownloadTest : public SyncFixture {};

// A failed row write is treated like a malformed reply, and the same failure path frees the
// channel.
TEST_F(SettingsDownloadTest, AFailedSaveFreesTheChannelAndShowsTheFailure) {
    execSql("DROP TABLE settings");
    t.http.answer(200, replyBody("1"));
    ButtonGetSettingsClick(agent());
    EXPECT_TRUE(state().schedule.sendingChannelIsFree);
    EXPECT_TRUE(state().tray.RedDot);
    EXPECT_EQ(t.screen().LabelOznam, QStringLiteral("nok1"));
}

// Column 5 of the grid's only row is the download interval, shown as text after the reply's 900
// was saved.
TEST_F(SettingsDownloadTest, InDiagnosticsModeASuccessRefreshesTheSettingsGrid) {
    state().mode.debugMode = true;
    t.http.answer(200, replyBody("1"));
    ButtonGetSettingsClick(agent());
    EXPECT_EQ(t.screen().DBGridSettings.rows.size(), 1u);
    EXPECT_EQ(t.screen().DBGridSettings.rows[0].value(5), QStringLiteral("900"));
}

// A minimum version above this build's ends the program before the settings are applied: the
// interval keeps its 600, the notice and the Gulicka2 colour stay as they were, and the channel is
// still freed.
TEST_F(SettingsDownloadTest, TheVersionGateEndsTheProgramWithoutApplyingTheSettings) {
    t.http.answer(200, replyBody("1", {{"min_version_allowed", 200}}));
    ButtonGetSettingsClick(agent());
    EXPECT_EQ(t.dialogs.messages, QStringList{QStringLiteral("please-update")});
    EXPECT_TRUE(t.screen().TerminateRequested);
    EXPECT_EQ(state().settings.dwnl_set_interval, 600);
    EXPECT_EQ(t.screen().LabelOznam, kBefore);
    EXPECT_EQ(t.screen().Gulicka2, app::clBlack);
    EXPECT_TRUE(state().schedule.sendingChannelIsFree);
}

TEST_F(SettingsDownloadTest, TheChannelIsHeldWhileTheRequestRuns) {
    bool heldDuringMessage = false;
    // The version gate's message is shown while the call is still running, so onMessage samples
    // the channel at that moment.
    t.dialogs.onMessage = [&] { heldDuringMessage = !state().schedule.sendingChannelIsFree; };
    t.http.answer(200, replyBody("1", {{"min_version_allowed", 200}}));
    ButtonGetSettingsClick(agent());
    EXPECT_TRUE(heldDuringMessage);
    EXPECT_TRUE(state().schedule.sendingChannelIsFree);
}

TEST_F(SettingsDownloadTest, PastTheEndOfTheDayItWaitsForTheNextDayAndLetsUploadsRun) {
    setClock(23, 55, 0); // 86100 + 600 > 86390
    t.http.answer(200, replyBody("1"));
    ButtonGetSettingsClick(agent());
    // The due time is moved to 600, a time early on the next day, instead of a time past 86390.
    EXPECT_EQ(state().schedule.NextGetSettingsTime, 600);

    // The master tick finds 600 <= secNow on every tick until midnight: no download runs, but a due
    // upload gets the turn.
    addActivity(QStringLiteral("editor"));
    setClock(23, 56, 0);
    // An upload due at 86000 is already past at 23:56, which is 86160 s, so this call sends it.
    state().schedule.NextSendActTime = 86000;
    t.http.answer(200, replyBody("1", {}, false));
    ButtonGetSettingsClick(agent());
    ASSERT_EQ(t.http.requests.size(), 2u);
    // The second request is the activity upload, recognised by its a value, and the download stays
    // pending at 600.
    EXPECT_TRUE(t.http.requests[1].body.contains("&a=bmV3YWN0aXZpdHk%3D&"));
    EXPECT_EQ(state().schedule.NextGetSettingsTime, 600);
    setClock(23, 58, 0);
    ButtonGetSettingsClick(agent()); // the upload is not due now: nothing at all
    EXPECT_EQ(t.http.requests.size(), 2u);

    // On the next day the download runs at 00:10:00.
    setClock(0, 10, 0, 14);
    t.http.answer(200, replyBody("1"));
    ButtonGetSettingsClick(agent());
    EXPECT_EQ(t.http.requests.size(), 3u);
    EXPECT_EQ(state().schedule.NextGetSettingsTime, 600 + 900); // the interval the first download brought
}

} // namespace
