// The Debian package as an administrator and a user meet it: scripts/package.sh makes it from this build
// tree (lintian included), its control fields and files are checked, apt-get installs it, the launcher and
// autostart entries pass desktop-file-validate, the administrator presets the demo server with
// orvex-datafile --template, and the installed agent is started as the autostart entry says, in a fresh
// home on a private desktop: it makes the user's data file, shows the sign-in panel, signs in with what is
// typed there and uploads an activity. The package is purged at the end, also after a failure.
#include "support/ChildProcess.h"
#include "support/agent/ActivityRows.h"
#include "support/agent/AgentClock.h"
#include "support/agent/SignInPanel.h"
#include "support/demo/DemoServer.h"
#include "support/x11/PrivateDesktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace orvex::testing {
namespace {

using namespace std::chrono_literals;

constexpr auto kPackage = "orvex-desktop-app";
const QString kAutostartEntry = QStringLiteral("/etc/xdg/autostart/orvex-desktop-app.desktop");
const QString kLauncher = QStringLiteral("/usr/share/applications/orvex-desktop-app.desktop");
const QString kPreset = QStringLiteral("/etc/orvex-desktop-app/data.orvex");
const QString kGnomeExtension = QStringLiteral("/usr/share/gnome-shell/extensions/orvex@orvex.example");

struct Output {
    int exitCode = -1;
    QString text; // standard output and error together
};

// Runs a program to its end with its output kept; exit code -1 when it did not start or end in time.
Output runCommand(const QString& program, const QStringList& arguments,
                  std::chrono::milliseconds timeout = 60s,
                  const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(int(timeout.count()))) {
        process.kill();
        process.waitForFinished();
        return {-1, QString::fromUtf8(process.readAll())};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

bool packageInstalled() {
    const Output status =
        runCommand(QStringLiteral("dpkg-query"),
                   {QStringLiteral("-W"), QStringLiteral("-f=${Status}"), QString::fromLatin1(kPackage)});
    return status.exitCode == 0 && status.text.contains(QStringLiteral("install ok installed"));
}

// Short settings from the server at sign-in, so that an activity is recorded and sent within seconds.
const QStringList kServerSettings = {
    QStringLiteral("change_act_after=2"),  QStringLiteral("min_act_length=3"),
    QStringLiteral("send_act_interval=3"), QStringLiteral("wait_after_error=5"),
    QStringLiteral("rest_timeout=3"),      QStringLiteral("dwnl_set_interval=600"),
    QStringLiteral("prac_cas_od=0:00"),    QStringLiteral("prac_cas_do=23:59"),
};

class PackageTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "installing a package needs root";
        if (packageInstalled())
            GTEST_SKIP() << kPackage << " is installed on this machine; the test installs and removes it, "
                         << "so it leaves an installation it did not make alone";
        ASSERT_TRUE(temp_.isValid());
    }

    void TearDown() override {
        if (HasFailure())
            report();
        if (agent_)
            agent_->terminate(10s);
        agent_.reset();
        server_.reset();
        desktop_.reset();
        if (installed_) {
            const Output purged = purge();
            EXPECT_EQ(purged.exitCode, 0) << qPrintable(purged.text);
        }
        if (HasFailure()) {
            temp_.setAutoRemove(false);
            std::printf("The test's files are kept in %s\n", qPrintable(temp_.path()));
        }
    }

