#include "platform/qt/SystemClock.h"

#include <QDateTime>
#include <gtest/gtest.h>

// The clock reads the local wall clock as if it were UTC, whatever zone the machine is in.
TEST(SystemClock, ReadsTheLocalWallClock) {
    for (const char* zone : {"UTC", "Europe/Bratislava", "America/St_Johns", "Asia/Kathmandu"}) {
        qputenv("TZ", zone);
        orvex::platform::qt::SystemClock clock;
        const QDateTime local = QDateTime::currentDateTime();
        const std::int64_t expected = local.toMSecsSinceEpoch() + std::int64_t(local.offsetFromUtc()) * 1000;
        EXPECT_NEAR(double(clock.localWallClockMs()), double(expected), 1000.0) << zone;
    }
    qputenv("TZ", "UTC");
}
