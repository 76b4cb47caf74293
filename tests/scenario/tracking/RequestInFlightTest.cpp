// While a request waits for the server, monitoring goes on and what the user does has a defined
// outcome: the reply, when it comes, is handled once, and a request that is dropped stamps nothing.

#include "Timeline.h"
#include "store/Statements.h"
#include "sync/ActivityUpload.h"
#include "sync/SettingsDownload.h"
#include "sync/SignIn.h"
#include "ui/Diagnostics.h"
#include "ui/SignIn.h"
#include "ui/Translations.h"
#include "unit/sync/SyncFixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace orvex::testing {
namespace {

// A signed-in agent whose server requests stay in flight until the test delivers the reply, with an
// unsent row waiting for the upload that the tick at 09:00:05 starts.
struct InFlight {
    InFlight() : agent(QStringLiteral("08:59:59.500")), timeline(agent) {
        agent.http.holdReplies = true;
        app::Handlers& h = agent.agent->handlers;
        h.Button3Click = sync::Button3Click;
        h.Button4Click = ui::Button4Click;
        h.ButtonGetSettingsClick = sync::ButtonGetSettingsClick;
        h.ButtonSendActClick = sync::ButtonSendActClick;
        app::MonitorState& s = agent.state();
        s.settings.thisAppVersion = 106;
        s.settings.min_version_allowed = 99;
        s.settings.server_url = QStringLiteral("https://127.0.0.1:8443");
        s.settings.send_act_interval = 60;
        s.settings.wait_after_error = 30;
        s.settings.user_jazyk = QStringLiteral("English");
        s.texts[app::Text::preklad_g2_ok3] = QStringLiteral("ok3");
        s.texts[app::Text::preklad_memoL2_ok] = QStringLiteral("memo-ok");
        s.schedule.NextSendActTime = secondOfDay("09:00:05");
        agent.screen().FrameMonStatus1Visible = true;
        sync::testing::addActivity(*agent.db, 0, QStringLiteral("gedit - notes"), MonitoringAgent::kCompany,
                                   MonitoringAgent::kLogin, MonitoringAgent::kKey);
        agent.desktop.facts = kEditor.facts();
        timeline.runTo(QStringLiteral("09:00:05.100"));
    }

    QString sent() { return agent.rows().at(0).sent; }

