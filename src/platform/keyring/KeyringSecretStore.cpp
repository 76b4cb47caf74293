#include "platform/keyring/KeyringSecretStore.h"

#include "platform/keyring/KeyFile.h"
#include "platform/keyring/Keychain.h"

#include <QRandomGenerator>

namespace orvex::platform::keyring {

namespace {

constexpr qsizetype kKeyBytes = 32;

QByteArray newKey() {
    QByteArray key(kKeyBytes, Qt::Uninitialized);
    // The system generator reads the kernel's cryptographic source.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(key.data()), kKeyBytes / 4);
    return key;
}

} // namespace

KeyringSecretStore::KeyringSecretStore() : KeyringSecretStore(Options{}) {}

KeyringSecretStore::KeyringSecretStore(Options options) : options_(std::move(options)) {
    if (options_.keyFilePath.isEmpty())
        options_.keyFilePath = KeyFile::defaultPath();
}

QByteArray KeyringSecretStore::sealingKey() {
    if (!key_.isEmpty())
        return key_;

    const KeyFile file(options_.keyFilePath);
    if (file.exists()) {
        key_ = file.read();
        source_ = QStringLiteral("file");
        return key_;
    }

    if (Keychain::reachable()) {
        const Keychain keychain(options_.service, options_.account, options_.keyringTimeoutMs);
        Keychain::Result found = keychain.read();
        if (found.outcome == Keychain::Outcome::Done) {
            if (found.data.size() != kKeyBytes)
                throw SecretStoreError("The sealing key in the desktop keyring is damaged");
            key_ = found.data;
            source_ = QStringLiteral("keyring");
            return key_;
        }
        if (found.outcome == Keychain::Outcome::Denied)
            throw SecretStoreError("The desktop keyring refused the sealing key: " +
                                   found.error.toStdString());
        if (found.outcome == Keychain::Outcome::NotFound) {
            const QByteArray key = newKey();
            const Keychain::Result stored = keychain.write(key);
            if (stored.outcome == Keychain::Outcome::Done) {
                key_ = key;
                source_ = QStringLiteral("keyring");
                return key_;
            }
            if (stored.outcome == Keychain::Outcome::Denied)
                throw SecretStoreError("The desktop keyring refused the sealing key: " +
                                       stored.error.toStdString());
        }
    }

    key_ = file.create(newKey());
    source_ = QStringLiteral("file");
    return key_;
}

} // namespace orvex::platform::keyring
