#pragma once

#include "DemoCrm.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <chrono>

namespace orvex::testing::e2e {

// Makes `workDir`/data.orvex with orvex-datafile for the demo server's default account and `settings`
// ("name=value"), and copies the tray icons beside it. The builder's output goes to `logFile`. An empty
// text when done, else what failed.
QString makeAgentDataFile(const QString& dataFileBuilder, const QString& iconsDir, const QString& workDir,
                          const DemoCrm& server, const QStringList& settings,
                          const QProcessEnvironment& environment, const QString& logFile);

} // namespace orvex::testing::e2e
