#include "platform/linux/RuntimeDirLock.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace orvex::platform::linux_session {
namespace {

// ":0.0" and ":0" name the same display; anything but letters, digits, dots and dashes becomes "_".
QString displayKey(QString display) {
    static const QRegularExpression screenSuffix(QStringLiteral("(:\\d+)\\.\\d+$"));
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9.-]"));
    display.replace(screenSuffix, QStringLiteral("\\1"));
    display.replace(unsafe, QStringLiteral("_"));
    return display.isEmpty() ? QStringLiteral("no-display") : display;
}

QString fromEnvironment(const char* name) {
    return qEnvironmentVariable(name);
}

// $XDG_RUNTIME_DIR, or where Qt makes a private one when it is not set (/tmp/runtime-<user>, 0700).
QString userRuntimeDir() {
    const QString dir = fromEnvironment("XDG_RUNTIME_DIR");
    return dir.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : dir;
}

} // namespace

RuntimeDirLock::RuntimeDirLock(QString runtimeDir, QString display)
    : runtimeDir_(runtimeDir.isEmpty() ? userRuntimeDir() : std::move(runtimeDir)),
      display_(display.isEmpty()
                   ? (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? fromEnvironment("DISPLAY")
                                                                     : fromEnvironment("WAYLAND_DISPLAY"))
                   : std::move(display)) {}

RuntimeDirLock::~RuntimeDirLock() {
    if (fd_ >= 0)
        ::close(fd_);
}

QString RuntimeDirLock::lockFilePath() const {
    return runtimeDir_ + QStringLiteral("/orvex-desktop-app-") + displayKey(display_) +
           QStringLiteral(".lock");
}

bool RuntimeDirLock::claim() {
    if (fd_ >= 0)
        return true;
    if (runtimeDir_.isEmpty())
        throw std::runtime_error("No runtime directory to check for a running copy of the agent");
    const QByteArray path = QFile::encodeName(lockFilePath());
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        throw std::runtime_error("Cannot open " + path.toStdString() + ": " + std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return false;
        throw std::runtime_error("Cannot lock " + path.toStdString() + ": " + std::strerror(error));
    }
    // The holder's process id, for whoever looks; the lock alone decides.
    const QByteArray pid = QByteArray::number(static_cast<qlonglong>(::getpid())) + '\n';
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::write(fd, pid.constData(), std::size_t(pid.size()));
    }
    fd_ = fd;
    return true;
}

} // namespace orvex::platform::linux_session
