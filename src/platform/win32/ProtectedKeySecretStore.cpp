#include "platform/win32/ProtectedKeySecretStore.h"

#include "platform/win32/ProtectedKeyFile.h"

namespace orvex::platform::win32 {

ProtectedKeySecretStore::ProtectedKeySecretStore(QString keyFilePath)
    : keyFilePath_(keyFilePath.isEmpty() ? ProtectedKeyFile::defaultPath() : std::move(keyFilePath)) {}

SecretStore::KeyLookup ProtectedKeySecretStore::findSealingKey() {
    if (!key_.isEmpty())
        return {Lookup::Found, key_, {}};
    const ProtectedKeyFile file(keyFilePath_);
    if (!file.exists())
        return {Lookup::Missing, {}, {}};
    key_ = file.read();
    return {Lookup::Found, key_, {}};
}

QByteArray ProtectedKeySecretStore::makeSealingKey() {
    if (key_.isEmpty())
        key_ = ProtectedKeyFile(keyFilePath_).create(newSealingKey());
    return key_;
}

} // namespace orvex::platform::win32
