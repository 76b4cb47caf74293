#include "Timeline.h"

#include "tracking/FocusSampler.h"
#include "tracking/MasterTick.h"

#include <gtest/gtest.h>
#include <tuple>

namespace orvex::testing {

Timeline::Timeline(MonitoringAgent& agent) : t_(agent) {
    nextSteadyMs_ = (t_.clock.ms + kStepMs - 1) / kStepMs * kStepMs;
}

void Timeline::runTo(const QString& wall) {
    const std::int64_t target = wallMs(wall);
    ASSERT_GE(target, t_.clock.ms) << "the timeline runs forward only: " << wall.toStdString();
    while (nextSteadyMs_ + wallOffsetMs_ < target) {
        t_.clock.ms = nextSteadyMs_ + wallOffsetMs_;
        fire(nextSteadyMs_);
        nextSteadyMs_ += kStepMs;
    }
    t_.clock.ms = target;
}

void Timeline::sleepFor(std::int64_t ms) {
    t_.clock.ms += ms;
    nextSteadyMs_ = (t_.clock.ms - wallOffsetMs_ + kStepMs - 1) / kStepMs * kStepMs;
}

void Timeline::setClockBack(std::int64_t seconds) {
    wallOffsetMs_ -= seconds * 1000;
    t_.clock.ms -= seconds * 1000;
}

namespace {

// Everything a focus sampler step may write.
auto samplerRecords(const app::MonitorState& s) {
    return std::tuple(s.records.actual_focussed_app.Name, s.records.actual_focussed_app.Caption,
                      s.records.actual_focussed_app_start, s.records.actual_focussed_app_count,
                      s.records.last_focussed_app.Name, s.records.last_focussed_app.Caption,
                      s.records.prepared_activity.Name, s.records.prepared_activity.Caption,
                      s.records.prepared_activity_start, s.records.prepared_activity_stop,
                      s.records.prepared_activity_length, s.records.buffered_activity.Name,
                      s.records.buffered_activity.Caption, s.records.buffered_activity_start,
                      s.records.buffered_activity_stop, s.records.buffered_activity_length);
}

} // namespace

// The agent leaves out sampler steps on an unchanged foreground that would change nothing; every such
// step of every timeline is run here all the same and must indeed change nothing.
void Timeline::samplerStep(std::int64_t steadyMs) {
    const bool sameCapture = t_.desktop.returned == t_.desktop.facts;
    if (!sameCapture || !tracking::FocusCheckStepChangesNothing(*t_.agent)) {
        tracking::FocusCheckTimerTimer(*t_.agent);
        return;
    }
    const auto before = samplerRecords(t_.state());
    tracking::FocusCheckTimerTimer(*t_.agent);
    EXPECT_TRUE(samplerRecords(t_.state()) == before)
        << "a sampler step that may be left out changed the records at steady ms " << steadyMs;
    ++leftOutSteps_;
}

void Timeline::fire(std::int64_t steadyMs) {
    switch (steadyMs % 1000) {
    case 0:
        if (t_.SekundovyTimer.enabled())
            tracking::SekundovyTimerTimer(*t_.agent);
        break;
    case 250:
    case 750:
        if (t_.FocusCheckTimer.enabled())
            samplerStep(steadyMs);
        break;
    default:
        break;
    }
}

} // namespace orvex::testing
