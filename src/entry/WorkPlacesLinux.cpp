#include "app/InstalledFiles.h"
#include "entry/WorkingDirectory.h"

#include <QDir>

namespace orvex::entry {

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

} // namespace orvex::entry
