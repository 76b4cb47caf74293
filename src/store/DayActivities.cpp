/*
 * Reads the activities table for the user's day view: the rows that touch one UTC day, the days
 * that hold any row, and a pair of counters that tells whether the rows may have changed. Each
 * function prepares its own Query, runs it and copies the result out before the Query is
 * finalized.
 */
#include "store/DayActivities.h"

#include "store/Query.h"

#include <sqlite3.h>

namespace orvex::store {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// How far back a row that still reaches into the day may have started.
constexpr std::int64_t kLongestLookBack = 2 * kSecondsPerDay;

// Reads through text because fieldAsInteger stops at 32 bits; a text that holds no integer reads
// as 0.
std::int64_t integerOf(const Query& query, const char* column) {
    return query.fieldAsText(column).toLongLong();
}

} // namespace

std::vector<RecordedActivity> sql_select_day_activities(Database& db, std::int64_t dayStart) {
    Query query(db, "SELECT unix_start, unix_stop, app_name, nazov, sent FROM activities "
                    "WHERE unix_start >= ?1 AND unix_start < ?2 AND unix_stop >= ?3 "
                    "ORDER BY unix_start, porc");
    // Example: dayStart 864000 looks at starts from 691200 up to 950400 and at stops from 864000
    // on.
    query.bind(1, dayStart - kLongestLookBack).bind(2, dayStart + kSecondsPerDay).bind(3, dayStart);
    query.open();
    std::vector<RecordedActivity> rows;
    for (; !query.eof(); query.next()) {
        RecordedActivity row{integerOf(query, "unix_start"), integerOf(query, "unix_stop"),
                             query.fieldAsText("app_name"), query.fieldAsText("nazov"),
                             !query.fieldAsText("sent").isEmpty()};
        // A row from a clock set back may stop before it starts: it reaches the day where it starts.
        if (row.wallStart < dayStart && row.wallStop < dayStart)
            continue;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Flooring by the remainder gives the UTC midnight, so 90000 becomes 86400. Negative starts are
// left out because SQLite's % keeps the sign and would not floor them.
std::vector<std::int64_t> sql_select_days_kept(Database& db) {
    Query query(db, "SELECT DISTINCT unix_start - (unix_start % 86400) AS day FROM activities "
                    "WHERE unix_start >= 0 ORDER BY day DESC");
    query.open();
    std::vector<std::int64_t> days;
    for (; !query.eof(); query.next())
        days.push_back(integerOf(query, "day"));
    return days;
}

ActivitiesVersion sql_select_activities_version(Database& db) {
    Query query(db, "PRAGMA data_version");
    query.open();
    return {std::int64_t(sqlite3_total_changes64(db.connection())), integerOf(query, "data_version")};
}

} // namespace orvex::store
