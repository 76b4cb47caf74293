#pragma once

#include "support/ChildProcess.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QList>
#include <QTemporaryDir>
#include <optional>

namespace orvex::testing::wayland {

using testing::ChildProcess;

// A headless GNOME Shell of its own (Wayland only, one virtual monitor) inside dbus-run-session, with a
// private empty system bus (the shell looks for logind there and dies without one) and private home,
// runtime, configuration and data folders. The agent's extension is copied into the home before the
// shell starts (a user extension is loaded only if it is there at start); `enableExtension` turns it on.
// The overview the shell starts in is closed, so that new windows take the focus. Everything it started
// is ended by the destructor.
class GnomeShellSession {
public:
    GnomeShellSession();
    ~GnomeShellSession();
    GnomeShellSession(const GnomeShellSession&) = delete;
    GnomeShellSession& operator=(const GnomeShellSession&) = delete;

    // False (with the reason in `failure()`) when the shell did not start or did not answer.
    bool running() const { return shell_.has_value() && failure_.isEmpty(); }
    const QByteArray& failure() const { return failure_; }

    // The session's environment for a client: runtime folder, Wayland socket, both buses.
    QList<QByteArray> clientEnvironment() const;
    QByteArray runtimeDir() const;
    // Our own connection to the session's bus.
    QDBusConnection bus() const;

    ChildProcess spawn(const QByteArray& program, const QList<QByteArray>& arguments,
                       const QList<QByteArray>& environment = {}, bool captureOutput = false) const;

    // Enables the agent's extension with `gnome-extensions enable`, as the user does, and waits until its
    // object is on the bus.
    bool enableExtension();
    // Input as a user's, through Mutter's remote-desktop interface: one key pressed and released.
    bool pressKey();

private:
    bool start();
    bool closeOverview();

    QTemporaryDir home_;
    QByteArray failure_;
    QByteArray waylandDisplay_ = "wayland-orvex";
    QByteArray sessionBusAddress_;
    std::optional<ChildProcess> systemBus_;
    std::optional<ChildProcess> shell_;
    QString busName_;
    QString remoteSession_;
};

} // namespace orvex::testing::wayland
