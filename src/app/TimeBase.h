#pragma once

#include "app/TDateTime.h"

#include <QString>
#include <cstdint>

namespace orvex::app {

// The three time bases. A wall-clock reading (platform::Clock) is the local time read as UTC, in
// milliseconds since 1970-01-01; everything else is derived from it here and nowhere else.
namespace timebase {

inline constexpr double kUnixEpochDays = 25569.0; // 1970-01-01 as days since 1899-12-30
inline constexpr std::int64_t kMsPerDay = 86400000;

TDateTime dateTimeFromMs(std::int64_t wallClockMs);
std::int64_t msFromDateTime(TDateTime dateTime);
// Whole seconds from 1970-01-01 00:00:00 to the wall-clock time, truncated towards zero.
std::int64_t unixSeconds(TDateTime dateTime);
TDateTime dateTimeFromUnix(std::int64_t unixSeconds);
// 0 to 86399.
std::int32_t secondOfDay(TDateTime dateTime);
// The system's short date, a space and its long time; the time is left out at exact midnight.
QString dateTimeText(TDateTime dateTime);
// The system's long time format of the time of day (0.0 gives midnight).
QString timeText(TDateTime dateTime);

} // namespace timebase
} // namespace orvex::app
