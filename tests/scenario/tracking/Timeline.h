#pragma once

#include "unit/tracking/MonitoringAgent.h"

#include <cstdint>

namespace orvex::testing {

// Plays the agent's two monitoring timers the way the event loop would: the master tick at each full
// second and the focus sampler at a quarter past each half second, each only while its timer is
// enabled. The timers run on their own steady time; the wall clock can jump (sleep) or be set back
// under them.
class Timeline {
public:
    static constexpr std::int64_t kStepMs = 250;

    explicit Timeline(MonitoringAgent& agent);

    // Fires every timer due before the wall-clock moment `wall` ("HH:MM:SS.zzz", see wallMs) and
    // leaves the clock standing there; timers due at `wall` itself fire on the next call.
    void runTo(const QString& wall);
    // The machine sleeps: the clock moves on and no timer fires meanwhile.
    void sleepFor(std::int64_t ms);
    // The wall clock is set back by whole seconds; the timers keep their pace.
    void setClockBack(std::int64_t seconds);

    // Sampler steps the agent would have left out (each checked to change nothing).
    int leftOutSteps() const { return leftOutSteps_; }

private:
    void fire(std::int64_t steadyMs);
    void samplerStep(std::int64_t steadyMs);

    MonitoringAgent& t_;
    std::int64_t nextSteadyMs_;     // the next timer moment, in the timers' steady time
    std::int64_t wallOffsetMs_ = 0; // wall clock minus steady time
    int leftOutSteps_ = 0;
};

} // namespace orvex::testing
