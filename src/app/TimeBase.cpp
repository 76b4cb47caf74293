#include "app/TimeBase.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <cmath>

namespace orvex::app::timebase {
namespace {

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

QDateTime wallClockOf(TDateTime dateTime) {
    const std::int64_t ms = msFromDateTime(dateTime);
    const std::int64_t days = floorDiv(ms, kMsPerDay);
    const std::int64_t msOfDay = ms - days * kMsPerDay;
    const QDate date = QDate(1970, 1, 1).addDays(days);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(msOfDay)));
}

// The system's long time format without its time-zone field: the text names a wall-clock time.
QString longTimeFormat(const QLocale& locale) {
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        result += c;
    }
    return result.trimmed();
}

} // namespace

TDateTime dateTimeFromMs(std::int64_t wallClockMs) {
    return kUnixEpochDays + double(wallClockMs) / double(kMsPerDay);
}

std::int64_t msFromDateTime(TDateTime dateTime) {
    // Date-times come from whole milliseconds; rounding undoes the error of the double.
    return std::llround((dateTime - kUnixEpochDays) * double(kMsPerDay));
}

std::int64_t unixSeconds(TDateTime dateTime) {
    return msFromDateTime(dateTime) / 1000;
}

TDateTime dateTimeFromUnix(std::int64_t unix) {
    return dateTimeFromMs(unix * 1000);
}

std::int32_t secondOfDay(TDateTime dateTime) {
    const std::int64_t ms = msFromDateTime(dateTime);
    return std::int32_t(floorDiv(ms - floorDiv(ms, kMsPerDay) * kMsPerDay, 1000));
}

// The user's locale: the system's, unless the process fixed one (the tests do).
QString dateTimeText(TDateTime dateTime) {
    const QLocale locale;
    const QDateTime wall = wallClockOf(dateTime);
    QString text = locale.toString(wall.date(), QLocale::ShortFormat);
    if (wall.time().msecsSinceStartOfDay() != 0)
        text += QLatin1Char(' ') + locale.toString(wall.time(), longTimeFormat(locale));
    return text;
}

QString timeText(TDateTime dateTime) {
    const QLocale locale;
    return locale.toString(wallClockOf(dateTime).time(), longTimeFormat(locale));
}

} // namespace orvex::app::timebase
