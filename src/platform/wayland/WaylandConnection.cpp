#include "platform/wayland/WaylandConnection.h"

#include "ext-idle-notify-client.h"
#include "kde-idle-client.h"
#include "wlr-foreign-toplevel-client.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <wayland-client.h>

namespace orvex::platform::wayland {

std::unique_ptr<WaylandConnection> WaylandConnection::open(const QByteArray& displayName) {
    wl_display* display = wl_display_connect(displayName.isEmpty() ? nullptr : displayName.constData());
    if (display == nullptr)
        return nullptr;
    std::unique_ptr<WaylandConnection> connection(new WaylandConnection(display));
    // One round trip brings the globals. What the bound objects send next (the windows, for one) is read
    // once their owners listen: an event for an object without a listener would be lost.
    if (wl_display_roundtrip(display) < 0)
        return nullptr;
    return connection;
}

WaylandConnection::WaylandConnection(wl_display* display) : display_(display) {
    static const wl_registry_listener listener{&WaylandConnection::global, &WaylandConnection::globalRemove};
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &listener, this);
}

WaylandConnection::~WaylandConnection() {
    // Destroying the proxies sends nothing the compositor needs; the disconnect frees the rest.
    if (toplevelManager_ != nullptr)
        wl_proxy_destroy(reinterpret_cast<wl_proxy*>(toplevelManager_));
    if (idleNotifier_ != nullptr)
        wl_proxy_destroy(reinterpret_cast<wl_proxy*>(idleNotifier_));
    if (kdeIdle_ != nullptr)
        wl_proxy_destroy(reinterpret_cast<wl_proxy*>(kdeIdle_));
    if (seat_ != nullptr)
        wl_proxy_destroy(reinterpret_cast<wl_proxy*>(seat_));
    if (registry_ != nullptr)
        wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
}

void WaylandConnection::global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                               std::uint32_t version) {
    auto* self = static_cast<WaylandConnection*>(data);
    auto bind = [&](const wl_interface& wanted, std::uint32_t highest) {
        return wl_registry_bind(registry, name, &wanted, std::min(version, highest));
    };
    // The first seat is the user's; a second one (rare) would only add to the idle signal.
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && self->seat_ == nullptr)
        self->seat_ = static_cast<wl_seat*>(bind(wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) == 0 &&
             self->toplevelManager_ == nullptr)
        self->toplevelManager_ = static_cast<zwlr_foreign_toplevel_manager_v1*>(
            bind(zwlr_foreign_toplevel_manager_v1_interface, 3));
    else if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0 &&
             self->idleNotifier_ == nullptr)
        self->idleNotifier_ = static_cast<ext_idle_notifier_v1*>(bind(ext_idle_notifier_v1_interface, 1));
    else if (std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0 && self->kdeIdle_ == nullptr)
        self->kdeIdle_ = static_cast<org_kde_kwin_idle*>(bind(org_kde_kwin_idle_interface, 1));
}

void WaylandConnection::globalRemove(void*, wl_registry*, std::uint32_t) {}

int WaylandConnection::fileDescriptor() const {
    return wl_display_get_fd(display_);
}

bool WaylandConnection::broken() const {
    return broken_ || wl_display_get_error(display_) != 0;
}

bool WaylandConnection::dispatchAvailable() {
    if (broken())
        return false;
    while (wl_display_prepare_read(display_) != 0) {
        if (wl_display_dispatch_pending(display_) < 0) {
            broken_ = true;
            return false;
        }
    }
    if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(display_);
        broken_ = true;
        return false;
    }
    pollfd socket{fileDescriptor(), POLLIN, 0};
    if (poll(&socket, 1, 0) > 0) {
        // A hung-up socket reads as an error here.
        if (wl_display_read_events(display_) < 0) {
            broken_ = true;
            return false;
        }
    } else {
        wl_display_cancel_read(display_);
    }
    if (wl_display_dispatch_pending(display_) < 0)
        broken_ = true;
    return !broken();
}

} // namespace orvex::platform::wayland
