#pragma once

#include "store/Database.h"

#include <string>

namespace orvex::store {

// A DatabaseError for a failed SQLite call: SQLite's own message, what was being done and the file.
DatabaseError sqliteError(sqlite3* connection, int resultCode, const std::string& doing, const QString& path);

} // namespace orvex::store
