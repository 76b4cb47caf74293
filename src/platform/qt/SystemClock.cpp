#include "platform/qt/SystemClock.h"

#include <QDateTime>

namespace orvex::platform::qt {

std::int64_t SystemClock::localWallClockMs() const {
    const QDateTime now = QDateTime::currentDateTime();
    return now.toMSecsSinceEpoch() + std::int64_t(now.offsetFromUtc()) * 1000;
}

} // namespace orvex::platform::qt
