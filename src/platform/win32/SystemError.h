#pragma once

#include <QString>

namespace orvex::platform::win32 {

// The system's own text for a Win32 error code (GetLastError), in the user's language.
QString systemErrorText(unsigned long code);

} // namespace orvex::platform::win32
