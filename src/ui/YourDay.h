#pragma once

#include "app/Agent.h"
#include "ui/DayPicture.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace orvex::ui {

// The user's own view of what was recorded: one day of the data file at a time, read only.

// Opens the view on today, from the tray menu or the status panel; closing it puts it away.
void OpenYourDay(app::Agent& agent);
void CloseYourDay(app::Agent& agent);

// The view's texts in the chosen language.
struct YourDayTexts {
    QString window;
    QString start;
    QString stop;
    QString length;
    QString program;
    QString title;
    QString server;
    QString sent;
    QString waiting;
    QString share;
    QString total;
    QString nothing;
    friend bool operator==(const YourDayTexts&, const YourDayTexts&) = default;
};
YourDayTexts yourDayTexts(const app::MonitorState& state);

// Keeps the day the user looks at up to date: the rows of the chosen day, the days the data file still
// holds, and whether the rows changed since the last look. Reads through the store's statements and never
// writes.
class YourDayView {
public:
    explicit YourDayView(app::Agent& agent) : agent_(agent) {}

    // Today, read anew.
    void showToday();
    void showDay(std::int64_t dayStart);
    // Reads again when a row was recorded, uploaded or deleted since the last look, or the clock moved on
    // (the "now" mark, a new day); true when the picture changed.
    bool refresh();

    const DayPicture& picture() const { return picture_; }
    // The days on which a row starts, newest first; today always among them.
    const std::vector<std::int64_t>& days() const { return days_; }
    std::int64_t today() const;
    // Empty, or why the data file could not be read (the picture then stays as it was).
    const QString& problem() const { return problem_; }

private:
    void read();

    app::Agent& agent_;
    std::int64_t day_ = 0;
    bool followsToday_ = true;
    store::ActivitiesVersion version_{-1, -1};
    std::int64_t minuteRead_ = -1;
    DayPicture picture_;
    std::vector<std::int64_t> days_;
    QString problem_;
};

} // namespace orvex::ui
