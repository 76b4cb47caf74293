#pragma once

#include "platform/Desktop.h"

namespace orvex::platform {

// The desktop where no adapter can read it: never a window in the foreground, no pointer, no keys.
// Nothing is recorded as anybody's work while it stands in.
class NoDesktop final : public Desktop {
public:
    ForegroundFacts foreground() override {
        read_ = true;
        return {};
    }
    // Nothing ever changes: once read, the sampler may rest.
    bool foregroundUnchanged() override { return read_; }
    void onForegroundChange(std::function<void()>) override {}
    bool cursorPos(Point&) override { return false; }
    bool installKeyDownHook(std::function<void()>) override { return false; }
    bool isKeyDown(LiveKey) override { return false; }

private:
    bool read_ = false;
};

} // namespace orvex::platform
