#pragma once

#include "platform/ProcessTable.h"

#include <QString>

namespace orvex::app {

// The agent's executable name: a second process of this name means a copy already runs.
inline const QString kAgentExecutableName = QStringLiteral("orvex-desktop-app");

// True when another running process than this one has the image name `ExeFileName`, compared ignoring
// letter case. Throws when the process table cannot be read.
bool ProcessExists(platform::ProcessTable& processes, const QString& ExeFileName);

} // namespace orvex::app
