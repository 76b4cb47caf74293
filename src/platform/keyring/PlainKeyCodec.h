#pragma once

#include "platform/KeyFile.h"

namespace orvex::platform::keyring {

// The key as it is, in $XDG_CONFIG_HOME/orvex-desktop-app/sealing.key (~/.config when the variable is not
// set), guarded by the file's mode 0600 in a folder of mode 0700.
extern const KeyFileCodec kPlainKeyCodec;

} // namespace orvex::platform::keyring
