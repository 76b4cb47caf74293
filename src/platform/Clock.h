#pragma once

#include <cstdint>

namespace orvex::platform {

// The local wall clock. Its one reading is the wall-clock time read as if it were UTC, in milliseconds
// since 1970-01-01 00:00:00: the date-time, Unix seconds and second of the day all derive from it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t localWallClockMs() const = 0;
};

} // namespace orvex::platform
