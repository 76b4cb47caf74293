#include "entry/WorkingDirectory.h"

#include "app/InstalledFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvex::entry {
namespace {

QString causeOf(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

bool hasDataFile(const QString& folder) {
    return QFileInfo(QDir(folder).filePath(app::kDataFileName)).isFile();
}

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, std::size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

// Copies `from` to `to` through a file of its own beside `to`, linked into place only when whole and on
// the disk. Empty when done (or when another start put a file there first), else the cause.
QString copyWhole(const QString& from, const QString& to) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1: %2").arg(from, source.errorString());
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return QStringLiteral("cannot read %1: %2").arg(from, source.errorString());

    const QByteArray part = QFile::encodeName(to + QStringLiteral(".part-%1").arg(::getpid()));
    const int fd = ::open(part.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return causeOf(errno);
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const int writeError = errno;
    ::close(fd);
    QString cause;
    if (!written)
        cause = causeOf(writeError);
    else if (::link(part.constData(), QFile::encodeName(to).constData()) != 0 && errno != EEXIST)
        cause = causeOf(errno);
    ::unlink(part.constData());
    return cause;
}

// Makes `folder` owner-only when it is missing, with its parents; empty when it is there, else the cause.
QString makeFolder(const QString& folder) {
    const QFileInfo info(folder);
    if (!QDir().mkpath(info.absolutePath()))
        return QStringLiteral("cannot make the folder %1").arg(info.absolutePath());
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
        return causeOf(errno);
    return {};
}

} // namespace

WorkPlaces workPlacesOf(const QString& programFolder) {
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty() || QDir::isRelativePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    const QString shared = QDir::cleanPath(QDir(programFolder).filePath(app::kSharedFilesFromProgram));
    return {.startedIn = QDir::currentPath(),
            .userFolder = QDir(dataHome).filePath(app::kUserFolderName),
            .templates = {app::kPresetDataFile, QDir(shared).filePath(app::kDataFileName)},
            .sharedFolder = shared};
}

WorkPlace chooseWorkPlace(const WorkPlaces& places) {
    WorkPlace place{.directory = places.startedIn, .iconBase = {}, .note = {}};
    if (!hasDataFile(places.startedIn) && hasDataFile(places.userFolder)) {
        place.directory = places.userFolder;
    } else if (!hasDataFile(places.startedIn)) {
        const QString file = QDir(places.userFolder).filePath(app::kDataFileName);
        QString from;
        for (const QString& candidate : places.templates) {
            if (QFileInfo::exists(candidate)) {
                from = candidate;
                break;
            }
        }
        if (from.isEmpty()) {
            place.note = QStringLiteral("no %1 in %2 or in %3, and no template to make one from (%4)")
                             .arg(app::kDataFileName, places.startedIn, places.userFolder,
                                  places.templates.join(QStringLiteral(", ")));
        } else {
            QString cause = makeFolder(places.userFolder);
            if (cause.isEmpty())
                cause = copyWhole(from, file);
            if (cause.isEmpty()) {
                place.directory = places.userFolder;
                place.note = QStringLiteral("made %1 from %2").arg(file, from);
            } else {
                place.note = QStringLiteral("cannot make %1 from %2: %3").arg(file, from, cause);
            }
        }
    }
    const bool ownIcons = QFileInfo(QDir(place.directory).filePath(QStringLiteral("icons"))).isDir();
    const bool sharedIcons = QFileInfo(QDir(places.sharedFolder).filePath(QStringLiteral("icons"))).isDir();
    place.iconBase = !ownIcons && sharedIcons ? places.sharedFolder : place.directory;
    return place;
}

} // namespace orvex::entry