    Output purge() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DEBIAN_FRONTEND"), QStringLiteral("noninteractive"));
        const Output purged =
            runCommand(QStringLiteral("apt-get"),
                       {QStringLiteral("purge"), QStringLiteral("-y"), QString::fromLatin1(kPackage)}, 120s,
                       environment);
        installed_ = packageInstalled();
        return purged;
    }

    QString path(const QString& name) const { return QDir(temp_.path()).filePath(name); }

    void buildPackage() {
        const Output built =
            runCommand(QStringLiteral("bash"),
                       {QStringLiteral(ORVEX_SOURCE_DIR "/scripts/package.sh"), QStringLiteral("--no-build"),
                        QStringLiteral("--build-dir"), QStringLiteral(ORVEX_BUILD_DIR),
                        QStringLiteral("--out"), path(QStringLiteral("dist"))},
                       240s);
        ASSERT_EQ(built.exitCode, 0) << qPrintable(built.text);
        const QString architecture =
            runCommand(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).text.trimmed();
        deb_ = path(QStringLiteral("dist/%1_%2_%3.deb")
                        .arg(QLatin1String(kPackage), QStringLiteral(ORVEX_VERSION), architecture));
        ASSERT_TRUE(QFileInfo(deb_).isFile()) << "no " << qPrintable(deb_) << "; package.sh said:\n"
                                              << qPrintable(built.text);
        lintian_ = built.text;
    }

    void checkControlFields() {
        const Output fields = runCommand(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), deb_});
        ASSERT_EQ(fields.exitCode, 0) << qPrintable(fields.text);
        const QString control = fields.text;
        EXPECT_TRUE(control.contains(QStringLiteral("Package: orvex-desktop-app\n"))) << qPrintable(control);
        EXPECT_TRUE(control.contains(QStringLiteral("Version: " ORVEX_VERSION "\n"))) << qPrintable(control);
        static const QRegularExpression depends(QStringLiteral("^Depends: (.*)$"),
                                                QRegularExpression::MultilineOption);
        const QString dependencies = depends.match(control).captured(1);
        // Computed from the programs' libraries, with the platform plugins Qt loads at run time.
        for (const char* library : {"libqt6widgets6", "libqt6gui6", "libqt6core6", "libcurl4", "libsqlite3-0",
                                    "libsodium23", "libqt6keychain1", "libxcb1", "libc6", "qt6-qpa-plugins"})
            EXPECT_TRUE(dependencies.contains(QLatin1String(library)))
                << library << " is not in Depends: " << qPrintable(dependencies);
    }

    void checkFileList() {
        const Output listing = runCommand(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), deb_});
        ASSERT_EQ(listing.exitCode, 0) << qPrintable(listing.text);
        QStringList files;
        for (const QString& line : listing.text.split(u'\n', Qt::SkipEmptyParts))
            files << line.section(u' ', -1).mid(1); // "./usr/bin/x" -> "/usr/bin/x"
        for (const char* expected :
             {"/usr/bin/orvex-desktop-app", "/usr/bin/orvex-datafile",
              "/usr/share/orvex-desktop-app/data.orvex", "/usr/share/orvex-desktop-app/icons/ico_32_grey.ico",
              "/usr/share/orvex-desktop-app/icons/ico_32_color_bluedot.ico",
              "/usr/share/orvex-desktop-app/kwin/active-window.js",
              "/usr/share/applications/orvex-desktop-app.desktop",
              "/usr/share/icons/hicolor/48x48/apps/orvex-desktop-app.png",
              "/etc/xdg/autostart/orvex-desktop-app.desktop", "/usr/share/man/man1/orvex-desktop-app.1.gz",
              "/usr/share/man/man1/orvex-datafile.1.gz", "/usr/share/doc/orvex-desktop-app/copyright",
              "/usr/share/doc/orvex-desktop-app/changelog.gz",
              "/usr/share/orvex-desktop-app/gnome-shell/43/orvex@orvex.example/metadata.json",
              "/usr/share/orvex-desktop-app/gnome-shell/43/orvex@orvex.example/extension.js",
              "/usr/share/orvex-desktop-app/gnome-shell/45/orvex@orvex.example/metadata.json",
              "/usr/share/orvex-desktop-app/gnome-shell/45/orvex@orvex.example/extension.js"})
            EXPECT_TRUE(files.contains(QLatin1String(expected))) << expected << " is not in the package";
        for (const QString& file : files)
            EXPECT_TRUE(file.startsWith(QLatin1String("/usr/")) ||
                        file.startsWith(QLatin1String("/etc/xdg/")) || file == QLatin1String("/") ||
                        file == QLatin1String("/etc/"))
                << "unexpected place: " << qPrintable(file);
    }

    void install() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DEBIAN_FRONTEND"), QStringLiteral("noninteractive"));
        installed_ = true; // whatever apt-get did, the end of the test purges
        const Output done = runCommand(QStringLiteral("apt-get"),
                                       {QStringLiteral("install"), QStringLiteral("-y"),
                                        QStringLiteral("--no-install-recommends"), deb_},
                                       180s, environment);
        ASSERT_EQ(done.exitCode, 0) << qPrintable(done.text);
        ASSERT_TRUE(packageInstalled());
    }

    // GNOME Shell finds the extension's form it loads: the script up to GNOME 44, the module from 45 on
    // (also where no GNOME Shell is installed, for one that comes later).
    void checkGnomeExtensionLink() {
        const QString version =
            runCommand(QStringLiteral("dpkg-query"),
                       {QStringLiteral("-W"), QStringLiteral("-f=${Version}"), QStringLiteral("gnome-shell")})
                .text;
        const int major = version.section(u':', -1).section(u'.', 0, 0).toInt();
        const QString form = major > 0 && major < 45 ? QStringLiteral("43") : QStringLiteral("45");
        const QFileInfo link(kGnomeExtension);
        EXPECT_TRUE(link.isSymLink()) << qPrintable(kGnomeExtension) << " is no link";
        EXPECT_EQ(link.symLinkTarget(),
                  QStringLiteral("/usr/share/orvex-desktop-app/gnome-shell/%1/orvex@orvex.example").arg(form))
            << "gnome-shell " << qPrintable(version);
        EXPECT_TRUE(QFileInfo::exists(kGnomeExtension + QStringLiteral("/extension.js")));
    }

    // The Exec line of the autostart entry, as a session manager reads it.
    QStringList autostartCommand() const {
        QSettings entry(kAutostartEntry, QSettings::IniFormat);
        return entry.value(QStringLiteral("Desktop Entry/Exec")).toString().split(u' ', Qt::SkipEmptyParts);
    }

    void startDesktopAndServer() {
        desktop_ = std::make_unique<x11::PrivateDesktop>();
        QStringList serverArguments;
        for (const QString& setting : kServerSettings)
            serverArguments << QStringLiteral("--set") << setting;
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("server"))));
        server_ = std::make_unique<DemoServer>(
            DemoServer::Options{.stateDir = path(QStringLiteral("server")), .arguments = serverArguments});
        server_->start();
    }

    // A user's first log-in: a home of its own and no keyring, so the sealing key goes to a file there.
    QProcessEnvironment sessionEnvironment() const {
        QProcessEnvironment environment;
        for (const char* kept : {"PATH", "LANG"})
            environment.insert(QLatin1String(kept), qEnvironmentVariable(kept));
        environment.insert(QStringLiteral("HOME"), home());
        environment.insert(QStringLiteral("USER"), QStringLiteral("root"));
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(desktop_->display()));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") + path(QStringLiteral("no-bus")));
        environment.insert(QStringLiteral("TZ"), clock_.timeZone());
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        return environment;
    }

    QString home() const { return path(QStringLiteral("home")); }
    QString userDataFile() const {
        return home() + QStringLiteral("/.local/share/orvex-desktop-app/data.orvex");
    }

    static bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
        return x11::waitUntil(done, timeout, 100ms);
    }

    bool serverLogged(const QString& pattern) const {
        return QRegularExpression(pattern).match(server_->log()).hasMatch();
    }

    void signInOnThePanel(const QByteArray& window) {
        ASSERT_TRUE(testing::signInOnThePanel(*desktop_, window, QStringLiteral("DEMO"),
                                              QStringLiteral("demo"), QStringLiteral("demo-key"),
                                              [this] { return server_->acceptedSignIns() > 0; }))
            << "the sign-in typed on the panel did not go through";
    }

    void report() {
        std::printf("\n---- package.sh and lintian\n%s\n", qPrintable(lintian_));
        std::printf("---- agent output\n%s", agent_ ? qPrintable(agent_->log()) : "(not started)\n");
        std::printf("---- demo server log\n%s", server_ ? qPrintable(server_->log()) : "(not started)\n");
        if (desktop_ && desktop_->screenshot(path(QStringLiteral("screen.png"))))
            std::printf("---- screenshot: %s\n", qPrintable(path(QStringLiteral("screen.png"))));
    }

    QTemporaryDir temp_;
    AgentClock clock_;
    QString deb_;
    QString lintian_;
    bool installed_ = false;
    std::unique_ptr<x11::PrivateDesktop> desktop_;
    std::unique_ptr<DemoServer> server_;
    std::unique_ptr<ChildProcess> agent_;
};

