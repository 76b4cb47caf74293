#pragma once

#include "platform/SecretStore.h"

#include <QString>
#include <chrono>
#include <optional>

namespace orvex::platform::keyring {

// The sealing key, kept in the desktop keyring, or in a key file of mode 0600 where no keyring runs.
//
// Where the key is looked for, so that every run finds the key the first one made:
// 1. A key file: once a key was made there it stays there, and no keyring is asked.
// 2. The keyring, when a session bus exists: its entry (Found); no entry, or no keyring service on the
//    bus at all (Missing).
// 3. No session bus (started outside the desktop session): Unreachable, since the key may well be in a
//    keyring this process cannot reach. A keyring that does not answer in time, or one that refuses
//    (locked): Unknown.
// A new key goes into the keyring when it answered the last look-up without an entry, else into a new
// key file. A key file made while the keyring could not be reached leaves the keyring's entry alone:
// the file's key seals from then on (every later run finds it first, with a session bus or without),
// and the keyring's key, once it can be reached, still opens what was sealed under it
// (`findOtherSealingKey`).
class KeyringSecretStore final : public SecretStore {
public:
    struct Options {
        QString keyFilePath;                                   // empty: kPlainKeyCodec.defaultPath()
        QString service = QStringLiteral("orvex-desktop-app"); // the keyring entry's service and account
        QString account = QStringLiteral("sealing-key");
        int keyringTimeoutMs = 3000;
        std::chrono::seconds otherKeyRetry{60};
    };

    KeyringSecretStore();
    explicit KeyringSecretStore(Options options);

    KeyLookup findSealingKey() override;
    QByteArray makeSealingKey() override;
    // With the key from the file: the keyring's key, when there is one and it differs. A keyring that
    // does not answer is asked again at most once per `otherKeyRetry`, so that rows passed over one by
    // one do not each wait for it.
    KeyLookup findOtherSealingKey() override;
    // Where the key came from: "keyring", "file" or empty before one was found or made. For messages.
    const QString& source() const { return source_; }

private:
    Options options_;
    QByteArray key_;
    QString source_;
    bool keyringAnswered_ = false; // the last look-up reached a keyring that had no entry
    std::optional<KeyLookup> otherKey_;
    std::chrono::steady_clock::time_point otherKeyAskedAt_{};
};

} // namespace orvex::platform::keyring
