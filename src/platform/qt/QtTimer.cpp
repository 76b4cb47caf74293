#include "platform/qt/QtTimer.h"

namespace orvex::platform::qt {

QtTimer::QtTimer(int periodMs, std::function<void()> onTick) {
    timer_.setInterval(periodMs);
    timer_.setTimerType(periodMs < 100 ? Qt::PreciseTimer : Qt::CoarseTimer);
    QObject::connect(&timer_, &QTimer::timeout, std::move(onTick));
}

void QtTimer::setEnabled(bool enabled) {
    if (enabled == timer_.isActive())
        return;
    if (enabled)
        timer_.start();
    else
        timer_.stop();
}

bool QtTimer::enabled() const {
    return timer_.isActive();
}

} // namespace orvex::platform::qt
