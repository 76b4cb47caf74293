#include "platform/wayland/IdleWatch.h"

#include "ext-idle-notify-client.h"
#include "kde-idle-client.h"
#include "platform/wayland/WaylandConnection.h"

#include <wayland-client.h>

namespace orvex::platform::wayland {

std::unique_ptr<IdleWatch> IdleWatch::start(WaylandConnection& connection,
                                            std::chrono::milliseconds threshold,
                                            std::function<void(bool idle)> onIdleChange) {
    if (connection.seat() == nullptr)
        return nullptr;
    const auto timeout = static_cast<std::uint32_t>(threshold.count());
    std::unique_ptr<IdleWatch> watch(new IdleWatch(std::move(onIdleChange)));
    if (connection.idleNotifier() != nullptr) {
        static const ext_idle_notification_v1_listener listener{&IdleWatch::idled, &IdleWatch::resumed};
        watch->notification_ =
            ext_idle_notifier_v1_get_idle_notification(connection.idleNotifier(), timeout, connection.seat());
        ext_idle_notification_v1_add_listener(watch->notification_, &listener, watch.get());
    } else if (connection.kdeIdle() != nullptr) {
        static const org_kde_kwin_idle_timeout_listener listener{&IdleWatch::kdeIdled,
                                                                 &IdleWatch::kdeResumed};
        watch->kdeTimeout_ =
            org_kde_kwin_idle_get_idle_timeout(connection.kdeIdle(), connection.seat(), timeout);
        org_kde_kwin_idle_timeout_add_listener(watch->kdeTimeout_, &listener, watch.get());
    } else {
        return nullptr;
    }
    wl_display_flush(connection.display());
    return watch;
}

IdleWatch::IdleWatch(std::function<void(bool idle)> onIdleChange) : onIdleChange_(std::move(onIdleChange)) {}

IdleWatch::~IdleWatch() {
    if (notification_ != nullptr)
        ext_idle_notification_v1_destroy(notification_);
    if (kdeTimeout_ != nullptr)
        org_kde_kwin_idle_timeout_release(kdeTimeout_);
}

void IdleWatch::idled(void* data, ext_idle_notification_v1*) {
    static_cast<IdleWatch*>(data)->onIdleChange_(true);
}

void IdleWatch::resumed(void* data, ext_idle_notification_v1*) {
    static_cast<IdleWatch*>(data)->onIdleChange_(false);
}

void IdleWatch::kdeIdled(void* data, org_kde_kwin_idle_timeout*) {
    static_cast<IdleWatch*>(data)->onIdleChange_(true);
}

void IdleWatch::kdeResumed(void* data, org_kde_kwin_idle_timeout*) {
    static_cast<IdleWatch*>(data)->onIdleChange_(false);
}

} // namespace orvex::platform::wayland
