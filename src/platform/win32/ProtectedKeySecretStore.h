#pragma once

#include "platform/SecretStore.h"

#include <QString>

namespace orvex::platform::win32 {

// The sealing key on Windows: in the user's key file, sealed with DPAPI (kProtectedKeyCodec). The file is
// there (Found) or it is not (Missing); one the user cannot open counts as damaged.
class ProtectedKeySecretStore final : public SecretStore {
public:
    // `keyFilePath` empty: kProtectedKeyCodec.defaultPath().
    explicit ProtectedKeySecretStore(QString keyFilePath = {});

    KeyLookup findSealingKey() override;
    QByteArray makeSealingKey() override;

    // Whether a key was found or made: where it is kept is worth telling the user then.
    bool gaveKey() const { return !key_.isEmpty(); }

private:
    QString keyFilePath_;
    QByteArray key_;
};

} // namespace orvex::platform::win32
