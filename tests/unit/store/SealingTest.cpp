#include "store/Sealing.h"

#include "store/Statements.h"
#include "unit/store/StoreFixture.h"

#include <sqlite3.h>

namespace orvex::store::testing {
namespace {

const QString kKey = QStringLiteral("Pers0nal-Key-4711");

class SealingTest : public StoreFixture {
protected:
    void SetUp() override {
        tools::DataFileOptions options;
        options.company = QStringLiteral("ACME");
        options.login = QStringLiteral("jan");
        options.key = kKey;
        build(options);
        ActivityRow row;
        row.start = row.stop = QStringLiteral("14/11/2023 22:13:20");
        row.nazov = QStringLiteral("caption");
        row.app_name = QStringLiteral("app");
        row.kodf = QStringLiteral("ACME");
        row.login = QStringLiteral("jan");
        row.orvexkey = kKey;
        sql_insert_activity(*db, row);
    }

    // What the file holds in a column, read past the store.
    QString stored(const char* sql) {
        sqlite3* raw = nullptr;
        sqlite3_open_v2(path().toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(raw, sql, -1, &statement, nullptr);
        QString value;
        if (sqlite3_step(statement) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        sqlite3_close(raw);
        return value;
    }
};

TEST_F(SealingTest, TheKeyReadsBackPlainAndIsStoredSealed) {
    EXPECT_EQ(sql_select_credentials(*db).fieldAsText(3), kKey);
    EXPECT_EQ(sql_select_next_unsent(*db).fieldAsText(5), QStringLiteral("ACME|jan|") + kKey);
    EXPECT_TRUE(stored("SELECT orvexkey FROM credentials").startsWith(QLatin1String(kSealedPrefix)));
    EXPECT_TRUE(stored("SELECT rest_c FROM activities").startsWith(QStringLiteral("ACME|jan|sealed:v1:")));
}

TEST_F(SealingTest, TheKeyNeverAppearsInTheFilesBytes) {
    sql_update_credentials(*db, QStringLiteral("ACME"), QStringLiteral("jan"), kKey);
    const QByteArray utf16(reinterpret_cast<const char*>(kKey.utf16()), kKey.size() * 2);
    EXPECT_FALSE(rawBytes().contains(kKey.toUtf8())); // with the WAL still open
    EXPECT_FALSE(rawBytes().contains(utf16));
    db.reset();
    EXPECT_FALSE(rawBytes().contains(kKey.toUtf8())); // after the checkpoint
}

TEST_F(SealingTest, AnotherMachinesKeyFailsClearly) {
    orvex::testing::FakeSecretStore otherMachine;
    otherMachine.key = QByteArray(32, '\x11');
    Database copied(path(), otherMachine);
    for (auto read : {+[](Database& d) { sql_select_credentials(d).fieldAsText(3); },
                      +[](Database& d) { sql_select_next_unsent(d).fieldAsText(5); }}) {
        try {
            read(copied);
            FAIL() << "no error";
        } catch (const DatabaseError& error) {
            EXPECT_NE(std::string(error.what()).find("another machine"), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(sql_select_credentials(copied).fieldAsText(1), QStringLiteral("ACME")); // the rest still reads
}

TEST_F(SealingTest, AlteredOrClearTextKeysAreRefused) {
    const QString sealed = stored("SELECT orvexkey FROM credentials");
    QString altered = sealed;
    altered[altered.size() - 3] = altered[altered.size() - 3] == u'A' ? u'B' : u'A';
    for (const QString& value : {altered, QStringLiteral("sealed:v1:!!"), kKey}) {
        sqlite3* raw = nullptr;
        sqlite3_open_v2(path().toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(raw, "UPDATE credentials SET orvexkey = ?1", -1, &statement, nullptr);
        const QByteArray utf8 = value.toUtf8();
        sqlite3_bind_text(statement, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        sqlite3_step(statement);
        sqlite3_finalize(statement);
        sqlite3_close(raw);
        EXPECT_THROW(sql_select_credentials(*db).fieldAsText(3), DatabaseError) << value.toStdString();
    }
}

TEST_F(SealingTest, EmptyKeysNeedNoSealingKey) {
    sql_clear_credentials(*db);
    secrets.failing = true;
    EXPECT_EQ(sql_select_credentials(*db).fieldAsText(3), QString());
    EXPECT_THROW(sql_update_credentials(*db, QStringLiteral("A"), QStringLiteral("b"), kKey), DatabaseError);
}

TEST(Sealing, EachSealUsesAFreshNonce) {
    const QByteArray key(32, '\x5a');
    const QString first = sealKey(kKey, key);
    EXPECT_NE(first, sealKey(kKey, key));
    EXPECT_FALSE(first.contains(u'|'));
    EXPECT_EQ(unsealKey(first, key), kKey);
    EXPECT_EQ(unsealCredentialText(QStringLiteral("a|b|") + first, key), QStringLiteral("a|b|") + kKey);
    EXPECT_THROW(sealKey(kKey, QByteArray(16, 'x')), DatabaseError);
}

} // namespace
} // namespace orvex::store::testing
