#include "entry/DesktopChoice.h"
#include "platform/win32/Win32Desktop.h"

namespace orvex::entry {

// Windows has one desktop adapter.
ChosenDesktop BuildDesktop() {
    const DesktopChoice choice{.backend = DesktopBackend::Win32,
                               .adapterName = QStringLiteral("Win32"),
                               .notice = {},
                               .reason = QStringLiteral("the Windows build's one adapter")};
    LogDesktopChoice(choice);
    return {std::make_unique<platform::win32::Win32Desktop>(), choice};
}

} // namespace orvex::entry
