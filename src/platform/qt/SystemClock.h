#pragma once

#include "platform/Clock.h"

namespace orvex::platform::qt {

// The machine's local wall clock.
class SystemClock final : public Clock {
public:
    std::int64_t localWallClockMs() const override;
};

} // namespace orvex::platform::qt
