#include "support/Fakes.h"

#include <QDate>

namespace orvex::testing {

void FakeClock::set(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    const std::int64_t days = QDate(1970, 1, 1).daysTo(QDate(year, month, day));
    ms = days * 86400000 + ((std::int64_t(hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
}

} // namespace orvex::testing
