#pragma once

#include "platform/SecretStore.h"
#include "platform/SingleInstance.h"

#include <memory>

namespace orvex::entry {

// The running system's adapters for the session's single copy and the sealing key: the runtime folder's
// lock and the desktop keyring on Linux, the session's named mutex and the user's protected key file on
// Windows. CMake builds the one of the system the program is for.
struct SessionAdapters {
    std::unique_ptr<platform::SingleInstance> instance;
    std::unique_ptr<platform::SecretStore> secrets;
};

SessionAdapters buildSessionAdapters();

} // namespace orvex::entry
