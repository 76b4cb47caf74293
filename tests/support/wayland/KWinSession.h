#pragma once

#include "support/wayland/TestUserRuntime.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <chrono>
#include <optional>

namespace orvex::testing::wayland {

// KWin as a virtual (headless) Wayland compositor under a session bus of its own, both run as the
// unprivileged test user in a private runtime folder. /usr/bin/kwin_wayland carries a file capability
// that a container refuses to grant, so a copy of it under the same name is run. Its clients (Qt on the
// Wayland platform) run as that user with the bus and the socket. Everything it started is ended by the
// destructor.
class KWinSession {
public:
    KWinSession();
    ~KWinSession();
    KWinSession(const KWinSession&) = delete;
    KWinSession& operator=(const KWinSession&) = delete;

    // False (with the reason in `failure()`) when the bus or KWin did not start.
    bool running() const { return kwin_.has_value(); }
    const QByteArray& failure() const { return failure_; }
    const TestUserRuntime& runtime() const { return runtime_; }
    static QByteArray waylandDisplay() { return "orvex-kwin"; }
    QByteArray busAddress() const;

    // Starts a program as the test user inside this session (its bus, its socket, Qt on Wayland).
    ChildProcess spawn(const QByteArray& program, const QList<QByteArray>& arguments,
                       const QList<QByteArray>& environment = {}, bool captureOutput = false) const;
    // dbus-send on this session's bus as the test user, its printed reply; nothing when it failed.
    std::optional<QByteArray> dbusSend(const QList<QByteArray>& arguments) const;
    // Has KWin activate the window with this caption (through a script of the test's own).
    bool activate(const QString& caption) const;
    // Whether a script is loaded under this plugin name.
    bool scriptLoaded(const QByteArray& pluginName) const;

private:
    QList<QByteArray> sessionEnvironment() const;

    TestUserRuntime runtime_;
    QByteArray failure_;
    std::optional<ChildProcess> bus_;
    std::optional<ChildProcess> kwin_;
};

} // namespace orvex::testing::wayland
