#pragma once

#include "platform/Desktop.h"
#include "platform/x11/DisplayLink.h"
#include "platform/x11/ForegroundReader.h"
#include "platform/x11/KeyDownFilter.h"
#include "platform/x11/KeyboardMap.h"

#include <QByteArray>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QSocketNotifier;
class QTimer;

namespace orvex::platform::x11 {

// The desktop of an X11 session, on a connection of its own (not the toolkit's). When the X server goes
// away every query answers "nothing" at once, and the connection is opened again when a display is back,
// at most once per retry interval; the key-down hook then listens again by itself.
class XcbDesktop final : public Desktop {
public:
    struct Options {
        // Empty: the DISPLAY environment variable.
        QByteArray displayName;
        std::chrono::milliseconds reconnectInterval{3000};
    };

    XcbDesktop();
    explicit XcbDesktop(Options options);
    ~XcbDesktop() override;
    XcbDesktop(const XcbDesktop&) = delete;
    XcbDesktop& operator=(const XcbDesktop&) = delete;

    ForegroundFacts foreground() override;
    bool foregroundUnchanged() override;
    // Reading the connection's events as they come, so a change is reported when it happens.
    void onForegroundChange(std::function<void()> onChange) override;
    // While the connection's events are read as they come (key-down hook or change reports) and the
    // server speaks XInput 2, the position read is kept until a raw motion event says the pointer
    // moved, so a pointer at rest costs no round trip to the server.
    bool cursorPos(Point& position) override;
    // Listens to the raw key presses of every keyboard on the root window (XInput 2): no grab, so every
    // event still reaches its window. False without a display or without XInput 2.
    bool installKeyDownHook(std::function<void()> onKeyDown) override;
    bool isKeyDown(LiveKey key) override;

    // How many times a connection to the display was attempted.
    std::uint64_t connectAttempts() const { return link_.attempts(); }

private:
    XcbConnection* connection(bool retryNow = false);
    // The connection once the events waiting in its socket have been handled; null without one.
    XcbConnection* currentAfterEvents();
    void connectionLost();
    void watchSocket(XcbConnection& connection);
    void reportForegroundChange();
    bool listenForKeys(XcbConnection& connection);
    void readEvents(bool fromSocket);
    void handleEvent(XcbConnection& connection, const void* event);
    void followHeldKeys();
    const KeyboardMap* keyboardMap();

    DisplayLink link_;
    ForegroundReader foregroundReader_;
    std::optional<KeyboardMap> keyboardMap_;
    std::function<void()> onKeyDown_;
    std::function<void()> onForegroundChange_;
    KeyDownFilter keyDownFilter_;
    std::unique_ptr<QSocketNotifier> notifier_;
    // A notifier of a lost connection, disabled, kept until it is certainly not inside its own signal.
    std::unique_ptr<QSocketNotifier> retiredNotifier_;
    std::unique_ptr<QTimer> reconnectTimer_;
    // Stands in for the auto-repeat of a held key, which raw events do not carry.
    std::unique_ptr<QTimer> repeatTimer_;
    // The pointer's position while no movement has been reported since it was read.
    std::optional<Point> pointer_;
    bool readingEvents_ = false;
    bool warnedNoXInput2_ = false;
};

} // namespace orvex::platform::x11
