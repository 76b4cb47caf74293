#pragma once

#include <chrono>
#include <functional>
#include <memory>

struct ext_idle_notification_v1;
struct org_kde_kwin_idle_timeout;

namespace orvex::platform::wayland {

class WaylandConnection;

// The compositor's word on the user's presence: told when no input came for `threshold`, and when
// input comes again. Uses `ext-idle-notify-v1` when offered, else `org_kde_kwin_idle`.
class IdleWatch {
public:
    // Null when the compositor offers neither protocol or no seat.
    static std::unique_ptr<IdleWatch> start(WaylandConnection& connection,
                                            std::chrono::milliseconds threshold,
                                            std::function<void(bool idle)> onIdleChange);
    ~IdleWatch();
    IdleWatch(const IdleWatch&) = delete;
    IdleWatch& operator=(const IdleWatch&) = delete;

private:
    explicit IdleWatch(std::function<void(bool idle)> onIdleChange);
    static void idled(void* data, ext_idle_notification_v1*);
    static void resumed(void* data, ext_idle_notification_v1*);
    static void kdeIdled(void* data, org_kde_kwin_idle_timeout*);
    static void kdeResumed(void* data, org_kde_kwin_idle_timeout*);

    std::function<void(bool idle)> onIdleChange_;
    ext_idle_notification_v1* notification_ = nullptr;
    org_kde_kwin_idle_timeout* kdeTimeout_ = nullptr;
};

} // namespace orvex::platform::wayland
