/*
 * Starts a private headless GNOME Shell for tests and drives it over its session bus. The
 * constructor prepares a temporary home with a runtime folder and a copy of the extension. start
 * then launches a private system bus and, through dbus-run-session, the shell. It waits for the
 * session bus address that the shell script writes, connects to that bus under a name tied to this
 * object, waits for org.gnome.Shell and the Wayland socket, and closes the overview. failure_
 * keeps the first reason a step failed, and the remaining steps are skipped. bus(), closeOverview,
 * enableExtension and pressKey all use the named connection made in start; the destructor ends the
 * shell through its pid file and drops that connection.
 */
#include "support/wayland/GnomeShellSession.h"

#include "support/wayland/WaylandTestSetup.h"
#include "support/x11/XvfbSession.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <cstdio>
#include <optional>
#include <signal.h>

namespace orvex::testing::wayland {

namespace {

using namespace std::chrono_literals;

// The folder name under the home's extensions directory that the files are copied into, and the
// name given to gnome-extensions enable.
constexpr const char* extensionUuid = "orvex@orvex.example";
// The bus name that enableExtension waits for once the extension is on.
constexpr const char* extensionService = "org.orvex.DesktopApp.FocusedWindow";

// Builds a call to the shell's main object without sending it; the caller picks the interface,
// e.g. the Properties interface for OverviewActive.
QDBusMessage shellCall(const QString& interface, const QString& method, const QList<QVariant>& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Shell"),
                                                       QStringLiteral("/org/gnome/Shell"), interface, method);
    call.setArguments(arguments);
    return call;
}

// Only a method reply counts; an error reply or any other message type is false.
bool answered(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ReplyMessage;
}

// The built extension in the form this GNOME Shell loads, as the package's postinst chooses it: the
// script for 43 and 44, the module for 45 and newer. Empty when gnome-shell does not say its version.
QString extensionFolder() {
    QProcess shell;
    shell.start(QStringLiteral("gnome-shell"), {QStringLiteral("--version")});
    // A gnome-shell that does not finish within 20 seconds counts as naming no version.
    if (!shell.waitForFinished(20000))
        return {};
    // "GNOME Shell 43.9"
    static const QRegularExpression version(QStringLiteral("GNOME Shell (\\d+)"));
    const QRegularExpressionMatch match =
        version.match(QString::fromLocal8Bit(shell.readAllStandardOutput()));
    if (!match.hasMatch())
        return {};
    // For "GNOME Shell 43.9" the group captures 43, so form is "43"; for "GNOME Shell 46.0" it
    // captures 46, which is at least 45, so form is "45".
    const QLatin1String form(match.captured(1).toInt() >= 45 ? "45" : "43");
    // The result is ORVEX_GNOME_EXTENSIONS/<form>/<uuid>, the folder the constructor copies
    // metadata.json and extension.js from.
    return QStringLiteral(ORVEX_GNOME_EXTENSIONS "/") + form + QLatin1Char('/') +
           QLatin1String(extensionUuid);
}

} // namespace

// The XXXXXX in the template is replaced by a unique suffix; whether the folder was made is only
// checked below, after the setup check.
GnomeShellSession::GnomeShellSession() : home_(QDir::tempPath() + QStringLiteral("/orvex-gnome-XXXXXX")) {
    if (!waylandTestsPrepared()) {
        failure_ = "scripts/setup-wayland-tests.sh failed";
        return;
    }
    const QDir home(home_.path());
    const QString extensionDir =
        QStringLiteral(".local/share/gnome-shell/extensions/") + QLatin1String(extensionUuid);
    // The runtime folder is limited to its owner, which XDG_RUNTIME_DIR expects; mkpath also
    // succeeds when a folder already exists.
    if (!home_.isValid() || !home.mkpath(QStringLiteral("runtime")) || !home.mkpath(extensionDir) ||
        !QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        failure_ = "cannot prepare the home and runtime folders";
        return;
    }
    // An empty path means the version could not be read, so nothing is copied and the shell is not
    // started.
    const QString extension = extensionFolder();
    if (extension.isEmpty()) {
        failure_ = "gnome-shell --version names no version";
        return;
    }
    // Only these two files are copied, into the extension folder just made in the fresh temporary
    // home.
    for (const char* file : {"metadata.json", "extension.js"}) {
        if (!QFile::copy(extension + QLatin1Char('/') + QLatin1String(file),
                         home.filePath(extensionDir + QLatin1Char('/') + QLatin1String(file)))) {
            failure_ = QByteArray("cannot copy the extension's ") + file;
            return;
        }
    }
    // start's result is not kept here; a failure shows through failure_ and so through running().
    start();
}

