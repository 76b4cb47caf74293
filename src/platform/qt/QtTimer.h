#pragma once

#include "platform/Timer.h"

#include <QTimer>
#include <functional>

namespace orvex::platform::qt {

// A QTimer of a fixed period that runs `onTick` on each tick while enabled.
class QtTimer final : public Timer {
public:
    QtTimer(int periodMs, std::function<void()> onTick);
    void setEnabled(bool enabled) override;
    bool enabled() const override;

    // An enabled timer may rest: it stays enabled but does not tick until woken, then ticks a period
    // after the wake.
    void rest();
    void wake();
    bool resting() const { return resting_; }

private:
    QTimer timer_;
    bool resting_ = false;
};

} // namespace orvex::platform::qt
