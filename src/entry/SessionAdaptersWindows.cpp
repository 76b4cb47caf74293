#include "entry/SessionAdapters.h"
#include "platform/win32/ProtectedKeySecretStore.h"
#include "platform/win32/SessionMutex.h"

namespace orvex::entry {

SessionAdapters buildSessionAdapters() {
    return {std::make_unique<platform::win32::SessionMutex>(),
            std::make_unique<platform::win32::ProtectedKeySecretStore>()};
}

} // namespace orvex::entry
