/*
 * On Linux, the store is the keyring-backed secret store, and the key's place is read from the
 * source that store reports. The source "keyring" means the desktop keyring, and any other
 * non-empty source means the plain key file at its default path. An empty source means no key was
 * given.
 */
#include "platform/keyring/KeyringSecretStore.h"
#include "platform/keyring/PlainKeyCodec.h"
#include "tools/datafile/UserSecrets.h"

namespace orvex::tools {

std::unique_ptr<platform::SecretStore> userSecretStore() {
    return std::make_unique<platform::keyring::KeyringSecretStore>();
}

QString sealingKeyPlace(const platform::SecretStore& store) {
    // The cast relies on `store` having come from userSecretStore above.
    const auto& keyring = static_cast<const platform::keyring::KeyringSecretStore&>(store);
    if (keyring.source() == QLatin1String("keyring"))
        return QStringLiteral("the desktop keyring");
    if (!keyring.source().isEmpty())
        return platform::keyring::kPlainKeyCodec.defaultPath();
    return {};
}

} // namespace orvex::tools
