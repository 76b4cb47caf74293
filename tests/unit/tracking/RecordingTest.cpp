#include "MonitoringAgent.h"
#include "app/Checked.h"
#include "app/TimeBase.h"
#include "tracking/ActivityRecorder.h"
#include "tracking/Flushes.h"

#include <functional>
#include <gtest/gtest.h>

namespace orvex::testing {
namespace {

using app::timebase::dateTimeFromMs;

app::TDateTime at(const QString& time) {
    return dateTimeFromMs(wallMs(time));
}

app::TCapturedProgram captured(const Program& program) {
    return app::TCapturedProgram{program.name, program.caption};
}

void setBuffer(app::MonitorState& s, const Program& program, const QString& start, const QString& stop,
               std::int32_t length) {
    s.records.buffered_activity = captured(program);
    s.records.buffered_activity_start = at(start);
    s.records.buffered_activity_stop = at(stop);
    s.records.buffered_activity_length = length;
}

void setPrepared(app::MonitorState& s, const Program& program, const QString& start, const QString& stop,
                 std::int32_t length) {
    s.records.prepared_activity = captured(program);
    s.records.prepared_activity_start = at(start);
    s.records.prepared_activity_stop = at(stop);
    s.records.prepared_activity_length = length;
}

void setFocus(app::MonitorState& s, const Program& program, const QString& start) {
    s.records.actual_focussed_app = captured(program);
    s.records.actual_focussed_app_start = at(start);
}

class Recording : public ::testing::Test {
protected:
    Recording() { t.clock.ms = wallMs(QStringLiteral("09:10:00.000")); }
    void record(const QString& stop) { tracking::RecordBufferedActivity(*t.agent, at(stop), unixAt(stop)); }
    MonitoringAgent t;
};

TEST_F(Recording, WritesTheBufferAsARowWithTheCredentialsOfTheMomentOfWriting) {
    setBuffer(t.state(), kMail, "09:00:00.250", "09:05:00.250", 300);
    record("09:05:00");
    t.state().credentials.login = QStringLiteral("petra");
    setBuffer(t.state(), kEditor, "09:05:00.250", "09:06:00.250", 60);
    record("09:06:00");
    StoredRow petras = t.expectedRow(kEditor, "09:05:00", "09:06:00");
    petras.rest_c = QStringLiteral("ACME|petra|") + MonitoringAgent::kKey;
    EXPECT_EQ(t.rows(), (std::vector<StoredRow>{t.expectedRow(kMail, "09:00:00", "09:05:00"), petras}));
    EXPECT_FALSE(t.screen().FormMessageVisible);
}

TEST_F(Recording, AFailedWriteIsShownAndTheActivityWaitsForTheNextWrite) {
    setBuffer(t.state(), kEditor, "09:00:00.250", "09:01:00.250", 60);
    t.secrets.failing = true; // the personal key cannot be sealed: the insert fails
    record("09:01:00");
    EXPECT_TRUE(t.screen().FormMessageVisible);
    EXPECT_EQ(t.screen().LabelTime, QStringLiteral("14 Dec 2026 09:10:00"));
    EXPECT_EQ(t.screen().LabelMessage, t.state().texts[app::Text::preklad_lastact_error]);

    t.clock.ms = wallMs(QStringLiteral("09:11:00.000"));
    t.state().credentials.login = QStringLiteral("petra"); // someone else signs in meanwhile
    setBuffer(t.state(), kMail, "09:01:00.250", "09:02:00.250", 60);
    record("09:02:00");
    EXPECT_EQ(t.screen().LabelTime, QStringLiteral("14 Dec 2026 09:10:00"))
        << "the first failure's time stays";
    EXPECT_EQ(t.state().records.unstored_activities.size(), 2u);
    EXPECT_TRUE(t.rows().empty());

    t.screen().FormMessageVisible = false; // OK
    t.clock.ms = wallMs(QStringLiteral("09:12:00.000"));
    record("09:02:00");
    EXPECT_EQ(t.screen().LabelTime, QStringLiteral("14 Dec 2026 09:12:00"))
        << "shown again, with the new time";

    t.secrets.failing = false;
    setBuffer(t.state(), kShell, "09:02:00.250", "09:03:00.250", 60);
    record("09:03:00");
    StoredRow mail = t.expectedRow(kMail, "09:01:00", "09:02:00");
    mail.rest_c = QStringLiteral("ACME|petra|") + MonitoringAgent::kKey;
    StoredRow shell = t.expectedRow(kShell, "09:02:00", "09:03:00");
    shell.rest_c = mail.rest_c;
    EXPECT_EQ(t.rows(),
              (std::vector<StoredRow>{t.expectedRow(kEditor, "09:00:00", "09:01:00"), mail, mail, shell}));
    EXPECT_TRUE(t.state().records.unstored_activities.empty());
}

TEST_F(Recording, AtMost5000ActivitiesWaitAndTheOldestIsGivenUpFirst) {
    t.secrets.failing = true;
    for (int i = 0; i < 5001; ++i) {
        setBuffer(t.state(), kEditor, "09:00:00.250", "09:01:00.250", 60);
        t.state().records.buffered_activity.Caption = QString::number(i);
        record("09:01:00");
    }
    ASSERT_EQ(t.state().records.unstored_activities.size(), 5000u);
    EXPECT_EQ(t.state().records.unstored_activities.front().activity.Caption, QStringLiteral("1"));
    EXPECT_EQ(t.state().records.unstored_activities.back().activity.Caption, QStringLiteral("5000"));
}

TEST_F(Recording, DiagnosticsModeRefreshesTheActivitiesGrid) {
    t.state().mode.debugMode = true;
    setBuffer(t.state(), kEditor, "09:00:00.250", "09:01:00.250", 60);
    record("09:01:00");
    ASSERT_EQ(t.screen().DBGridActivities.rows.size(), 1u);
    EXPECT_TRUE(t.screen().DBGridActivities.rows[0].contains(kEditor.caption));
}

// The four occasions, each from a prepared state at 09:10:00 with min_act_length 10, inactivity_after
// 300 and the last monitoring tick at 09:06:00.
struct FlushCase {
    const char* name;
    std::function<void(app::MonitorState&)> setup;
    std::function<void(app::Agent&)> flush;
    std::vector<std::tuple<const Program*, QString, QString>> rows;
    bool recordsCleared;
    bool bufferEmpty;
};

void PrintTo(const FlushCase& c, std::ostream* os) {
    *os << c.name;
}

void stall(app::Agent& a) {
    tracking::StallFlush(a);
}
void idle(app::Agent& a) {
    tracking::IdleFlush(a, unixAt("09:10:00"));
}
void routine(app::Agent& a) {
    tracking::RoutineFlush(a);
}
void endOfDay(app::Agent& a) {
    tracking::EndOfDayFlush(a, at("09:10:00"));
}

const std::vector<FlushCase> kFlushCases = {
    {"routine_writes_a_buffer_of_exactly_min_length",
     [](app::MonitorState& s) { setBuffer(s, kEditor, "09:00:00.250", "09:00:10.250", 10); },
     routine,
     {{&kEditor, "09:00:00", "09:00:10"}},
     false,
     true},
    {"routine_keeps_a_shorter_buffer",
     [](app::MonitorState& s) { setBuffer(s, kEditor, "09:00:00.250", "09:00:09.250", 9); },
     routine,
     {},
     false,
     false},
    {"stall_takes_the_prepared_activity_the_focus_has_left",
     [](app::MonitorState& s) {
         setPrepared(s, kEditor, "09:00:00.250", "09:05:00.250", 300);
         setFocus(s, kMail, "09:05:00.250");
     },
     stall,
     {{&kEditor, "09:00:00", "09:06:00"}},
     true,
     true},
    {"stall_takes_the_focus_otherwise",
     [](app::MonitorState& s) {
         setPrepared(s, kMail, "09:05:00.250", "00:00:00", 0);
         setFocus(s, kMail, "09:05:00.250");
     },
     stall,
     {{&kMail, "09:05:00", "09:06:00"}},
     true,
     true},
    {"stall_extends_a_waiting_buffer",
     [](app::MonitorState& s) {
         setBuffer(s, kEditor, "09:05:00.250", "09:05:05.250", 5);
         setFocus(s, kMail, "09:05:05.250");
     },
     stall,
     {{&kEditor, "09:05:00", "09:06:00"}},
     true,
     true},
    {"stall_below_min_length_writes_nothing_and_clears",
     [](app::MonitorState& s) { setFocus(s, kMail, "09:05:51.250"); },
     stall,
     {},
     true,
     true},
    {"stall_with_an_empty_focus_record_writes_nothing", [](app::MonitorState&) {}, stall, {}, true, true},
    {"idle_ends_inactivity_after_seconds_back",
     [](app::MonitorState& s) { setFocus(s, kEditor, "09:04:50.250"); },
     idle,
     {{&kEditor, "09:04:50", "09:05:00"}},
     false,
     false},
    {"idle_skips_an_activity_that_began_305_seconds_before",
     [](app::MonitorState& s) { setFocus(s, kEditor, "09:04:55.250"); },
     idle,
     {},
     false,
     false},
    {"end_of_day_writes_a_short_waiting_buffer_to_its_own_stop",
     [](app::MonitorState& s) {
         setBuffer(s, kEditor, "09:09:50.250", "09:09:52.250", 2);
         setFocus(s, kMail, "09:09:52.250");
     },
     endOfDay,
     {{&kEditor, "09:09:50", "09:09:52"}},
     false,
     false},
    {"end_of_day_takes_start_and_stop_of_the_prepared_activity",
     [](app::MonitorState& s) {
         setPrepared(s, kEditor, "09:09:00.250", "09:09:40.250", 40);
         setFocus(s, kMail, "09:09:40.250");
     },
     endOfDay,
     {{&kEditor, "09:09:00", "09:09:40"}},
     false,
     false},
    {"end_of_day_ends_the_focus_now",
     [](app::MonitorState& s) { setFocus(s, kMail, "09:09:30.250"); },
     endOfDay,
     {{&kMail, "09:09:30", "09:10:00"}},
     false,
     false},
    {"end_of_day_with_an_empty_focus_record_writes_nothing",
     [](app::MonitorState& s) { s.records.actual_focussed_app_start = at("08:00:00"); },
     endOfDay,
     {},
     false,
     true},
    {"no_row_ends_before_it_starts",
     [](app::MonitorState& s) {
         s.settings.min_act_length = 0;
         setFocus(s, kMail, "09:06:01.250");
     },
     stall,
     {},
     true,
     true},
};

class Flush : public ::testing::TestWithParam<FlushCase> {};

TEST_P(Flush, WritesTheseRowsAndEmptiesWhatItShould) {
    const FlushCase& c = GetParam();
    MonitoringAgent t;
    t.clock.ms = wallMs(QStringLiteral("09:10:00.000"));
    app::MonitorState& s = t.state();
    s.mode.last_counted_time = app::toInt32(unixAt("09:06:00"));
    s.records.last_focussed_app = captured(kShell); // emptied only when all records are
    c.setup(s);
    c.flush(*t.agent);

    std::vector<StoredRow> expected;
    for (const auto& [program, start, stop] : c.rows)
        expected.push_back(t.expectedRow(*program, start, stop));
    EXPECT_EQ(t.rows(), expected);
    EXPECT_EQ(s.records.last_focussed_app.isEmpty(), c.recordsCleared);
    if (c.recordsCleared) {
        EXPECT_TRUE(s.records.actual_focussed_app.isEmpty() && s.records.prepared_activity.isEmpty());
    }
    EXPECT_EQ(s.records.buffered_activity.isEmpty() && s.records.buffered_activity_length == 0,
              c.bufferEmpty);
}

INSTANTIATE_TEST_SUITE_P(Occasions, Flush, ::testing::ValuesIn(kFlushCases),
                         [](const ::testing::TestParamInfo<FlushCase>& row) {
                             return std::string(row.param.name);
                         });

} // namespace
} // namespace orvex::testing
