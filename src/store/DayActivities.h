#pragma once

#include "store/Database.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace orvex::store {

// One recorded activity as the user's own view of the day shows it. Times are wall-clock seconds read as
// UTC, as the rows keep them (`unix_start`, `unix_stop`).
struct RecordedActivity {
    std::int64_t wallStart = 0;
    std::int64_t wallStop = 0;
    QString program; // `app_name`
    QString title;   // `nazov`, as recorded
    bool sent = false;
    friend bool operator==(const RecordedActivity&, const RecordedActivity&) = default;
};

// The rows that touch [dayStart, dayStart + 86400), oldest first. A row across midnight belongs to both
// days; one that started more than two days earlier is not looked for.
std::vector<RecordedActivity> sql_select_day_activities(Database& db, std::int64_t dayStart);
// The first second of every day on which a row starts, newest first.
std::vector<std::int64_t> sql_select_days_kept(Database& db);

// What tells that the rows may have changed, at no cost however many rows the file holds: the changes
// this connection made (a row recorded, uploaded, deleted) and a count SQLite raises whenever another
// connection commits.
struct ActivitiesVersion {
    std::int64_t changesHere = 0;
    std::int64_t otherWriters = 0;
    friend bool operator==(const ActivitiesVersion&, const ActivitiesVersion&) = default;
};
ActivitiesVersion sql_select_activities_version(Database& db);

} // namespace orvex::store
