#pragma once

#include "platform/Desktop.h"
#include "platform/kwin/ActiveWindowReceiver.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

class QDBusServiceWatcher;
class QTimer;

namespace orvex::platform::wayland {
class CompositorLink;
class IdlePresence;
class WaylandConnection;
} // namespace orvex::platform::wayland

namespace orvex::platform::kwin {

class KWinScripting;

// The desktop of a KDE Plasma (KWin) Wayland session. KWin tells no Wayland client which window is
// active, so the agent has KWin run a small script (active-window.js) that reports the active window
// over the session bus to the agent's object; presence comes from the Wayland idle protocol, on a
// connection of the agent's own. Everything is driven by what KWin sends: nothing is polled.
class KWinDesktop final : public Desktop {
public:
    struct Options {
        // The script file (active-window.js), readable by KWin.
        QString scriptPath;
        // Empty: the WAYLAND_DISPLAY environment variable.
        QByteArray displayName;
        std::chrono::milliseconds reconnectInterval{3000};
        std::chrono::milliseconds idleThreshold{1000};
        // KWin reports "no active window" between the old window's deactivation and the new one's
        // activation; only a "none" that lasts this long is reported as no window.
        std::chrono::milliseconds noWindowGrace{250};
    };

    explicit KWinDesktop(Options options);
    // Unloads the script and leaves the bus.
    ~KWinDesktop() override;
    KWinDesktop(const KWinDesktop&) = delete;
    KWinDesktop& operator=(const KWinDesktop&) = delete;

    // Whether a KWin runs on this session bus.
    static bool kwinOnSessionBus();

    // Takes the agent's name and object on the session bus and has KWin run the script (again whenever
    // KWin comes back on the bus). False, with the reason in `failure()`, when that cannot be done.
    bool start();
    const QString& failure() const { return failure_; }

    // The window the script reported last: its caption, the executable of its process (from /proc) and
    // its resource class in place of an app id.
    ForegroundFacts foreground() override;
    bool foregroundUnchanged() override;
    void onForegroundChange(std::function<void()> onChange) override;
    // A Wayland client cannot read the pointer's position: always false (movement counts as presence).
    bool cursorPos(Point& position) override;
    // Presence in place of key-downs (`IdlePresence`). False when KWin offers no idle protocol.
    bool installKeyDownHook(std::function<void()> onKeyDown) override;
    bool isKeyDown(LiveKey key) override;

    // How many reports the script sent (for the tests and the benchmark).
    std::uint64_t reportsReceived() const { return reports_; }

private:
    bool kwinSent(const QString& sender);
    bool loadScript();
    void reported(const ActiveWindowReport& report);
    void setFacts(const ForegroundFacts& facts);

    Options options_;
    std::unique_ptr<wayland::CompositorLink> link_;
    std::unique_ptr<wayland::IdlePresence> presence_;
    std::unique_ptr<KWinScripting> scripting_;
    std::unique_ptr<ActiveWindowReceiver> receiver_;
    std::unique_ptr<QDBusServiceWatcher> kwinWatcher_;
    std::unique_ptr<QTimer> noWindowTimer_;
    std::function<void()> onForegroundChange_;
    ForegroundFacts facts_;
    QString kwinOwner_;
    QString failure_;
    std::uint64_t reports_ = 0;
    bool started_ = false;
    bool factsRead_ = false;
};

} // namespace orvex::platform::kwin
