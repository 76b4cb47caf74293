#include "entry/DesktopChoice.h"
#include "platform/win32/Win32Desktop.h"

namespace orvex::entry {

// Windows has one desktop adapter.
ChosenDesktop BuildDesktop() {
    return {std::make_unique<platform::win32::Win32Desktop>(),
            {.backend = DesktopBackend::Win32, .adapterName = QStringLiteral("Win32"), .notice = {}}};
}

} // namespace orvex::entry
