#pragma once

#include "platform/SecretStore.h"

#include <QString>

namespace orvex::platform::keyring {

// The sealing key, kept in the desktop keyring, or in a key file of mode 0600 where no keyring runs.
//
// Where the key is looked for, so that every run finds the key the first one made:
// 1. A key file: once a key was made there it stays there, and no keyring is asked.
// 2. The keyring, when a session bus exists: its entry (Found); no entry, or no keyring service on the
//    bus at all (Missing).
// 3. No session bus (outside the desktop session, or a bus that is not up yet), a keyring that does
//    not answer in time, or one that refuses (locked): Unknown, since the key may well be there.
// A new key goes into the keyring when it answered the last look-up, else into a new key file.
class KeyringSecretStore final : public SecretStore {
public:
    struct Options {
        QString keyFilePath;                                   // empty: KeyFile::defaultPath()
        QString service = QStringLiteral("orvex-desktop-app"); // the keyring entry's service and account
        QString account = QStringLiteral("sealing-key");
        int keyringTimeoutMs = 3000;
    };

    KeyringSecretStore();
    explicit KeyringSecretStore(Options options);

    KeyLookup findSealingKey() override;
    QByteArray makeSealingKey() override;
    // Where the key came from: "keyring", "file" or empty before one was found or made. For messages.
    const QString& source() const { return source_; }

private:
    Options options_;
    QByteArray key_;
    QString source_;
    bool keyringAnswered_ = false; // the last look-up reached a keyring that had no entry
};

} // namespace orvex::platform::keyring
