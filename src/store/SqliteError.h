#pragma once

#include "store/Database.h"

#include <string>

namespace orvex::store {

// A DatabaseError that SQLite raised, with SQLite's primary result code (SQLITE_CORRUPT, SQLITE_BUSY, ...).
class SqliteFailure : public DatabaseError {
public:
    SqliteFailure(const std::string& what, int primaryCode)
        : DatabaseError(what), primaryCode_(primaryCode) {}
    int primaryCode() const { return primaryCode_; }

private:
    int primaryCode_;
};

// A DatabaseError for a failed SQLite call: SQLite's own message, what was being done and the file.
SqliteFailure sqliteError(sqlite3* connection, int resultCode, const std::string& doing, const QString& path);

} // namespace orvex::store
