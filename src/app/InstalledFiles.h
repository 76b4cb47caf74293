#pragma once

#include <QString>

namespace orvex::app {

// Where an installed agent keeps what it shares between users, and where each user's files go.

// The administrator's template: every user's first data.orvex is a copy of it (orvex-datafile
// --template makes it). A machine-wide place, the same whatever the installation prefix.
inline const QString kPresetDataFile = QStringLiteral("/etc/orvex-desktop-app/data.orvex");
// The folder of the installed template and icons, relative to the folder of the installed programs.
inline const QString kSharedFilesFromProgram = QStringLiteral("../share/orvex-desktop-app");
// The folder under $XDG_DATA_HOME that holds a user's data.orvex.
inline const QString kUserFolderName = QStringLiteral("orvex-desktop-app");
inline const QString kDataFileName = QStringLiteral("data.orvex");

} // namespace orvex::app
