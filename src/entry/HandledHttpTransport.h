#pragma once

#include "platform/HttpTransport.h"

#include <functional>

namespace orvex::entry {

// Passes requests to the real transport and runs each reply's continuation through `handle`, as the
// windows run a user event or a timer tick: errors reported, the windows rendered afterwards.
class HandledHttpTransport final : public platform::HttpTransport {
public:
    using Handle = std::function<void(const std::function<void()>&)>;

    HandledHttpTransport(platform::HttpTransport& transport, Handle handle)
        : transport_(transport), handle_(std::move(handle)) {}

    void send(const platform::HttpRequest& request, Done done) override {
        transport_.send(request, [this, done = std::move(done)](const platform::HttpResult& result) {
            handle_([&] { done(result); });
        });
    }
    bool inFlight() const override { return transport_.inFlight(); }
    void abandon() override { transport_.abandon(); }
    platform::HttpReply post(const platform::HttpRequest& request) override {
        return transport_.post(request);
    }

private:
    platform::HttpTransport& transport_;
    Handle handle_;
};

} // namespace orvex::entry
