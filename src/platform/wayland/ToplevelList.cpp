#include "platform/wayland/ToplevelList.h"

#include "wlr-foreign-toplevel-client.h"

#include <cstring>
#include <wayland-client.h>

namespace orvex::platform::wayland {

struct ToplevelEvents {
    using Toplevel = ToplevelList::Toplevel;

    static void title(void* data, zwlr_foreign_toplevel_handle_v1*, const char* title) {
        static_cast<Toplevel*>(data)->pendingTitle = QString::fromUtf8(title);
    }
    static void appId(void* data, zwlr_foreign_toplevel_handle_v1*, const char* appId) {
        static_cast<Toplevel*>(data)->pendingAppId = QString::fromUtf8(appId);
    }
    static void outputEnter(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
    static void outputLeave(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
    static void state(void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
        auto* toplevel = static_cast<Toplevel*>(data);
        toplevel->pendingActivated = false;
        // The array holds 32-bit values; a partial trailing value from a broken peer is ignored.
        const std::size_t count = states->size / sizeof(std::uint32_t);
        for (std::size_t i = 0; i < count; ++i) {
            std::uint32_t value = 0;
            std::memcpy(&value, static_cast<const char*>(states->data) + i * sizeof value, sizeof value);
            if (value == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED)
                toplevel->pendingActivated = true;
        }
    }
    static void done(void* data, zwlr_foreign_toplevel_handle_v1*) {
        auto* toplevel = static_cast<Toplevel*>(data);
        toplevel->list->committed(*toplevel);
    }
    static void closed(void* data, zwlr_foreign_toplevel_handle_v1*) {
        auto* toplevel = static_cast<Toplevel*>(data);
        toplevel->list->closed(*toplevel);
    }
    static void parent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}

    static constexpr zwlr_foreign_toplevel_handle_v1_listener handleListener{
        &title, &appId, &outputEnter, &outputLeave, &state, &done, &closed, &parent};
};

ToplevelList::ToplevelList(zwlr_foreign_toplevel_manager_v1* manager, std::function<void()> onChange)
    : onChange_(std::move(onChange)) {
    static const zwlr_foreign_toplevel_manager_v1_listener listener{&ToplevelList::toplevelAnnounced,
                                                                    &ToplevelList::finished};
    zwlr_foreign_toplevel_manager_v1_add_listener(manager, &listener, this);
}

ToplevelList::~ToplevelList() {
    for (Toplevel& toplevel : toplevels_)
        zwlr_foreign_toplevel_handle_v1_destroy(toplevel.handle);
}

ForegroundFacts ToplevelList::foreground() const {
    ForegroundFacts facts;
    if (active_ == nullptr)
        return facts;
    facts.hasWindow = true;
    facts.title = active_->title;
    facts.appId = active_->appId;
    return facts;
}

std::int64_t ToplevelList::activeProcess(const std::function<std::int64_t(const QString& appId)>& ask) {
    if (active_ == nullptr)
        return 0;
    if (active_->pid <= 0)
        active_->pid = ask(active_->appId);
    return active_->pid;
}

void ToplevelList::toplevelAnnounced(void* data, zwlr_foreign_toplevel_manager_v1*,
                                     zwlr_foreign_toplevel_handle_v1* handle) {
    auto* self = static_cast<ToplevelList*>(data);
    Toplevel& toplevel = self->toplevels_.emplace_back();
    toplevel.list = self;
    toplevel.handle = handle;
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &ToplevelEvents::handleListener, &toplevel);
}

void ToplevelList::finished(void*, zwlr_foreign_toplevel_manager_v1*) {
    // The compositor stops reporting; the windows known so far stay until they close.
}

void ToplevelList::committed(Toplevel& toplevel) {
    const ForegroundFacts before = foreground();
    toplevel.title = toplevel.pendingTitle;
    toplevel.appId = toplevel.pendingAppId;
    toplevel.activated = toplevel.pendingActivated;
    if (toplevel.activated)
        active_ = &toplevel;
    else if (active_ == &toplevel)
        active_ = nullptr;
    reportIfChanged(before);
}

void ToplevelList::closed(Toplevel& toplevel) {
    const ForegroundFacts before = foreground();
    if (active_ == &toplevel)
        active_ = nullptr;
    zwlr_foreign_toplevel_handle_v1_destroy(toplevel.handle);
    toplevels_.remove_if([&toplevel](const Toplevel& t) { return &t == &toplevel; });
    reportIfChanged(before);
}

void ToplevelList::reportIfChanged(const ForegroundFacts& before) {
    // Another window with the same title and app id is no change to what is recorded.
    if (foreground() != before && onChange_)
        onChange_();
}

} // namespace orvex::platform::wayland
