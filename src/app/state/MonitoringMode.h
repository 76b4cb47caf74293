#pragma once

#include <QString>
#include <cstdint>

namespace orvex::app {

// Whether monitoring runs, is idle or is outside the working hours, and the edge flags of those changes;
// written by the master tick and the input sample.
struct MonitoringMode {
    QString status;
    bool workhours = false;
    bool workhours_just_ended = false;
    bool offhours_just_ended = false;
    bool wait_for_lastact = false;
    std::int32_t inactivityCount = 0;
    bool inactive = false;
    std::int32_t last_counted_time = 0;
    bool debugMode = false;
};

} // namespace orvex::app
