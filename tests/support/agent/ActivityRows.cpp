/*
 * Reads activity rows from an SQLite file for test checks and formats them for failure messages.
 * Both public readers hand their own SELECT to one reader, which opens the file read-only, steps
 * the statement and maps columns 0 to 5 by position onto ActivityRow, so every query must list its
 * columns in that order.
 */
#include "support/agent/ActivityRows.h"

#include <QFileInfo>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>

namespace orvex::testing {
namespace {

// A NULL column gives a null QString instead of building one from a null pointer.
QString textAt(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text != nullptr ? QString::fromUtf8(text) : QString();
}

std::vector<ActivityRow> readRows(const QString& path, const char* sql) {
    // A read-only open without create fails on a missing file, so absence is answered with no rows
    // instead.
    if (!QFileInfo::exists(path))
        return {};
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // Owned before the error check, so the handle SQLite returns even from a failed open is closed
    // on every path.
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, sqlite3_close);
    if (opened != SQLITE_OK)
        throw std::runtime_error("cannot open " + path.toStdString() + ": " + sqlite3_errmsg(raw));
    // Waits up to 5 s for a lock held by another process writing the same file, instead of failing
    // at once.
    sqlite3_busy_timeout(raw, 5000);
    sqlite3_stmt* rawStatement = nullptr;
    if (sqlite3_prepare_v2(raw, sql, -1, &rawStatement, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot read " + path.toStdString() + ": " + sqlite3_errmsg(raw));
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(rawStatement,
                                                                               sqlite3_finalize);
    std::vector<ActivityRow> rows;
    int stepped = SQLITE_ROW;
    while ((stepped = sqlite3_step(rawStatement)) == SQLITE_ROW) {
        rows.push_back(ActivityRow{.id = sqlite3_column_int64(rawStatement, 0),
                                   .appName = textAt(rawStatement, 1),
                                   .caption = textAt(rawStatement, 2),
                                   .unixStart = sqlite3_column_int64(rawStatement, 3),
                                   .unixStop = sqlite3_column_int64(rawStatement, 4),
                                   .sent = textAt(rawStatement, 5)});
    }
    // A loop ended by anything but SQLITE_DONE is a read error, not the end of the rows.
    if (stepped != SQLITE_DONE)
        throw std::runtime_error("cannot read " + path.toStdString() + ": " + sqlite3_errmsg(raw));
    return rows;
}

} // namespace

std::vector<ActivityRow> serverRows(const QString& activitiesDatabase) {
    // The server keeps no upload stamp, so a literal empty string fills column 5.
    return readRows(activitiesDatabase,
                    "SELECT id, app_name, nazov, unix_start, unix_stop, '' FROM activities ORDER BY id");
}

std::vector<ActivityRow> agentRows(const QString& dataFile) {
    return readRows(
        dataFile, "SELECT porc, app_name, nazov, unix_start, unix_stop, sent FROM activities ORDER BY porc");
}

QString describe(const std::vector<ActivityRow>& rows) {
    QString text;
    // Example: id 4, "xterm", "shell", 100..103, unsent, gives  #4 xterm "shell" 100..103 (3 s).
    // The two-argument arg fills %2 and %3 together, so a % marker inside the app name is not
    // replaced again.
    for (const ActivityRow& row : rows)
        text += QStringLiteral("  #%1 %2 \"%3\" %4..%5 (%6 s)%7\n")
                    .arg(row.id)
                    .arg(row.appName, row.caption)
                    .arg(row.unixStart)
                    .arg(row.unixStop)
                    .arg(row.unixStop - row.unixStart)
                    .arg(row.sent.isEmpty() ? QString() : QStringLiteral(" sent ") + row.sent);
    return rows.empty() ? QStringLiteral("  (none)\n") : text;
}

} // namespace orvex::testing
