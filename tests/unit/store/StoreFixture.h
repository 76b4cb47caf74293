#pragma once

#include "store/Database.h"
#include "support/Fakes.h"
#include "tools/datafile/DataFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace orvex::store::testing {

// Runs SQL on the file through a connection of its own, as another program would.
inline void alter(const QString& path, const char* sql) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
    sqlite3_close(other);
}

// A data.orvex made by the builder in a temporary directory, and the agent's connection to it.
class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override { build({}); }

    void build(tools::DataFileOptions options) {
        db.reset();
        options.path = path();
        options.overwrite = true;
        tools::buildDataFile(options, secrets);
        db = std::make_unique<Database>(path(), secrets);
    }

    QString path() const { return dir.filePath(QStringLiteral("data.orvex")); }

    // The file's bytes with its WAL, as another program would find them on disk.
    QByteArray rawBytes() const {
        QByteArray bytes;
        for (const QString& name : {path(), path() + QStringLiteral("-wal")}) {
            QFile file(name);
            if (file.open(QIODevice::ReadOnly))
                bytes += file.readAll();
        }
        return bytes;
    }
    // The main file only: what a failed statement must leave as it was.
    QByteArray hash() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly)
                   ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                   : QByteArray("no file");
    }

    QTemporaryDir dir;
    orvex::testing::FakeSecretStore secrets;
    std::unique_ptr<Database> db;
};

} // namespace orvex::store::testing
