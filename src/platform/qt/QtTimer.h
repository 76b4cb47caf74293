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

private:
    QTimer timer_;
};

} // namespace orvex::platform::qt
