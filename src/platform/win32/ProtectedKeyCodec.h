#pragma once

#include "platform/KeyFile.h"

namespace orvex::platform::win32 {

// The key sealed with the user's Windows data protection (DPAPI, CryptProtectData), so that only the same
// user on the same machine can open it, in %LOCALAPPDATA%\Orvex Desktop App\sealing.key.
extern const KeyFileCodec kProtectedKeyCodec;

} // namespace orvex::platform::win32
