#include "entry/WorkingDirectory.h"

#include "app/InstalledFiles.h"
#include "platform/FileSync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvex::entry {
namespace {

bool hasDataFile(const QString& folder) {
    return QFileInfo(QDir(folder).filePath(app::kDataFileName)).isFile();
}

// Copies `from` to `to` through a file of its own beside `to`, put in place only when whole and on the
// disk. Empty when done (or when another start put a file there first), else the cause.
QString copyWhole(const QString& from, const QString& to) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1: %2").arg(from, source.errorString());
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return QStringLiteral("cannot read %1: %2").arg(from, source.errorString());

    const platform::Placement placed = platform::writeNewFile(to, bytes);
    return placed.outcome == platform::Placement::Failed ? placed.failure : QString();
}

// Makes `folder` owner-only when it is missing, with its parents; empty when it is there, else the cause.
QString makeFolder(const QString& folder) {
    const QFileInfo info(folder);
    if (!QDir().mkpath(info.absolutePath()))
        return QStringLiteral("cannot make the folder %1").arg(info.absolutePath());
    if (!info.isDir() &&
        !QDir().mkdir(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner) &&
        !QFileInfo(folder).isDir())
        return QStringLiteral("cannot make the folder %1").arg(folder);
    return {};
}

} // namespace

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
