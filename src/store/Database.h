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
    // The sealing key of this machine. Throws DatabaseError when the secret store cannot give it.
    QByteArray sealingKey();

private:
    bool fileMoved() const;

    QString path_;
    platform::SecretStore& secrets_;
    sqlite3* db_ = nullptr;
};

} // namespace orvex::store
