#include "app/TimeBase.h"

#include "app/Checked.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

using namespace orvex::app;
using namespace orvex::app::timebase;
using orvex::testing::FakeClock;

namespace {

TDateTime at(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    FakeClock clock;
    clock.set(y, mo, d, h, mi, s, ms);
    return dateTimeFromMs(clock.ms);
}

} // namespace

TEST(TimeBase, DateTimeCountsDaysSince1899December30) {
    EXPECT_DOUBLE_EQ(at(1899, 12, 30, 0, 0, 0), 0.0);
    EXPECT_DOUBLE_EQ(at(1970, 1, 1, 0, 0, 0), 25569.0);
    EXPECT_DOUBLE_EQ(at(2026, 12, 13, 18, 0, 0), 46369.75);
}

TEST(TimeBase, UnixSecondsReadTheWallClockAsUtcAndTruncate) {
    EXPECT_EQ(unixSeconds(at(1970, 1, 1, 0, 0, 0)), 0);
    EXPECT_EQ(unixSeconds(at(2026, 12, 13, 9, 0, 10, 250)), 1797152410);
    EXPECT_EQ(unixSeconds(at(2038, 1, 19, 3, 14, 7, 999)), 2147483647);
    EXPECT_EQ(unixSeconds(0.0), -2209161600LL);
    // A quarter past the half second survives the trip through the double.
    for (int ms = 0; ms < 1000; ms += 250)
        EXPECT_EQ(unixSeconds(at(2026, 6, 1, 23, 59, 59, ms)), unixSeconds(at(2026, 6, 1, 23, 59, 59)));
}

TEST(TimeBase, DateTimeFromUnixNamesTheSameSecond) {
    const TDateTime t = at(2026, 12, 13, 9, 0, 10);
    EXPECT_EQ(unixSeconds(dateTimeFromUnix(unixSeconds(t))), unixSeconds(t));
    EXPECT_DOUBLE_EQ(dateTimeFromUnix(unixSeconds(t)), t);
}

TEST(TimeBase, SecondOfDay) {
    EXPECT_EQ(secondOfDay(at(2026, 12, 13, 0, 0, 0)), 0);
    EXPECT_EQ(secondOfDay(at(2026, 12, 13, 8, 30, 0)), 8 * 3600 + 30 * 60);
    EXPECT_EQ(secondOfDay(at(2026, 12, 13, 23, 59, 59, 999)), 86399);
    EXPECT_EQ(secondOfDay(0.0), 0);
}

TEST(TimeBase, DateTimeTextLeavesTheTimeOutAtMidnight) {
    // The tests run in the C locale: short date "d MMM yyyy", long time "HH:mm:ss" (no zone).
    EXPECT_EQ(dateTimeText(0.0), QStringLiteral("30 Dec 1899"));
    EXPECT_EQ(dateTimeText(at(2026, 12, 13, 0, 0, 0)), QStringLiteral("13 Dec 2026"));
    EXPECT_EQ(dateTimeText(at(2026, 12, 13, 9, 5, 7)), QStringLiteral("13 Dec 2026 09:05:07"));
    EXPECT_EQ(dateTimeText(at(2026, 12, 13, 0, 0, 0, 1)), QStringLiteral("13 Dec 2026 00:00:00"));
    EXPECT_EQ(timeText(0.0), QStringLiteral("00:00:00"));
}

TEST(Checked, SumsAndStoresThatDoNotFitRaise) {
    EXPECT_EQ(checkedAdd(2147483646, 1), 2147483647);
    EXPECT_THROW(checkedAdd(2147483647, 1), OverflowError);
    EXPECT_THROW(checkedSub(-2147483647 - 1, 1), OverflowError);
    EXPECT_THROW(checkedMul(2147484, 1000), OverflowError);
    EXPECT_EQ(checkedMul(2147483, 1000), 2147483000);
    EXPECT_EQ(toInt32(2147483647LL), 2147483647);
    EXPECT_THROW(toInt32(2147483648LL), RangeError);
    EXPECT_THROW(toInt32(-2147483649LL), RangeError);
}
