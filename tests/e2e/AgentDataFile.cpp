/*
 * Test helper that prepares an agent's working folder. It runs the data-file builder with the demo
 * server's address, its CA file and a fixed DEMO/demo account, then copies every .ico file from
 * iconsDir into workDir/icons. It returns an empty string on success, or a short text naming the
 * first step that failed.
 */
#include "AgentDataFile.h"

#include <QDir>
#include <QFile>

namespace orvex::testing::e2e {

QString makeAgentDataFile(const QString& dataFileBuilder, const QString& iconsDir, const QString& workDir,
                          const DemoCrm& server, const QStringList& settings,
                          const QProcessEnvironment& environment, const QString& logFile) {
    QStringList arguments{QStringLiteral("--out"),     workDir + QStringLiteral("/data.orvex"),
                          QStringLiteral("--server"),  server.url(),
                          QStringLiteral("--ca"),      server.caFile(),
                          QStringLiteral("--company"), QStringLiteral("DEMO"),
                          QStringLiteral("--login"),   QStringLiteral("demo"),
                          QStringLiteral("--key"),     QStringLiteral("demo-key")};
    // Each setting is passed as its own "--set" pair after the fixed arguments.
    for (const QString& setting : settings)
        arguments << QStringLiteral("--set") << setting;
    // Any result from runToEnd other than 0, under a 30-second limit, fails the setup before the
    // icons are touched.
    if (runToEnd({.program = dataFileBuilder,
                  .arguments = arguments,
                  .workingDirectory = workDir,
                  .environment = environment,
                  .logFile = logFile},
                 std::chrono::seconds(30)) != 0)
        return QStringLiteral("orvex-datafile failed");
    const QDir icons(iconsDir);
    // mkpath also succeeds when the folder already exists.
    if (!QDir(workDir).mkpath(QStringLiteral("icons")))
        return QStringLiteral("cannot make the icons folder");
    for (const QString& icon : icons.entryList({QStringLiteral("*.ico")}, QDir::Files))
        if (!QFile::copy(icons.filePath(icon), workDir + QStringLiteral("/icons/") + icon))
            return QStringLiteral("cannot copy ") + icon;
    return {};
}

} // namespace orvex::testing::e2e
