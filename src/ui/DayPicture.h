#pragma once

#include "store/DayActivities.h"

#include <QColor>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace orvex::ui {

// One recorded activity on the day's timeline: where its bar stands, as fractions of the axis (0 its
// left end, 1 its right), after clipping to the axis.
struct DayBar {
    double from = 0;
    double to = 0;
    std::size_t row = 0; // in DayPicture::rows
    friend bool operator==(const DayBar&, const DayBar&) = default;
};

struct ProgramTotal {
    QString program;
    std::int64_t seconds = 0;
    double share = 0; // of the day's recorded time, 0 to 1
    friend bool operator==(const ProgramTotal&, const ProgramTotal&) = default;
};

// What the user's view of one day shows, worked out from the day's rows: a timeline across the working
// hours, the time of each program, and the rows themselves.
struct DayPicture {
    std::int64_t dayStart = 0; // wall-clock seconds read as UTC, at the day's midnight
    // The axis in wall-clock seconds: the working hours of the settings, or the whole day where those
    // give no span.
    std::int64_t axisFrom = 0;
    std::int64_t axisTo = 0;
    std::vector<store::RecordedActivity> rows; // oldest first
    std::vector<DayBar> bars;                  // only the rows that reach into the axis
    std::vector<int> hours;                    // the whole hours on the axis (8 for 08:00)
    std::optional<double> now;                 // where "now" stands, when it is on the axis
    std::vector<ProgramTotal> totals;          // longest first, then by name
    std::int64_t recordedSeconds = 0;          // of all rows, within the day

    double fractionOf(std::int64_t wallSecond) const;
};

// `workFrom` and `workTo` are the working hours as seconds of the day (the settings' `prac_cas_od` and
// `prac_cas_do`); `now` is the wall-clock second when the day is today.
DayPicture drawDay(std::int64_t dayStart, std::vector<store::RecordedActivity> rows, std::int32_t workFrom,
                   std::int32_t workTo, std::optional<std::int64_t> now);

// The length of a row: its stop less its start, never below zero (a clock set back mid-row).
std::int64_t lengthOf(const store::RecordedActivity& row);
// "1:05:09": hours, minutes, seconds.
QString lengthText(std::int64_t seconds);
// "08:05:09" for a wall-clock second, whatever its day.
QString clockText(std::int64_t wallSecond);

// The colour of a program's bars: always the same for the same name, light enough to stand out from
// the window's dark background (contrast of at least 3:1).
QColor programColour(const QString& program);
// The contrast ratio of two colours (1 to 21), as the web's accessibility guidelines define it.
double contrastRatio(const QColor& a, const QColor& b);
inline const QColor kDayBackground{4, 4, 4};

} // namespace orvex::ui
