// The program entry: answers --version and --help, chooses the working directory (where data.orvex is),
// builds the adapters behind the agent's ports, wires the handlers of the subsystems, creates the three
// windows and runs the event loop.
#include "app/Agent.h"
#include "app/InstalledFiles.h"
#include "app/StatusPanel.h"
#include "app/startup/StartupChain.h"
#include "entry/CommandLine.h"
#include "entry/DesktopChoice.h"
#include "entry/FocusSamplerPacing.h"
#include "entry/HandledHttpTransport.h"
#include "entry/QuitOnSignal.h"
#include "entry/RecordOnExit.h"
#include "entry/SessionAdapters.h"
#include "entry/WorkingDirectory.h"
#include "platform/http/CurlHttpTransport.h"
#include "platform/qt/QtTimer.h"
#include "platform/qt/SystemClock.h"
#include "store/Database.h"
#include "sync/ActivityUpload.h"
#include "sync/ConRetry.h"
#include "sync/SettingsDownload.h"
#include "sync/SignIn.h"
#include "tracking/ActivityInProgress.h"
#include "tracking/FocusSampler.h"
#include "tracking/InputActivity.h"
#include "tracking/MasterTick.h"
#include "ui/PauseMenu.h"
#include "ui/Translations.h"
#include "ui/widgets/AgentHost.h"
#include "ui/widgets/DebugWindow.h"
#include "ui/widgets/MainWindow.h"
#include "ui/widgets/MessageWindowWidget.h"
#include "ui/widgets/QtDialogs.h"
#include "ui/widgets/TrayIcon.h"

#include <QApplication>
#include <QDir>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <vector>

using namespace orvex;

