#include "platform/FileSync.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace orvex::platform {

QString syncToDisk(QFileDevice& file) {
    if (::fsync(file.handle()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return {};
}

Placement placeNewFile(const QString& draft, const QString& target) {
    // link() fails rather than replace a file that is there.
    if (::link(QFile::encodeName(draft).constData(), QFile::encodeName(target).constData()) == 0)
        return {Placement::Placed, {}};
    if (errno == EEXIST)
        return {Placement::FoundThere, {}};
    return {Placement::Failed, QString::fromLocal8Bit(std::strerror(errno))};
}

} // namespace orvex::platform