    MonitoringAgent agent;
    Timeline timeline;
};

TEST(RequestInFlight, MonitoringGoesOnAndNoSecondRequestStarts) {
    InFlight f;
    ASSERT_TRUE(f.agent.http.inFlight());
    EXPECT_FALSE(f.agent.state().schedule.sendingChannelIsFree);

    // The upload is due again and a settings download falls due: neither starts while the channel is
    // taken, and the ticks keep counting the focus.
    f.agent.state().schedule.NextGetSettingsTime = secondOfDay("09:00:10");
    f.timeline.runTo(QStringLiteral("09:00:30"));
    const std::int32_t countBefore = f.agent.state().records.actual_focussed_app_count;
    f.agent.desktop.facts = kMail.facts();
    f.timeline.runTo(QStringLiteral("09:02:00"));
    EXPECT_EQ(f.agent.http.requests.size(), 1u);
    EXPECT_EQ(f.agent.http.refused, 0);
    EXPECT_GT(f.agent.state().records.actual_focussed_app_count, 0);
    EXPECT_NE(f.agent.state().records.actual_focussed_app_count, countBefore);
    EXPECT_EQ(f.agent.state().mode.last_counted_time, unixAt(QStringLiteral("09:01:59")));
    EXPECT_EQ(f.agent.rows().size(), 2u) << "the editor's activity was recorded while the request waited";

    f.agent.http.answer(200, sync::testing::replyBody("1", {}, false));
    ASSERT_TRUE(f.agent.http.deliver());
    EXPECT_TRUE(f.agent.state().schedule.sendingChannelIsFree);
    EXPECT_EQ(f.sent(), QStringLiteral("14 Dec 2026 09:02:00"));
    EXPECT_EQ(f.agent.screen().LabelOznam, QStringLiteral("ok3"));

    // The settings download that fell due meanwhile starts with the next tick.
    f.timeline.runTo(QStringLiteral("09:02:01.100"));
    ASSERT_EQ(f.agent.http.requests.size(), 2u);
    EXPECT_TRUE(f.agent.http.requests[1].body.contains("a=Z2V0c2V0dGluZ3M%3D"));
}

TEST(RequestInFlight, ASleepDuringTheRequestDoesNotFreeTheChannel) {
    InFlight f;
    f.timeline.sleepFor(600 * 1000);
    f.timeline.runTo(QStringLiteral("09:10:10"));
    EXPECT_FALSE(f.agent.state().schedule.sendingChannelIsFree);
    EXPECT_EQ(f.agent.http.requests.size(), 1u);
    f.agent.http.answer(200, sync::testing::replyBody("1", {}, false));
    f.agent.http.deliver();
    EXPECT_TRUE(f.agent.state().schedule.sendingChannelIsFree);
}

// What the user does while the upload waits, and what the reply (or its absence) leaves behind.
struct UserActionCase {
    const char* name;
    std::function<void(InFlight&)> action;
    bool ends;        // the program ends: the entry drops the request unanswered
    QString notice;   // the notice line once all is done
    QString gulicka2; // "lime", "blue"
    bool gridRefreshed = false;
};

class UserActionDuringRequest : public ::testing::TestWithParam<UserActionCase> {};

TEST_P(UserActionDuringRequest, HasItsOutcome) {
    const UserActionCase& c = GetParam();
    InFlight f;
    c.action(f);
    if (c.ends) {
        EXPECT_TRUE(f.agent.screen().TerminateRequested);
        f.agent.http.abandon();
        EXPECT_EQ(f.sent(), QString()) << "nothing is stamped sent without a reply";
        EXPECT_EQ(f.agent.http.requests.size(), 1u);
        return;
    }
    f.timeline.runTo(QStringLiteral("09:00:08"));
    EXPECT_EQ(f.agent.http.requests.size(), 1u);
    f.agent.http.answer(200, sync::testing::replyBody("1", {}, false));
    ASSERT_TRUE(f.agent.http.deliver());
    EXPECT_EQ(f.sent(), QStringLiteral("14 Dec 2026 09:00:08"));
    EXPECT_TRUE(f.agent.state().schedule.sendingChannelIsFree);
    f.timeline.runTo(QStringLiteral("09:00:09.100"));
    EXPECT_EQ(f.agent.screen().LabelOznam, c.notice);
    EXPECT_EQ(f.agent.screen().Gulicka2, c.gulicka2 == QLatin1String("blue") ? app::clBlue : app::clLime);
    EXPECT_EQ(f.agent.screen().DBGridActivities.rows.size(), c.gridRefreshed ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UserActionDuringRequest,
    ::testing::Values(
        UserActionCase{"Exit", [](InFlight& f) { ui::TrayExit1Click(*f.agent.agent); }, true, {}, {}},
        UserActionCase{"SignOut",
                       [](InFlight& f) { ui::FrameMonStatus1SpeedButton1Click(*f.agent.agent); },
                       true,
                       {},
                       {}},
        UserActionCase{"WindowHiddenAndOpened",
                       [](InFlight& f) {
                           ui::FrameMonStatus1ButtonSkrytClick(*f.agent.agent);
                           ui::TrayShow1Click(*f.agent.agent);
                       },
                       false, QStringLiteral("ok3"), QStringLiteral("lime")},
        // The reply that comes during a pause is kept behind the blue dots and shows on resume.
        UserActionCase{"PausedThenResumed",
                       [](InFlight& f) {
                           ui::Pause2Click(*f.agent.agent);
                           f.timeline.runTo(QStringLiteral("09:00:06.100"));
                           ASSERT_EQ(f.agent.screen().Gulicka2, app::clBlue);
                       },
                       false, QStringLiteral("Monitoring is paused"), QStringLiteral("blue")},
        UserActionCase{"DiagnosticsSwitchedOn",
                       [](InFlight& f) {
                           f.agent.desktop.f6 = f.agent.desktop.control = f.agent.desktop.alt = true;
                           ui::FrameMonStatus1CustomtextMemo1KeyDown(*f.agent.agent);
                       },
                       false, QStringLiteral("ok3"), QStringLiteral("lime"), true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(RequestInFlight, AReplyDuringAPauseShowsOnResume) {
    InFlight f;
    ui::Pause2Click(*f.agent.agent);
    f.timeline.runTo(QStringLiteral("09:00:06.100"));
    f.agent.http.answer(200, sync::testing::replyBody("1", {}, false));
    f.agent.http.deliver();
    EXPECT_EQ(f.agent.screen().Gulicka2, app::clBlue);
    ui::Resume1Click(*f.agent.agent);
    EXPECT_EQ(f.agent.screen().Gulicka2, app::clLime);
    EXPECT_EQ(f.agent.screen().LabelOznam, QStringLiteral("ok3"));
}

// The start-up chain run again (the main window activated after the diagnostics window) meets the
// upload in flight: its CON step waits for the channel and signs in once the reply has been handled.
TEST(RequestInFlight, ChainRunAgainWaitsForTheChannel) {
    InFlight f;
    app::FormActivate(*f.agent.agent);
    app::Button1Click(*f.agent.agent);
    EXPECT_TRUE(f.agent.state().schedule.ConWaitsForChannel);
    EXPECT_EQ(f.agent.http.requests.size(), 1u);

    f.agent.http.answer(200, sync::testing::replyBody("1", {}, false));
    f.agent.http.deliver();
    f.timeline.runTo(QStringLiteral("09:00:06.100"));
    ASSERT_EQ(f.agent.http.requests.size(), 2u);
    EXPECT_TRUE(f.agent.http.requests[1].body.contains("a=Y2hlY2tfY29ubmVjdGlvbg%3D%3D"))
        << "the CON step of the data file's credentials (none): a connection check";
    EXPECT_FALSE(f.agent.state().schedule.ConWaitsForChannel);
    EXPECT_TRUE(f.agent.state().schedule.ConInFlight);
}

// The sign-in panel while its sign-in waits: a second click and a language pick.
struct SignInPanel {
    SignInPanel() {
        t.http.holdReplies = true;
        app::Handlers& h = t.agent->handlers;
        h.Button3Click = sync::Button3Click;
        h.Button4Click = ui::Button4Click;
        app::MonitorState& s = t.state();
        s.settings.thisAppVersion = 106;
        s.schedule.sendingChannelIsFree = true;
        s.settings.server_url = QStringLiteral("https://127.0.0.1:8443");
        s.settings.rest_timeout = 5;
        s.settings.user_jazyk = QStringLiteral("English");
        t.clock.set(2026, 12, 14, 10, 0, 0);
        type(QStringLiteral("ACME"), QStringLiteral("jana"), QStringLiteral("k3y"));
        ui::FrameLogin1LoginButton1Click(*t.agent);
    }
    void type(const QString& company, const QString& login, const QString& key) {
        t.screen().EditCompany = company;
        t.screen().EditLogin = login;
        t.screen().EditOrvexKey = key;
    }
    TestAgent t;
};

TEST(RequestInFlight, ASecondSignInClickWaitsForTheFirst) {
    SignInPanel p;
    ASSERT_TRUE(p.t.state().schedule.ConInFlight);
    p.type(QStringLiteral("OTHER"), QStringLiteral("someone"), QStringLiteral("else"));
    ui::FrameLogin1LoginButton1Click(*p.t.agent);
    EXPECT_EQ(p.t.http.requests.size(), 1u);
    EXPECT_EQ(p.t.http.refused, 0);

    p.t.http.answer(200, sync::testing::replyBody("1"));
    p.t.http.deliver();
    EXPECT_FALSE(p.t.state().schedule.ConInFlight);
    EXPECT_TRUE(p.t.state().schedule.sendingChannelIsFree);
    EXPECT_EQ(store::sql_select_credentials(*p.t.db).fieldAsText(1), QStringLiteral("ACME"));
    EXPECT_EQ(p.t.state().startup.dalsiFrame, app::words::FrameMonStatus);

    // Now a click sends again.
    ui::FrameLogin1LoginButton1Click(*p.t.agent);
    EXPECT_EQ(p.t.http.requests.size(), 2u);
}

TEST(RequestInFlight, ALanguagePickDuringTheSignInIsKept) {
    SignInPanel p;
    p.t.state().startup.changedFrom = app::words::FrameSplash;
    ui::Button4Click(*p.t.agent); // fills the language selector
    const int last = int(p.t.screen().ComboBox1Items.size()) - 1;
    ASSERT_GT(last, 0);
    p.t.screen().ComboBox1ItemIndex = last;
    ui::FrameLogin1ComboBox1Change(*p.t.agent);
    const QString picked = p.t.state().settings.user_jazyk;
    EXPECT_NE(picked, QStringLiteral("English"));

    p.t.http.answer(200, sync::testing::replyBody("1"));
    p.t.http.deliver();
    EXPECT_EQ(p.t.state().settings.user_jazyk, picked);
    EXPECT_EQ(store::sql_select_settings(*p.t.db).fieldAsText(9), picked) << "saved with the sign-in";
}

} // namespace
} // namespace orvex::testing
