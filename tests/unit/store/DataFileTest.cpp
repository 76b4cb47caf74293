/*
 * Checks tools::buildDataFile, which writes a new data.orvex from DataFileOptions and the
 * fixture's secrets. The tests cover refusing an existing file unless overwrite is set, and
 * options landing in their settings and credentials columns. They check that bad setting names or
 * values are refused with no file left behind. They also check the language and dictionary rows a
 * built file carries.
 */
#include "store/Statements.h"
#include "unit/store/StoreFixture.h"

#include <QDir>

namespace orvex::store::testing {
namespace {

using DataFileTest = StoreFixture;

TEST_F(DataFileTest, AnExistingFileIsRefusedWithoutOverwrite) {
    db.reset();
    // The hash taken here shows the refused build left the file untouched; with overwrite set, the
    // second call must succeed and replace the file.
    const QByteArray before = hash();
    tools::DataFileOptions options;
    options.path = path();
    options.company = QStringLiteral("OTHER");
    EXPECT_THROW(tools::buildDataFile(options, secrets), std::runtime_error);
    EXPECT_EQ(hash(), before);
    options.overwrite = true;
    tools::buildDataFile(options, secrets);
    Database rebuilt(path(), secrets);
    // Field 1 of credentials is the company, so OTHER shows the file was rebuilt from the new
    // options.
    EXPECT_EQ(sql_select_credentials(rebuilt).fieldAsText(1), QStringLiteral("OTHER"));
}

TEST_F(DataFileTest, OptionsLandInTheirColumns) {
    tools::DataFileOptions options;
    options.serverUrl = QStringLiteral("https://crm.example.test:9443");
    options.caFile = QStringLiteral("/etc/orvex/ca.pem");
    options.company = QStringLiteral("ACME");
    options.login = QStringLiteral("jan");
    options.key = QStringLiteral("k3y");
    // Settings are given as name and value text pairs and come back as numbers where the column is
    // numeric; prac_cas_do keeps -1 as given.
    options.settings = {{QStringLiteral("rest_timeout"), QStringLiteral("5")},
                        {QStringLiteral("user_jazyk"), QStringLiteral("Deutsch")},
                        {QStringLiteral("prac_cas_do"), QStringLiteral("-1")}};
    build(options);
    Query settings = sql_select_settings(*db);
    EXPECT_EQ(settings.fieldAsInteger(8), 5);
    EXPECT_EQ(settings.fieldAsText(9), QStringLiteral("Deutsch"));
    EXPECT_EQ(settings.fieldAsInteger(11), -1);
    EXPECT_EQ(settings.fieldAsInteger(4), 300); // the others keep their defaults
    EXPECT_EQ(settings.fieldAsText(13), options.serverUrl);
    EXPECT_EQ(settings.fieldAsText(14), options.caFile);
    Query credentials = sql_select_credentials(*db);
    EXPECT_EQ(credentials.fieldAsText(1), QStringLiteral("ACME"));
    EXPECT_EQ(credentials.fieldAsText(2), QStringLiteral("jan"));
    EXPECT_EQ(credentials.fieldAsText(3), QStringLiteral("k3y"));
}

TEST_F(DataFileTest, BadSettingsAreRefusedAndLeaveNoFile) {
    // Each pair is refused on its own: names that are not settings, a name carrying SQL, a name in
    // upper case, a word, a fraction, 3000000000, and an empty value.
    const QList<QPair<QString, QString>> refused = {
        {QStringLiteral("no_such_setting"), QStringLiteral("1")},
        {QStringLiteral("porc"), QStringLiteral("2")},
        {QStringLiteral("rest_timeout = 1; DROP TABLE settings; --"), QStringLiteral("1")},
        {QStringLiteral("REST_TIMEOUT"), QStringLiteral("1")},
        {QStringLiteral("rest_timeout"), QStringLiteral("ten")},
        {QStringLiteral("rest_timeout"), QStringLiteral("1.5")},
        {QStringLiteral("prac_cas_od"), QStringLiteral("3000000000")},
        {QStringLiteral("focus_interval"), QString()},
    };
    db.reset();
    for (const auto& setting : refused) {
        tools::DataFileOptions options;
        // Every try writes to refused.orvex, so the check below finds only the fixture's
        // data.orvex if each refused build leaves nothing behind.
        options.path = dir.filePath(QStringLiteral("refused.orvex"));
        options.settings = {setting};
        EXPECT_THROW(tools::buildDataFile(options, secrets), std::runtime_error)
            << setting.first.toStdString();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("data.orvex")});
}

TEST_F(DataFileTest, EveryLanguageHasItsDictionaryRow) {
    QStringList languages;
    // The languages come back in the query's own order, which the expected list must match
    // exactly.
    for (Query query = sql_select_languages(*db); !query.eof(); query.next())
        languages << query.fieldAsText(0);
    EXPECT_EQ(languages, (QStringList{QStringLiteral("Deutsch"), QStringLiteral("English"),
                                      QStringLiteral("Slovenčina"), QStringLiteral("Čeština")}));
    for (const QString& language : languages) {
        Query row = sql_select_dictionary(*db, language);
        ASSERT_FALSE(row.eof()) << language.toStdString();
        // Each dictionary row has 58 fields, and fields 1 to 57 must each hold non-blank text;
        // field 0 is not checked here.
        EXPECT_EQ(row.fieldCount(), 58);
        for (int position = 1; position <= 57; ++position)
            EXPECT_FALSE(row.fieldAsText(position).trimmed().isEmpty())
                << language.toStdString() << " " << position;
    }
}

TEST_F(DataFileTest, ButtonsAndThePauseWordAreInEachLanguage) {
    struct Expected {
        QString language, signIn, signOut, hide, minutes;
    };
    const Expected table[] = {
        {QStringLiteral("English"), QStringLiteral("SIGN IN"), QStringLiteral("SIGN OUT"),
         QStringLiteral("HIDE"), QStringLiteral("minutes")},
        {QStringLiteral("Slovenčina"), QStringLiteral("PRIHLÁSIŤ"), QStringLiteral("ODHLÁSIŤ"),
         QStringLiteral("SKRYŤ"), QStringLiteral("minút")},
        {QStringLiteral("Čeština"), QStringLiteral("PŘIHLÁSIT"), QStringLiteral("ODHLÁSIT"),
         QStringLiteral("SKRÝT"), QStringLiteral("minut")},
        {QStringLiteral("Deutsch"), QStringLiteral("ANMELDEN"), QStringLiteral("ABMELDEN"),
         QStringLiteral("AUSBLENDEN"), QStringLiteral("Minuten")},
    };
    for (const Expected& e : table) {
        Query row = sql_select_dictionary(*db, e.language);
        // Positions 5, 7, 8 and 42 of the dictionary row hold the sign-in, sign-out and hide
        // buttons and the word for minutes.
        EXPECT_EQ(row.fieldAsText(5), e.signIn);
        EXPECT_EQ(row.fieldAsText(7), e.signOut);
        EXPECT_EQ(row.fieldAsText(8), e.hide);
        EXPECT_EQ(row.fieldAsText(42), e.minutes);
    }
}

} // namespace
} // namespace orvex::store::testing
