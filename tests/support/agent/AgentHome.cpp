/*
 * Prepares a private home for the built agent and orvex-datafile and starts them there. The
 * constructor makes the folders and the environment once. makeDataFile, copyIcons and startAgent
 * all use workDir_ as it is when called, so setWorkDir must come before them, while their logs
 * stay under the root.
 */
#include "support/agent/AgentHome.h"

#include "support/demo/DemoServer.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace orvex::testing {

using namespace std::chrono_literals;

// Each setting becomes two arguments, e.g. {"prac_cas_od", "0", "0:00"} gives "--set" and
// "prac_cas_od=0:00".
QStringList serverArguments(std::span<const RunSetting> settings) {
    QStringList arguments;
    for (const RunSetting& setting : settings)
        arguments << QStringLiteral("--set")
                  << QStringLiteral("%1=%2").arg(QLatin1String(setting.name),
                                                 QLatin1String(setting.serverValue));
    return arguments;
}

AgentHome::AgentHome(const QString& root, const QByteArray& display, const AgentClock& clock)
    : root_(root), workDir_(QDir(root).filePath(QStringLiteral("work"))) {
    const QDir folder(root);
    // mkpath also succeeds on a folder that already exists, so a reused root is accepted; a folder
    // that cannot be made throws.
    for (const char* name : {"config", "runtime", "state", "work"})
        if (!folder.mkpath(QLatin1String(name)))
            throw std::runtime_error("cannot make " + folder.filePath(QLatin1String(name)).toStdString());
    // The XDG base directory rules require the runtime folder to be accessible by its owner alone.
    QFile::setPermissions(folder.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // Starts from the test's own environment, so PATH and the rest carry over, then overrides what
    // the agent reads.
    environment_ = QProcessEnvironment::systemEnvironment();
    environment_.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    // An X session, whatever session the test itself runs in: the agent picks its desktop from these.
    environment_.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("x11"));
    environment_.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Forces Qt's X11 platform plugin, so windows open on `display`.
    environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The clock's zone, so the agent's local wall time matches what the test computes with the
    // same clock.
    environment_.insert(QStringLiteral("TZ"), clock.timeZone());
    environment_.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
    // A runtime folder of its own, so that the session lock is this run's alone.
    environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.filePath(QStringLiteral("runtime")));
    // Points the session bus at a path under the root instead of at the user's own bus.
    environment_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                        QStringLiteral("unix:path=") + folder.filePath(QStringLiteral("no-bus")));
}

QList<QByteArray> dataFileArguments(const QString& out, const QString& serverUrl, const QString& caFile,
                                    std::span<const RunSetting> settings) {
    // Paths go through the local 8-bit encoding, as the program receives them on its command line;
    // company, login and key are constants of the demo account.
    QList<QByteArray> arguments{"--out",     out.toLocal8Bit(),
                                "--server",  serverUrl.toLocal8Bit(),
                                "--ca",      caFile.toLocal8Bit(),
                                "--company", "DEMO",
                                "--login",   "demo",
                                "--key",     "demo-key"};
    // Here the file's form of each value is used, e.g. "prac_cas_do=86399" where the server gets
    // "23:59".
    for (const RunSetting& setting : settings)
        arguments << "--set" << QByteArray(setting.name) + "=" + setting.dataFileValue;
    return arguments;
}

void AgentHome::makeDataFile(const DemoServer& server, std::span<const RunSetting> settings) const {
    // Runs the builder with the shared environment and working folder, allowing 30 s, with its
    // output in datafile.log under the root.
    const int code =
        runToEnd({.program = ORVEX_DATAFILE,
                  .arguments = dataFileArguments(dataFile(), server.url(), server.caFile(), settings),
                  .baseEnvironment = environment_,
                  .workingDirectory = workDir_,
                  .logFile = QDir(root_).filePath(QStringLiteral("datafile.log"))},
                 30s);
    // Any nonzero exit code ends in an exception that carries the code.
    if (code != 0)
        throw std::runtime_error("orvex-datafile failed with " + std::to_string(code));
}

void AgentHome::copyIcons() const {
    const QString target = workDir_ + QStringLiteral("/icons/");
    // mkpath also succeeds when icons/ already exists.
    if (!QDir().mkpath(target))
        throw std::runtime_error("cannot make " + target.toStdString());
    const QDir icons(QStringLiteral(ORVEX_ICONS_DIR));
    // QFile::copy does not overwrite, so copying into a folder that already holds one of the icons
    // throws.
    for (const QString& icon : icons.entryList({QStringLiteral("*.ico")}, QDir::Files))
        if (!QFile::copy(icons.filePath(icon), target + icon))
            throw std::runtime_error("cannot copy " + icon.toStdString());
}

std::unique_ptr<ChildProcess> AgentHome::startAgent(const QProcessEnvironment& environment,
                                                    const QString& logName) const {
    // The log goes under the root, not into the working folder, and the working folder is the
    // current workDir_.
    return std::make_unique<ChildProcess>(ChildProcess::Spawn{.program = ORVEX_AGENT,
                                                              .baseEnvironment = environment,
                                                              .workingDirectory = workDir_,
                                                              .logFile = QDir(root_).filePath(logName)});
}

} // namespace orvex::testing
