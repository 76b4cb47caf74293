#include "ui/DayPicture.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace orvex::ui {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kSecondsPerHour = 3600;

// The part of [from, to) inside [lower, upper), as a length.
std::int64_t overlap(std::int64_t from, std::int64_t to, std::int64_t lower, std::int64_t upper) {
    return std::max<std::int64_t>(0, std::min(to, upper) - std::max(from, lower));
}

double luminance(const QColor& colour) {
    const auto channel = [](double value) {
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

} // namespace

double DayPicture::fractionOf(std::int64_t wallSecond) const {
    return double(wallSecond - axisFrom) / double(axisTo - axisFrom);
}

std::int64_t lengthOf(const store::RecordedActivity& row) {
    return std::max<std::int64_t>(0, row.wallStop - row.wallStart);
}

DayPicture drawDay(std::int64_t dayStart, std::vector<store::RecordedActivity> rows, std::int32_t workFrom,
                   std::int32_t workTo, std::optional<std::int64_t> now) {
    DayPicture picture;
    picture.dayStart = dayStart;
    const std::int64_t from = std::clamp<std::int64_t>(workFrom, 0, kSecondsPerDay);
    const std::int64_t to = std::clamp<std::int64_t>(workTo, 0, kSecondsPerDay);
    picture.axisFrom = dayStart + (from < to ? from : 0);
    picture.axisTo = dayStart + (from < to ? to : kSecondsPerDay);
    picture.rows = std::move(rows);

    std::map<QString, std::int64_t> byProgram;
    for (std::size_t i = 0; i < picture.rows.size(); ++i) {
        const store::RecordedActivity& row = picture.rows[i];
        const std::int64_t stop = row.wallStart + lengthOf(row);
        const std::int64_t inDay = overlap(row.wallStart, stop, dayStart, dayStart + kSecondsPerDay);
        byProgram[row.program] += inDay;
        picture.recordedSeconds += inDay;
        // A bar reaches into the axis, or is a zero-length mark on it.
        const bool onAxis = row.wallStart < picture.axisTo && stop >= picture.axisFrom &&
                            (stop > picture.axisFrom || stop == row.wallStart);
        if (onAxis)
            picture.bars.push_back({std::clamp(picture.fractionOf(row.wallStart), 0.0, 1.0),
                                    std::clamp(picture.fractionOf(stop), 0.0, 1.0), i});
    }
    for (const auto& [program, seconds] : byProgram) {
        const double share =
            picture.recordedSeconds > 0 ? double(seconds) / double(picture.recordedSeconds) : 0;
        picture.totals.push_back({program, seconds, share});
    }
    std::stable_sort(picture.totals.begin(), picture.totals.end(),
                     [](const ProgramTotal& a, const ProgramTotal& b) { return a.seconds > b.seconds; });

    for (std::int64_t hour = (picture.axisFrom - dayStart + kSecondsPerHour - 1) / kSecondsPerHour;
         dayStart + hour * kSecondsPerHour <= picture.axisTo; ++hour)
        picture.hours.push_back(int(hour));
    if (now && *now >= picture.axisFrom && *now <= picture.axisTo)
        picture.now = picture.fractionOf(*now);
    return picture;
}

QString lengthText(std::int64_t seconds) {
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString clockText(std::int64_t wallSecond) {
    const std::int64_t second = ((wallSecond % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay;
    return QStringLiteral("%1:%2:%3")
        .arg(second / 3600, 2, 10, QLatin1Char('0'))
        .arg(second / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(second % 60, 2, 10, QLatin1Char('0'));
}

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor programColour(const QString& program) {
    // FNV-1a over the name's UTF-16 units: the same colour in every run, unlike qHash's seeded hash.
    std::uint32_t hash = 2166136261u;
    for (const QChar unit : program) {
        hash ^= unit.unicode();
        hash *= 16777619u;
    }
    // Mixed, so that names alike in their last letters still land on hues far apart.
    hash ^= hash >> 16;
    hash *= 0x85ebca6bu;
    hash ^= hash >> 13;
    const int hue = int(hash % 360);
    const double saturation = 0.55 + double((hash >> 9) % 30) / 100.0;
    double lightness = 0.58 + double((hash >> 17) % 12) / 100.0;
    QColor colour = QColor::fromHslF(float(hue) / 360.0f, float(saturation), float(lightness));
    // Dark blues and purples need more light than the rest.
    while (contrastRatio(colour, kDayBackground) < 4.5 && lightness < 0.9) {
        lightness += 0.02;
        colour = QColor::fromHslF(float(hue) / 360.0f, float(saturation), float(lightness));
    }
    return colour;
}

} // namespace orvex::ui
