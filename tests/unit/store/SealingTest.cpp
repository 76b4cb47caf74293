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
        sql_insert_activity(*db, activity(QStringLiteral("caption"), QStringLiteral("jan"), kKey));
    }

    static ActivityRow activity(const QString& caption, const QString& login, const QString& key) {
        ActivityRow row;
        row.start = row.stop = QStringLiteral("14/11/2023 22:13:20");
        row.nazov = caption;
        row.app_name = QStringLiteral("app");
        row.kodf = QStringLiteral("ACME");
        row.login = login;
        row.orvexkey = key;
        return row;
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
    try {
        sql_select_credentials(copied).fieldAsText(3);
        FAIL() << "no error";
    } catch (const UnsealError& error) {
        EXPECT_NE(std::string(error.what()).find("another machine"), std::string::npos) << error.what();
    }
    EXPECT_EQ(sql_select_credentials(copied).fieldAsText(1), QStringLiteral("ACME")); // the rest still reads
    // The row it cannot open is passed over by the upload, kept, and counted.
    EXPECT_TRUE(sql_select_next_unsent(copied).eof());
    EXPECT_EQ(sql_count_unopenable_unsent(copied), 1);
    EXPECT_EQ(sql_count_unopenable_unsent(*db), 0);
}

// Where the sealing key stands, and whether the store may make one.
struct KeyCase {
    const char* name;
    bool keyExists;    // the secret store holds a key
    int unreachable;   // look-ups that cannot tell (a keyring not answering)
    bool sealedValues; // the credentials and unsent rows hold sealed keys
    bool keyMade;      // a new key was made
    bool waits;        // SealingKeyUnavailable: try again later
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class SealingKeyLookUp : public StoreFixture, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SealingKeyLookUp, MakesAKeyOnlyWhenNoneCanExist) {
    const KeyCase& c = GetParam();
    tools::DataFileOptions options;
    if (c.sealedValues) {
        options.company = QStringLiteral("ACME");
        options.login = QStringLiteral("jan");
        options.key = kKey;
    }
    build(options);
    secrets.keysMade = 0;
    if (!c.keyExists)
        secrets.key.clear();
    secrets.unreachableLookUps = c.unreachable;
    if (c.waits) {
        EXPECT_THROW(db->sealingKey(), SealingKeyUnavailable);
        EXPECT_THROW(sql_select_credentials(*db).fieldAsText(3), SealingKeyUnavailable);
    } else {
        EXPECT_EQ(db->sealingKey().size(), 32);
    }
    EXPECT_EQ(secrets.keysMade, c.keyMade ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SealingKeyLookUp,
    ::testing::Values(KeyCase{"Found", true, 0, true, false, false},
                      KeyCase{"NoneAnywhereNothingSealed", false, 0, false, true, false},
                      // The key is gone for good (a reset keyring, a deleted key file): a new one, and
                      // what was sealed under the old one cannot be opened.
                      KeyCase{"NoneAnywhereButSealedValues", false, 0, true, true, false},
                      KeyCase{"KeyringSilentNothingSealed", false, 1, false, true, false},
                      KeyCase{"KeyringSilentWithSealedValues", true, 5, true, false, true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(SealingTest, AKeyringThatAnswersLaterGivesTheSameKey) {
    const QByteArray key = secrets.key;
    secrets.unreachableLookUps = 1;
    Database restarted(path(), secrets);
    EXPECT_THROW(sql_select_credentials(restarted).fieldAsText(3), SealingKeyUnavailable);
    EXPECT_EQ(sql_select_credentials(restarted).fieldAsText(3), kKey);
    EXPECT_EQ(secrets.keysMade, 0);
    EXPECT_EQ(secrets.key, key);
}

// The data file moved to a machine with a fresh key store: signing in again with the same company
// code and login seals that account's unsent rows again with the key typed; another account's rows
// wait, counted.
TEST_F(SealingTest, SigningInAgainSealsTheAccountsRowsAgain) {
    sql_insert_activity(*db,
                        activity(QStringLiteral("other"), QStringLiteral("eva"), QStringLiteral("eva-key")));

    orvex::testing::FakeSecretStore fresh;
    fresh.key.clear();
    Database moved(path(), fresh);
    EXPECT_THROW(sql_select_credentials(moved).fieldAsText(3), UnsealError);
    EXPECT_EQ(fresh.keysMade, 1);
    EXPECT_EQ(sql_count_unopenable_unsent(moved), 2);

    sql_update_credentials(moved, QStringLiteral("ACME"), QStringLiteral("jan"), QStringLiteral("typed-key"));
    EXPECT_EQ(sql_select_credentials(moved).fieldAsText(3), QStringLiteral("typed-key"));
    Query next = sql_select_next_unsent(moved);
    ASSERT_FALSE(next.eof());
    EXPECT_EQ(next.fieldAsText(3), QStringLiteral("caption"));
    EXPECT_EQ(next.fieldAsText(5), QStringLiteral("ACME|jan|typed-key"));
    EXPECT_EQ(sql_count_unopenable_unsent(moved), 1);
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
        EXPECT_THROW(sql_select_credentials(*db).fieldAsText(3), UnsealError) << value.toStdString();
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
