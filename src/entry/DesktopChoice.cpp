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

DesktopChoice unsupported(const QString& adapterName, const QString& notice, const QString& reason) {
    return DesktopChoice{DesktopBackend::None, adapterName, notice, reason};
}

// How the session counts as a Wayland or an X session, for the reason of a choice.
QString sessionKind(const SessionFacts& session) {
    if (!session.sessionType.isEmpty())
        return QStringLiteral("XDG_SESSION_TYPE is ") + session.sessionType;
    if (!session.waylandDisplay.isEmpty())
        return QStringLiteral("no session type, WAYLAND_DISPLAY is ") + session.waylandDisplay;
    return QStringLiteral("no session type, DISPLAY is ") + session.x11Display;
}

QString desktopNamed(const SessionFacts& session) {
    return QStringLiteral("XDG_CURRENT_DESKTOP is ") +
           (session.currentDesktop.isEmpty() ? QStringLiteral("not set") : session.currentDesktop);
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
        return DesktopChoice{
            DesktopBackend::Gnome,
            QStringLiteral("Wayland (GNOME Shell extension)"),
            {},
            QStringLiteral("GNOME Shell, and the agent's extension answers on the session bus")};
    return DesktopChoice{
        DesktopBackend::Gnome, QStringLiteral("none (GNOME Shell extension not enabled)"),
        QStringLiteral("Not recording: run gnome-extensions enable %1, then log in again")
            .arg(QLatin1String(platform::gnome::extensionUuid)),
        QStringLiteral("GNOME Shell, but the agent's extension does not answer on the session "
                       "bus; the adapter waits for it")};
}

DesktopChoice ChooseDesktop(const SessionFacts& session, const SessionProbes& probes) {
    if (!isWaylandSession(session)) {
        if (session.sessionType == QLatin1String("x11") || !session.x11Display.isEmpty())
            return DesktopChoice{DesktopBackend::X11,
                                 QStringLiteral("X11"),
                                 {},
                                 QStringLiteral("an X session (") + sessionKind(session) + u')'};
        return unsupported(QStringLiteral("none (no desktop session)"),
                           QStringLiteral("Not recording: no desktop session found"),
                           QStringLiteral("neither WAYLAND_DISPLAY nor DISPLAY is set"));
    }
    const QString wayland =
        QStringLiteral("a Wayland session (") + sessionKind(session) + QStringLiteral("), ");
    const auto kwin = [](const QString& reason) {
        return DesktopChoice{DesktopBackend::KWin, QStringLiteral("Wayland (KWin)"), {}, reason};
    };
    if (desktopIs(session, QStringLiteral("KDE")))
        return kwin(wayland + desktopNamed(session));
    if (probes.compositorListsWindows())
        return DesktopChoice{DesktopBackend::Wlroots,
                             QStringLiteral("Wayland (wlroots)"),
                             {},
                             wayland + QStringLiteral("the compositor lists its windows "
                                                      "(zwlr_foreign_toplevel_manager_v1)")};
    const QString unlisted = wayland + QStringLiteral("the compositor does not list its windows, ");
    if (probes.kwinOnBus())
        return kwin(unlisted + QStringLiteral("KWin is on the session bus"));
    const QString noKWin =
        unlisted + QStringLiteral("KWin is not on the session bus, ") + desktopNamed(session);
    if (desktopIs(session, QStringLiteral("GNOME"))) {
        DesktopChoice gnome = GnomeChoice(probes.gnomeExtensionAnswers());
        gnome.reason = noKWin + QStringLiteral(": ") + gnome.reason;
        return gnome;
    }
    return unsupported(QStringLiteral("none (unknown Wayland compositor)"),
                       QStringLiteral("Not recording: this Wayland desktop does not list its windows"),
                       noKWin + QStringLiteral(", which has no adapter of its own"));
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

// The adapter of `choice`, with the probes' adapters that may serve as it; one that cannot start gives way
// to `NoDesktop`, the choice saying why.
ChosenDesktop adapterFor(DesktopChoice choice, std::unique_ptr<platform::wayland::WlrootsDesktop> wlroots,
                         std::unique_ptr<platform::gnome::GnomeShellDesktop> gnome) {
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
        choice = unsupported(QStringLiteral("none (KWin: ") + kwin->failure() + QLatin1Char(')'),
                             QStringLiteral("Not recording: KWin does not report the active window"),
                             choice.reason + QStringLiteral(", but the KWin adapter cannot start: ") +
                                 kwin->failure());
        break;
    }
    case DesktopBackend::Gnome: {
        platform::gnome::GnomeShellDesktop* adapter = gnome.get();
        ChosenDesktop chosen{std::move(gnome), choice, {}};
        chosen.followChanges = [adapter](std::function<void(const DesktopChoice&)> onChange) {
            adapter->onExtensionChange([onChange = std::move(onChange)](bool answering) {
                const DesktopChoice changed = GnomeChoice(answering);
                LogDesktopChoice(changed);
                onChange(changed);
            });
        };
        return chosen;
    }
    case DesktopBackend::Win32: // the Windows build's own choice (DesktopChoiceWindows.cpp)
    case DesktopBackend::None:
        break;
    }
    return {std::make_unique<platform::NoDesktop>(), choice};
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
    const DesktopChoice choice = ChooseDesktop(SessionFacts::fromEnvironment(), probes);
    ChosenDesktop chosen = adapterFor(choice, std::move(wlroots), std::move(gnome));
    LogDesktopChoice(chosen.choice);
    return chosen;
}

} // namespace orvex::entry
