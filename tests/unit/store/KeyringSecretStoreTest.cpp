#include "platform/keyring/KeyringSecretStore.h"

#include "platform/KeyFile.h"
#include "platform/keyring/PlainKeyCodec.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvex::platform::keyring {
namespace {

// A fresh config folder and a chosen session bus for each test, put back afterwards.
class KeyringSecretStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedConfig = qgetenv("XDG_CONFIG_HOME");
        savedBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    void TearDown() override {
        restore("XDG_CONFIG_HOME", savedConfig);
        restore("DBUS_SESSION_BUS_ADDRESS", savedBus);
    }
    static void restore(const char* name, const QByteArray& value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    QString keyFile() const { return config.filePath(QStringLiteral("orvex-desktop-app/sealing.key")); }

    QTemporaryDir config;
    QByteArray savedConfig, savedBus;
};

TEST_F(KeyringSecretStoreTest, WithoutASessionBusTheKeyLivesInAnOwnerOnlyFile) {
    EXPECT_EQ(kPlainKeyCodec.defaultPath(), keyFile());
    KeyringSecretStore first;
    const QByteArray key = first.sealingKey();
    EXPECT_EQ(key.size(), 32);
    EXPECT_EQ(first.source(), QStringLiteral("file"));
    EXPECT_EQ(QFile::permissions(keyFile()) & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(first.sealingKey(), key);
    KeyringSecretStore nextRun;
    EXPECT_EQ(nextRun.sealingKey(), key);
}

// No session bus (no address, or nothing answers at it): the keyring cannot be reached, which no wait
// mends. A key made then goes into a file, found first by every later run; the keyring, which may hold
// the key values were sealed under before, stays the other key, asked for again only after a while.
TEST_F(KeyringSecretStoreTest, WithoutASessionBusTheKeyringIsUnreachableAndANewKeyGoesIntoAFile) {
    for (const char* bus : {"", "unix:path=/nonexistent/orvex-test-bus"}) {
        SCOPED_TRACE(bus);
        QFile::remove(keyFile());
        if (*bus != 0)
            qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
        KeyringSecretStore store;
        const SecretStore::KeyLookup none = store.findSealingKey();
        EXPECT_EQ(none.outcome, SecretStore::Lookup::Unreachable);
        EXPECT_TRUE(none.reason.contains(QStringLiteral("no session bus"))) << qPrintable(none.reason);
        EXPECT_FALSE(QFile::exists(keyFile())) << "a look-up made a key";

        const QByteArray key = store.sealingKey();
        EXPECT_EQ(store.source(), QStringLiteral("file"));
        EXPECT_EQ(platform::KeyFile(keyFile(), kPlainKeyCodec).read(), key);
        KeyringSecretStore nextRun;
        const SecretStore::KeyLookup found = nextRun.findSealingKey();
        EXPECT_EQ(found.outcome, SecretStore::Lookup::Found);
        EXPECT_EQ(found.key, key);
        EXPECT_EQ(nextRun.findOtherSealingKey().outcome, SecretStore::Lookup::Unreachable);
    }
}

TEST_F(KeyringSecretStoreTest, ADamagedKeyFileIsAnError) {
    KeyringSecretStore().sealingKey();
    QFile file(keyFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("short");
    file.close();
    KeyringSecretStore store;
    EXPECT_THROW(store.sealingKey(), SecretStoreError);
}

} // namespace
} // namespace orvex::platform::keyring
