#pragma once

#include "support/wayland/TestUserRuntime.h"

#include <QByteArray>
#include <QList>
#include <chrono>
#include <optional>

namespace orvex::testing::wayland {

// A headless sway of its own (no GPU, no input devices, no XWayland) run as the unprivileged test user,
// since sway refuses to run as root, in a private runtime folder. Its clients run as that user too.
// Everything it started is ended by the destructor.
class SwaySession {
public:
    SwaySession();
    ~SwaySession();
    SwaySession(const SwaySession&) = delete;
    SwaySession& operator=(const SwaySession&) = delete;

    // False (with the reason in `failure()`) when the test user or sway is missing or sway did not start.
    bool running() const { return sway_.has_value(); }
    const QByteArray& failure() const { return failure_; }
    // The Wayland socket's name, e.g. "wayland-1".
    const QByteArray& waylandDisplay() const { return waylandDisplay_; }
    QByteArray runtimeDir() const;

    // Starts a program as the test user with this compositor's environment (and `environment` added).
    ChildProcess spawn(const QByteArray& program, const QList<QByteArray>& arguments,
                       const QList<QByteArray>& environment = {}, bool captureOutput = false) const;
    // Runs a program as the test user to its end; its exit status, -1 on time-out.
    int run(const QByteArray& program, const QList<QByteArray>& arguments,
            std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    // swaymsg with one command; whether sway accepted it.
    bool command(const QByteArray& swayCommand) const;

    // Kills sway without warning; its clients lose their connection.
    void killCompositor();
    // Starts sway again in the same runtime folder; false when it did not come up.
    bool restartCompositor();

private:
    bool startCompositor();
    QList<QByteArray> userEnvironment() const;

    TestUserRuntime runtime_;
    QByteArray failure_;
    QByteArray waylandDisplay_;
    std::optional<ChildProcess> sway_;
};

} // namespace orvex::testing::wayland
