#include "tracking/MasterTick.h"

#include "MonitoringAgent.h"
#include "app/Checked.h"
#include "app/StatusPanel.h"
#include "tracking/WorkingHours.h"

#include <gtest/gtest.h>

namespace orvex::testing {
namespace {

TEST(WorkingHours, StrictlyBetweenStartAndEnd) {
    struct Case {
        const char *from, *to, *now;
        bool inside;
    };
    for (const Case c :
         {Case{"08:00:00", "17:00:00", "08:00:01", true}, Case{"08:00:00", "17:00:00", "16:59:59", true},
          Case{"08:00:00", "17:00:00", "08:00:00", false}, Case{"08:00:00", "17:00:00", "17:00:00", false},
          Case{"08:00:00", "08:00:00", "08:00:00", false}, Case{"22:00:00", "06:00:00", "23:00:00", false},
          Case{"22:00:00", "06:00:00", "01:00:00", false}})
        EXPECT_EQ(tracking::InsideWorkingHours(secondOfDay(c.from), secondOfDay(c.to), secondOfDay(c.now)),
                  c.inside)
            << c.from << "-" << c.to << " at " << c.now;
}

class MasterTick : public ::testing::Test {
protected:
    // Stand-ins for the two server operations: each counts its runs and moves its due time.
    MasterTick() {
        t.agent->handlers.ButtonGetSettingsClick = [this](app::Agent& agent) {
            ++downloads;
            agent.state.schedule.NextGetSettingsTime = 86399;
        };
        t.agent->handlers.ButtonSendActClick = [this](app::Agent& agent) {
            ++uploads;
            agent.state.schedule.NextSendActTime = 86399;
        };
    }
    // A tick at a wall-clock moment on the test day.
    void tickAt(const QString& time) {
        t.clock.ms = wallMs(time);
        tracking::SekundovyTimerTimer(*t.agent);
    }
    void moveMouse() { t.desktop.pointer.X += 1; }

