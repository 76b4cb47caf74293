/*
 * Runs sway headless as the test user in a TestUserRuntime folder, using a configuration that the
 * constructor writes there. startCompositor launches sway, finds the Wayland socket name sway
 * picked, and waits until swaymsg answers. killCompositor and restartCompositor reuse the same
 * folder and configuration. spawn, run and command all carry the socket environment, so they reach
 * the sway that is running now.
 */
#include "support/wayland/SwaySession.h"

#include "support/x11/XvfbSession.h"

#include <QDir>
#include <QFile>
#include <signal.h>

namespace orvex::testing::wayland {

SwaySession::SwaySession() : runtime_(QStringLiteral("orvex-sway")) {
    if (!runtime_.ready()) {
        failure_ = runtime_.failure();
        return;
    }
    QFile config(runtime_.filePath(QStringLiteral("sway.conf")));
    if (!config.open(QIODevice::WriteOnly) ||
        config.write("output HEADLESS-1 resolution 1280x800\nxwayland disable\n") < 0) {
        failure_ = "cannot write the sway configuration";
        return;
    }
    config.close();
    startCompositor();
}

SwaySession::~SwaySession() {
    if (sway_)
        sway_->stop(SIGTERM);
}

QByteArray SwaySession::runtimeDir() const {
    return runtime_.path();
}

// waylandDisplay_ is empty until startCompositor has found the socket.
QList<QByteArray> SwaySession::userEnvironment() const {
    return {"SWAYSOCK=" + runtimeDir() + "/sway.sock", "WAYLAND_DISPLAY=" + waylandDisplay_};
}

ChildProcess SwaySession::spawn(const QByteArray& program, const QList<QByteArray>& arguments,
                                const QList<QByteArray>& environment, bool captureOutput) const {
    return runtime_.spawn(program, arguments, userEnvironment() + environment, captureOutput);
}

int SwaySession::run(const QByteArray& program, const QList<QByteArray>& arguments,
                     std::chrono::milliseconds timeout) const {
    ChildProcess child = spawn(program, arguments);
    const std::optional<int> status = child.waitForExit(timeout);
    // A time-out gives no status, which is returned as -1.
    return status ? *status : -1;
}

bool SwaySession::command(const QByteArray& swayCommand) const {
    return run("swaymsg", {swayCommand}) == 0;
}

bool SwaySession::startCompositor() {
    // The IPC socket path is fixed by SWAYSOCK, so one left by a killed sway is removed before the
    // new sway starts.
    QFile::remove(runtime_.filePath(QStringLiteral("sway.sock")));
    sway_.emplace(spawn("sway", {"-c", runtimeDir() + "/sway.conf"},
                        {"WLR_BACKENDS=headless", "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1"}));
    // The socket's name is the first free one; sway answers on its IPC socket once it is ready.
    const bool up = x11::waitUntil(
        [this] {
            if (!sway_->running())
                return true;
            const QStringList sockets =
                QDir(QString::fromLocal8Bit(runtime_.path()))
                    .entryList({QStringLiteral("wayland-*")}, QDir::System | QDir::Files);
            // The first wayland-* entry that does not end in .lock is taken, and only that one is
            // tried on this poll; its IPC check gets two seconds.
            for (const QString& socket : sockets) {
                if (!socket.endsWith(QLatin1String(".lock"))) {
                    waylandDisplay_ = socket.toLocal8Bit();
                    return run("swaymsg", {"-t", "get_version"}, std::chrono::seconds(2)) == 0;
                }
            }
            return false;
        },
        std::chrono::seconds(15), std::chrono::milliseconds(50));
    if (!up || !sway_->running()) {
        failure_ = "sway did not start";
        // Resetting sway_ is what makes running() false.
        sway_.reset();
        return false;
    }
    return true;
}

void SwaySession::killCompositor() {
    if (sway_)
        sway_->stop(SIGKILL);
    // Reset even when no process was running, so running() reads false afterwards.
    sway_.reset();
}

bool SwaySession::restartCompositor() {
    killCompositor();
    return startCompositor();
}

} // namespace orvex::testing::wayland
