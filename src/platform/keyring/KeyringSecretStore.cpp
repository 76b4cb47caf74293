#include "platform/keyring/KeyringSecretStore.h"

#include "platform/keyring/KeyFile.h"
#include "platform/keyring/Keychain.h"

namespace orvex::platform::keyring {

namespace {

SecretStore::KeyLookup unknown(const QString& reason) {
    return {SecretStore::Lookup::Unknown, {}, reason};
}

} // namespace

KeyringSecretStore::KeyringSecretStore() : KeyringSecretStore(Options{}) {}

KeyringSecretStore::KeyringSecretStore(Options options) : options_(std::move(options)) {
    if (options_.keyFilePath.isEmpty())
        options_.keyFilePath = KeyFile::defaultPath();
}

SecretStore::KeyLookup KeyringSecretStore::findSealingKey() {
    keyringAnswered_ = false;
    if (!key_.isEmpty())
        return {Lookup::Found, key_, {}};

    const KeyFile file(options_.keyFilePath);
    if (file.exists()) {
        key_ = file.read();
        source_ = QStringLiteral("file");
        return {Lookup::Found, key_, {}};
    }

    if (!Keychain::reachable())
        return unknown(QStringLiteral("the desktop keyring cannot be reached (no session bus)"));
    const Keychain keychain(options_.service, options_.account, options_.keyringTimeoutMs);
    const Keychain::Result found = keychain.read();
    switch (found.outcome) {
    case Keychain::Outcome::Done:
        if (found.data.size() != kSealingKeyBytes)
            throw SecretStoreError("The sealing key in the desktop keyring is damaged");
        key_ = found.data;
        source_ = QStringLiteral("keyring");
        return {Lookup::Found, key_, {}};
    case Keychain::Outcome::NotFound:
        keyringAnswered_ = true;
        return {Lookup::Missing, {}, {}};
    case Keychain::Outcome::NoKeyring:
        return {Lookup::Missing, {}, {}};
    case Keychain::Outcome::Denied:
        return unknown(QStringLiteral("the desktop keyring is locked or refused: ") + found.error);
    case Keychain::Outcome::Unavailable:
        break;
    }
    return unknown(QStringLiteral("the desktop keyring did not answer: ") + found.error);
}

QByteArray KeyringSecretStore::makeSealingKey() {
    if (!key_.isEmpty())
        return key_;
    const QByteArray key = newSealingKey();
    if (keyringAnswered_) {
        const Keychain keychain(options_.service, options_.account, options_.keyringTimeoutMs);
        const Keychain::Result stored = keychain.write(key);
        if (stored.outcome != Keychain::Outcome::Done)
            throw SecretStoreError("The desktop keyring did not store the sealing key: " +
                                   stored.error.toStdString());
        key_ = key;
        source_ = QStringLiteral("keyring");
        return key_;
    }
    key_ = KeyFile(options_.keyFilePath).create(key);
    source_ = QStringLiteral("file");
    return key_;
}

} // namespace orvex::platform::keyring