GnomeShellSession::~GnomeShellSession() {
    // Nothing is ended when the shell was never launched.
    if (!shell_)
        return;
    // dbus-run-session ends its bus once the shell ends; a signal to it would leave both behind.
    QFile pidFile(QString::fromLocal8Bit(runtimeDir() + "/shell.pid"));
    // When the pid file is missing or unreadable, no signal is sent and only the wait below runs.
    if (pidFile.open(QIODevice::ReadOnly)) {
        if (const pid_t pid = pidFile.readAll().trimmed().toInt(); pid > 0) {
            ::kill(pid, SIGTERM);
            // The shell gets 10 seconds to end after SIGTERM before it is sent SIGKILL.
            if (!shell_->waitForExit(10s))
                ::kill(pid, SIGKILL);
        }
    }
    // Waits for the dbus-run-session wrapper itself, which ends after the shell.
    shell_->waitForExit(5s);
    // Drops the named connection made in start; busName_ is still empty when no connection was
    // made.
    if (!busName_.isEmpty())
        QDBusConnection::disconnectFromBus(busName_);
}

// This is also the XDG_RUNTIME_DIR of every process started here, so the Wayland socket, pid file,
// logs and system bus socket all sit in it.
QByteArray GnomeShellSession::runtimeDir() const {
    return home_.path().toLocal8Bit() + "/runtime";
}

// sessionBusAddress_ is empty until start has read it, so a call before then gives an empty
// DBUS_SESSION_BUS_ADDRESS.
QList<QByteArray> GnomeShellSession::clientEnvironment() const {
    const QByteArray home = home_.path().toLocal8Bit();
    return {"HOME=" + home,
            "XDG_RUNTIME_DIR=" + runtimeDir(),
            "XDG_CONFIG_HOME=" + home + "/.config",
            "XDG_DATA_HOME=" + home + "/.local/share",
            "XDG_CACHE_HOME=" + home + "/.cache",
            "DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + runtimeDir() + "/system_bus_socket",
            "DBUS_SESSION_BUS_ADDRESS=" + sessionBusAddress_,
            "WAYLAND_DISPLAY=" + waylandDisplay_,
            "XDG_SESSION_TYPE=wayland",
            "XDG_CURRENT_DESKTOP=GNOME",
            "DISPLAY=",
            "QT_QPA_PLATFORM=wayland"};
}

// Finds the connection by the name start gave it; before then the name is empty and the connection
// is not connected.
QDBusConnection GnomeShellSession::bus() const {
    return QDBusConnection(busName_);
}

// The caller's entries are appended after the session's own.
ChildProcess GnomeShellSession::spawn(const QByteArray& program, const QList<QByteArray>& arguments,
                                      const QList<QByteArray>& environment, bool captureOutput) const {
    return ChildProcess(
        ChildProcess::Spawn{program, arguments, clientEnvironment() + environment, captureOutput});
}

// Each wait below also ends as soon as the shell process has exited, so a crash is reported at
// once and not after the full time-out.
bool GnomeShellSession::start() {
    const QByteArray runtime = runtimeDir();
    // An ordinary dbus-daemon with the session configuration, listening on the socket that
    // clientEnvironment names as DBUS_SYSTEM_BUS_ADDRESS; nothing waits for it to come up.
    systemBus_.emplace(ChildProcess::Spawn{
        "dbus-daemon",
        {"--session", "--nofork", "--nopidfile", "--address=unix:path=" + runtime + "/system_bus_socket"},
        {},
        false});
    // The script notes the session bus's address and the shell's process id, then becomes the shell.
    const QByteArray script = "printf %s \"$DBUS_SESSION_BUS_ADDRESS\" > \"$XDG_RUNTIME_DIR/session-bus\"; "
                              "echo $$ > \"$XDG_RUNTIME_DIR/shell.pid\"; "
                              "exec gnome-shell --headless --wayland --no-x11 --wayland-display=" +
                              waylandDisplay_ +
                              " --virtual-monitor 1280x800 > \"$XDG_RUNTIME_DIR/shell.log\" 2>&1";
    // The shell gets the client environment without the bus address, Wayland socket and Qt
    // platform entries; the first two are added back empty, since dbus-run-session makes the bus
    // and the shell is given its socket name on the command line.
    QList<QByteArray> environment = clientEnvironment();
    environment.removeIf([](const QByteArray& v) {
        return v.startsWith("DBUS_SESSION_BUS_ADDRESS=") || v.startsWith("WAYLAND_DISPLAY=") ||
               v.startsWith("QT_QPA_PLATFORM=");
    });
    environment += {"WAYLAND_DISPLAY=", "DBUS_SESSION_BUS_ADDRESS="};
    // The bus's own messages go to a file beside the shell's.
    shell_.emplace(ChildProcess::Spawn{
        "sh",
        {"-c", "exec dbus-run-session -- sh -c \"$1\" 2> \"$XDG_RUNTIME_DIR/bus.log\"", "sh", script},
        environment,
        false});

    // The file is opened again on each poll, because the script may not have written it yet.
    QFile addressFile(QString::fromLocal8Bit(runtime + "/session-bus"));
    const bool busUp = x11::waitUntil(
        [&] {
            // Ending the wait when the shell has exited lets the check below tell that apart from
            // success.
            if (!shell_->running())
                return true;
            if (addressFile.open(QIODevice::ReadOnly)) {
                sessionBusAddress_ = addressFile.readAll().trimmed();
                addressFile.close();
            }
            return !sessionBusAddress_.isEmpty();
        },
        10s, 50ms);
    if (!busUp || !shell_->running()) {
        failure_ = "dbus-run-session did not start";
        return false;
    }
    // A name unique to this object lets several sessions hold connections at once, and is how
    // bus() finds this one.
    busName_ = QStringLiteral("orvex-gnome-test-%1").arg(reinterpret_cast<quintptr>(this));
    QDBusConnection connection =
        QDBusConnection::connectToBus(QString::fromLocal8Bit(sessionBusAddress_), busName_);
    // Ready means both the shell's name on the bus and its Wayland socket in the runtime folder.
    const bool shellUp = x11::waitUntil(
        [&] {
            return !shell_->running() ||
                   (connection.interface()->isServiceRegistered(QStringLiteral("org.gnome.Shell")) &&
                    QFile::exists(QString::fromLocal8Bit(runtime + "/" + waylandDisplay_)));
        },
        60s, 100ms);
    if (!shellUp || !shell_->running()) {
        QFile log(QString::fromLocal8Bit(runtime + "/shell.log"));
        failure_ = "gnome-shell did not start";
        if (log.open(QIODevice::ReadOnly))
            failure_ += ":\n" + log.readAll().right(3000);
        return false;
    }
    if (!closeOverview()) {
        failure_ = "the overview did not close";
        return false;
    }
    return true;
}

