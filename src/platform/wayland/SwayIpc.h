#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <cstdint>

namespace orvex::platform::wayland {

// sway's IPC (the i3 protocol on the socket named by SWAYSOCK) names the process of each window, which
// the foreign-toplevel protocol does not.

// The process of the focused window in a get_tree reply, when that window's app id (or, for an XWayland
// window, its class) is `appId`: focus may have moved on since the window list was read. 0 otherwise.
std::int64_t focusedProcessInTree(const QByteArray& tree, const QString& appId);

// Asks sway on `socketPath` for its tree: focusedProcessInTree of the answer, 0 when sway does not answer
// in time.
std::int64_t askSwayFocusedProcess(const QByteArray& socketPath, const QString& appId,
                                   std::chrono::milliseconds timeout);

} // namespace orvex::platform::wayland
