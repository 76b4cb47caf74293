#pragma once

#include "support/ChildProcess.h"

#include <QByteArray>
#include <QList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvex::testing::x11 {

using testing::ChildProcess;

// A private X server (Xvfb) on a display of its own, with the openbox window manager unless told
// otherwise. Each session picks a free display, so tests in parallel processes do not meet. Everything
// it started is ended by the destructor.
class XvfbSession {
public:
    struct Options {
        bool windowManager = true;
        bool xResource = true; // the X-Resource extension (client process ids)
    };

    XvfbSession();
    explicit XvfbSession(Options options);
    ~XvfbSession();
    XvfbSession(const XvfbSession&) = delete;
    XvfbSession& operator=(const XvfbSession&) = delete;

    // ":N"
    QByteArray display() const;
    // "DISPLAY=:N", for the environment of a child.
    QByteArray displayVariable() const { return "DISPLAY=" + display(); }

    // Kills the X server (and so the window manager) without warning.
    void killServer();
    // A new X server on the same display, with the window manager when the session has one.
    void restartServer();

    // Starts a program on this display.
    ChildProcess spawn(const QByteArray& program, const QList<QByteArray>& arguments = {},
                       bool captureOutput = false) const;
    // Runs a program on this display to its end (xdotool, wmctrl); its exit status, -1 on time-out.
    int run(const QByteArray& program, const QList<QByteArray>& arguments,
            std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

    // Moves the pointer as a device does (through XTEST, as remote-desktop servers do too), unlike
    // `xdotool mousemove`, which warps it and so is no input of the user. False when the server refuses.
    bool movePointer(int x, int y) const;

    // The window that _NET_ACTIVE_WINDOW of the root names (0 for none), nothing when it is not set.
    std::optional<std::uint32_t> activeWindow() const;
    // Asks the window manager to make `window` (an id as xdotool prints it) the active window and waits
    // until the root names it; false when it did not within `timeout`.
    bool activate(const QByteArray& window,
                  std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

    // The ids of the mapped windows titled exactly `title` (of the process `pid` when not 0).
    QList<QByteArray> visibleWindows(const QString& title, qint64 pid = 0) const;
    // Waits for a mapped window titled exactly `title` (of the process `pid` when not 0); its id, empty
    // when none appeared in time.
    QByteArray waitForWindow(const QString& title, std::chrono::milliseconds timeout, qint64 pid = 0) const;

    // Whether a tray host owns the system tray selection of screen 0.
    bool trayHostReady() const;
    // The XEmbed windows a tray host has taken in (tray icons docked in its panel).
    std::vector<std::uint32_t> embeddedTrayIcons() const;

private:
    void startServer(int displayNumber);
    void startWindowManager();

    Options options_;
    int displayNumber_ = -1;
    std::optional<ChildProcess> server_;
    std::optional<ChildProcess> windowManager_;
};

// Runs the Qt event loop until `done` holds or `timeout` passes, asking every `poll`; whether it holds.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5),
               std::chrono::milliseconds poll = std::chrono::milliseconds(10));

} // namespace orvex::testing::x11