TEST_F(PackageTest, InstallsStartsAsAutostartForANewUserSignsInUploadsAndIsPurged) {
    ASSERT_NO_FATAL_FAILURE(buildPackage());
    ASSERT_NO_FATAL_FAILURE(checkControlFields());
    ASSERT_NO_FATAL_FAILURE(checkFileList());
    ASSERT_NO_FATAL_FAILURE(install());
    ASSERT_NO_FATAL_FAILURE(checkGnomeExtensionLink());

    const Output version =
        runCommand(QStringLiteral("/usr/bin/orvex-desktop-app"), {QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.text, QStringLiteral("orvex-desktop-app " ORVEX_VERSION " (%1)\n")
                                .arg(QStringLiteral(ORVEX_VERSION).remove(u'.')));
    for (const QString& entry : {kLauncher, kAutostartEntry}) {
        const Output valid = runCommand(QStringLiteral("desktop-file-validate"), {entry});
        EXPECT_EQ(valid.exitCode, 0) << qPrintable(entry) << ":\n" << qPrintable(valid.text);
        EXPECT_TRUE(valid.text.isEmpty()) << qPrintable(entry) << ":\n" << qPrintable(valid.text);
    }

    // The administrator presets the company's server for every user.
    ASSERT_NO_FATAL_FAILURE(startDesktopAndServer());
    const Output preset = runCommand(QStringLiteral("/usr/bin/orvex-datafile"),
                                     {QStringLiteral("--template"), QStringLiteral("--server"),
                                      server_->url(), QStringLiteral("--ca"), server_->caFile()});
    ASSERT_EQ(preset.exitCode, 0) << qPrintable(preset.text);
    EXPECT_EQ(QFileInfo(kPreset).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                    QFileDevice::ReadGroup | QFileDevice::ReadOther);

    // A user logs in for the first time: the session starts the autostart entry's command in the home.
    const QStringList command = autostartCommand();
    ASSERT_FALSE(command.isEmpty()) << "no Exec line in " << qPrintable(kAutostartEntry);
    ASSERT_TRUE(QDir().mkpath(home()));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("runtime"))));
    QFile::setPermissions(path(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QList<QByteArray> arguments;
    for (const QString& argument : command.mid(1))
        arguments << argument.toLocal8Bit();
    agent_ =
        std::make_unique<ChildProcess>(ChildProcess::Spawn{.program = command.first().toLocal8Bit(),
                                                           .arguments = arguments,
                                                           .baseEnvironment = sessionEnvironment(),
                                                           .workingDirectory = home(),
                                                           .logFile = path(QStringLiteral("agent.log"))});
    const QByteArray window = desktop_->waitForWindow(QStringLiteral("Orvex Desktop App"), 30s);
    ASSERT_FALSE(window.isEmpty()) << "the agent's main window did not appear";
    EXPECT_TRUE(QFileInfo(userDataFile()).isFile()) << "no " << qPrintable(userDataFile());
    EXPECT_EQ(QFileInfo(userDataFile()).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                           QFileDevice::ReadUser | QFileDevice::WriteUser);

    // No credentials yet: the start-up checks the connection to the preset server, then the splash bar
    // runs on to the sign-in panel.
    ASSERT_TRUE(waitFor([this] { return serverLogged(QStringLiteral("check_connection")); }, 30s))
        << "the agent did not reach the preset server";
    waitFor([] { return false; }, 2s);
    ASSERT_NO_FATAL_FAILURE(signInOnThePanel(window));

    // Two terminals in turn: the first one's time is an activity, recorded and uploaded.
    const QByteArray first = desktop_->openTerminal(QStringLiteral("First terminal"));
    const QByteArray second = desktop_->openTerminal(QStringLiteral("Second terminal"));
    ASSERT_TRUE(desktop_->activate(first));
    ASSERT_TRUE(desktop_->type(QStringLiteral("typing. ")));
    waitFor([] { return false; }, 6s);
    ASSERT_TRUE(desktop_->activate(second));
    ASSERT_TRUE(desktop_->type(QStringLiteral("typing. ")));
    const auto uploaded = [this] {
        for (const ActivityRow& row : serverRows(server_->activitiesDatabase()))
            if (row.caption == QLatin1String("xterm - First terminal"))
                return true;
        return false;
    };
    ASSERT_TRUE(waitFor(uploaded, 40s)) << "the server holds:\n"
                                        << qPrintable(describe(serverRows(server_->activitiesDatabase())));
    EXPECT_EQ(agent_->terminate(10s), 0) << "the agent did not end cleanly on SIGTERM";
    agent_.reset();

    // Purging removes the programs and the preset, and leaves the user's data.
    const Output purged = purge();
    ASSERT_EQ(purged.exitCode, 0) << qPrintable(purged.text);
    EXPECT_FALSE(installed_);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/usr/bin/orvex-desktop-app")));
    EXPECT_FALSE(QFileInfo::exists(kPreset));
    EXPECT_FALSE(QFileInfo(kGnomeExtension).isSymLink()) << "the extension's link stayed";
    EXPECT_TRUE(purged.text.contains(QStringLiteral(".local/share/orvex-desktop-app")))
        << qPrintable(purged.text);
    const std::vector<ActivityRow> kept = agentRows(userDataFile());
    EXPECT_FALSE(kept.empty()) << "the user's data file lost its rows";
}

} // namespace
} // namespace orvex::testing
