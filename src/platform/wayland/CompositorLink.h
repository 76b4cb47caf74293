#pragma once

#include <QByteArray>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class QSocketNotifier;
class QTimer;

namespace orvex::platform::wayland {

class WaylandConnection;

// The agent's own connection to the compositor (not the toolkit's) over time: opened on first use, its
// events read as they come through a socket notifier, and when the compositor goes away opened again at
// most once per retry interval, by the queries and, once someone waits for changes, by a timer.
class CompositorLink {
public:
    struct Hooks {
        // A new connection, before its first events are read: its owners make their protocol objects.
        std::function<void(WaylandConnection&)> connected;
        // The connection is about to be closed: its owners drop their protocol objects.
        std::function<void()> releasing;
        // The connection is gone; the next attempt waits for the retry interval.
        std::function<void()> lost;
    };

    CompositorLink(QByteArray displayName, std::chrono::milliseconds reconnectInterval, Hooks hooks);
    ~CompositorLink();
    CompositorLink(const CompositorLink&) = delete;
    CompositorLink& operator=(const CompositorLink&) = delete;

    // The live connection, opened now if need be (`retryNow`: even inside the retry interval); null
    // while no compositor answers.
    WaylandConnection* connection(bool retryNow = false);
    // The live connection after the events waiting in its socket were handled.
    WaylandConnection* currentAfterEvents();
    // From now on a lost connection is tried again by a timer, without waiting for a query.
    void keepTrying();
    std::uint64_t connectAttempts() const { return attempts_; }

private:
    void readEvents();
    void connectionLost();
    void scheduleReconnect();

    QByteArray displayName_;
    std::chrono::milliseconds reconnectInterval_;
    Hooks hooks_;
    std::unique_ptr<WaylandConnection> connection_;
    std::unique_ptr<QSocketNotifier> notifier_;
    // A notifier of a lost connection, disabled, kept until it is certainly not inside its own signal.
    std::unique_ptr<QSocketNotifier> retiredNotifier_;
    std::unique_ptr<QTimer> reconnectTimer_;
    std::chrono::steady_clock::time_point lastAttempt_{};
    std::uint64_t attempts_ = 0;
    bool keepTrying_ = false;
    bool readingEvents_ = false;
};

} // namespace orvex::platform::wayland
