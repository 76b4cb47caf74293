// The focus sampler rests on a steady foreground and wakes when a step would have work again.
#include "entry/FocusSamplerPacing.h"

#include "tracking/FocusSampler.h"
#include "unit/tracking/MonitoringAgent.h"

#include <gtest/gtest.h>

namespace orvex::testing {
namespace {

class Pacing : public ::testing::Test {
protected:
    // The editor has held the focus for a while: the records are filled and nothing is due.
    void SetUp() override {
        // Order matters: the editor's facts are set before the single check-timer step that fills
        // the records, and only after that step is the desktop marked unchanged.
        t.desktop.facts = kEditor.facts();
        tracking::FocusCheckTimerTimer(*t.agent);
        t.desktop.unchanged = true;
        sampler.setEnabled(true);
    }
    // A caption from another window is prepared, and the count is one past change_act_after (if
    // that setting is 3, the count becomes 4), so a hand-over is due.
    void dueHandOver() {
        t.state().records.prepared_activity.Caption = kMail.caption;
        t.state().records.actual_focussed_app_count = t.state().settings.change_act_after + 1;
    }

    MonitoringAgent t;
    // The callback is empty because the tests call the pacing steps directly; only the sampler's
    // enabled and resting state is checked.
    platform::qt::QtTimer sampler{500, [] {}};
    entry::FocusSamplerPacing pacing{*t.agent, sampler};
};

// A master tick with nothing due leaves the sampler resting, only the reported change wakes it,
// and resting never turns enabled off.
TEST_F(Pacing, RestsOnASteadyForegroundAndWakesOnAReportedChange) {
    pacing.afterSamplerStep();
    EXPECT_TRUE(sampler.resting());
    EXPECT_TRUE(sampler.enabled());
    pacing.afterMasterTick();
    EXPECT_TRUE(sampler.resting());
    pacing.foregroundChanged();
    EXPECT_FALSE(sampler.resting());
    EXPECT_TRUE(sampler.enabled());
}

struct BusyCase {
    const char* name;
    std::function<void(MonitoringAgent&)> arrange;
};

class PacingKeepsTicking : public Pacing, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(PacingKeepsTicking, WhileAStepMayHaveWork) {
    GetParam().arrange(t);
    pacing.afterSamplerStep();
    EXPECT_FALSE(sampler.resting());
}

// Each case below breaks one part of the quiet state SetUp builds, and any one alone must keep the
// sampler from resting; ClockSetBehindTheRecords moves the clock back 3600 * 1000 ms, one hour,
// behind the time the records were filled.
INSTANTIATE_TEST_SUITE_P(
    Pacing, PacingKeepsTicking,
    ::testing::Values(
        BusyCase{"DesktopCannotTell", [](MonitoringAgent& a) { a.desktop.unchanged = false; }},
        BusyCase{"DiagnosticsMode", [](MonitoringAgent& a) { a.state().mode.debugMode = true; }},
        BusyCase{"RecordsEmptied", [](MonitoringAgent& a) { a.state().records.prepared_activity.clear(); }},
        BusyCase{"NoWindow", [](MonitoringAgent& a) { a.state().records.actual_focussed_app.clear(); }},
        BusyCase{"HandOverDue",
                 [](MonitoringAgent& a) {
                     a.state().records.prepared_activity.Caption = kMail.caption;
                     a.state().records.actual_focussed_app_count = a.state().settings.change_act_after + 1;
                 }},
        BusyCase{"ClockSetBehindTheRecords",
                 [](MonitoringAgent& a) { a.clock.ms = a.clock.ms - 3600 * 1000; }}),
    [](const auto& c) { return std::string(c.param.name); });

// Resting is checked again after a master tick, not only after a sampler step, so a hand-over made
// due between the two still wakes the sampler.
TEST_F(Pacing, AMasterTickAfterWhichAHandOverIsDueWakesTheSampler) {
    pacing.afterSamplerStep();
    ASSERT_TRUE(sampler.resting());
    dueHandOver();
    pacing.afterMasterTick();
    EXPECT_FALSE(sampler.resting());
}

// Disabling also clears resting, a later foreground change does not enable the sampler again, and
// enabling it again leaves it ticking rather than resting.
TEST_F(Pacing, DisablingARestingSamplerStopsIt) {
    pacing.afterSamplerStep();
    sampler.setEnabled(false);
    EXPECT_FALSE(sampler.enabled());
    EXPECT_FALSE(sampler.resting());
    pacing.foregroundChanged();
    EXPECT_FALSE(sampler.enabled());
    sampler.setEnabled(true);
    EXPECT_TRUE(sampler.enabled());
    EXPECT_FALSE(sampler.resting());
}

} // namespace
} // namespace orvex::testing
