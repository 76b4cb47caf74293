#pragma once

#include "platform/SecretStore.h"

#include <QByteArray>
#include <QString>
#include <functional>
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

// A sealed value that no key at hand opens, while the key that may open it cannot be reached now. It
// may answer soon (a keyring that does not answer in time, or is locked), so that trying again is worth
// a short wait; or not while this process runs (no session bus to reach the keyring).
class SealingKeyUnavailable : public DatabaseError {
public:
    SealingKeyUnavailable(const std::string& what, bool mayAnswerSoon)
        : DatabaseError(what), mayAnswerSoon_(mayAnswerSoon) {}
    bool mayAnswerSoon() const { return mayAnswerSoon_; }

private:
    bool mayAnswerSoon_;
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
    // The key new values are sealed with: the one found, else a new one. A key that may exist but
    // cannot be reached now is not waited for: the new one never replaces it, and what was sealed under
    // it is still opened with it (openSealed). Throws DatabaseError.
    QByteArray sealingKey();
    // `open` (an unsealing) with the sealing key, and when that key does not open the value, with the
    // other key the secret store keeps. Never makes a key. Throws UnsealError when no key of this
    // machine opens the value, SealingKeyUnavailable when the key that may open it cannot be reached
    // now, DatabaseError on other failures.
    QString openSealed(const std::function<QString(const QByteArray& key)>& open);

private:
    bool fileMoved() const;

    QString path_;
    platform::SecretStore& secrets_;
    sqlite3* db_ = nullptr;
};

} // namespace orvex::store
