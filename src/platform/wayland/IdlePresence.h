#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace orvex::platform::qt {
class PresencePulse;
}

namespace orvex::platform::wayland {

class IdleWatch;
class WaylandConnection;

// Presence in place of key-downs, for the adapters that read the Wayland idle protocols: a Wayland client
// sees no desktop-wide key-down, so from the compositor's "active again" until its "idle" (no input for
// the threshold) the presence pulse calls `onKeyDown` (qt::PresencePulse). Until the first "idle" the
// user counts as present.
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
    std::unique_ptr<IdleWatch> idleWatch_;
    std::unique_ptr<qt::PresencePulse> pulse_;
};

} // namespace orvex::platform::wayland
