/*
 * Checks describeDamage, which inspects an open Database and returns a short sentence naming what
 * is wrong with data.orvex, or an empty string when it finds nothing. Each case fills activities,
 * checkpoints, damages the closed file one way, records its hash, reopens the file and compares
 * the sentence. It then checks that describing the damage left the file's bytes unchanged. A file
 * locked by another connection must not be reported as damaged.
 */
#include "store/DataFileDamage.h"

#include "unit/store/StoreFixture.h"

#include <QFile>
#include <QRandomGenerator>
#include <functional>
#include <sqlite3.h>

namespace orvex::store::testing {
namespace {

// Overwrites bytes at offset in place; the file keeps its length unless the bytes run past its
// end.
void overwrite(const QString& path, qint64 offset, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(offset));
    file.write(bytes);
}

QByteArray noise(int size) {
    // The fixed seed 7 gives the same noise on every run, so a failure can be reproduced.
    QRandomGenerator random(7);
    QByteArray bytes(size, '\0');
    for (char& byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

struct DamageCase {
    const char* name;
    std::function<void(const QString& path)> damage;
    const char* said;
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class DataFileDamageTest : public StoreFixture, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DataFileDamageTest, NamesTheDamageAndLeavesTheFileAsItWas) {
    const DamageCase& c = GetParam();
    db.reset();
    // Rows enough for the activities to fill pages of their own, as in a file in use.
    alter(path(), "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 400) "
                  "INSERT INTO activities (typ, start, stop, unix_start, unix_stop, sent, nazov, app_name, "
                  "rest_c) SELECT 6, 'a', 'b', k, k + 1, 'sent', 'caption ' || k, 'app', '||' FROM n");
    // The TRUNCATE checkpoint moves everything from the WAL into the main file and empties the
    // WAL, so the damage below reaches the rows themselves.
    alter(path(), "PRAGMA wal_checkpoint(TRUNCATE)");
    c.damage(path());
    const QByteArray before = hash();
    db = std::make_unique<Database>(path(), secrets);
    EXPECT_EQ(describeDamage(*db), QString::fromUtf8(c.said));
    db.reset();
    EXPECT_EQ(hash(), before);
}

// truncated keeps the first 8192 bytes and is reported as cut short, while empty keeps none and is
// reported as not being a database file.
INSTANTIATE_TEST_SUITE_P(
    Files, DataFileDamageTest,
    ::testing::Values(
        DamageCase{"sound", [](const QString&) {}, ""},
        DamageCase{"missing", [](const QString& path) { QFile::remove(path); }, "data.orvex was not found"},
        DamageCase{"truncated", [](const QString& path) { QFile(path).resize(8192); },
                   "data.orvex is cut short"},
        DamageCase{"empty", [](const QString& path) { QFile(path).resize(0); },
                   "data.orvex is not a database file"},
        DamageCase{"text_file",
                   [](const QString& path) {
                       // The file is removed and written anew, so it holds only 8192 bytes of x
                       // and no database header.
                       QFile::remove(path);
                       QFile file(path);
                       ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                       file.write(QByteArray(8192, 'x'));
                   },
                   "data.orvex is not a database file"},
        DamageCase{"random_bytes_in_pages",
                   [](const QString& path) { overwrite(path, 4096, noise(3 * 4096)); },
                   "data.orvex has damaged pages"},
        DamageCase{"table_missing", [](const QString& path) { alter(path, "DROP TABLE languages"); },
                   "data.orvex has no table languages"},
        DamageCase{"older_schema",
                   [](const QString& path) {
                       // Dropping two settings columns, like dropping rest_c from activities in
                       // the next case, is reported as an older version and not as a missing
                       // table.
                       alter(path, "ALTER TABLE settings DROP COLUMN ca_file; "
                                   "ALTER TABLE settings DROP COLUMN server_url");
                   },
                   "data.orvex is from an older version"},
        DamageCase{"older_activities",
                   [](const QString& path) { alter(path, "ALTER TABLE activities DROP COLUMN rest_c"); },
                   "data.orvex is from an older version"},
        DamageCase{"word_in_an_integer_column",
                   [](const QString& path) { alter(path, "UPDATE settings SET inactivity_after = 'often'"); },
                   "inactivity_after is not a number"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A file another program holds locked is not damaged: nothing is named, the step's text stays alone.
TEST_F(StoreFixture, ALockedFileIsNoDamage) {
    // This second connection holds an exclusive lock on the file for the whole check.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path().toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
        SQLITE_OK);
    // describeDamage runs on the fixture's open db while the lock is held and still names nothing.
    EXPECT_EQ(describeDamage(*db), QString());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

} // namespace
} // namespace orvex::store::testing
