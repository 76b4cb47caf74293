#include "platform/qt/SystemClock.h"

#include <QDateTime>
#include <ctime>

namespace orvex::platform::qt {

std::int64_t SystemClock::localWallClockMs() const {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t utcMs = std::int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    const std::int64_t minute = utcMs / 60000;
    if (minute != offsetMinute_) {
        offsetMs_ = std::int64_t(QDateTime::fromMSecsSinceEpoch(utcMs).offsetFromUtc()) * 1000;
        offsetMinute_ = minute;
    }
    return utcMs + offsetMs_;
}

} // namespace orvex::platform::qt
