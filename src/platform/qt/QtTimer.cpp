#include "platform/qt/QtTimer.h"

namespace orvex::platform::qt {

QtTimer::QtTimer(int periodMs, std::function<void()> onTick) {
    timer_.setInterval(periodMs);
    timer_.setTimerType(periodMs < 100 ? Qt::PreciseTimer : Qt::CoarseTimer);
    QObject::connect(&timer_, &QTimer::timeout, std::move(onTick));
}

void QtTimer::setEnabled(bool enabled) {
    if (enabled == this->enabled())
        return;
    resting_ = false;
    if (enabled)
        timer_.start();
    else
        timer_.stop();
}

bool QtTimer::enabled() const {
    return timer_.isActive() || resting_;
}

void QtTimer::rest() {
    if (!timer_.isActive())
        return;
    timer_.stop();
    resting_ = true;
}

void QtTimer::wake() {
    if (!resting_)
        return;
    resting_ = false;
    timer_.start();
}

} // namespace orvex::platform::qt
