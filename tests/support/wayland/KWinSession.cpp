/*
 * Runs KWin as a virtual Wayland compositor under a private session bus for tests, with both
 * started as the test user through TestUserRuntime. The constructor copies kwin_wayland into the
 * runtime folder, starts dbus-daemon on the bus socket there and then the copy, and waits until
 * KWin's scripting object answers through dbusSend. Every program started through spawn carries
 * the bus address and the Wayland socket. dbusSend, activate and scriptLoaded all reach KWin
 * through dbus-send on that bus. kwin_ is reset when the start fails, so running() tells whether
 * KWin came up.
 */
#include "support/wayland/KWinSession.h"

#include "support/x11/XvfbSession.h"

#include <QFile>
#include <QFileInfo>
#include <signal.h>

namespace orvex::testing::wayland {

using x11::waitUntil;

KWinSession::KWinSession() : runtime_(QStringLiteral("orvex-kwin")) {
    if (!runtime_.ready()) {
        failure_ = runtime_.failure();
        return;
    }
    const QString kwinCopy = runtime_.filePath(QStringLiteral("kwin_wayland"));
    // The copy is handed to the test user, who runs it.
    if (!QFile::copy(QStringLiteral("/usr/bin/kwin_wayland"), kwinCopy) ||
        !runtime_.giveToUser(kwinCopy.toLocal8Bit())) {
        failure_ = "cannot copy /usr/bin/kwin_wayland (scripts/setup-wayland-tests.sh installs it)";
        return;
    }
    // The bus listens on the socket named bus in the runtime folder, the path that busAddress
    // gives.
    bus_.emplace(runtime_.spawn("dbus-daemon",
                                {"--session", "--nofork", "--nopidfile", "--address=" + busAddress()}, {}));
    const QString busSocket = runtime_.filePath(QStringLiteral("bus"));
    // The wait ends once the socket file appears or the daemon exits; five seconds without either
    // fails.
    if (!waitUntil([&] { return QFileInfo::exists(busSocket) || !bus_->running(); },
                   std::chrono::seconds(5)) ||
        !bus_->running()) {
        failure_ = "the session bus did not start";
        return;
    }
    // QPainter compositing: no GL rendering on a machine without a GPU.
    kwin_.emplace(runtime_.spawn(
        kwinCopy.toLocal8Bit(),
        {"--virtual", "--no-lockscreen", "--width", "1280", "--height", "800", "--socket", waylandDisplay()},
        {"DBUS_SESSION_BUS_ADDRESS=" + busAddress(), "KWIN_COMPOSE=Q"}));
    // KWin is ready once its scripting interface answers.
    const bool up = waitUntil(
        [this] {
            // Any answered call counts, whatever the answer, since only whether a reply came is
            // checked.
            return !kwin_->running() || dbusSend({"--dest=org.kde.KWin", "/Scripting",
                                                  "org.kde.kwin.Scripting.isScriptLoaded", "string:none"})
                                            .has_value();
        },
        std::chrono::seconds(30), std::chrono::milliseconds(100));
    if (!up || !kwin_->running()) {
        failure_ = "kwin_wayland did not start";
        // Resetting kwin_ is what makes running() false; bus_ is left for the destructor to stop.
        kwin_.reset();
    }
}

KWinSession::~KWinSession() {
    // KWin is stopped before the bus it uses.
    if (kwin_)
        kwin_->stop(SIGTERM);
    if (bus_)
        bus_->stop(SIGTERM);
}

QByteArray KWinSession::busAddress() const {
    return "unix:path=" + runtime_.path() + "/bus";
}

QList<QByteArray> KWinSession::sessionEnvironment() const {
    return {"DBUS_SESSION_BUS_ADDRESS=" + busAddress(), "WAYLAND_DISPLAY=" + waylandDisplay(),
            "QT_QPA_PLATFORM=wayland", "XDG_SESSION_TYPE=wayland"};
}

ChildProcess KWinSession::spawn(const QByteArray& program, const QList<QByteArray>& arguments,
                                const QList<QByteArray>& environment, bool captureOutput) const {
    return runtime_.spawn(program, arguments, sessionEnvironment() + environment, captureOutput);
}

std::optional<QByteArray> KWinSession::dbusSend(const QList<QByteArray>& arguments) const {
    ChildProcess child =
        spawn("dbus-send", QList<QByteArray>{"--session", "--print-reply"} + arguments, {}, true);
    QByteArray reply;
    // Lines are read until the output ends or a line takes more than five seconds; then the exit
    // status decides, and no status within five seconds or a non-zero one gives nothing.
    while (const std::optional<QByteArray> line = child.readLine(std::chrono::seconds(5)))
        reply += *line + '\n';
    const std::optional<int> status = child.waitForExit(std::chrono::seconds(5));
    if (!status || *status != 0)
        return std::nullopt;
    return reply;
}

bool KWinSession::activate(const QString& caption) const {
    // The caption goes into the script as a JSON string.
    QByteArray quoted = caption.toUtf8().replace('\\', "\\\\").replace('"', "\\\"");
    const QString script = runtime_.filePath(QStringLiteral("activate.js"));
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write("var wanted = \"" + quoted +
               "\";\n"
               "var list = workspace.windowList ? workspace.windowList() : workspace.clientList();\n"
               "for (var i = 0; i < list.length; ++i) {\n"
               "    if (list[i].caption !== wanted) continue;\n"
               "    if (workspace.windowActivated !== undefined) workspace.activeWindow = list[i];\n"
               "    else workspace.activeClient = list[i];\n"
               "}\n");
    file.close();
    // Others get read access because KWin runs as the test user.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    const QByteArray plugin = "string:orvex-test-activate";
    // Unloading first clears a script left under the same plugin name by an earlier call; its
    // result is ignored.
    dbusSend({"--dest=org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting.unloadScript", plugin});
    const std::optional<QByteArray> loaded =
        dbusSend({"--dest=org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting.loadScript",
                  "string:" + script.toLocal8Bit(), plugin});
    if (!loaded)
        return false;
    // The script's id is the number after the last "int32 " in dbus-send's printed reply.
    const qsizetype at = loaded->lastIndexOf("int32 ");
    if (at < 0)
        return false;
    const QByteArray id = loaded->mid(at + 6).trimmed();
    // The run call is tried on two object paths, the id alone and the id under /Scripting/Script;
    // either one answering counts.
    const bool ran =
        dbusSend({"--dest=org.kde.KWin", "/" + id, "org.kde.kwin.Script.run"}).has_value() ||
        dbusSend({"--dest=org.kde.KWin", "/Scripting/Script" + id, "org.kde.kwin.Script.run"}).has_value();
    dbusSend({"--dest=org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting.unloadScript", plugin});
    return ran;
}

bool KWinSession::scriptLoaded(const QByteArray& pluginName) const {
    const std::optional<QByteArray> reply =
        dbusSend({"--dest=org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting.isScriptLoaded",
                  "string:" + pluginName});
    // Matches dbus-send's printed text; any other answer, or no reply, is false.
    return reply && reply->contains("boolean true");
}

} // namespace orvex::testing::wayland