int main(int argc, char** argv) {
    const std::vector<const char*> arguments(argv + std::min(argc, 1), argv + argc);
    const entry::CommandLineOutcome commandLine = entry::readCommandLine(arguments, std::cout, std::cerr);
    if (!commandLine.start)
        return commandLine.exitCode;

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvex-desktop-app"));
    QApplication::setQuitOnLastWindowClosed(false);
    entry::quitOnSignals();

    const entry::WorkPlace place =
        entry::chooseWorkPlace(entry::workPlacesOf(QApplication::applicationDirPath()));
    if (!place.note.isEmpty())
        std::fprintf(stderr, "orvex-desktop-app: %s\n", qPrintable(place.note));
    QDir::setCurrent(place.directory);

    platform::qt::SystemClock clock;
    // Windows's own; on Linux X11, a Wayland compositor's own adapter, or none that can read this desktop.
    entry::ChosenDesktop chosenDesktop = entry::BuildDesktop();
    platform::Desktop& desktop = *chosenDesktop.desktop;
    entry::SessionAdapters session = entry::buildSessionAdapters();
    platform::SingleInstance& instance = *session.instance;
    platform::http::CurlHttpTransport curl;
    platform::SecretStore& secrets = *session.secrets;
    ui::widgets::TrayIcon tray;
    ui::widgets::QtDialogs dialogs(tray, place.iconBase);
    store::Database database(app::kDataFileName, secrets);

    ui::widgets::TimerHandlers timerHandlers;
    timerHandlers.TimerSplashTimer = app::TimerSplashTimer;
    timerHandlers.FocusCheckTimerTimer = tracking::FocusCheckTimerTimer;
    timerHandlers.SekundovyTimerTimer = tracking::SekundovyTimerTimer;
    timerHandlers.GulickovyTimerTimer = app::GulickovyTimerTimer;
    timerHandlers.ConRetryTimerTimer = sync::ConRetryTimerTimer;
    timerHandlers.CredRetryTimerTimer = app::CredRetryTimerTimer;

    // The timers and the transport exist before the agent and its host; a tick or a reply reaches the
    // host once it is there.
    std::unique_ptr<ui::widgets::AgentHost> host;
    entry::HandledHttpTransport http(curl, [&host](const std::function<void()>& continuation) {
        if (host)
            host->handle([&continuation](app::Agent&) { continuation(); });
    });
    using TimerHandler = app::Handler ui::widgets::TimerHandlers::*;
    auto tickOf = [&host](TimerHandler handler) {
        return [&host, handler] {
            if (host)
                host->onTimer(host->timerHandlers().*handler);
        };
    };
    // The focus sampler rests while its steps would change nothing (see FocusSamplerPacing).
    std::unique_ptr<entry::FocusSamplerPacing> pacing;
    auto paced = [&pacing](std::function<void()> tick, void (entry::FocusSamplerPacing::*after)()) {
        return [&pacing, tick = std::move(tick), after] {
            tick();
            if (pacing)
                ((*pacing).*after)();
        };
    };
    platform::qt::QtTimer TimerSplash(10, tickOf(&ui::widgets::TimerHandlers::TimerSplashTimer));
    platform::qt::QtTimer FocusCheckTimer(500,
                                          paced(tickOf(&ui::widgets::TimerHandlers::FocusCheckTimerTimer),
                                                &entry::FocusSamplerPacing::afterSamplerStep));
    platform::qt::QtTimer SekundovyTimer(1000, paced(tickOf(&ui::widgets::TimerHandlers::SekundovyTimerTimer),
                                                     &entry::FocusSamplerPacing::afterMasterTick));
    platform::qt::QtTimer GulickovyTimer(500, tickOf(&ui::widgets::TimerHandlers::GulickovyTimerTimer));
    platform::qt::QtTimer ConRetryTimer(1000, tickOf(&ui::widgets::TimerHandlers::ConRetryTimerTimer));
    platform::qt::QtTimer CredRetryTimer(1000, tickOf(&ui::widgets::TimerHandlers::CredRetryTimerTimer));

    app::Handlers handlers;
    handlers.InstallHook = [](app::Agent& agent) { tracking::InstallHook(agent); };
    handlers.Button3Click = sync::Button3Click;
    handlers.Button4Click = ui::Button4Click;
    handlers.ButtonGetSettingsClick = sync::ButtonGetSettingsClick;
    handlers.ButtonSendActClick = sync::ButtonSendActClick;
    handlers.Resume1Click = ui::Resume1Click;

    app::Agent agent{{},
                     {},
                     app::Ports{clock, desktop, instance, http, dialogs},
                     app::Timers{TimerSplash, FocusCheckTimer, SekundovyTimer, GulickovyTimer, &ConRetryTimer,
                                 &CredRetryTimer},
                     database,
                     handlers};

    app::ShowDesktopChoice(agent, chosenDesktop.choice.adapterName, chosenDesktop.choice.notice);

    pacing = std::make_unique<entry::FocusSamplerPacing>(agent, FocusCheckTimer);
    desktop.onForegroundChange([&pacing] {
        if (pacing)
            pacing->foregroundChanged();
    });

    // The main window first (its creation refuses a second copy), then the hidden diagnostics and
    // message windows.
    ui::widgets::MainWindow Form480;
    ui::widgets::DebugWindow DebugForm(QString::fromStdString(entry::versionText()));
    ui::widgets::MessageWindowWidget FormMessage;
    host =
        std::make_unique<ui::widgets::AgentHost>(agent, timerHandlers, Form480, DebugForm, FormMessage, tray);
    host->handle(app::FormCreate);
    if (agent.screen.TerminateRequested)
        return 0;
    // The GNOME extension may start answering (or leave) while the agent runs.
    if (chosenDesktop.followChanges)
        chosenDesktop.followChanges([&host](const entry::DesktopChoice& choice) {
            host->handle(
                [&choice](app::Agent& a) { app::ShowDesktopChoice(a, choice.adapterName, choice.notice); });
        });
    host->showMainWindow();
    // However the program ends (Exit, sign-out, a signal, the session's end), the activity in progress
    // is recorded; the session manager may not wait for the event loop to end, so it is recorded when
    // the session asks to save as well (on Windows: WM_QUERYENDSESSION, after which the process may be
    // ended without its event loop returning). A second recording finds nothing left.
    QObject::connect(&application, &QGuiApplication::commitDataRequest,
                     [&agent] { tracking::RecordActivityInProgress(agent); });
    // The X server going away ends the program inside the event loop, through exit().
    auto recordOnExit = std::make_unique<entry::RecordOnExit>(agent);
    const int exitCode = QApplication::exec();
    recordOnExit.reset();
    // A request still in flight is dropped unanswered: nothing after its reply runs.
    http.abandon();
    tracking::RecordActivityInProgress(agent);
    host.reset();
    return exitCode;
}
