/*
 * Gives Wayland tests a temporary folder owned by the test user and starts programs as that user,
 * with the folder as both home and runtime folder. The constructor checks the setup, then the
 * user, then the folder, and keeps the first failure. spawn and run wrap every program in setpriv
 * and env.
 */
#include "support/wayland/TestUserRuntime.h"

#include "support/wayland/WaylandTestSetup.h"

#include <QDir>
#include <pwd.h>
#include <unistd.h>

namespace orvex::testing::wayland {

namespace {

// Made by scripts/setup-wayland-tests.sh.
constexpr const char* testUser = "orvex-wayland-test";

} // namespace

TestUserRuntime::TestUserRuntime(const QString& namePrefix)
    : folder_(QDir::tempPath() + QLatin1Char('/') + namePrefix + QStringLiteral("-XXXXXX")) {
    if (!waylandTestsPrepared()) {
        failure_ = "scripts/setup-wayland-tests.sh failed";
        return;
    }
    // giveToUser looks the user up again, so a missing user there makes it return false.
    if (getpwnam(testUser) == nullptr) {
        failure_ = QByteArray("no user ") + testUser + " (scripts/setup-wayland-tests.sh makes it)";
        return;
    }
    if (!folder_.isValid() || !giveToUser(path()))
        failure_ = "cannot prepare a runtime folder";
}

QByteArray TestUserRuntime::path() const {
    return folder_.path().toLocal8Bit();
}

QString TestUserRuntime::filePath(const QString& name) const {
    return folder_.filePath(name);
}

bool TestUserRuntime::giveToUser(const QByteArray& path) const {
    const passwd* user = getpwnam(testUser);
    // Only the owner and group change; the folder's mode stays as QTemporaryDir made it.
    return user != nullptr && chown(path.constData(), user->pw_uid, user->pw_gid) == 0;
}

ChildProcess TestUserRuntime::spawn(const QByteArray& program, const QList<QByteArray>& arguments,
                                    const QList<QByteArray>& environment, bool captureOutput) const {
    // setpriv changes the user and executes the program in the same process (runuser would stay in
    // between), so a signal to the child reaches the program itself.
    QList<QByteArray> wrapped{"--reuid=" + QByteArray(testUser),
                              "--regid=" + QByteArray(testUser),
                              "--init-groups",
                              "env",
                              "HOME=" + path(),
                              "XDG_RUNTIME_DIR=" + path()};
    // The caller's entries follow HOME and XDG_RUNTIME_DIR on env's command line, then the program
    // and its arguments; e.g. spawn("sway", {"-c", f}) runs setpriv with the user options, then
    // env HOME=<folder> XDG_RUNTIME_DIR=<folder> sway -c f.
    wrapped += environment;
    wrapped += program;
    wrapped += arguments;
    // No environment is passed to ChildProcess for setpriv itself; all settings go through env.
    return ChildProcess(ChildProcess::Spawn{"setpriv", wrapped, {}, captureOutput});
}

int TestUserRuntime::run(const QByteArray& program, const QList<QByteArray>& arguments,
                         const QList<QByteArray>& environment, std::chrono::milliseconds timeout) const {
    ChildProcess child = spawn(program, arguments, environment);
    const std::optional<int> status = child.waitForExit(timeout);
    // A time-out gives no status, which is returned as -1.
    return status ? *status : -1;
}

} // namespace orvex::testing::wayland
