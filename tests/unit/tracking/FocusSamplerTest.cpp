#include "tracking/FocusSampler.h"

#include "support/TestAgent.h"
#include "tracking/ActivityRecords.h"

#include <QDateTime>
#include <QTimeZone>
#include <cmath>
#include <gtest/gtest.h>

namespace orvex::testing {
namespace {

// A date-time (days since 1899-12-30) as wall-clock text, worked out here rather than by the agent's
// own conversion, so that a wrong conversion cannot agree with itself.
QString wallTime(app::TDateTime dateTime) {
    const QDateTime origin(QDate(1899, 12, 30), QTime(0, 0), QTimeZone::utc());
    return origin.addMSecs(std::llround(dateTime * 86400000.0))
        .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}

const platform::ForegroundFacts kEditor{true, QStringLiteral("/usr/bin/gedit"), QStringLiteral("a.txt")};
const platform::ForegroundFacts kEditorOtherFile{true, QStringLiteral("/usr/bin/gedit"),
                                                 QStringLiteral("b.txt")};
const platform::ForegroundFacts kEditorElsewhere{true, QStringLiteral("/opt/gedit"), QStringLiteral("a.txt")};
const platform::ForegroundFacts kMail{true, QStringLiteral("/usr/bin/thunderbird"), QStringLiteral("Inbox")};
const platform::ForegroundFacts kNoWindow{};

// The sampler alone: the test plays the master tick's part by counting focus seconds itself.
class FocusSampler : public ::testing::Test {
protected:
    FocusSampler() {
        t.clock.set(2026, 12, 14, 9, 0, 0, 250);
        t.state().settings.change_act_after = 3;
    }

    void step(const platform::ForegroundFacts& facts) {
        t.desktop.facts = facts;
        tracking::FocusCheckTimerTimer(*t.agent);
    }
    void laterMs(std::int64_t ms) { t.clock.advanceMs(ms); }
    // What the master tick does to the count over `seconds` counted seconds.
    void countSeconds(int seconds) {
        laterMs(seconds * 1000);
        t.state().records.actual_focussed_app_count += seconds;
    }
    // The fake clock's reading as wall-clock text.
    QString now() const {
        return QDateTime::fromMSecsSinceEpoch(t.clock.ms, QTimeZone::utc())
            .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    }

