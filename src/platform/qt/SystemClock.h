#pragma once

#include "platform/Clock.h"

namespace orvex::platform::qt {

// The machine's local wall clock. The offset from UTC is looked up once a minute: a zone's offset
// changes only on whole minutes, and the lookup is the costly part of a reading.
class SystemClock final : public Clock {
public:
    std::int64_t localWallClockMs() const override;

private:
    mutable std::int64_t offsetMinute_ = -1;
    mutable std::int64_t offsetMs_ = 0;
};

} // namespace orvex::platform::qt
