#include "Timeline.h"

#include "tracking/FocusSampler.h"
#include "tracking/MasterTick.h"

#include <gtest/gtest.h>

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

void Timeline::fire(std::int64_t steadyMs) {
    switch (steadyMs % 1000) {
    case 0:
        if (t_.SekundovyTimer.enabled())
            tracking::SekundovyTimerTimer(*t_.agent);
        break;
    case 250:
    case 750:
        if (t_.FocusCheckTimer.enabled())
            tracking::FocusCheckTimerTimer(*t_.agent);
        break;
    default:
        break;
    }
}

} // namespace orvex::testing
