#include "app/InstalledFiles.h"
#include "entry/WorkingDirectory.h"

#include <QDir>

namespace orvex::entry {
namespace {

// The folder under %LOCALAPPDATA% (each user's) and %ProgramData% (the administrator's) that holds the
// agent's files.
const QString kWindowsFolderName = QStringLiteral("Orvex Desktop App");

QString knownFolder(const char* variable, const QString& otherwise) {
    const QString folder = qEnvironmentVariable(variable);
    return folder.isEmpty() || QDir::isRelativePath(folder) ? otherwise : QDir::fromNativeSeparators(folder);
}

} // namespace

// The installed icons are beside the programs, the installed template in template\ there (not
// beside them, so that a start in the programs' folder still takes the user's folder).
WorkPlaces workPlacesOf(const QString& programFolder) {
    const QString localData =
        knownFolder("LOCALAPPDATA", QDir::homePath() + QStringLiteral("/AppData/Local"));
    const QString machineData = knownFolder("ProgramData", QStringLiteral("C:/ProgramData"));
    return {
        .startedIn = QDir::currentPath(),
        .userFolder = QDir(localData).filePath(kWindowsFolderName),
        .templates = {QDir(machineData).filePath(kWindowsFolderName + QLatin1Char('/') + app::kDataFileName),
                      QDir(programFolder).filePath(QStringLiteral("template/") + app::kDataFileName)},
        .sharedFolder = programFolder};
}

} // namespace orvex::entry
