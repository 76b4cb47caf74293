#pragma once

#include "platform/Desktop.h"

#include <QByteArray>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace orvex::platform::wayland {

class CompositorLink;
class WaylandConnection;
class ToplevelList;
class IdlePresence;

// The desktop of a wlroots compositor's Wayland session, on a connection of its own (not the
// toolkit's): the foreground from the foreign-toplevel protocol, presence from the idle protocol. The
// connection's events are read as they come; when the compositor goes away every query answers
// "nothing" and the connection is opened again when it is back, at most once per retry interval.
class WlrootsDesktop final : public Desktop {
public:
    struct Options {
        // Empty: the WAYLAND_DISPLAY environment variable.
        QByteArray displayName;
        // sway's IPC socket, which names each window's process. Empty: the SWAYSOCK environment variable;
        // without one the windows are known by their app ids alone.
        QByteArray swaySocket;
        std::chrono::milliseconds reconnectInterval{3000};
        // No input for this long makes the compositor report the user idle.
        std::chrono::milliseconds idleThreshold{1000};
    };

    WlrootsDesktop();
    explicit WlrootsDesktop(Options options);
    ~WlrootsDesktop() override;
    WlrootsDesktop(const WlrootsDesktop&) = delete;
    WlrootsDesktop& operator=(const WlrootsDesktop&) = delete;

    // Connects now if need be: whether the compositor lists its windows (foreign-toplevel management).
    bool offersForeground();

    // The activated window's title and app id, and its executable where sway's IPC names its process
    // (asked once per window, when it is first in the foreground); the protocol itself names none.
    ForegroundFacts foreground() override;
    bool foregroundUnchanged() override;
    void onForegroundChange(std::function<void()> onChange) override;
    // A Wayland client cannot read the pointer's position: always false. Pointer movement still counts
    // as presence through the idle protocol.
    bool cursorPos(Point& position) override;
    // Presence in place of key-downs (`IdlePresence`). False when the compositor offers no idle protocol.
    bool installKeyDownHook(std::function<void()> onKeyDown) override;
    // No client sees the keyboard's state outside its own windows: always false.
    bool isKeyDown(LiveKey key) override;

    std::uint64_t connectAttempts() const;

private:
    void connected(WaylandConnection& connection);
    void foregroundChanged();

    Options options_;
    // Declared first, closed last: the protocol objects below live on its connection.
    std::unique_ptr<CompositorLink> link_;
    std::unique_ptr<ToplevelList> toplevels_;
    std::unique_ptr<IdlePresence> presence_;
    std::function<void()> onForegroundChange_;
    bool factsRead_ = false;
    bool listedWindows_ = false; // a connection offered the foreign-toplevel protocol
};

} // namespace orvex::platform::wayland
