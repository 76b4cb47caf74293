/*
 * Reads JSON lines from a probe process until a wanted one arrives or time runs out; becameIdle
 * calls waitFor repeatedly, looking for a stretch with no key-down line.
 */
#include "support/wayland/ProbeLines.h"

#include <QJsonDocument>
#include <algorithm>

namespace orvex::testing::wayland {

std::optional<QJsonObject> ProbeLines::waitFor(const std::function<bool(const QJsonObject&)>& wanted,
                                               std::chrono::milliseconds timeout) {
    using namespace std::chrono_literals;
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        // At least 1 ms is waited even when almost no time is left; a read that returns no line
        // ends the whole wait.
        const std::optional<QByteArray> line = probe_.readLine(std::max(left, 1ms));
        if (!line)
            return std::nullopt;
        // A line that is not a JSON object gives an empty object, which wanted is asked about like
        // any other.
        const QJsonObject object = QJsonDocument::fromJson(*line).object();
        if (wanted(object))
            return object;
    }
    return std::nullopt;
}

bool ProbeLines::becameIdle(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        // A round fails only when a key-down arrives within quiet; other lines are read and
        // dropped.
        if (!waitFor([](const QJsonObject& l) { return l["event"] == "keydown"; }, quiet))
            return true;
    }
    return false;
}

} // namespace orvex::testing::wayland
