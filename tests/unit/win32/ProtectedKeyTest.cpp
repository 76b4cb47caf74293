/*
 * Tests the Windows sealing-key store and the key file under it, working inside a temporary
 * folder. The key is made once and written only in sealed form, and a new store reads the same key
 * back. A damaged file raises SecretStoreError and is left as it was. leftOvers lists any *.new
 * files in the key's folder, so tests can check that writes leave no temporary files behind.
 */
#include "platform/KeyFile.h"
#include "platform/win32/ProtectedKeyCodec.h"
#include "platform/win32/ProtectedKeySecretStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvex::platform::win32 {
namespace {

class ProtectedKeyTest : public ::testing::Test {
protected:
    QString keyFile() const { return folder.filePath(QStringLiteral("Orvex Desktop App/sealing.key")); }
    QStringList leftOvers() const {
        return QDir(folder.filePath(QStringLiteral("Orvex Desktop App")))
            .entryList({QStringLiteral("*.new")});
    }
    QTemporaryDir folder;
};

TEST_F(ProtectedKeyTest, TheKeyIsMadeOnceSealedAndFoundByTheNextRun) {
    ProtectedKeySecretStore first(keyFile());
    // Before anything is written, the lookup reports Missing instead of throwing.
    EXPECT_EQ(first.findSealingKey().outcome, SecretStore::Lookup::Missing);
    const QByteArray key = first.sealingKey();
    ASSERT_EQ(key.size(), 32);
    // A second call returns the key already made rather than making a new one.
    EXPECT_EQ(first.sealingKey(), key);

    QFile stored(keyFile());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_FALSE(stored.readAll().contains(key)) << "the file holds the key sealed, never in the clear";
    EXPECT_TRUE(leftOvers().isEmpty());

    ProtectedKeySecretStore nextRun(keyFile());
    const SecretStore::KeyLookup found = nextRun.findSealingKey();
    EXPECT_EQ(found.outcome, SecretStore::Lookup::Found);
    EXPECT_EQ(found.key, key);
}

TEST_F(ProtectedKeyTest, AKeyFileAnotherProcessMadeFirstWins) {
    const platform::KeyFile file(keyFile(), kProtectedKeyCodec);
    const QByteArray theirs(32, 'a');
    // The first create writes the file. The second finds the file already there and returns its
    // key instead of the one it was given.
    EXPECT_EQ(file.create(theirs), theirs);
    EXPECT_EQ(file.create(QByteArray(32, 'b')), theirs);
    EXPECT_EQ(file.read(), theirs);
    EXPECT_TRUE(leftOvers().isEmpty());
}

TEST_F(ProtectedKeyTest, ADamagedKeyFileIsReportedAndKeptAsItIs) {
    QDir().mkpath(QFileInfo(keyFile()).absolutePath());
    for (const QByteArray& content :
         {QByteArray(), QByteArray("not sealed by this user"), QByteArray(32, '\0')}) {
        QFile file(keyFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        ProtectedKeySecretStore store(keyFile());
        EXPECT_THROW(store.findSealingKey(), SecretStoreError) << content.size();
        // sealingKey also throws rather than replacing the damaged file with a new key.
        EXPECT_THROW(store.sealingKey(), SecretStoreError);
        QFile kept(keyFile());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        // The file still holds exactly what was written.
        EXPECT_EQ(kept.readAll(), content);
    }
}

} // namespace
} // namespace orvex::platform::win32
