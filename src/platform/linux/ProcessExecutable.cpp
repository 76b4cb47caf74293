#include "platform/linux/ProcessExecutable.h"

#include <QByteArrayView>
#include <QFile>
#include <array>
#include <limits.h>
#include <unistd.h>

namespace orvex::platform::linux_session {

QString executableOfProcess(std::int64_t pid) {
    if (pid <= 0)
        return {};
    const QByteArray link = "/proc/" + QByteArray::number(static_cast<qlonglong>(pid)) + "/exe";
    std::array<char, PATH_MAX + 1> target{};
    const ssize_t length = ::readlink(link.constData(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size())
        return {};
    QByteArrayView path(target.data(), length);
    // The kernel marks an executable replaced on disk (a program updated while it runs); the program is
    // still the one at that path.
    constexpr QByteArrayView deleted(" (deleted)");
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return QFile::decodeName(path.toByteArray());
}

} // namespace orvex::platform::linux_session
