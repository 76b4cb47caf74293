#pragma once

#include "app/Agent.h"
#include "app/TimeBase.h"

namespace orvex::app {

// The current local date-time, Unix seconds and second of the day, read from the agent's clock.
inline TDateTime Now(const Agent& agent) {
    return timebase::dateTimeFromMs(agent.ports.clock.localWallClockMs());
}
inline std::int64_t UnixNow(const Agent& agent) {
    return timebase::unixSeconds(Now(agent));
}
inline std::int32_t SecondOfDayNow(const Agent& agent) {
    return timebase::secondOfDay(Now(agent));
}

} // namespace orvex::app
