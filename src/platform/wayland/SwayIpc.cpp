#include "platform/wayland/SwayIpc.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace orvex::platform::wayland {

namespace {

constexpr std::array<char, 6> magic{'i', '3', '-', 'i', 'p', 'c'};
constexpr std::uint32_t getTree = 4;
// A tree of a few hundred windows is well below this; anything larger is not sway's answer.
constexpr std::uint32_t largestReply = 16 * 1024 * 1024;

struct Header {
    std::array<char, 6> magic;
    std::uint32_t length;
    std::uint32_t type;
} __attribute__((packed));

std::optional<QJsonObject> focusedNode(const QJsonObject& node) {
    if (node.value(QLatin1String("focused")).toBool())
        return node;
    for (const char* children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue child : node.value(QLatin1String(children)).toArray()) {
            if (std::optional<QJsonObject> found = focusedNode(child.toObject()))
                return found;
        }
    }
    return std::nullopt;
}

class Socket {
public:
    explicit Socket(const QByteArray& path) : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (fd_ < 0 || path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof address.sun_path)
            return;
        std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
        connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~Socket() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    bool connected() const { return connected_; }

    bool send(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const char*>(data);
        while (size > 0) {
            const ssize_t sent = ::send(fd_, bytes, size, MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR)
                continue;
            if (sent <= 0)
                return false;
            bytes += sent;
            size -= static_cast<std::size_t>(sent);
        }
        return true;
    }

    bool receive(void* data, std::size_t size, std::chrono::steady_clock::time_point deadline) {
        auto* bytes = static_cast<char*>(data);
        while (size > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd readable{fd_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0)
                return false;
            const ssize_t got = ::recv(fd_, bytes, size, 0);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            bytes += got;
            size -= static_cast<std::size_t>(got);
        }
        return true;
    }

private:
    int fd_;
    bool connected_ = false;
};

} // namespace

std::int64_t focusedProcessInTree(const QByteArray& tree, const QString& appId) {
    const std::optional<QJsonObject> focused = focusedNode(QJsonDocument::fromJson(tree).object());
    if (!focused)
        return 0;
    const QJsonValue ownId = focused->value(QLatin1String("app_id"));
    const QString name = ownId.isString() ? ownId.toString()
                                          : focused->value(QLatin1String("window_properties"))
                                                .toObject()
                                                .value(QLatin1String("class"))
                                                .toString();
    if (name != appId)
        return 0;
    return focused->value(QLatin1String("pid")).toInteger(0);
}

std::int64_t askSwayFocusedProcess(const QByteArray& socketPath, const QString& appId,
                                   std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    Socket sway(socketPath);
    const Header request{magic, 0, getTree};
    Header reply{};
    if (!sway.connected() || !sway.send(&request, sizeof request) ||
        !sway.receive(&reply, sizeof reply, deadline) || reply.magic != magic || reply.type != getTree ||
        reply.length > largestReply)
        return 0;
    QByteArray tree(static_cast<qsizetype>(reply.length), Qt::Uninitialized);
    if (!sway.receive(tree.data(), static_cast<std::size_t>(tree.size()), deadline))
        return 0;
    return focusedProcessInTree(tree, appId);
}

} // namespace orvex::platform::wayland
