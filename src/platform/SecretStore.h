#pragma once

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>
#include <stdexcept>

namespace orvex::platform {

constexpr qsizetype kSealingKeyBytes = 32;

// A new sealing key from the system's cryptographic source.
inline QByteArray newSealingKey() {
    QByteArray key(kSealingKeyBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(key.data()), kSealingKeyBytes / 4);
    return key;
}

class SecretStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Holds the key that seals the personal key at rest, outside the database, so a database copied
// elsewhere cannot be unsealed. A key sealed values depend on must never be replaced by a new one
// while it may still exist: the look-up says whether a key was found, whether there is certainly
// none, or whether that cannot be told now (a keyring that does not answer, is locked, or cannot be
// reached from outside the desktop session).
class SecretStore {
public:
    enum class Lookup {
        Found,   // `key` holds it
        Missing, // no key exists anywhere this store keeps one
        Unknown  // a key may exist but cannot be reached now; `reason` says why
    };
    struct KeyLookup {
        Lookup outcome = Lookup::Unknown;
        QByteArray key;
        QString reason;
    };

    virtual ~SecretStore() = default;
    // Looks for the 32-byte sealing key; never makes one. Throws SecretStoreError when the key found
    // is damaged.
    virtual KeyLookup findSealingKey() = 0;
    // Makes a new key and keeps it (in the keyring when it answered the look-up, else in a file).
    // Only after a look-up that found none. Throws SecretStoreError.
    virtual QByteArray makeSealingKey() = 0;

    // The key: the one found, or a new one when there is certainly none, or when none can be reached
    // now and no sealed value depends on one. Throws SecretStoreError otherwise.
    QByteArray sealingKey(bool sealedValuesExist = false) {
        KeyLookup found = findSealingKey();
        if (found.outcome == Lookup::Found)
            return found.key;
        if (found.outcome == Lookup::Unknown && sealedValuesExist)
            throw SecretStoreError(found.reason.toStdString());
        return makeSealingKey();
    }
};

} // namespace orvex::platform
