#pragma once

#include <chrono>
#include <functional>
#include <memory>

class QTimer;

namespace orvex::platform::wayland {

class IdleWatch;
class WaylandConnection;

// Presence in place of key-downs, for every Wayland adapter: a Wayland client sees no desktop-wide
// key-down, so from the compositor's "active again" until its "idle" (no input for the threshold)
// `onKeyDown` is called at once and then every 500 ms, as a held key repeats on X11. Until the first
// "idle" the user counts as present.
class IdlePresence {
public:
    explicit IdlePresence(std::chrono::milliseconds idleThreshold);
    ~IdlePresence();
    IdlePresence(const IdlePresence&) = delete;
    IdlePresence& operator=(const IdlePresence&) = delete;

    // Starts listening on `connection`; false when it offers no idle protocol or seat, or when a
    // listener is already installed.
    bool install(WaylandConnection* connection, std::function<void()> onKeyDown);
    // A new connection after a lost one: the idle notification is asked for again.
    void connected(WaylandConnection& connection);
    // The connection is closing: its idle notification goes and presence stops repeating.
    void releasing();

private:
    void start(WaylandConnection& connection);
    void idleChanged(bool idle);

    std::chrono::milliseconds idleThreshold_;
    std::function<void()> onKeyDown_;
    std::unique_ptr<IdleWatch> idleWatch_;
    std::unique_ptr<QTimer> repeatTimer_;
};

} // namespace orvex::platform::wayland
