#include "platform/FileSync.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace orvex::platform {

QString syncToDisk(QFileDevice& file) {
    if (::fsync(file.handle()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return {};
}

} // namespace orvex::platform
