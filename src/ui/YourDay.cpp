/*
 * Opens and closes the day view and keeps YourDayView in step with the data file and the clock. A
 * day is identified by its first second, the multiple of 86400 at or below a given Unix second.
 * read loads the activities version, the kept days and the chosen day's rows, then draws the
 * picture. refresh decides whether to read again, only redraw, or do nothing.
 */
#include "ui/YourDay.h"

#include "app/Now.h"
#include "store/Database.h"

#include <algorithm>

namespace orvex::ui {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Rounds down to the day's first second, negative seconds included: 90000 gives 86400, and -1
// gives -86400.
std::int64_t dayOf(std::int64_t wallSecond) {
    return wallSecond - ((wallSecond % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay;
}

} // namespace

void OpenYourDay(app::Agent& agent) {
    agent.screen.YourDayVisible = true;
    ++agent.screen.YourDayBringToFrontCount;
}

void CloseYourDay(app::Agent& agent) {
    agent.screen.YourDayVisible = false;
}

YourDayTexts yourDayTexts(const app::MonitorState& state) {
    const app::Texts& t = state.texts;
    return {t[app::Text::your_day],   t[app::Text::day_start],   t[app::Text::day_stop],
            t[app::Text::day_length], t[app::Text::day_program], t[app::Text::day_title],
            t[app::Text::day_server], t[app::Text::day_sent],    t[app::Text::day_waiting],
            t[app::Text::day_share],  t[app::Text::day_total],   t[app::Text::day_nothing]};
}

std::int64_t YourDayView::today() const {
    return dayOf(app::UnixNow(agent_));
}

void YourDayView::showToday() {
    followsToday_ = true;
    day_ = today();
    read();
}

void YourDayView::showDay(std::int64_t dayStart) {
    // A day other than today stops following the clock, while picking today's start resumes
    // following it.
    followsToday_ = dayStart == today();
    day_ = dayStart;
    read();
}

// Checks in order: a day rollover while following today, then a changed activities version, then a
// new minute for today's "now" mark. The first match wins.
bool YourDayView::refresh() {
    const std::int64_t now = app::UnixNow(agent_);
    if (followsToday_ && dayOf(now) != day_) {
        day_ = dayOf(now);
        read();
        return true;
    }
    try {
        if (store::sql_select_activities_version(agent_.db) != version_) {
            read();
            return true;
        }
    } catch (const store::DatabaseError& error) {
        problem_ = QString::fromUtf8(error.what());
        return true;
    }
    // Redraws from the rows already held, moving them into drawDay, without querying the data
    // file.
    if (day_ == today() && now / 60 != minuteRead_) {
        minuteRead_ = now / 60;
        picture_ = drawDay(day_, std::move(picture_.rows), agent_.state.settings.prac_cas_od,
                           agent_.state.settings.prac_cas_do, now);
        return true;
    }
    return false;
}

void YourDayView::read() {
    const std::int64_t now = app::UnixNow(agent_);
    minuteRead_ = now / 60;
    try {
        version_ = store::sql_select_activities_version(agent_.db);
        days_ = store::sql_select_days_kept(agent_.db);
        std::vector<store::RecordedActivity> rows = store::sql_select_day_activities(agent_.db, day_);
        const bool isToday = day_ == dayOf(now);
        picture_ = drawDay(day_, std::move(rows), agent_.state.settings.prac_cas_od,
                           agent_.state.settings.prac_cas_do, isToday ? std::optional(now) : std::nullopt);
        problem_.clear();
    } catch (const store::DatabaseError& error) {
        // What was shown stays; the next look tries again.
        version_ = {-1, -1};
        problem_ = QString::fromUtf8(error.what());
    }
    const std::int64_t todayStart = dayOf(now);
    // Today is put first even when it holds no rows, so the day list always offers it.
    if (std::find(days_.begin(), days_.end(), todayStart) == days_.end())
        days_.insert(days_.begin(), todayStart);
}

} // namespace orvex::ui
