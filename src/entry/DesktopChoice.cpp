#include "entry/DesktopChoice.h"

#include "app/InstalledFiles.h"
#include "platform/NoDesktop.h"
#include "platform/gnome/ExtensionNames.h"
#include "platform/gnome/GnomeShellDesktop.h"
#include "platform/kwin/KWinDesktop.h"
#include "platform/wayland/WlrootsDesktop.h"
#include "platform/x11/XcbDesktop.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcessEnvironment>

namespace orvex::entry {

namespace {

bool desktopIs(const SessionFacts& session, const QString& name) {
    const QStringList names = session.currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return std::any_of(names.begin(), names.end(),
                       [&name](const QString& n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
}

bool isWaylandSession(const SessionFacts& session) {
    if (session.sessionType == QLatin1String("wayland"))
        return true;
    if (session.sessionType == QLatin1String("x11"))
        return false;
    // No session type (started outside a log-in session): a Wayland socket wins over DISPLAY, which on a
    // Wayland desktop names XWayland.
    return !session.waylandDisplay.isEmpty();
}

DesktopChoice unsupported(const QString& adapterName, const QString& notice) {
    return DesktopChoice{DesktopBackend::None, adapterName, notice};
}

} // namespace

SessionFacts SessionFacts::fromEnvironment() {
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    return SessionFacts{environment.value(QStringLiteral("XDG_SESSION_TYPE")).toLower(),
                        environment.value(QStringLiteral("WAYLAND_DISPLAY")),
                        environment.value(QStringLiteral("DISPLAY")),
                        environment.value(QStringLiteral("XDG_CURRENT_DESKTOP"))};
}

DesktopChoice GnomeChoice(bool extensionAnswers) {
    if (extensionAnswers)
        return DesktopChoice{DesktopBackend::Gnome, QStringLiteral("Wayland (GNOME Shell extension)"), {}};
    return DesktopChoice{DesktopBackend::Gnome, QStringLiteral("none (GNOME Shell extension not enabled)"),
                         QStringLiteral("Not recording: run gnome-extensions enable %1, then log in again")
                             .arg(QLatin1String(platform::gnome::extensionUuid))};
}

DesktopChoice ChooseDesktop(const SessionFacts& session, const SessionProbes& probes) {
    if (!isWaylandSession(session)) {
        if (session.sessionType == QLatin1String("x11") || !session.x11Display.isEmpty())
            return DesktopChoice{DesktopBackend::X11, QStringLiteral("X11"), {}};
        return unsupported(QStringLiteral("none (no desktop session)"),
                           QStringLiteral("Not recording: no desktop session found"));
    }
    const DesktopChoice kwin{DesktopBackend::KWin, QStringLiteral("Wayland (KWin)"), {}};
    if (desktopIs(session, QStringLiteral("KDE")))
        return kwin;
    if (probes.compositorListsWindows())
        return DesktopChoice{DesktopBackend::Wlroots, QStringLiteral("Wayland (wlroots)"), {}};
    if (probes.kwinOnBus())
        return kwin;
    if (desktopIs(session, QStringLiteral("GNOME")))
        return GnomeChoice(probes.gnomeExtensionAnswers());
    return unsupported(QStringLiteral("none (unknown Wayland compositor)"),
                       QStringLiteral("Not recording: this Wayland desktop does not list its windows"));
}

namespace {

QString kwinScriptPath() {
    const QString installed = QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                              app::kSharedFilesFromProgram + QStringLiteral("/kwin/active-window.js");
    if (QFileInfo::exists(installed))
        return QFileInfo(installed).canonicalFilePath();
    // A program run from its build tree loads the script of the source tree it was built from.
    return QStringLiteral(ORVEX_KWIN_SCRIPT_SOURCE);
}

} // namespace

ChosenDesktop BuildDesktop() {
    std::unique_ptr<platform::wayland::WlrootsDesktop> wlroots;
    SessionProbes probes;
    probes.compositorListsWindows = [&wlroots] {
        wlroots = std::make_unique<platform::wayland::WlrootsDesktop>();
        return wlroots->offersForeground();
    };
    probes.kwinOnBus = [] { return platform::kwin::KWinDesktop::kwinOnSessionBus(); };
    std::unique_ptr<platform::gnome::GnomeShellDesktop> gnome;
    probes.gnomeExtensionAnswers = [&gnome] {
        gnome = std::make_unique<platform::gnome::GnomeShellDesktop>();
        return gnome->extensionAnswers();
    };
    DesktopChoice choice = ChooseDesktop(SessionFacts::fromEnvironment(), probes);
    switch (choice.backend) {
    case DesktopBackend::X11:
        return {std::make_unique<platform::x11::XcbDesktop>(), choice};
    case DesktopBackend::Wlroots:
        return {std::move(wlroots), choice};
    case DesktopBackend::KWin: {
        platform::kwin::KWinDesktop::Options options;
        options.scriptPath = kwinScriptPath();
        auto kwin = std::make_unique<platform::kwin::KWinDesktop>(options);
        if (kwin->start())
            return {std::move(kwin), choice};
        qWarning("The KWin adapter cannot start: %s", qPrintable(kwin->failure()));
        choice = unsupported(QStringLiteral("none (KWin: ") + kwin->failure() + QLatin1Char(')'),
                             QStringLiteral("Not recording: KWin does not report the active window"));
        break;
    }
    case DesktopBackend::Gnome: {
        platform::gnome::GnomeShellDesktop* adapter = gnome.get();
        ChosenDesktop chosen{std::move(gnome), choice, {}};
        chosen.followChanges = [adapter](std::function<void(const DesktopChoice&)> onChange) {
            adapter->onExtensionChange(
                [onChange = std::move(onChange)](bool answering) { onChange(GnomeChoice(answering)); });
        };
        return chosen;
    }
    case DesktopBackend::Win32: // the Windows build's own choice (DesktopChoiceWindows.cpp)
    case DesktopBackend::None:
        break;
    }
    return {std::make_unique<platform::NoDesktop>(), choice};
}

} // namespace orvex::entry
