#pragma once

namespace orvex::platform {

// A periodic timer with a fixed period, set when it is made. Enabling an enabled timer changes nothing.
class Timer {
public:
    virtual ~Timer() = default;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool enabled() const = 0;
};

} // namespace orvex::platform