    TestAgent t;
};

TEST_F(FocusSampler, FirstStepStartsFocusAndActivityFromTheCapture) {
    step(kEditor);
    const app::MonitorState& s = t.state();
    EXPECT_EQ(s.records.actual_focussed_app.Caption, QStringLiteral("gedit - a.txt"));
    EXPECT_EQ(s.records.prepared_activity.Caption, QStringLiteral("gedit - a.txt"));
    EXPECT_EQ(wallTime(s.records.actual_focussed_app_start), QStringLiteral("2026-12-14 09:00:00.250"));
    EXPECT_EQ(wallTime(s.records.prepared_activity_start), QStringLiteral("2026-12-14 09:00:00.250"));
    EXPECT_EQ(s.records.prepared_activity_length, 0);
}

TEST_F(FocusSampler, HandOverNeedsMoreThanChangeActAfterCountedSeconds) {
    struct Case {
        int change_act_after;
        int countedSeconds;
        bool handedOver;
    };
    for (const Case c : {Case{3, 3, false}, Case{3, 4, true}, Case{0, 0, false}, Case{0, 1, true}}) {
        TestAgent fresh;
        fresh.clock.set(2026, 12, 14, 9, 0, 0, 250);
        fresh.state().settings.change_act_after = c.change_act_after;
        fresh.desktop.facts = kEditor;
        tracking::FocusCheckTimerTimer(*fresh.agent);
        fresh.clock.advanceMs(10000);
        fresh.desktop.facts = kMail;
        tracking::FocusCheckTimerTimer(*fresh.agent);
        fresh.clock.advanceMs(c.countedSeconds * 1000);
        fresh.state().records.actual_focussed_app_count += c.countedSeconds;
        tracking::FocusCheckTimerTimer(*fresh.agent);
        EXPECT_EQ(fresh.state().records.buffered_activity_length != 0, c.handedOver)
            << c.change_act_after << " / " << c.countedSeconds;
    }
}

TEST_F(FocusSampler, NegativeChangeActAfterHandsOverOnTheStepThatSeesTheChange) {
    t.state().settings.change_act_after = -1;
    step(kEditor);
    laterMs(10000);
    step(kMail);
    EXPECT_EQ(t.state().records.buffered_activity.Caption, QStringLiteral("gedit - a.txt"));
    EXPECT_EQ(t.state().records.buffered_activity_length, 10);
    EXPECT_EQ(t.state().records.prepared_activity.Caption, QStringLiteral("thunderbird - Inbox"));
}

TEST_F(FocusSampler, ATitleChangeIsAChangeOfFocusButTheSameCaptionIsNot) {
    step(kEditor);
    laterMs(500);
    step(kEditorElsewhere); // another path, same name and title: the same caption
    EXPECT_EQ(t.state().records.prepared_activity_stop, 0.0);
    laterMs(500);
    step(kEditorOtherFile);
    EXPECT_EQ(wallTime(t.state().records.prepared_activity_stop), now());
    EXPECT_EQ(t.state().records.last_focussed_app.Caption, QStringLiteral("gedit - a.txt"));
}

TEST_F(FocusSampler, AnEmptyCaptureLeavesTheFocusAndTheNextCaptureTakesItWithoutARestart) {
    step(kEditor);
    countSeconds(5);
    step(kNoWindow);
    const QString left = now();
    EXPECT_TRUE(t.state().records.actual_focussed_app.isEmpty());
    EXPECT_EQ(t.state().records.actual_focussed_app_count, 0);
    EXPECT_EQ(wallTime(t.state().records.prepared_activity_stop), left);
    countSeconds(2);
    step(kMail);
    EXPECT_EQ(t.state().records.actual_focussed_app.Caption, QStringLiteral("thunderbird - Inbox"));
    EXPECT_EQ(t.state().records.actual_focussed_app_count, 2);           // not restarted
    EXPECT_EQ(wallTime(t.state().records.prepared_activity_stop), left); // not moved
    EXPECT_EQ(wallTime(t.state().records.actual_focussed_app_start), now());
}

TEST_F(FocusSampler, AnActivityShorterThanASecondLeavesTheBufferCountingAsEmpty) {
    step(kEditor);   // 09:00:00.25
    laterMs(500);    //
    step(kMail);     // 09:00:00.75: the editor lasted half a second
    countSeconds(4); //
    step(kMail);     // hand-over of a zero-length activity
    EXPECT_EQ(t.state().records.buffered_activity.Caption, QStringLiteral("gedit - a.txt"));
    EXPECT_EQ(t.state().records.buffered_activity_length, 0);
    countSeconds(10);
    step(kEditor);
    countSeconds(4);
    step(kEditor); // the next hand-over sets a new start, since the buffer counted as empty
    EXPECT_EQ(t.state().records.buffered_activity.Caption, QStringLiteral("thunderbird - Inbox"));
    EXPECT_EQ(wallTime(t.state().records.buffered_activity_start), QStringLiteral("2026-12-14 09:00:00.750"));
}

TEST_F(FocusSampler, AfterTheRecordsAreClearedTheNextStepStartsAfresh) {
    step(kEditor);
    countSeconds(30);
    step(kMail);
    tracking::ClearActivityRecords(*t.agent);
    laterMs(500);
    step(kMail);
    EXPECT_EQ(t.state().records.prepared_activity.Caption, QStringLiteral("thunderbird - Inbox"));
    EXPECT_EQ(wallTime(t.state().records.prepared_activity_start), now());
    EXPECT_EQ(wallTime(t.state().records.actual_focussed_app_start), now());
}

TEST_F(FocusSampler, AClockSetBackLeavesTheRecordsForTheMasterTick) {
    step(kEditor);
    countSeconds(20);
    const app::MonitorState before = t.state();
    laterMs(-60000);
    step(kMail);
    EXPECT_EQ(t.state().records.actual_focussed_app.Caption, before.records.actual_focussed_app.Caption);
    EXPECT_EQ(t.state().records.prepared_activity_stop, before.records.prepared_activity_stop);
    EXPECT_EQ(t.state().records.actual_focussed_app_count, before.records.actual_focussed_app_count);
}

TEST_F(FocusSampler, DiagnosticsModeShowsTheRecordsOnTheLabels) {
    t.state().mode.debugMode = true;
    step(kEditor);
    countSeconds(4);
    step(kMail);
    const auto& DL = t.screen().DL;
    EXPECT_EQ(DL[8], QStringLiteral("thunderbird - Inbox"));
    EXPECT_EQ(DL[5], QStringLiteral("09:00:04"));
    EXPECT_EQ(DL[7], QStringLiteral("00:00:00"));
    EXPECT_EQ(DL[11], QStringLiteral("gedit - a.txt"));
    EXPECT_EQ(DL[20], QStringLiteral("gedit - a.txt"));
    EXPECT_EQ(DL[15], QStringLiteral("09:00:00"));
    EXPECT_EQ(DL[17], QStringLiteral("09:00:04"));
    EXPECT_EQ(DL[19], QStringLiteral("4"));
    EXPECT_EQ(DL[28], QStringLiteral("0"));
}

} // namespace
} // namespace orvex::testing
