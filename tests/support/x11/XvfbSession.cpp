#include "support/x11/XvfbSession.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace orvex::testing::x11 {

namespace {

// Displays are taken from a range that `Xvfb -displayfd` searching from 0 never reaches, so that a session
// restarting its server finds its number still free.
constexpr int firstDisplay = 200;
constexpr int displayCount = 800;

// The display number the server writes when it is ready for clients; nothing when it did not start.
std::optional<int> readDisplayNumber(int fd, std::chrono::milliseconds timeout) {
    QByteArray text;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!text.endsWith('\n')) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return std::nullopt;
        char buffer[16];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return std::nullopt;
        text.append(buffer, n);
    }
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

struct Connection {
    explicit Connection(const QByteArray& display) : raw(xcb_connect(display.constData(), nullptr)) {}
    ~Connection() { xcb_disconnect(raw); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    xcb_connection_t* raw;
};

// The atom named `name`; XCB_NONE when the server has none and `onlyIfExists`, or on an error.
xcb_atom_t internAtom(xcb_connection_t* c, const char* name, bool onlyIfExists = false) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, onlyIfExists ? 1 : 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
}

std::optional<std::uint32_t> windowProperty(const QByteArray& display, const char* name) {
    Connection c(display);
    if (xcb_connection_has_error(c.raw))
        return std::nullopt;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c.raw)).data->root;
    const xcb_atom_t atom = internAtom(c.raw, name);
    if (atom == XCB_NONE)
        return std::nullopt;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c.raw, xcb_get_property(c.raw, 0, root, atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
    std::optional<std::uint32_t> window;
    if (reply != nullptr && reply->type == XCB_ATOM_WINDOW && xcb_get_property_value_length(reply) == 4)
        window = *static_cast<std::uint32_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return window;
}

// The windows below `window` (at any depth) that carry the XEmbed property, and are not children of the
// root: icons a tray host has taken in.
void collectEmbedded(xcb_connection_t* c, xcb_window_t window, xcb_window_t root, xcb_atom_t xembedInfo,
                     std::vector<std::uint32_t>& found) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    if (tree == nullptr)
        return;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int k = 0; k < xcb_query_tree_children_length(tree); ++k) {
        if (window != root) {
            xcb_get_property_reply_t* info = xcb_get_property_reply(
                c, xcb_get_property(c, 0, children[k], xembedInfo, XCB_GET_PROPERTY_TYPE_ANY, 0, 2), nullptr);
            if (info != nullptr && info->type != XCB_NONE)
                found.push_back(children[k]);
            std::free(info);
        }
        collectEmbedded(c, children[k], root, xembedInfo, found);
    }
    std::free(tree);
}

// Maps a small window and tells whether it became visible within `timeout`. Openbox drops the map requests
// that come while it is still starting, after it has already named its check window.
bool probeWindowMaps(const QByteArray& display, std::chrono::milliseconds timeout) {
    Connection c(display);
    if (xcb_connection_has_error(c.raw))
        return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c.raw)).data;
    const xcb_window_t window = xcb_generate_id(c.raw);
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_create_window(c.raw, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &mask);
    xcb_map_window(c.raw, window);
    xcb_flush(c.raw);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c.raw)) {
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            std::free(event);
            if (mapped)
                return true;
        }
        QThread::msleep(5);
    }
    return false;
}

} // namespace

XvfbSession::XvfbSession() : XvfbSession(Options{}) {}

XvfbSession::XvfbSession(Options options) : options_(options) {
    const int start = static_cast<int>(QRandomGenerator::global()->bounded(displayCount));
    for (int attempt = 0; attempt < 20 && displayNumber_ < 0; ++attempt) {
        const int candidate = firstDisplay + (start + attempt) % displayCount;
        if (::access(("/tmp/.X" + std::to_string(candidate) + "-lock").c_str(), F_OK) == 0)
            continue;
        startServer(candidate);
    }
    if (displayNumber_ < 0)
        throw std::runtime_error("no X server could be started");
    if (options_.windowManager)
        startWindowManager();
}

XvfbSession::~XvfbSession() {
    windowManager_.reset();
    server_.reset();
}

QByteArray XvfbSession::display() const {
    return ":" + QByteArray::number(displayNumber_);
}

void XvfbSession::startServer(int displayNumber) {
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    QList<QByteArray> arguments{":" + QByteArray::number(displayNumber), "-displayfd",
                                QByteArray::number(ready[1]), "-nolisten", "tcp",
                                // Without it the server starts afresh whenever its last client leaves.
                                "-noreset", "-screen", "0", "1280x1024x24"};
    if (!options_.xResource)
        arguments << "-extension"
                  << "X-Resource";
    ChildProcess server({.program = "Xvfb",
                         .arguments = arguments,
                         .environment = {},
                         .captureOutput = false,
                         .passFileDescriptor = ready[1]});
    ::close(ready[1]);
    const std::optional<int> number = readDisplayNumber(ready[0], std::chrono::seconds(10));
    ::close(ready[0]);
    if (number == displayNumber) {
        displayNumber_ = displayNumber;
        server_.emplace(std::move(server));
    }
}

