#pragma once

#include "support/ChildProcess.h"

#include <QJsonObject>
#include <chrono>
#include <functional>
#include <optional>

namespace orvex::testing::wayland {

// The JSON lines wayland_desktop_probe writes, read as a test waits for them.
class ProbeLines {
public:
    explicit ProbeLines(ChildProcess& probe) : probe_(probe) {}

    // Reads lines until one satisfies `wanted`; nothing when none did in time.
    std::optional<QJsonObject> waitFor(const std::function<bool(const QJsonObject&)>& wanted,
                                       std::chrono::milliseconds timeout = std::chrono::seconds(8));
    // No key-down for `quiet` in a row, within `timeout`: the compositor said the user is idle.
    bool becameIdle(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout);

private:
    ChildProcess& probe_;
};

} // namespace orvex::testing::wayland
