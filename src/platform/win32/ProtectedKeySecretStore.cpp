#include "platform/win32/ProtectedKeySecretStore.h"

#include "platform/KeyFile.h"
#include "platform/win32/ProtectedKeyCodec.h"

namespace orvex::platform::win32 {

ProtectedKeySecretStore::ProtectedKeySecretStore(QString keyFilePath)
    : keyFilePath_(keyFilePath.isEmpty() ? kProtectedKeyCodec.defaultPath() : std::move(keyFilePath)) {}

SecretStore::KeyLookup ProtectedKeySecretStore::findSealingKey() {
    if (!key_.isEmpty())
        return {Lookup::Found, key_, {}};
    const KeyFile file(keyFilePath_, kProtectedKeyCodec);
    if (!file.exists())
        return {Lookup::Missing, {}, {}};
    key_ = file.read();
    return {Lookup::Found, key_, {}};
}

QByteArray ProtectedKeySecretStore::makeSealingKey() {
    if (key_.isEmpty())
        key_ = KeyFile(keyFilePath_, kProtectedKeyCodec).create(newSealingKey());
    return key_;
}

} // namespace orvex::platform::win32
