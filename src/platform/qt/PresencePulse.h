#pragma once

#include <QTimer>
#include <chrono>
#include <functional>

namespace orvex::platform::qt {

// Presence reported by a desktop that gives no key-downs (a Wayland compositor's idle notifications,
// Mutter's idle monitor) turned into the key-downs the input sample counts: one at once when the user
// becomes active, then one every `repeat` until the desktop reports the user idle, as a held key repeats
// on X11. The once-a-second sample then sees the user present exactly while the desktop had input within
// its idle threshold.
class PresencePulse {
public:
    explicit PresencePulse(std::function<void()> onKeyDown,
                           std::chrono::milliseconds repeat = std::chrono::milliseconds(500));

    void userActive();
    void userIdle();
    bool present() const { return repeatTimer_.isActive(); }

private:
    std::function<void()> onKeyDown_;
    QTimer repeatTimer_;
};

} // namespace orvex::platform::qt