    MonitoringAgent t;
    int downloads = 0;
    int uploads = 0;
};

TEST_F(MasterTick, FirstTickInsideWorkingHoursStartsMonitoringWithTheColourIcon) {
    for (const bool redDot : {false, true}) {
        MonitoringAgent fresh;
        fresh.state().tray.RedDot = redDot;
        fresh.clock.ms = wallMs("09:00:00");
        tracking::SekundovyTimerTimer(*fresh.agent);
        EXPECT_EQ(fresh.state().mode.status, app::words::run_normal);
        EXPECT_TRUE(fresh.FocusCheckTimer.enabled());
        EXPECT_EQ(fresh.screen().Gulicka, app::clLime);
        EXPECT_EQ(fresh.screen().DL[38], fresh.state().texts[app::Text::preklad_g1_green]);
        EXPECT_EQ(fresh.screen().CustomtextMemo1.value(0),
                  fresh.state().texts[app::Text::preklad_memoL1_green]);
        EXPECT_EQ(fresh.dialogs.iconsLoaded, QStringList{redDot ? app::kIconColorRedDot : app::kIconColor});
        EXPECT_FALSE(fresh.state().mode.offhours_just_ended);
    }
}

TEST_F(MasterTick, FirstTickOutsideWorkingHoursLeavesTheTrayIcon) {
    tickAt("07:00:00");
    EXPECT_EQ(t.state().mode.status, app::words::out_of_workhours);
    EXPECT_FALSE(t.FocusCheckTimer.enabled());
    EXPECT_EQ(t.screen().Gulicka, app::clSilver);
    EXPECT_EQ(t.screen().DL[38], t.state().texts[app::Text::preklad_g1_silver]);
    EXPECT_EQ(t.screen().DL[36], QString());
    EXPECT_EQ(t.screen().DL[19], QStringLiteral("0"));
    EXPECT_TRUE(t.dialogs.iconsLoaded.isEmpty());
}

TEST_F(MasterTick, TheUserBecomesInactiveAtTheFirstCountAboveInactivityAfter) {
    tickAt("09:00:00");
    t.state().mode.inactivityCount = 299;
    tickAt("09:00:01");
    EXPECT_EQ(t.state().mode.inactivityCount, 300);
    EXPECT_EQ(t.state().mode.status, app::words::run_normal);
    tickAt("09:00:02");
    EXPECT_EQ(t.state().mode.inactivityCount, 301);
    EXPECT_EQ(t.state().mode.status, app::words::run_inactive);
    EXPECT_TRUE(t.state().mode.inactive);
    EXPECT_FALSE(t.FocusCheckTimer.enabled());
    EXPECT_EQ(t.screen().Gulicka, app::clOrange);
    EXPECT_EQ(t.screen().DL[38], t.state().texts[app::Text::preklad_g1_orange]);
}

TEST_F(MasterTick, TheTickThatMakesTheUserInactiveCountsNoSecondAndTheOneThatEndsItDoes) {
    t.state().settings.inactivity_after = 2;
    tickAt("09:00:00"); // idle 1, counted
    tickAt("09:00:01"); // idle 2, counted
    EXPECT_EQ(t.state().records.actual_focussed_app_count, 2);
    tickAt("09:00:02"); // idle 3: inactive
    EXPECT_EQ(t.state().mode.status, app::words::run_inactive);
    EXPECT_EQ(t.state().records.actual_focussed_app_count, 2);
    tickAt("09:00:03");
    EXPECT_EQ(t.state().records.actual_focussed_app_count, 2);
    moveMouse();
    tickAt("09:00:04"); // input: active again, in the same tick, and counted
    EXPECT_EQ(t.state().mode.inactivityCount, 0);
    EXPECT_EQ(t.state().mode.status, app::words::run_normal);
    EXPECT_EQ(t.state().records.actual_focussed_app_count, 3);
    EXPECT_TRUE(t.dialogs.iconsLoaded.size() == 1) << "the return from inactivity leaves the tray icon";
}

TEST_F(MasterTick, ActivatingTheMainWindowWhileInactiveBringsMonitoringBackAtTheNextTick) {
    t.state().settings.inactivity_after = 2;
    for (const char* time : {"09:00:00", "09:00:01", "09:00:02"})
        tickAt(time);
    ASSERT_EQ(t.state().mode.status, app::words::run_inactive);
    app::FormActivate(*t.agent); // counts as input: `inactive` false, the sampler still off
    tickAt("09:00:03");
    EXPECT_EQ(t.state().mode.status, app::words::run_normal);
    EXPECT_TRUE(t.FocusCheckTimer.enabled());
    EXPECT_EQ(t.state().records.actual_focussed_app_count, 1) << "the tick that makes the user active counts";
    for (const char* time : {"09:00:04", "09:00:05", "09:00:06"})
        tickAt(time);
    EXPECT_TRUE(t.state().mode.inactive) << "idle again after inactivity_after seconds";
    EXPECT_FALSE(t.FocusCheckTimer.enabled());
}

TEST_F(MasterTick, ATimedPauseEndsOnTheTickThatReachesItsEnd) {
    tickAt("09:00:00");
    t.clock.ms = wallMs("09:00:00.500");
    ui::TimedPauseClick(*t.agent, 0); // five minutes: until 09:05:00
    ASSERT_EQ(t.state().pause.paused_until, unixAt("09:05:00"));
    tickAt("09:00:01");
    EXPECT_EQ(t.screen().Gulicka, app::clBlue);
    EXPECT_EQ(t.screen().LabelStatus, t.state().texts[app::Text::preklad_g1_blue]);
    EXPECT_EQ(t.dialogs.iconsLoaded.back(), app::kIconColorBlueDot);
    EXPECT_FALSE(t.screen().CustomtextMemo1Visible);
    const std::int32_t lastCounted = t.state().mode.last_counted_time;
    tickAt("09:04:59");
    EXPECT_EQ(t.state().pause.paused_until, unixAt("09:05:00"));
    EXPECT_EQ(t.state().mode.last_counted_time, lastCounted);
    tickAt("09:05:00");
    EXPECT_EQ(t.state().pause.paused_until, 0);
    EXPECT_EQ(t.screen().Gulicka, app::clLime);
    EXPECT_EQ(t.screen().LabelStatus, t.state().texts[app::Text::preklad_g1_green]);
    EXPECT_EQ(t.dialogs.iconsLoaded.back(), app::kIconColor);
    EXPECT_FALSE(t.screen().Resume1.Enabled);
}

TEST_F(MasterTick, APauseWhoseEndSecondWasSkippedEndsOnTheNextTick) {
    tickAt("09:00:00");
    t.clock.ms = wallMs("09:00:00.500");
    ui::TimedPauseClick(*t.agent, 0);
    tickAt("09:00:01");
    tickAt("09:05:01"); // no tick at 09:05:00
    EXPECT_EQ(t.state().pause.paused_until, 0);
    EXPECT_EQ(t.screen().Gulicka, app::clLime);
    EXPECT_EQ(t.dialogs.iconsLoaded.back(), app::kIconColor);
    EXPECT_FALSE(t.screen().Resume1.Enabled);
    EXPECT_EQ(t.state().mode.last_counted_time, unixAt("09:05:01")) << "the monitoring branch ran";

    ui::Pause2Click(*t.agent); // until resumed: no tick ends it
    tickAt("09:06:00");
    tickAt("+1 09:06:00");
    EXPECT_EQ(t.state().pause.paused_until, app::kPausedUntilResumed);
    EXPECT_EQ(t.screen().Gulicka, app::clBlue);
}

TEST_F(MasterTick, APauseChosenDuringAPauseKeepsThePanelSavedBeforeTheFirst) {
    tickAt("09:00:00");
    ui::Pause2Click(*t.agent);
    tickAt("09:00:01");
    ui::TimedPauseClick(*t.agent, 3);
    tickAt("09:00:02");
    EXPECT_FALSE(t.state().pause.just_paused);
    EXPECT_EQ(t.state().pause.PausedBuffer.Gulicka, app::clLime);
    EXPECT_EQ(t.state().pause.PausedBuffer.LabelStatus, t.state().texts[app::Text::preklad_g1_green]);
}

// While the desktop adapter cannot record (the GNOME extension not enabled, no adapter for this desktop)
// the first dot and its text say so under the notice, whatever the monitoring state; as soon as it
// records, the state's own line is back, and a change during a pause shows when the pause ends.
TEST_F(MasterTick, TheFirstDotSaysNothingIsRecordedWhileTheDesktopAdapterCannotRecord) {
    const auto expectLine = [this](app::TColor dot, app::Text text, app::Text memoLine, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(t.screen().Gulicka, dot);
        EXPECT_EQ(t.screen().LabelStatus, t.state().texts[text]);
        EXPECT_EQ(t.screen().CustomtextMemo1.value(0), t.state().texts[memoLine]);
    };
    const QString notice = QStringLiteral("Not recording: run gnome-extensions enable orvex@orvex.example");
    app::ShowDesktopChoice(*t.agent, QStringLiteral("none (GNOME Shell extension not enabled)"), notice);
    tickAt("09:00:00");
    EXPECT_EQ(t.state().mode.status, app::words::run_normal) << "monitoring itself goes on as ever";
    EXPECT_EQ(t.screen().DesktopNotice, notice);
    expectLine(app::clRed, app::Text::preklad_g1_red, app::Text::preklad_memoL1_red, "working");

    app::ShowDesktopChoice(*t.agent, QStringLiteral("Wayland (GNOME Shell extension)"), {});
    EXPECT_TRUE(t.screen().DesktopNotice.isEmpty());
    expectLine(app::clLime, app::Text::preklad_g1_green, app::Text::preklad_memoL1_green, "recording");
    app::ShowDesktopChoice(*t.agent, QStringLiteral("none (GNOME Shell extension not enabled)"), notice);
    expectLine(app::clRed, app::Text::preklad_g1_red, app::Text::preklad_memoL1_red, "gone again");

    t.state().mode.inactivityCount = 300;
    tickAt("09:00:01");
    ASSERT_EQ(t.state().mode.status, app::words::run_inactive);
    expectLine(app::clRed, app::Text::preklad_g1_red, app::Text::preklad_memoL1_red, "inactive");

    ui::Pause2Click(*t.agent);
    tickAt("09:00:02");
    EXPECT_EQ(t.screen().Gulicka, app::clBlue);
    app::ShowDesktopChoice(*t.agent, QStringLiteral("Wayland (GNOME Shell extension)"), {});
    EXPECT_EQ(t.screen().Gulicka, app::clBlue) << "the pause display stays";
    ui::Resume1Click(*t.agent);
    expectLine(app::clOrange, app::Text::preklad_g1_orange, app::Text::preklad_memoL1_orange, "resumed");
}

TEST_F(MasterTick, ANoticeIsFilledInWhenEmptyButNeverWhilePaused) {
    tickAt("09:00:00");
    EXPECT_EQ(t.screen().LabelOznam, t.state().texts[app::Text::preklad_g2_ok1]);
    t.state().pause.paused_until = app::kPausedUntilResumed;
    t.screen().LabelOznam.clear();
    tickAt("09:00:01");
    EXPECT_TRUE(t.screen().LabelOznam.isEmpty());
}

TEST_F(MasterTick, ASettingsDownloadDueWithAnUploadGoesFirstAndTheUploadFollows) {
    tickAt("09:00:00");
    t.state().schedule.NextGetSettingsTime = secondOfDay("09:00:01");
    t.state().schedule.NextSendActTime = secondOfDay("09:00:01");
    tickAt("09:00:01");
    EXPECT_EQ(downloads, 1);
    EXPECT_EQ(uploads, 0);
    tickAt("09:00:02");
    EXPECT_EQ(uploads, 1);
    t.state().schedule.NextSendActTime = 0;
    t.state().schedule.sendingChannelIsFree = false; // a request is running
    tickAt("09:00:03");
    EXPECT_EQ(uploads, 1);
}

TEST_F(MasterTick, AfterAStallShortlyAfterMidnightTheDownloadWaitsForTenSeconds) {
    MonitoringAgent late(QStringLiteral("23:59:00.000"));
    late.agent->handlers.ButtonGetSettingsClick = t.agent->handlers.ButtonGetSettingsClick;
    late.agent->handlers.ButtonSendActClick = t.agent->handlers.ButtonSendActClick;
    late.state().schedule.sendingChannelIsFree = false;
    late.clock.ms = wallMs("+1 00:00:05");
    tracking::SekundovyTimerTimer(*late.agent); // more than rest_timeout + 3 seconds after creation
    EXPECT_TRUE(late.state().schedule.sendingChannelIsFree);
    EXPECT_EQ(late.state().schedule.NextGetSettingsTime, 10);
    EXPECT_EQ(downloads, 0);
    EXPECT_EQ(uploads, 1) << "the upload is due from the second of the stall";
    late.clock.ms = wallMs("+1 00:00:10");
    tracking::SekundovyTimerTimer(*late.agent);
    EXPECT_EQ(downloads, 1);
}

TEST_F(MasterTick, AnOverflowEndsTheTickWhereItHappens) {
    tickAt("09:00:00");
    const std::int32_t lastCounted = t.state().mode.last_counted_time;
    t.state().settings.rest_timeout = 2147483647;
    EXPECT_THROW(tickAt("09:00:01"), app::OverflowError);
    EXPECT_EQ(t.state().mode.last_counted_time, lastCounted);
    EXPECT_EQ(t.state().records.actual_focussed_app_count, 1);
}

TEST_F(MasterTick, EndOfWorkingHoursShowsTheGreyIconOfTheServerState) {
    for (const bool redDot : {false, true}) {
        MonitoringAgent fresh(QStringLiteral("16:59:58.000"));
        fresh.clock.ms = wallMs("16:59:59");
        tracking::SekundovyTimerTimer(*fresh.agent);
        fresh.state().tray.RedDot = redDot;
        fresh.clock.ms = wallMs("17:00:00");
        tracking::SekundovyTimerTimer(*fresh.agent);
        EXPECT_EQ(fresh.state().mode.status, app::words::out_of_workhours);
        EXPECT_EQ(fresh.state().tray.DefaultIconPath, redDot ? app::kIconGreyRedDot : app::kIconGrey);
        EXPECT_EQ(fresh.dialogs.iconsLoaded.back(), fresh.state().tray.DefaultIconPath);
    }
}

} // namespace
} // namespace orvex::testing
