#pragma once

#include "platform/SecretStore.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <stdexcept>

struct sqlite3;

namespace orvex::store {

// Any failure of the database: file missing or locked, missing table or column, a value that does
// not convert, a sealed value that cannot be unsealed. `what()` says which.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The sealing key may exist but cannot be reached now (a keyring that does not answer or is locked, no
// session bus) while sealed values depend on it: worth trying again later. No key is made meanwhile.
class SealingKeyUnavailable : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// A sealed value that the sealing key at hand cannot open: sealed on another machine or under a key
// that was lost, altered, or a key stored in the clear. The value is there; it cannot be used.
class UnsealError : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// The one connection to the agent's database file. It opens with the first statement and stays open;
// it never creates the file.
class Database {
public:
    Database(QString path, platform::SecretStore& secrets);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& path() const { return path_; }
    // The open connection; opens it on first use, and again when the file it had open was deleted,
    // renamed or replaced meanwhile. Throws DatabaseError.
    sqlite3* connection();
    platform::SecretStore& secrets() { return secrets_; }
    // The sealing key of this machine. A new one is made only when none exists anywhere, or when none
    // can be reached and the file holds no sealed value. Throws SealingKeyUnavailable when a key may
    // exist but cannot be reached and sealed values depend on it, DatabaseError on other failures.
    QByteArray sealingKey();

private:
    bool fileMoved() const;

    // The credentials or an unsent activity hold a sealed personal key.
    bool holdsSealedValues();

    QString path_;
    platform::SecretStore& secrets_;
    sqlite3* db_ = nullptr;
};

} // namespace orvex::store
