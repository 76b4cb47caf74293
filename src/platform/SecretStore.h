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
// elsewhere cannot be unsealed. The look-up says whether a key was found, whether there is certainly
// none, or whether that cannot be told now: a keyring that does not answer or is locked may answer soon
// (Unknown); one that cannot be reached from this process at all, outside the desktop session, will not
// (Unreachable).
//
// A key made while another may exist never replaces it: the other stays where it is kept, and values
// sealed under it are opened with it (`findOtherSealingKey`) once it can be reached.
class SecretStore {
public:
    enum class Lookup {
        Found,      // `key` holds it
        Missing,    // no key exists anywhere this store keeps one
        Unknown,    // a key may exist but does not answer now; it may soon. `reason` says why
        Unreachable // a key may exist where this process cannot reach it (no session bus). `reason` says why
    };
    struct KeyLookup {
        Lookup outcome = Lookup::Unknown;
        QByteArray key;
        QString reason;
    };

    virtual ~SecretStore() = default;
    // Looks for the 32-byte key new values are sealed with; never makes one. Throws SecretStoreError
    // when the key found is damaged.
    virtual KeyLookup findSealingKey() = 0;
    // Makes a new key and keeps it (in the keyring when it answered the look-up without an entry, else
    // in a file). Only after a look-up that found none. Throws SecretStoreError.
    virtual QByteArray makeSealingKey() = 0;
    // A key kept besides the sealing key, which values sealed before the sealing key was made may need:
    // the keyring's, when a key file was made while the keyring could not be reached. Found only when it
    // differs from the sealing key; Missing where there is none. Asked only after a look-up that found
    // the sealing key.
    virtual KeyLookup findOtherSealingKey() { return {Lookup::Missing, {}, {}}; }

    // The key to seal with: the one found, or a new one when none is at hand.
    QByteArray sealingKey() {
        KeyLookup found = findSealingKey();
        return found.outcome == Lookup::Found ? found.key : makeSealingKey();
    }
};

} // namespace orvex::platform
