#pragma once

#include "platform/Desktop.h"

#include <cstdint>

namespace orvex::platform::x11 {

class XcbConnection;

// Reads which window holds the focus according to the window manager, its owner's executable and its
// title. Everything is read afresh on each capture; only the id of the last active window is kept, to ask
// about it before knowing it is still active, so that a capture without a focus change is one round trip
// (two after a change).
class ForegroundReader {
public:
    ForegroundFacts capture(XcbConnection& connection);
    // For a new connection: window ids of the old one mean nothing there.
    void forget() { lastWindow_ = 0; }

private:
    std::uint32_t lastWindow_ = 0;
};

} // namespace orvex::platform::x11