void XvfbSession::startWindowManager() {
    windowManager_.emplace(spawn("openbox", {"--sm-disable"}));
    // The window manager is ready once it names its check window on the root and maps new windows.
    if (!waitUntil(
            [this] {
                return windowProperty(display(), "_NET_SUPPORTING_WM_CHECK").has_value() &&
                       probeWindowMaps(display(), std::chrono::milliseconds(200));
            },
            std::chrono::seconds(10)))
        throw std::runtime_error("openbox did not start on " + display().toStdString() +
                                 (server_ && server_->running() ? "" : " (the X server has ended)"));
}

void XvfbSession::killServer() {
    if (server_)
        server_->stop(SIGKILL);
    server_.reset();
    windowManager_.reset();
}

void XvfbSession::restartServer() {
    killServer();
    const int number = displayNumber_;
    displayNumber_ = -1;
    // The killed server's lock and socket are left behind; the new one clears them.
    for (int attempt = 0; attempt < 3 && displayNumber_ < 0; ++attempt)
        startServer(number);
    if (displayNumber_ < 0)
        throw std::runtime_error("the X server could not be started again");
    if (options_.windowManager)
        startWindowManager();
}

ChildProcess XvfbSession::spawn(const QByteArray& program, const QList<QByteArray>& arguments,
                                bool captureOutput) const {
    return ChildProcess({.program = program,
                         .arguments = arguments,
                         .environment = {displayVariable()},
                         .captureOutput = captureOutput,
                         .passFileDescriptor = -1});
}

int XvfbSession::run(const QByteArray& program, const QList<QByteArray>& arguments,
                     std::chrono::milliseconds timeout) const {
    ChildProcess child = spawn(program, arguments);
    return child.waitForExit(timeout).value_or(-1);
}

bool XvfbSession::movePointer(int x, int y) const {
    xcb_connection_t* c = xcb_connect(display().constData(), nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_test_fake_input_checked(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen->root,
                                       static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0));
    const bool moved = error == nullptr && xcb_connection_has_error(c) == 0;
    std::free(error);
    xcb_disconnect(c);
    return moved;
}

std::optional<std::uint32_t> XvfbSession::activeWindow() const {
    return windowProperty(display(), "_NET_ACTIVE_WINDOW");
}

bool XvfbSession::activate(const QByteArray& window, std::chrono::milliseconds timeout) const {
    bool isNumber = false;
    const std::uint32_t id = window.toUInt(&isNumber, 0);
    // Not xdotool's --sync: it gives up at the first reading of no active window, which openbox names for
    // a moment between the old window and the new one on a busy machine, and so returns before the switch.
    if (!isNumber || run("xdotool", {"windowactivate", window}, timeout) != 0)
        return false;
    return waitUntil([&] { return activeWindow() == id; }, timeout);
}

QList<QByteArray> XvfbSession::visibleWindows(const QString& title, qint64 pid) const {
    const QByteArray pattern = "^" + QRegularExpression::escape(title).toUtf8() + "$";
    QList<QByteArray> arguments{"search", "--onlyvisible"};
    if (pid != 0)
        arguments << "--all"
                  << "--pid" << QByteArray::number(pid);
    arguments << "--name" << pattern; // the pattern comes last
    ChildProcess search = spawn("xdotool", arguments, true);
    QList<QByteArray> windows;
    while (const std::optional<QByteArray> line = search.readLine(std::chrono::seconds(5)))
        if (!line->trimmed().isEmpty())
            windows << line->trimmed();
    search.waitForExit(std::chrono::seconds(5));
    return windows;
}

QByteArray XvfbSession::waitForWindow(const QString& title, std::chrono::milliseconds timeout,
                                      qint64 pid) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (const QList<QByteArray> windows = visibleWindows(title, pid); !windows.isEmpty())
            return windows.front();
        waitUntil([] { return false; }, std::chrono::milliseconds(200));
    }
    return {};
}

bool XvfbSession::trayHostReady() const {
    Connection c(display());
    if (xcb_connection_has_error(c.raw))
        return false;
    const xcb_atom_t selection = internAtom(c.raw, "_NET_SYSTEM_TRAY_S0");
    if (selection == XCB_NONE)
        return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c.raw, xcb_get_selection_owner(c.raw, selection), nullptr);
    const bool owned = owner != nullptr && owner->owner != XCB_NONE;
    std::free(owner);
    return owned;
}

std::vector<std::uint32_t> XvfbSession::embeddedTrayIcons() const {
    Connection c(display());
    std::vector<std::uint32_t> found;
    if (xcb_connection_has_error(c.raw))
        return found;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c.raw)).data->root;
    if (const xcb_atom_t xembedInfo = internAtom(c.raw, "_XEMBED_INFO", true); xembedInfo != XCB_NONE)
        collectEmbedded(c.raw, root, root, xembedInfo, found);
    return found;
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
               std::chrono::milliseconds poll) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(static_cast<unsigned long>(poll.count()));
    }
    return true;
}

} // namespace orvex::testing::x11
