// The worked timelines of focus segmentation and the master tick, played second by second with the
// real timers' rhythm, checked against the rows that land in data.orvex.

#include "Timeline.h"
#include "app/StatusPanel.h"
#include "tracking/ActivityInProgress.h"
#include "ui/SignIn.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace orvex::testing {
namespace {

// One run of a timeline: the agent, its timers and, while a test holds it, a second connection that
// keeps the database from taking writes.
struct Play {
    explicit Play(const QString& start) : agent(start), timeline(agent) {}
    ~Play() { unlockDatabase(); }

    void lockDatabase() {
        ASSERT_EQ(sqlite3_open(QFile::encodeName(agent.dataFilePath()).constData(), &locker), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(locker, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    void unlockDatabase() {
        if (locker == nullptr)
            return;
        sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(locker);
        locker = nullptr;
    }

    MonitoringAgent agent;
    Timeline timeline;
    sqlite3* locker = nullptr;
};

using Action = std::function<void(Play&)>;

struct Step {
    QString at; // wall clock, see wallMs
    Action action;
};

struct Row {
    const Program* program;
    QString start;
    QString stop;
};

struct Scenario {
    const char* name;
    std::function<void(app::MonitorState&)> settings;
    QString start; // the main window is created and activated
    std::vector<Step> steps;
    QString until;
    std::vector<Row> rows;
};

void PrintTo(const Scenario& scenario, std::ostream* os) {
    *os << scenario.name;
}

Action focus(const Program& program) {
    return [&program](Play& p) { p.agent.desktop.facts = program.facts(); };
}
Action moveMouse(int x, int y) {
    return [x, y](Play& p) { p.agent.desktop.pointer = platform::Point{x, y}; };
}
Action pressKey() {
    return [](Play& p) { p.agent.desktop.pressKey(); };
}
Action pauseFiveMinutes() {
    return [](Play& p) { ui::TimedPauseClick(*p.agent.agent, 0); };
}
Action sleepSeconds(std::int64_t seconds) {
    return [seconds](Play& p) { p.timeline.sleepFor(seconds * 1000); };
}
Action setClockBack(std::int64_t seconds) {
    return [seconds](Play& p) { p.timeline.setClockBack(seconds); };
}
Action lockDatabase() {
    return [](Play& p) { p.lockDatabase(); };
}
Action unlockDatabase() {
    return [](Play& p) { p.unlockDatabase(); };
}
// The program ends (Exit, a signal, the session's end): what the exit paths run after the event loop.
Action endProgram() {
    return [](Play& p) { tracking::RecordActivityInProgress(*p.agent.agent); };
}
// SIGN OUT, which ends the program as well; the recording after the event loop then finds nothing.
Action signOut() {
    return [](Play& p) {
        ui::FrameMonStatus1SpeedButton1Click(*p.agent.agent);
        EXPECT_TRUE(p.agent.screen().TerminateRequested);
        tracking::RecordActivityInProgress(*p.agent.agent);
    };
}
Action expectRowCount(std::size_t count) {
    return [count](Play& p) { EXPECT_EQ(p.agent.rows().size(), count); };
}
Action expectStatus(const QString& status, bool sampling) {
    return [status, sampling](Play& p) {
        EXPECT_EQ(p.agent.state().mode.status, status);
        EXPECT_EQ(p.agent.FocusCheckTimer.enabled(), sampling);
    };
}
Action expect(std::function<void(MonitoringAgent&)> check) {
    return [check](Play& p) { check(p.agent); };
}

const Program& E = kEditor;
const Program& W = kMail;
const Program& X = kShell;

const auto defaults = [](app::MonitorState&) {};

void idleAfter30(app::MonitorState& s) {
    s.settings.inactivity_after = 30;
}

const std::vector<Scenario> kScenarios = {
    // change_act_after 3, min_act_length 10: a new focus held for more than 3 counted seconds hands the
    // previous activity over; excursions shorter than that belong to the activity they interrupt; a
    // short activity waits in the buffer and is merged into the next one handed over.
    {"focus_hand_over",
     defaults,
     "08:59:59.500",
     {{"08:59:59.500", focus(E)},
      {"09:00:10.250", focus(W)},
      {"09:00:15.000", expectRowCount(0)},
      {"09:00:15.100", expectRowCount(1)},
      {"09:00:20.250", focus(X)},
      {"09:00:22.250", focus(W)},
      {"09:01:00.250", focus(E)},
      {"09:01:05.100", expectRowCount(2)},
      {"09:01:05.250", focus(X)},
      {"09:01:10.100", expectRowCount(2)},
      {"09:01:30.250", focus(W)}},
     "09:01:36.000",
     {{&E, "09:00:00", "09:00:10"}, {&W, "09:00:10", "09:01:00"}, {&X, "09:01:00", "09:01:30"}}},

    // Away for 1, 3 and 4 seconds: the sampler sees the return before the excursion has been counted
    // more than 3 times, so the editor's activity runs on until the focus really moves.
    {"back_and_forth_inside_change_act_after",
     defaults,
     "08:59:59.500",
     {{"08:59:59.500", focus(E)},
      {"09:00:10.250", focus(X)},
      {"09:00:11.250", focus(E)},
      {"09:00:15.250", focus(X)},
      {"09:00:18.250", focus(E)},
      {"09:00:22.250", focus(X)},
      {"09:00:26.250", focus(E)},
      {"09:00:40.250", focus(W)}},
     "09:00:46.000",
     {{&E, "09:00:00", "09:00:40"}}},

    // Half a second longer away and the excursion becomes an activity of its own; too short to be
    // written, it waits in the buffer and goes into the next row, which keeps its start.
    {"excursion_long_enough_to_hand_over",
     defaults,
     "08:59:59.500",
     {{"08:59:59.500", focus(E)},
      {"09:00:30.250", focus(X)},
      {"09:00:34.750", focus(E)},
      {"09:00:50.250", focus(W)}},
     "09:00:56.000",
     {{&E, "09:00:00", "09:00:30"}, {&E, "09:00:30", "09:00:50"}}},

    // inactivity_after 30: the last input is counted at 09:00:20, the 31st idle tick (09:00:51) makes
    // the user inactive and the row ends 30 seconds back. A key press brings monitoring back.
    {"idle_flush",
     idleAfter30,
     "08:59:59.500",
     {{"08:59:59.500", focus(E)},
      {"09:00:19.500", moveMouse(10, 10)},
      {"09:00:50.500", expectStatus(app::words::run_normal, true)},
      {"09:00:51.500", expectStatus(app::words::run_inactive, false)},
      {"09:00:51.600", expectRowCount(1)},
      {"09:01:00.000", focus(W)},
      {"09:01:10.500", pressKey()},
      {"09:01:11.100", expectStatus(app::words::run_normal, true)},
      {"09:01:20.500", moveMouse(20, 20)},
      {"09:01:30.500", moveMouse(30, 30)},
      {"09:01:40.250", focus(X)},
      {"09:01:40.500", moveMouse(40, 40)}},
     "09:01:46.000",
     {{&E, "09:00:00", "09:00:21"}, {&W, "09:01:11", "09:01:40"}}},

    // The idle flush writes an activity that began at least inactivity_after + min_act_length seconds
    // before the user was found inactive, and not one a second younger.
    {"idle_flush_at_min_length",
     idleAfter30,
     "08:59:59.500",
     {{"08:59:59.500", focus(E)}, {"09:00:08.500", moveMouse(5, 5)}},
     "09:00:45.000",
     {{&E, "09:00:00", "09:00:10"}}},
    {"idle_flush_below_min_length",
     idleAfter30,
     "08:59:59.500",
     {{"08:59:59.500", focus(E)},
      {"09:00:07.500", moveMouse(5, 5)},
      {"09:00:39.500", expectStatus(app::words::run_inactive, false)}},
     "09:00:45.000",
     {}},

    // cut_after_praccas 1: the tick at 17:00:00 leaves working hours and writes what is pending up to
    // that moment at once.
    {"end_of_working_hours_cut",
     defaults,
     "16:59:29.500",
     {{"16:59:29.500", focus(E)},
      {"16:59:50.250", focus(W)},
      {"16:59:59.500", expectRowCount(1)},
      {"17:00:00.100", expectStatus(app::words::out_of_workhours, false)},
      {"17:00:00.200", expect([](MonitoringAgent& a) {
           EXPECT_EQ(a.screen().TrayIconFile, app::kIconGrey);
           EXPECT_EQ(a.screen().Gulicka, app::clSilver);
       })}},
     "17:00:10.000",
     {{&E, "16:59:30", "16:59:50"}, {&W, "16:59:50", "17:00:00"}}},

    // cut_after_praccas 0: the editor may finish. The user moves to the mail at 17:00:20.25, the hand-over
    // comes at 17:00:24.25, the wait ends at 17:00:25 and the next tick writes the day's last activity.
    {"end_of_working_hours_wait_for_last_activity",
     [](app::MonitorState& s) { s.settings.cut_after_praccas = 0; },
     "16:59:29.500",
     {{"16:59:29.500", focus(E)},
      {"17:00:10.500", expectStatus(app::words::run_normal, true)},
      {"17:00:20.250", focus(W)},
      {"17:00:25.500", expectRowCount(0)},
      {"17:00:26.100", expectRowCount(1)},
      {"17:00:26.200", expectStatus(app::words::out_of_workhours, false)}},
     "17:00:40.000",
     {{&E, "16:59:30", "17:00:20"}}},

    // Hours from 22:00 to 06:00 end before they start: never inside working hours, nothing sampled,
    // nothing written, however the user works across midnight.
    {"working_hours_crossing_midnight",
     [](app::MonitorState& s) {
         s.settings.prac_cas_od = secondOfDay("22:00:00");
         s.settings.prac_cas_do = secondOfDay("06:00:00");
     },
     "23:59:29.500",
     {{"23:59:29.500", focus(E)},
      {"23:59:30.100", expectStatus(app::words::out_of_workhours, false)},
      {"23:59:40.250", focus(W)},
      {"23:59:50.500", moveMouse(7, 7)},
      {"+1 00:00:10.250", focus(X)},
      {"+1 00:00:20.500", pressKey()},
      {"+1 00:00:39.500", expectStatus(app::words::out_of_workhours, false)},
      {"+1 00:00:39.600", expect([](MonitoringAgent& a) { EXPECT_TRUE(a.dialogs.iconsLoaded.isEmpty()); })}},
     "+1 00:00:40.000",
     {}},

    // A five-minute pause chosen at 09:00:30.5 ends at 09:05:30; it lasted longer than rest_timeout + 3
    // seconds, so the next tick writes what was pending when it began, up to its start.
    {"pause_then_stall_flush",
     defaults,
     "08:59:59.500",
     {{"08:59:59.500", focus(E)},
      {"09:00:30.500", pauseFiveMinutes()},
      {"09:00:31.500", expect([](MonitoringAgent& a) { EXPECT_EQ(a.screen().Gulicka, app::clBlue); })},
      {"09:02:00.250", focus(W)},
      {"09:05:29.500", expectRowCount(0)},
      {"09:05:30.500", expect([](MonitoringAgent& a) {
           EXPECT_EQ(a.state().pause.paused_until, 0);
           EXPECT_EQ(a.screen().Gulicka, app::clLime);
       })},
      {"09:05:31.100", expectRowCount(1)}},
     "09:05:45.000",
     {{&E, "09:00:00", "09:00:30"}}},

    // The same pause, but the machine sleeps across its last second (09:05:30): no tick falls on it, so
    // the first tick after it ends the pause, shows the panel saved before it, and monitors again.
    {"pause_end_second_skipped",
     defaults,
     "08:59:59.500",
     {{"08:59:59.500", focus(E)},
      {"09:00:30.500", pauseFiveMinutes()},
      {"09:05:29.600", sleepSeconds(1)},
      {"09:05:31.100", expect([](MonitoringAgent& a) {
           EXPECT_EQ(a.state().pause.paused_until, 0);
           EXPECT_EQ(a.screen().Gulicka, app::clLime);
           EXPECT_EQ(a.screen().TrayIconFile, app::kIconColor);
           EXPECT_TRUE(a.FocusCheckTimer.enabled());
       })},
      {"09:05:45.250", focus(W)}},
     "09:06:00.000",
     {{&E, "09:00:00", "09:00:30"}, {&E, "09:05:31", "09:05:45"}}},

    // Inactive from 09:00:51; the user brings the main window up at 09:01:00.5, which counts as input:
    // the next tick shows monitoring again with the sampler running, and the mail is recorded.
    {"activation_while_inactive",
     idleAfter30,
     "08:59:59.500",
     {{"08:59:59.500", focus(E)},
      {"09:00:19.500", moveMouse(10, 10)},
      {"09:00:51.500", expectStatus(app::words::run_inactive, false)},
      {"09:01:00.250", focus(W)},
      {"09:01:00.500", expect([](MonitoringAgent& a) { app::FormActivate(*a.agent); })},
      {"09:01:01.100", expectStatus(app::words::run_normal, true)},
      {"09:01:15.250", focus(X)},
      {"09:01:16.500", moveMouse(20, 20)}},
     "09:01:21.000",
     {{&E, "09:00:00", "09:00:21"}, {&W, "09:01:01", "09:01:15"}}},

    // cut_after_praccas 0 and the user leaves at 16:59:50 with the editor in focus: the 31st idle tick
    // (17:00:21) ends the wait, writes the editor up to the last input and shows the end of the day,
    // instead of waiting overnight for a change of program.
    {"idle_while_waiting_for_last_activity",
     [](app::MonitorState& s) {
         s.settings.cut_after_praccas = 0;
         s.settings.inactivity_after = 30;
     },
     "16:59:29.500",
     {{"16:59:29.500", focus(E)},
      {"16:59:49.500", moveMouse(10, 10)},
      {"17:00:20.500", expectStatus(app::words::run_normal, true)},
      {"17:00:21.100", expectStatus(app::words::out_of_workhours, false)},
      {"17:00:21.200", expect([](MonitoringAgent& a) {
           EXPECT_EQ(a.screen().TrayIconFile, app::kIconGrey);
           EXPECT_FALSE(a.state().mode.wait_for_lastact);
       })}},
     "17:01:00.000",
     {{&E, "16:59:30", "16:59:51"}}},

    // The program ends at 09:00:45.3 while the mail has the focus: the mail is recorded up to that
    // moment as a hand-over and routine flush would record it.
    {"end_of_program_records_the_activity_in_progress",
     defaults,
     "08:59:59.500",
     {{"08:59:59.500", focus(E)}, {"09:00:20.250", focus(W)}, {"09:00:45.300", endProgram()}},
     "09:00:45.300",
     {{&E, "09:00:00", "09:00:20"}, {&W, "09:00:20", "09:00:45"}}},

    // Only 5 seconds of mail when the program ends: shorter than min_act_length, not written.
    {"end_of_program_below_min_length",
     defaults,
     "08:59:59.500",
     {{"08:59:59.500", focus(E)}, {"09:00:20.250", focus(W)}, {"09:00:25.300", endProgram()}},
     "09:00:25.300",
     {{&E, "09:00:00", "09:00:20"}}},

    // A short excursion to the shell belongs to the editor, which runs up to the end.
    {"end_of_program_during_an_excursion",
     defaults,
     "08:59:59.500",
     {{"08:59:59.500", focus(E)}, {"09:00:30.250", focus(X)}, {"09:00:31.600", endProgram()}},
     "09:00:31.600",
     {{&E, "09:00:00", "09:00:31"}}},

    // Ended during a pause: the editor is recorded up to the last tick before the pause.
    {"end_of_program_while_paused",
     defaults,
     "08:59:59.500",
     {{"08:59:59.500", focus(E)},
      {"09:00:30.500", pauseFiveMinutes()},
      {"09:02:00.250", focus(W)},
      {"09:02:10.000", endProgram()}},
     "09:02:10.000",
     {{&E, "09:00:00", "09:00:30"}}},

    // Signing out records the mail under the credentials being forgotten; nothing is recorded twice.
    {"sign_out_records_the_activity_in_progress",
     defaults,
     "08:59:59.500",
     {{"08:59:59.500", focus(E)}, {"09:00:20.250", focus(W)}, {"09:00:45.300", signOut()}},
     "09:00:45.300",
     {{&E, "09:00:00", "09:00:20"}, {&W, "09:00:20", "09:00:45"}}},

    // The machine sleeps from 09:00:40.5 to 10:00:40.5; the mail was pending and is written up to the
    // last tick before the sleep, whatever the sampler saw on waking.
    {"sleep_stall_flush",
     defaults,
     "08:59:59.500",
     {{"08:59:59.500", focus(E)},
      {"09:00:20.250", focus(W)},
      {"09:00:40.500", sleepSeconds(3600)},
      {"10:00:40.600", focus(X)},
      {"10:00:41.100", expectRowCount(2)}},
     "10:00:50.000",
     {{&E, "09:00:00", "09:00:20"}, {&W, "09:00:20", "09:00:40"}}},

    // The clock is set back half an hour at 09:00:40.5: the mail is written up to the last tick before
    // the change, the records start afresh, and no row ends before it starts.
    {"clock_set_back_half_an_hour",
     defaults,
     "08:59:59.500",
     {{"08:59:59.500", focus(E)},
      {"09:00:20.250", focus(W)},
      {"09:00:40.500", setClockBack(1800)},
      {"08:30:40.600", focus(X)},
      {"08:31:11.250", focus(E)}},
     "08:31:17.000",
     {{&E, "09:00:00", "09:00:20"}, {&W, "09:00:20", "09:00:40"}, {&X, "08:30:41", "08:31:11"}}},

    // Set back ten seconds: the seconds from 09:00:31 to 09:00:40 come twice, once in each row.
    {"clock_set_back_ten_seconds",
     defaults,
     "08:59:59.500",
     {{"08:59:59.500", focus(E)},
      {"09:00:20.250", focus(W)},
      {"09:00:40.500", setClockBack(10)},
      {"09:00:30.600", focus(X)},
      {"09:01:01.250", focus(E)}},
     "09:01:07.000",
     {{&E, "09:00:00", "09:00:20"}, {&W, "09:00:20", "09:00:40"}, {&X, "09:00:31", "09:01:01"}}},

    // Another connection holds the database from 09:00:24.5 to 09:00:50: two activities cannot be
    // written, the message window tells of the first failure, and both are written, in order, before
    // the next activity once the database takes writes again.
    {"write_failure_then_recovery",
     defaults,
     "08:59:59.500",
     {{"08:59:59.500", focus(E)},
      {"09:00:20.250", focus(W)},
      {"09:00:24.500", lockDatabase()},
      {"09:00:25.500", expect([](MonitoringAgent& a) {
           EXPECT_TRUE(a.screen().FormMessageVisible);
           EXPECT_EQ(a.screen().LabelTime, QStringLiteral("14 Dec 2026 09:00:25"));
           EXPECT_EQ(a.screen().LabelMessage, a.state().texts[app::Text::preklad_lastact_error]);
       })},
      {"09:00:40.250", focus(X)},
      {"09:00:45.500", expectRowCount(0)},
      {"09:00:45.600",
       expect([](MonitoringAgent& a) { EXPECT_EQ(a.state().records.unstored_activities.size(), 2u); })},
      {"09:00:50.000", unlockDatabase()},
      {"09:01:00.250", focus(E)},
      {"09:01:05.100", expectRowCount(3)},
      {"09:01:05.200", expect([](MonitoringAgent& a) {
           EXPECT_TRUE(a.state().records.unstored_activities.empty());
           EXPECT_EQ(a.screen().LabelTime, QStringLiteral("14 Dec 2026 09:00:25"));
       })}},
     "09:01:06.000",
     {{&E, "09:00:00", "09:00:20"}, {&W, "09:00:20", "09:00:40"}, {&X, "09:00:40", "09:01:00"}}},
};

class MonitoringTimeline : public ::testing::TestWithParam<Scenario> {};

TEST_P(MonitoringTimeline, WritesExactlyTheseRows) {
    const Scenario& scenario = GetParam();
    Play play(scenario.start);
    scenario.settings(play.agent.state());
    for (const Step& step : scenario.steps) {
        play.timeline.runTo(step.at);
        step.action(play);
    }
    play.timeline.runTo(scenario.until);

    std::vector<StoredRow> expected;
    for (const Row& row : scenario.rows)
        expected.push_back(play.agent.expectedRow(*row.program, row.start, row.stop));
    const std::vector<StoredRow> stored = play.agent.rows();
    EXPECT_EQ(stored, expected);
    for (const StoredRow& row : stored)
        EXPECT_GE(row.unix_stop.toLongLong(), row.unix_start.toLongLong());
}

// On a steady foreground nearly every sampler step may be left out; those that remain are the steps that
// fill the records and the one that hands the activity over.
TEST(SamplerSteps, OnASteadyForegroundOnlyTheStepsWithWorkRemain) {
    Play play(QStringLiteral("08:59:59.500"));
    play.agent.desktop.facts = kEditor.facts();
    play.timeline.runTo(QStringLiteral("09:01:00.000"));
    EXPECT_GE(play.timeline.leftOutSteps(), 115);
}

INSTANTIATE_TEST_SUITE_P(Timelines, MonitoringTimeline, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& row) {
                             return std::string(row.param.name);
                         });

} // namespace
} // namespace orvex::testing
