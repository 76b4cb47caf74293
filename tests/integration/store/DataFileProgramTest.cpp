#include "platform/keyring/KeyringSecretStore.h"
#include "store/Database.h"
#include "store/Statements.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvex::tools::testing {
namespace {

// orvex-datafile run as a process, with its own config folder and no session bus.
class DataFileProgramTest : public ::testing::Test {
protected:
    struct Run {
        int exitCode = -1;
        QString output;
    };

    Run run(const QStringList& arguments, const QByteArray& input = {}) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(work.path());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(ORVEX_DATAFILE_PROGRAM), arguments);
        process.write(input);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(30000));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAll())};
    }

    QString dataFile() const { return work.filePath(QStringLiteral("data.orvex")); }
    QByteArray hash() const {
        QFile file(dataFile());
        return file.open(QIODevice::ReadOnly)
                   ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                   : QByteArray();
    }

    QTemporaryDir work, config;
};

TEST_F(DataFileProgramTest, MakesTheFileAndRefusesToReplaceItWithoutForce) {
    ASSERT_EQ(run({}).exitCode, 0);
    const QByteArray made = hash();
    ASSERT_FALSE(made.isEmpty());

    const Run refused = run({QStringLiteral("--company"), QStringLiteral("X")});
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_TRUE(refused.output.contains(QStringLiteral("already exists"))) << refused.output.toStdString();
    EXPECT_EQ(hash(), made);

    EXPECT_EQ(run({QStringLiteral("--force")}).exitCode, 0);
}

TEST_F(DataFileProgramTest, SealsTheKeyForTheAgentOfThisUser) {
    const Run made = run({QStringLiteral("--company"), QStringLiteral("ACME"), QStringLiteral("--login"),
                          QStringLiteral("jan"), QStringLiteral("--key"), QStringLiteral("-"),
                          QStringLiteral("--set"), QStringLiteral("rest_timeout=7"),
                          QStringLiteral("--server"), QStringLiteral("https://127.0.0.1:9443")},
                         "typed-key\n");
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();

    // The key file the program made, as the agent of this user finds it.
    platform::keyring::KeyringSecretStore::Options options;
    options.keyFilePath = config.filePath(QStringLiteral("orvex-desktop-app/sealing.key"));
    platform::keyring::KeyringSecretStore secrets(options);
    store::Database db(dataFile(), secrets);
    EXPECT_EQ(store::sql_select_credentials(db).fieldAsText(3), QStringLiteral("typed-key"));
    store::Query settings = store::sql_select_settings(db);
    EXPECT_EQ(settings.fieldAsInteger(8), 7);
    EXPECT_EQ(settings.fieldAsText(13), QStringLiteral("https://127.0.0.1:9443"));
}

TEST_F(DataFileProgramTest, RefusesBadArgumentsWithoutMakingAFile) {
    const QList<QStringList> refused = {
        {QStringLiteral("--set"), QStringLiteral("no_such_setting=1")},
        {QStringLiteral("--set"), QStringLiteral("rest_timeout=ten")},
        {QStringLiteral("--set"), QStringLiteral("rest_timeout")},
        {QStringLiteral("--server"), QStringLiteral("http://127.0.0.1:8080")},
        {QStringLiteral("--ca"), QStringLiteral("/nonexistent/ca.pem")},
        {QStringLiteral("--language"), QStringLiteral("Klingon")},
        {QStringLiteral("--set"), QStringLiteral("user_jazyk=")},
        {QStringLiteral("stray")},
    };
    for (const QStringList& arguments : refused) {
        const Run result = run(arguments);
        EXPECT_NE(result.exitCode, 0) << arguments.join(u' ').toStdString();
        EXPECT_FALSE(result.output.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(dataFile()));
}

TEST_F(DataFileProgramTest, MakesMissingFoldersAndNamesTheFileAndTheCauseOfEachFailure) {
    const QString nested = work.filePath(QStringLiteral("new/folders/data.orvex"));
    const Run made = run({QStringLiteral("--out"), nested});
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
    EXPECT_TRUE(QFileInfo(nested).isFile());

    QFile blocker(work.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    struct Case {
        QString out;
        const char* cause;
    };
    const Case failures[] = {
        {work.filePath(QStringLiteral("plain/data.orvex")), "cannot make the folder"},
        {work.filePath(QStringLiteral("new")), "is not a file"},
    };
    for (const Case& failure : failures) {
        const Run refused = run({QStringLiteral("--force"), QStringLiteral("--out"), failure.out});
        EXPECT_EQ(refused.exitCode, 1) << refused.output.toStdString();
        EXPECT_TRUE(
            refused.output.startsWith(QStringLiteral("orvex-datafile: Cannot make ") + failure.out + u':'))
            << refused.output.toStdString();
        EXPECT_TRUE(refused.output.contains(QLatin1String(failure.cause))) << refused.output.toStdString();
    }
}

TEST_F(DataFileProgramTest, TheTemplateForEveryUserHoldsTheServerAndLanguageButNoCredentials) {
    const QString preset = work.filePath(QStringLiteral("etc/data.orvex"));
    const Run refused = run({QStringLiteral("--template"), QStringLiteral("--out"), preset,
                             QStringLiteral("--company"), QStringLiteral("ACME")});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_FALSE(QFile::exists(preset));

    const Run made = run({QStringLiteral("--template"), QStringLiteral("--out"), preset,
                          QStringLiteral("--server"), QStringLiteral("https://crm.example.com"),
                          QStringLiteral("--language"), QStringLiteral("Deutsch")});
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
    EXPECT_EQ(QFileInfo(preset).permissions() & 0x0777, 0x0644);

    platform::keyring::KeyringSecretStore::Options options;
    options.keyFilePath = config.filePath(QStringLiteral("orvex-desktop-app/sealing.key"));
    platform::keyring::KeyringSecretStore secrets(options);
    store::Database db(preset, secrets);
    store::Query settings = store::sql_select_settings(db);
    EXPECT_EQ(settings.fieldAsText(13), QStringLiteral("https://crm.example.com"));
    EXPECT_EQ(settings.fieldAsText(9), QStringLiteral("Deutsch"));
    store::Query credentials = store::sql_select_credentials(db);
    EXPECT_EQ(credentials.fieldAsText(1) + credentials.fieldAsText(2) + credentials.fieldAsText(3),
              QString());
}

} // namespace
} // namespace orvex::tools::testing
