#pragma once

#include "platform/Desktop.h"

#include <cstdint>
#include <optional>

namespace orvex::platform::x11 {

class XcbConnection;

// Reads which window holds the focus according to the window manager, its owner's executable and its
// title. What it read is kept until the X server reports a change: the reader listens to the root
// window's _NET_ACTIVE_WINDOW and to the title, process and destruction of the active window, so a
// capture while nothing changed asks the server nothing. A capture after a change of title is one round
// trip, after a change of the active window two.
class ForegroundReader {
public:
    ForegroundFacts capture(XcbConnection& connection);
    // Every event of the connection passes here; those telling of a change make the next capture read.
    // True when this event did so.
    bool observe(const XcbConnection& connection, const void* event);
    // A capture now would give what the last one gave, without asking the server.
    bool holdsFacts() const { return facts_.has_value(); }
    // For a new connection: window ids of the old one mean nothing there.
    void forget();

private:
    void follow(XcbConnection& connection, std::uint32_t window);

    bool rootWatched_ = false;
    // The active window of the last capture, whose changes are listened to.
    std::uint32_t lastWindow_ = 0;
    std::optional<ForegroundFacts> facts_;
};

} // namespace orvex::platform::x11
