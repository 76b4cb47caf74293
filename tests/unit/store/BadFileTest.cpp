/*
 * Checks that a data file which is missing, lacks a table or column, holds a wrong value, is
 * read-only, is not a database, is held by another writer, or is moved while open makes the store
 * throw DatabaseError with a telling message. Each parameterised case closes the fixture's
 * connection, spoils the file, records its hash, reopens a Database and runs one statement. After
 * each case the hash must still match. Separate tests cover reading a read-only file, a busy
 * writer, and a file swapped beneath an open connection.
 */
#include "store/Statements.h"
#include "unit/store/StoreFixture.h"

#include <QFile>
#include <functional>
#include <sqlite3.h>

namespace orvex::store::testing {
namespace {

// Every field the insert uses is filled, so a failure comes from the spoiled file and not from the
// row.
ActivityRow someActivity() {
    ActivityRow row;
    row.start = row.stop = QStringLiteral("14/11/2023 22:13:20");
    row.nazov = QStringLiteral("caption");
    row.app_name = QStringLiteral("app");
    return row;
}

struct BadFileCase {
    const char* name;
    std::function<void(const QString& path)> spoil;
    std::function<void(Database&)> statement;
    // Matched as a substring of what(), so a case needs only a telling fragment and not the full
    // wording.
    const char* message; // a part of the error's text
};

// Lets gtest print a case by its name instead of by its bytes.
void PrintTo(const BadFileCase& c, std::ostream* os) {
    *os << c.name;
}

class BadFileTest : public StoreFixture, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadFileTest, FailsWithAClearErrorAndLeavesTheFileAsItWas) {
    const BadFileCase& c = GetParam();
    // The connection is closed first so spoil changes a file nobody holds open; the hash taken
    // after spoiling is the baseline that the failing statement must not change.
    db.reset();
    c.spoil(path());
    const QByteArray before = hash();
    db = std::make_unique<Database>(path(), secrets);
    try {
        c.statement(*db);
        FAIL() << "no error";
    } catch (const DatabaseError& error) {
        EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
    db.reset();
    EXPECT_EQ(hash(), before);
}

const auto selectSettings = [](Database& db) { sql_select_settings(db); };
// Field 8 of the settings row is rest_timeout, as both cases that spoil that column rely on.
const auto readRestTimeout = [](Database& db) { sql_select_settings(db).fieldAsInteger(8); };
const auto insertActivity = [](Database& db) { sql_insert_activity(db, someActivity()); };

INSTANTIATE_TEST_SUITE_P(
    Files, BadFileTest,
    ::testing::Values(
        BadFileCase{"missing_file", [](const QString& path) { QFile::remove(path); }, selectSettings,
                    "not found"},
        BadFileCase{"missing_table", [](const QString& path) { alter(path, "DROP TABLE credentials"); },
                    [](Database& db) { sql_select_credentials(db); }, "no such table: credentials"},
        BadFileCase{"missing_column",
                    [](const QString& path) { alter(path, "ALTER TABLE activities DROP COLUMN rest_c"); },
                    insertActivity, "rest_c"},
        BadFileCase{"settings_with_too_few_columns",
                    [](const QString& path) { alter(path, "ALTER TABLE settings DROP COLUMN ca_file"); },
                    [](Database& db) { sql_select_settings(db).fieldAsText(14); }, "past the row"},
        BadFileCase{"word_in_an_integer_column",
                    [](const QString& path) { alter(path, "UPDATE settings SET rest_timeout = 'ten'"); },
                    readRestTimeout, "rest_timeout"},
        BadFileCase{"null_in_an_integer_column",
                    [](const QString& path) {
                        // CREATE TABLE AS copies the columns but not their constraints, so NULL
                        // can be stored in rest_timeout afterwards even if the original column was
                        // declared NOT NULL.
                        alter(path,
                              "CREATE TABLE s2 AS SELECT * FROM settings; DROP TABLE settings; "
                              "ALTER TABLE s2 RENAME TO settings; UPDATE settings SET rest_timeout = NULL");
                    },
                    readRestTimeout, "rest_timeout"},
        BadFileCase{
            "read_only_file",
            [](const QString& path) { QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup); },
            insertActivity, "readonly"},
        BadFileCase{
            "not_a_database",
            [](const QString& path) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                // The text is about 54 bytes repeated 100 times, roughly 5400 bytes, far more than
                // the 100-byte SQLite header it fails to match.
                file.write(
                    QByteArray("This is a text file that a user saved as data.orvex.\n").repeated(100));
            },
            selectSettings, "not a database"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Read permission alone is enough to open the file and read field 4, which still holds 300; only
// the write throws.
TEST_F(StoreFixture, AReadOnlyFileIsStillRead) {
    db.reset();
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::ReadGroup);
    Database readOnly(path(), secrets);
    EXPECT_EQ(sql_select_settings(readOnly).fieldAsInteger(4), 300);
    EXPECT_THROW(sql_clear_credentials(readOnly), DatabaseError);
}

TEST_F(StoreFixture, AFileHeldByAnotherWriterFailsAfterTheBusyTimeout) {
    db.reset();
    const QByteArray before = hash();
    sqlite3* other = nullptr;
    // A second raw connection takes the write lock with BEGIN IMMEDIATE and keeps its transaction
    // open until the rollback below.
    ASSERT_EQ(sqlite3_open_v2(path().toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; UPDATE settings SET rest_timeout = 99", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    db = std::make_unique<Database>(path(), secrets);
    // The other connection's 99 is not committed, so this reader still sees 10.
    EXPECT_EQ(sql_select_settings(*db).fieldAsInteger(8), 10); // readers are not blocked
    try {
        // The insert needs the write lock the other connection holds, so it waits out the busy
        // timeout and then fails.
        sql_insert_activity(*db, someActivity());
        FAIL() << "no error";
    } catch (const DatabaseError& error) {
        EXPECT_NE(std::string(error.what()).find("locked"), std::string::npos) << error.what();
    }
    // Rolling back discards the 99, so the file's bytes match the hash taken before the other
    // connection opened.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    db.reset();
    EXPECT_EQ(hash(), before);
}

std::int64_t activityCount(Database& db) {
    Query count(db, "SELECT count(*) FROM activities");
    count.open();
    return count.fieldAsInteger(0);
}

TEST_F(StoreFixture, AFileDeletedOrReplacedWhileOpenIsNeverWrittenBehindItsBack) {
    sql_insert_activity(*db, someActivity());
    const QString aside = dir.filePath(QStringLiteral("aside.orvex"));
    // Where an open file cannot be renamed, the swap below cannot be staged, so the test is
    // skipped.
    if (!QFile::rename(path(), aside))
        GTEST_SKIP() << "this system keeps a file that is open from being moved or deleted (Windows)";
    try {
        sql_insert_activity(*db, someActivity());
        FAIL() << "an insert into a file that is gone succeeded";
    } catch (const DatabaseError& error) {
        EXPECT_NE(std::string(error.what()).find("not found"), std::string::npos) << error.what();
    }

    // Another data file put in its place is the one written from then on.
    build({});
    Database agentConnection(path(), secrets);
    sql_insert_activity(agentConnection, someActivity());
    // db is closed before the swap, so agentConnection is the only connection left when the fresh
    // file is replaced by the copy of aside.orvex.
    db.reset();
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(QFile::copy(aside, path()));
    sql_insert_activity(agentConnection, someActivity());
    // Two rows are expected: the row written through db before the move, carried in aside.orvex,
    // plus the insert just made. This shows the write went to the copied file and not to the one
    // the connection first opened.
    EXPECT_EQ(activityCount(agentConnection), 2);
    Query integrity(agentConnection, "PRAGMA integrity_check");
    integrity.open();
    EXPECT_EQ(integrity.fieldAsText(0), QStringLiteral("ok"))
        << "the old file's WAL was taken for the new one's";
}

} // namespace
} // namespace orvex::store::testing
