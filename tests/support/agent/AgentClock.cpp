#include "support/agent/AgentClock.h"

#include <QDateTime>
#include <cstdlib>

namespace orvex::testing {

AgentClock::AgentClock() : offsetHours_(12 - QDateTime::currentDateTimeUtc().time().hour()) {}

QString AgentClock::timeZone() const {
    // POSIX TZ names the offset to add to local time to get UTC: "OVX-3" is three hours east of UTC.
    return QStringLiteral("OVX%1%2")
        .arg(offsetHours_ >= 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(std::abs(offsetHours_));
}

double AgentClock::now() const {
    return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0 + offsetHours_ * 3600.0;
}

} // namespace orvex::testing
