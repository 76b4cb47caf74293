#include "platform/keyring/KeyringSecretStore.h"

#include "platform/KeyFile.h"
#include "platform/keyring/Keychain.h"
#include "platform/keyring/PlainKeyCodec.h"

namespace orvex::platform::keyring {

namespace {

SecretStore::KeyLookup unknown(const QString& reason) {
    return {SecretStore::Lookup::Unknown, {}, reason};
}

SecretStore::KeyLookup noSessionBus() {
    return {SecretStore::Lookup::Unreachable,
            {},
            QStringLiteral("the desktop keyring cannot be reached (no session bus)")};
}

} // namespace

KeyringSecretStore::KeyringSecretStore() : KeyringSecretStore(Options{}) {}

KeyringSecretStore::KeyringSecretStore(Options options) : options_(std::move(options)) {
    if (options_.keyFilePath.isEmpty())
        options_.keyFilePath = kPlainKeyCodec.defaultPath();
}

SecretStore::KeyLookup KeyringSecretStore::findSealingKey() {
    keyringAnswered_ = false;
    if (!key_.isEmpty())
        return {Lookup::Found, key_, {}};

    const KeyFile file(options_.keyFilePath, kPlainKeyCodec);
    if (file.exists()) {
        key_ = file.read();
        source_ = QStringLiteral("file");
        return {Lookup::Found, key_, {}};
    }

    if (!Keychain::reachable())
        return noSessionBus();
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

SecretStore::KeyLookup KeyringSecretStore::findOtherSealingKey() {
    if (source_ != QLatin1String("file"))
        return {Lookup::Missing, {}, {}};
    const auto now = std::chrono::steady_clock::now();
    if (otherKey_ &&
        (otherKey_->outcome != Lookup::Unknown || now - otherKeyAskedAt_ < options_.otherKeyRetry))
        return *otherKey_;
    otherKeyAskedAt_ = now;
    if (!Keychain::reachable()) {
        otherKey_ = noSessionBus();
        return *otherKey_;
    }
    const Keychain::Result found =
        Keychain(options_.service, options_.account, options_.keyringTimeoutMs).read();
    switch (found.outcome) {
    case Keychain::Outcome::Done:
        // A damaged entry opens nothing; neither does the file's own key a second time.
        otherKey_ = found.data.size() == kSealingKeyBytes && found.data != key_
                        ? KeyLookup{Lookup::Found, found.data, {}}
                        : KeyLookup{Lookup::Missing, {}, {}};
        break;
    case Keychain::Outcome::NotFound:
    case Keychain::Outcome::NoKeyring:
        otherKey_ = KeyLookup{Lookup::Missing, {}, {}};
        break;
    case Keychain::Outcome::Denied:
        otherKey_ = unknown(QStringLiteral("the desktop keyring is locked or refused: ") + found.error);
        break;
    case Keychain::Outcome::Unavailable:
        otherKey_ = unknown(QStringLiteral("the desktop keyring did not answer: ") + found.error);
        break;
    }
    return *otherKey_;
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
    key_ = KeyFile(options_.keyFilePath, kPlainKeyCodec).create(key);
    source_ = QStringLiteral("file");
    return key_;
}

} // namespace orvex::platform::keyring