bool GnomeShellSession::closeOverview() {
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    const QString shell = QStringLiteral("org.gnome.Shell");
    const QString overview = QStringLiteral("OverviewActive");
    // Reads the OverviewActive property; gives nothing when the shell gave no reply.
    const auto overviewActive = [&]() -> std::optional<bool> {
        const QDBusMessage reply =
            bus().call(shellCall(properties, QStringLiteral("Get"), {shell, overview}));
        if (!answered(reply))
            return std::nullopt;
        // The property comes back wrapped in a D-Bus variant, which is unwrapped down to the bool.
        return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
    };
    // The shell opens the overview once its start-up animation ends, which on a loaded machine may come
    // seconds after the shell answers on the bus (GNOME Shell 48 later than 43): a new window then gets no
    // focus. So first the overview opens, then it is closed, twice in a row.
    x11::waitUntil([&] { return overviewActive().value_or(false); }, 15s, 100ms);
    // The result of the wait above is ignored: if the overview did not open within 15 seconds,
    // closing it is still tried.
    int closedInARow = 0;
    return x11::waitUntil(
        [&] {
            bus().call(shellCall(properties, QStringLiteral("Set"),
                                 {shell, overview, QVariant::fromValue(QDBusVariant(false))}));
            // An unanswered Get does not equal false, so it resets the count just as an open
            // overview does; e.g. the results closed, open, closed, closed succeed on the fourth
            // poll.
            closedInARow = overviewActive() == false ? closedInARow + 1 : 0;
            return closedInARow >= 2;
        },
        20s, 250ms);
}

bool GnomeShellSession::enableExtension() {
    // The command the notice gives the user.
    ChildProcess command = spawn("gnome-extensions", {"enable", extensionUuid});
    // A time-out gives no status, which also counts as unequal to 0, so it fails as well.
    if (command.waitForExit(10s) != 0)
        return false;
    return x11::waitUntil(
        [this] {
            // When the reply is an error, value() reads as false, so the poll goes on.
            return bus().interface()->isServiceRegistered(QString::fromLatin1(extensionService)).value();
        },
        10s, 50ms);
}

bool GnomeShellSession::pressKey() {
    const QString service = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
    const QString sessionInterface = QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session");
    // The remote-desktop session is created and started on the first press, and its path is kept
    // for later presses; if Start fails the path is not kept, so the next call creates another
    // session.
    if (remoteSession_.isEmpty()) {
        const QDBusMessage created = bus().call(
            QDBusMessage::createMethodCall(service, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
                                           service, QStringLiteral("CreateSession")));
        if (!answered(created))
            return false;
        // CreateSession answers with the new session's object path.
        const QString path = created.arguments().constFirst().value<QDBusObjectPath>().path();
        if (!answered(bus().call(
                QDBusMessage::createMethodCall(service, path, sessionInterface, QStringLiteral("Start")))))
            return false;
        remoteSession_ = path;
    }
    // Left Shift (evdev 42), down and up.
    for (const bool down : {true, false}) {
        // Each key event is a call of its own, press then release; a failed press returns before
        // any release is sent.
        QDBusMessage key = QDBusMessage::createMethodCall(service, remoteSession_, sessionInterface,
                                                          QStringLiteral("NotifyKeyboardKeycode"));
        // The keycode is sent as a 32-bit unsigned value, followed by whether the key is down.
        key.setArguments({QVariant::fromValue(quint32(42)), down});
        if (!answered(bus().call(key)))
            return false;
    }
    return true;
}

} // namespace orvex::testing::wayland
