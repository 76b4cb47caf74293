#include "store/SqliteError.h"

#include <sqlite3.h>

namespace orvex::store {

namespace {

// A word for the user on top of SQLite's message where the message alone does not say what to do.
const char* hint(int primaryCode) {
    switch (primaryCode) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return " (another program holds the database file)";
    case SQLITE_READONLY:
        return " (the database file is read-only)";
    case SQLITE_NOTADB:
        return " (the file is not an Orvex database)";
    case SQLITE_CORRUPT:
        return " (the database file is damaged)";
    case SQLITE_CANTOPEN:
        return " (the database file cannot be opened)";
    case SQLITE_FULL:
        return " (the disk is full)";
    default:
        return "";
    }
}

} // namespace

SqliteFailure sqliteError(sqlite3* connection, int resultCode, const std::string& doing,
                          const QString& path) {
    const char* message = connection != nullptr ? sqlite3_errmsg(connection) : sqlite3_errstr(resultCode);
    return SqliteFailure(path.toStdString() + ": " + message + hint(resultCode & 0xff) + ", while " + doing,
                         resultCode & 0xff);
}

} // namespace orvex::store
