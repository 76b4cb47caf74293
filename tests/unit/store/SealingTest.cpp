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

using Lookup = platform::SecretStore::Lookup;

// What reading a sealed value comes to.
enum class Read { Opens, CannotBeOpened, WaitMayHelp, WaitCannotHelp };

// Where the keys stand when the credentials, sealed under one key, are read, and when a value is sealed.
struct KeyCase {
    const char* name;
    Lookup sealing; // the sealing key's look-up; Found: the values' own key when `sameKey`, else another
    bool sameKey;
    Lookup other; // the other key's look-up (Found: the values' own key)
    Read read;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class SealingKeyLookUp : public SealingTest, public ::testing::WithParamInterface<KeyCase> {};

// Reading never makes a key, and waits only where a key that may open the value cannot be reached;
// sealing never waits: it makes a key whenever none is found.
TEST_P(SealingKeyLookUp, ReadingWaitsOnlyForAKeyThatMayOpenAndSealingNeverWaits) {
    const KeyCase& c = GetParam();
    const QByteArray sealedUnder = secrets.key;
    secrets.keysMade = 0;
    if (c.sealing == Lookup::Found && !c.sameKey)
        secrets.key = QByteArray(32, '\x22'); // a key file made since
    if (c.sealing == Lookup::Missing)
        secrets.key.clear();
    if (c.sealing == Lookup::Unknown || c.sealing == Lookup::Unreachable) {
        secrets.unreachableLookUps = 1000;
        secrets.noSessionBus = c.sealing == Lookup::Unreachable;
    }
    secrets.other = {c.other, c.other == Lookup::Found ? sealedUnder : QByteArray(), QStringLiteral("why")};

    const auto read = [this] { return sql_select_credentials(*db).fieldAsText(3); };
    switch (c.read) {
    case Read::Opens:
        EXPECT_EQ(read(), kKey);
        break;
    case Read::CannotBeOpened:
        EXPECT_THROW(read(), UnsealError);
        break;
    case Read::WaitMayHelp:
    case Read::WaitCannotHelp:
        try {
            read();
            ADD_FAILURE() << "no SealingKeyUnavailable";
        } catch (const SealingKeyUnavailable& unavailable) {
            EXPECT_EQ(unavailable.mayAnswerSoon(), c.read == Read::WaitMayHelp);
        }
        break;
    }
    EXPECT_EQ(secrets.keysMade, 0) << "reading made a key";
    EXPECT_EQ(db->sealingKey().size(), 32);
    EXPECT_EQ(secrets.keysMade, c.sealing == Lookup::Found ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SealingKeyLookUp,
    ::testing::Values(
        KeyCase{"Found", Lookup::Found, true, Lookup::Missing, Read::Opens},
        // The key is gone for good (a reset keyring, a deleted key file).
        KeyCase{"NoneAnywhere", Lookup::Missing, false, Lookup::Missing, Read::CannotBeOpened},
        KeyCase{"KeyringSilent", Lookup::Unknown, false, Lookup::Missing, Read::WaitMayHelp},
        KeyCase{"NoSessionBus", Lookup::Unreachable, false, Lookup::Missing, Read::WaitCannotHelp},
        // A key file made while the keyring, which holds the values' key, was not reached.
        KeyCase{"KeyFileAndTheKeyringsKey", Lookup::Found, false, Lookup::Found, Read::Opens},
        KeyCase{"KeyFileAndASilentKeyring", Lookup::Found, false, Lookup::Unknown, Read::WaitMayHelp},
        KeyCase{"KeyFileWithoutSessionBus", Lookup::Found, false, Lookup::Unreachable, Read::WaitCannotHelp},
        KeyCase{"KeyFileAlone", Lookup::Found, false, Lookup::Missing, Read::CannotBeOpened}),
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
    EXPECT_EQ(sql_count_unopenable_unsent(moved), 2);
    EXPECT_EQ(fresh.keysMade, 0) << "reading makes no key";

    sql_update_credentials(moved, QStringLiteral("ACME"), QStringLiteral("jan"), QStringLiteral("typed-key"));
    EXPECT_EQ(fresh.keysMade, 1);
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
