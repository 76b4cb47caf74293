#pragma once

#include "platform/SecretStore.h"

#include <QString>
#include <memory>

namespace orvex::tools {

// The store of the user's sealing key on the system the program is for: the desktop keyring (or its key
// file) on Linux, the protected key file on Windows.
std::unique_ptr<platform::SecretStore> userSecretStore();

// Where `store` keeps the key it gave, for a line to the user ("the desktop keyring", a file); empty
// when it gave none.
QString sealingKeyPlace(const platform::SecretStore& store);

} // namespace orvex::tools
