#include "store/Database.h"

#include "store/SqliteError.h"

#include <QFile>
#include <QFileInfo>
#include <map>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <utility>

namespace orvex::store {

namespace {

constexpr int kBusyTimeoutMs = 2000;

// A file nobody may write (no write bit at all) is opened read-only, also for a user such as root whom
// the mode would not stop: the agent then reads it and every write fails in its own step.
bool markedReadOnly(const QString& path) {
    const QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return (QFile::permissions(path) & anyWrite) == 0;
}

// A file by its device and inode; nothing when the path names none.
using FileIdentity = std::optional<std::pair<dev_t, ino_t>>;

FileIdentity fileAt(const QString& path) {
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return std::make_pair(status.st_dev, status.st_ino);
}

// The file each open connection opened, by the connection. Never destroyed: a program that ends through
// exit() still records on the way out, after the statics made since the exit hook was set are gone.
std::map<const sqlite3*, FileIdentity>& openedFiles() {
    static auto* files = new std::map<const sqlite3*, FileIdentity>;
    return *files;
}

void closeConnection(sqlite3* connection) {
    openedFiles().erase(connection);
    sqlite3_close_v2(connection);
}

} // namespace

// The path is made absolute against the working directory of this moment: the file is then looked up
// through the folder's name, also when what is mounted there changes (a disk mounted anew), and not
// through a working directory that may lie on the mount taken away.
Database::Database(QString path, platform::SecretStore& secrets)
    : path_(QFileInfo(path).absoluteFilePath()), secrets_(secrets) {}

Database::~Database() {
    if (db_ != nullptr)
        closeConnection(db_);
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
        closeConnection(db_);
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
        SqliteFailure error = sqliteError(handle, rc, "opening the database", path_);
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
        SqliteFailure error = sqliteError(handle, rc, "opening the database", path_);
        sqlite3_close_v2(handle);
        throw error;
    }
    db_ = handle;
    openedFiles()[db_] = fileAt(path_);
    return db_;
}

// SQLite sees a file deleted, renamed or replaced on the same file system; a file system mounted anew
// at the folder (a disk that went read-only on an error, repaired and mounted again) has the same inode
// numbers on another device, which only the device tells apart.
bool Database::fileMoved() const {
    int moved = 0;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0)
        return true;
    return fileAt(path_) != openedFiles()[db_];
}

QByteArray Database::sealingKey() {
    try {
        return secrets_.sealingKey();
    } catch (const platform::SecretStoreError& error) {
        throw DatabaseError(std::string("The key that seals the personal key is not available: ") +
                            error.what());
    }
}

QString Database::openSealed(const std::function<QString(const QByteArray& key)>& open) {
    using Lookup = platform::SecretStore::Lookup;
    const auto unavailable = [](const platform::SecretStore::KeyLookup& lookup) {
        return SealingKeyUnavailable("The key that seals the personal key cannot be reached now: " +
                                         lookup.reason.toStdString(),
                                     lookup.outcome == Lookup::Unknown);
    };
    try {
        const platform::SecretStore::KeyLookup sealing = secrets_.findSealingKey();
        if (sealing.outcome == Lookup::Unknown || sealing.outcome == Lookup::Unreachable)
            throw unavailable(sealing);
        if (sealing.outcome == Lookup::Missing)
            throw UnsealError(
                "There is no sealing key on this machine to open the personal key; sign in again");
        try {
            return open(sealing.key);
        } catch (const UnsealError&) {
            const platform::SecretStore::KeyLookup other = secrets_.findOtherSealingKey();
            if (other.outcome == Lookup::Found)
                return open(other.key);
            if (other.outcome == Lookup::Unknown || other.outcome == Lookup::Unreachable)
                throw unavailable(other);
            throw;
        }
    } catch (const platform::SecretStoreError& error) {
        throw DatabaseError(std::string("The key that seals the personal key is not available: ") +
                            error.what());
    }
}

} // namespace orvex::store
