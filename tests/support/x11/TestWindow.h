#pragma once

#include "support/ChildProcess.h"

#include <QByteArray>
#include <QList>
#include <csignal>
#include <cstdint>

namespace orvex::testing::x11 {

class XvfbSession;

// A window of the small test client (x11_test_window), mapped and reported by the time the constructor
// returns. Arguments: --title (UTF-8 _NET_WM_NAME), --wm-name and --wm-name-type (WM_NAME and its type),
// --pid (the _NET_WM_PID to claim, "none" for none), --machine (WM_CLIENT_MACHINE, "none" for none),
// --key-log (a file that receives "key <keycode>" per key press).
class TestWindow {
public:
    TestWindow(const XvfbSession& session, const QList<QByteArray>& arguments);

    std::uint32_t window() const { return window_; }
    // The window id as xdotool and wmctrl take it.
    QByteArray id() const { return QByteArray::number(window_); }
    pid_t pid() const { return process_.pid(); }
    // Closes the client and with it the window.
    void close() { process_.stop(SIGTERM); }

    // The client's executable, as /proc names it.
    static QByteArray executable();

private:
    ChildProcess process_;
    std::uint32_t window_ = 0;
};

} // namespace orvex::testing::x11
