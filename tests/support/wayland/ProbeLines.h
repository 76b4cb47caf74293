#pragma once

#include "support/x11/ChildProcess.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>

namespace orvex::testing::wayland {

// Reads wayland_desktop_probe's JSON lines until one satisfies `wanted`; nothing when none did in time.
inline std::optional<QJsonObject> waitForProbeLine(x11::ChildProcess& probe,
                                                   const std::function<bool(const QJsonObject&)>& wanted,
                                                   std::chrono::milliseconds timeout) {
    using namespace std::chrono_literals;
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        const std::optional<QByteArray> line = probe.readLine(std::max(left, 1ms));
        if (!line)
            return std::nullopt;
        const QJsonObject object = QJsonDocument::fromJson(*line).object();
        if (wanted(object))
            return object;
    }
    return std::nullopt;
}

// No key-down line for `quiet` in a row, within `timeout`: the adapter reports the user idle.
inline bool probeFellQuiet(x11::ChildProcess& probe, std::chrono::milliseconds quiet,
                           std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (!waitForProbeLine(
                probe, [](const QJsonObject& l) { return l["event"] == "keydown"; }, quiet))
            return true;
    }
    return false;
}

} // namespace orvex::testing::wayland
