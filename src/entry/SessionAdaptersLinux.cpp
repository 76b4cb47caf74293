#include "entry/SessionAdapters.h"
#include "platform/keyring/KeyringSecretStore.h"
#include "platform/linux/RuntimeDirLock.h"

namespace orvex::entry {

SessionAdapters buildSessionAdapters() {
    return {std::make_unique<platform::linux_session::RuntimeDirLock>(),
            std::make_unique<platform::keyring::KeyringSecretStore>()};
}

} // namespace orvex::entry
