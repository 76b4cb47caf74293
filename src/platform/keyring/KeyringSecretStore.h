#pragma once

#include "platform/SecretStore.h"

#include <QString>

namespace orvex::platform::keyring {

// The sealing key, kept in the desktop keyring, or in a key file of mode 0600 where no keyring runs.
//
// Where the key is looked for, so that every run finds the key the first one made:
// 1. A key file: once a key was made there it stays there, and no keyring is asked.
// 2. The keyring, when a session bus exists (otherwise it is not asked at all, so nothing waits):
//    its entry; or, without one, a new key stored there.
// 3. A new key file, when the keyring cannot be reached or gives no answer in time.
// A keyring that answers and refuses (locked, the user said no) is an error: a new key then would
// make the key sealed under the old one unreadable for good.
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

    QByteArray sealingKey() override;
    // Where the key came from: "keyring", "file" or empty before the first call. For messages.
    const QString& source() const { return source_; }

private:
    Options options_;
    QByteArray key_;
    QString source_;
};

} // namespace orvex::platform::keyring
