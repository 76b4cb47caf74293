#pragma once

#include "platform/Desktop.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <list>

struct zwlr_foreign_toplevel_manager_v1;
struct zwlr_foreign_toplevel_handle_v1;

namespace orvex::platform::wayland {

// The compositor's toplevel windows as the foreign-toplevel protocol reports them, and which one is
// activated. Each window's title, app id and states take effect together at its "done" event.
class ToplevelList {
public:
    // Listens on `manager` (owned by the connection) until the list is destroyed; `onChange` is called
    // whenever the activated window, its title or its app id changes.
    ToplevelList(zwlr_foreign_toplevel_manager_v1* manager, std::function<void()> onChange);
    ~ToplevelList();
    ToplevelList(const ToplevelList&) = delete;
    ToplevelList& operator=(const ToplevelList&) = delete;

    // The activated window: its title and app id; no window when none is activated.
    ForegroundFacts foreground() const;
    // The process of the activated window: `ask` is given its app id and called again on later calls
    // until it names one, which is kept for that window. 0 when no window is activated or none is named.
    std::int64_t activeProcess(const std::function<std::int64_t(const QString& appId)>& ask);

    struct Toplevel {
        ToplevelList* list = nullptr;
        zwlr_foreign_toplevel_handle_v1* handle = nullptr;
        QString title;
        QString appId;
        bool activated = false;
        std::int64_t pid = 0;
        QString pendingTitle;
        QString pendingAppId;
        bool pendingActivated = false;
    };

private:
    static void toplevelAnnounced(void* data, zwlr_foreign_toplevel_manager_v1* manager,
                                  zwlr_foreign_toplevel_handle_v1* handle);
    static void finished(void* data, zwlr_foreign_toplevel_manager_v1* manager);
    void committed(Toplevel& toplevel);
    void closed(Toplevel& toplevel);
    void reportIfChanged(const ForegroundFacts& before);

    std::function<void()> onChange_;
    std::list<Toplevel> toplevels_;
    Toplevel* active_ = nullptr;

    friend struct ToplevelEvents;
};

} // namespace orvex::platform::wayland
