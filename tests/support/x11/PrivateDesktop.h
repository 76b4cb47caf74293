#pragma once

#include "support/ChildProcess.h"
#include "support/x11/XvfbSession.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <chrono>
#include <list>

namespace orvex::testing::x11 {

// A private desktop for the tests that run the built agent: Xvfb with openbox and trayer (a system tray
// host), real xterm windows, focus and typing through xdotool. Everything it started ends with it.
class PrivateDesktop {
public:
    PrivateDesktop();
    ~PrivateDesktop();
    PrivateDesktop(const PrivateDesktop&) = delete;
    PrivateDesktop& operator=(const PrivateDesktop&) = delete;

    QByteArray display() const { return session_.display(); }

    // Opens an xterm titled `title` (running cat, so that nothing retitles it) and returns its window id.
    QByteArray openTerminal(const QString& title);
    // The ids of the mapped windows titled exactly `title` (of the process `pid` when not 0).
    QList<QByteArray> visibleWindows(const QString& title, qint64 pid = 0);
    // Waits for a mapped window titled exactly `title` (of the process `pid` when not 0); its id, empty
    // when none appeared in time.
    QByteArray waitForWindow(const QString& title, std::chrono::milliseconds timeout, qint64 pid = 0);
    // Makes `window` the active window and waits until the window manager says it is.
    bool activate(const QByteArray& window);
    // Types `text` into whatever has the keyboard focus, as real key presses.
    bool type(const QString& text);
    // Presses a key by its X name ("Tab", "Return") in whatever has the keyboard focus.
    bool key(const QByteArray& name);
    // Clicks the left button at (x, y) inside `window`.
    bool click(const QByteArray& window, int x, int y);
    // The whole screen as a PNG file; whether it was written.
    bool screenshot(const QString& path);
    // Whether a tray host owns the system tray selection of screen 0.
    bool trayHostReady() const;
    // Kills the X server; every client goes with it.
    void killServer();
    // A new X server on the same display, with the window manager and the tray host; no windows.
    void restartServer();
    // Starts typing `text` (a key every 30 ms) and returns at once; the typing ends with the returned child.
    ChildProcess startTyping(const QString& text);

private:
    void startTrayHost();

    XvfbSession session_;
    std::list<ChildProcess> clients_;
};

} // namespace orvex::testing::x11
