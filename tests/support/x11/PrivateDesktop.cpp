#include "support/x11/PrivateDesktop.h"

#include <stdexcept>

namespace orvex::testing::x11 {

using std::chrono::milliseconds;
using std::chrono::seconds;

PrivateDesktop::PrivateDesktop() {
    startTrayHost();
}

void PrivateDesktop::startTrayHost() {
    clients_.push_back(session_.spawn("trayer", {"--edge", "top", "--align", "right", "--widthtype",
                                                 "request", "--height", "24", "--transparent", "false"}));
    if (!waitUntil([this] { return trayHostReady(); }, seconds(15)))
        throw std::runtime_error("trayer did not take the system tray on " + display().toStdString());
}

void PrivateDesktop::killServer() {
    session_.killServer();
    clients_.clear();
}

void PrivateDesktop::restartServer() {
    killServer();
    session_.restartServer();
    startTrayHost();
}

ChildProcess PrivateDesktop::startTyping(const QString& text) {
    return session_.spawn("xdotool", {"type", "--delay", "30", text.toUtf8()});
}

PrivateDesktop::~PrivateDesktop() {
    // The clients first, while their X server still runs.
    clients_.clear();
}

QByteArray PrivateDesktop::openTerminal(const QString& title) {
    clients_.push_back(
        session_.spawn("xterm", {"-title", title.toUtf8(), "-geometry", "80x20", "-e", "cat"}));
    const QByteArray window = waitForWindow(title, seconds(20));
    if (window.isEmpty())
        throw std::runtime_error("the xterm \"" + title.toStdString() + "\" did not appear");
    return window;
}

QList<QByteArray> PrivateDesktop::visibleWindows(const QString& title, qint64 pid) {
    return session_.visibleWindows(title, pid);
}

QByteArray PrivateDesktop::waitForWindow(const QString& title, milliseconds timeout, qint64 pid) {
    return session_.waitForWindow(title, timeout, pid);
}

bool PrivateDesktop::activate(const QByteArray& window) {
    return session_.activate(window);
}

bool PrivateDesktop::type(const QString& text) {
    return session_.run("xdotool", {"type", "--delay", "30", text.toUtf8()}, seconds(20)) == 0;
}

bool PrivateDesktop::key(const QByteArray& name) {
    return session_.run("xdotool", {"key", name}, seconds(10)) == 0;
}

bool PrivateDesktop::click(const QByteArray& window, int x, int y) {
    return session_.run("xdotool",
                        {"mousemove", "--sync", "--window", window, QByteArray::number(x),
                         QByteArray::number(y), "click", "1"},
                        seconds(10)) == 0;
}

bool PrivateDesktop::screenshot(const QString& path) {
    return session_.run("import", {"-window", "root", path.toLocal8Bit()}, seconds(20)) == 0;
}

bool PrivateDesktop::trayHostReady() const {
    return session_.trayHostReady();
}

} // namespace orvex::testing::x11
