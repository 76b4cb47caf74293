/*
 * On Windows, the store is the protected key file store. The key's place is that file's default
 * path with native backslash separators, or empty when the store gave no key.
 */
#include "platform/win32/ProtectedKeyCodec.h"
#include "platform/win32/ProtectedKeySecretStore.h"
#include "tools/datafile/UserSecrets.h"

#include <QDir>

namespace orvex::tools {

std::unique_ptr<platform::SecretStore> userSecretStore() {
    return std::make_unique<platform::win32::ProtectedKeySecretStore>();
}

QString sealingKeyPlace(const platform::SecretStore& store) {
    // The cast relies on `store` having come from userSecretStore above.
    if (!static_cast<const platform::win32::ProtectedKeySecretStore&>(store).gaveKey())
        return {};
    return QDir::toNativeSeparators(platform::win32::kProtectedKeyCodec.defaultPath());
}

} // namespace orvex::tools
