#include "store/Database.h"

#include "store/SqliteError.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace orvex::store {

namespace {

constexpr int kBusyTimeoutMs = 2000;

// A file nobody may write (no write bit at all) is opened read-only, also for a user such as root whom
// the mode would not stop: the agent then reads it and every write fails in its own step.
bool markedReadOnly(const QString& path) {
    const QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return (QFile::permissions(path) & anyWrite) == 0;
}

} // namespace

Database::Database(QString path, platform::SecretStore& secrets)
    : path_(std::move(path)), secrets_(secrets) {}

Database::~Database() {
    if (db_ != nullptr)
        sqlite3_close_v2(db_);
}

sqlite3* Database::connection() {
    if (db_ != nullptr && !fileMoved())
        return db_;
    if (db_ != nullptr) {
        // The file was deleted, renamed or replaced while open: what is written now would go to a file
        // nobody reads again. The connection is dropped and opened again on what the path names now.
        // First the WAL goes into the file it belongs to and is emptied: SQLite leaves the WAL of a moved
        // file in place, and the file now at the path would take its pages for its own.
        sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }

    const QFileInfo file(path_);
    if (!file.exists())
        throw DatabaseError("The database file " + path_.toStdString() + " was not found");
    if (!file.isFile())
        throw DatabaseError("The database path " + path_.toStdString() + " is not a file");

    // Never SQLITE_OPEN_CREATE: the file is supplied with the agent and a missing one is an error.
    int flags = SQLITE_OPEN_NOMUTEX | (markedReadOnly(path_) ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path_).constData(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        DatabaseError error = sqliteError(handle, rc, "opening the database", path_);
        sqlite3_close_v2(handle);
        throw error;
    }
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_busy_timeout(handle, kBusyTimeoutMs);

    // WAL lets the diagnostics grids and a reader elsewhere see the file while a write is going on. A
    // file where it cannot be set (read-only) is still opened: reads work and writes fail in their step.
    // A file that is no database at all fails here, with SQLite's own word for it.
    rc = sqlite3_exec(handle, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    const int primary = rc & 0xff;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) {
        DatabaseError error = sqliteError(handle, rc, "opening the database", path_);
        sqlite3_close_v2(handle);
        throw error;
    }
    db_ = handle;
    return db_;
}

bool Database::fileMoved() const {
    int moved = 0;
    return sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

QByteArray Database::sealingKey() {
    using Lookup = platform::SecretStore::Lookup;
    try {
        platform::SecretStore::KeyLookup found = secrets_.findSealingKey();
        if (found.outcome == Lookup::Found)
            return found.key;
        if (found.outcome == Lookup::Unknown && holdsSealedValues())
            throw SealingKeyUnavailable("The key that seals the personal key cannot be reached now: " +
                                        found.reason.toStdString());
        return secrets_.makeSealingKey();
    } catch (const platform::SecretStoreError& error) {
        throw DatabaseError(std::string("The key that seals the personal key is not available: ") +
                            error.what());
    }
}

bool Database::holdsSealedValues() {
    sqlite3_stmt* statement = nullptr;
    const char* sql = "SELECT EXISTS (SELECT 1 FROM credentials WHERE orvexkey <> '') "
                      "OR EXISTS (SELECT 1 FROM activities WHERE sent = '' AND rest_c NOT LIKE '%|')";
    int rc = sqlite3_prepare_v2(connection(), sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(statement);
    const bool any = rc == SQLITE_ROW && sqlite3_column_int(statement, 0) != 0;
    const bool failed = rc != SQLITE_ROW;
    sqlite3_finalize(statement);
    if (failed)
        throw sqliteError(db_, rc, "looking for sealed values", path_);
    return any;
}

} // namespace orvex::store
