#pragma once

#include "platform/Desktop.h"

namespace orvex::platform::x11 {

class XcbConnection;

// The window that holds the focus according to the window manager, its owner's executable and its title.
// Costs two round trips: the active window, then everything about it at once.
ForegroundFacts captureForeground(XcbConnection& connection);

} // namespace orvex::platform::x11
