#include "platform/qt/PresencePulse.h"

namespace orvex::platform::qt {

PresencePulse::PresencePulse(std::function<void()> onKeyDown, std::chrono::milliseconds repeat)
    : onKeyDown_(std::move(onKeyDown)) {
    repeatTimer_.setInterval(repeat);
    QObject::connect(&repeatTimer_, &QTimer::timeout, &repeatTimer_, [this] { onKeyDown_(); });
}

void PresencePulse::userActive() {
    onKeyDown_();
    repeatTimer_.start();
}

void PresencePulse::userIdle() {
    repeatTimer_.stop();
}

} // namespace orvex::platform::qt
