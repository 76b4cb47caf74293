#include "platform/keyring/KeyringSecretStore.h"

#include "platform/keyring/KeyFile.h"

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
    EXPECT_EQ(KeyFile::defaultPath(), keyFile());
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

TEST_F(KeyringSecretStoreTest, AnUnreachableKeyringFallsBackToTheFileOnlyWhenNothingIsSealed) {
    for (const char* bus : {"", "unix:path=/nonexistent/orvex-test-bus"}) {
        SCOPED_TRACE(bus);
        QFile::remove(keyFile());
        if (*bus != 0)
            qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
        KeyringSecretStore store;
        EXPECT_EQ(store.findSealingKey().outcome, SecretStore::Lookup::Unknown);
        // Sealed values may depend on a key in the keyring: none is made meanwhile.
        EXPECT_THROW(store.sealingKey(true), SecretStoreError);
        EXPECT_FALSE(QFile::exists(keyFile()));
        const QByteArray key = store.sealingKey(false);
        EXPECT_EQ(store.source(), QStringLiteral("file"));
        EXPECT_EQ(KeyFile(keyFile()).read(), key);
        KeyringSecretStore nextRun;
        const SecretStore::KeyLookup found = nextRun.findSealingKey();
        EXPECT_EQ(found.outcome, SecretStore::Lookup::Found);
        EXPECT_EQ(found.key, key);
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
