/*
 * Binds the Qt windows and tray icon to the agent. Each widget signal runs a handler on the agent
 * through handle, and render copies agent.screen onto the widgets. lastActive_ records which of
 * the program's own windows was last active, so the FormActivate step runs on the first showing
 * and whenever the main window takes over from the diagnostics or message window. Render skips all
 * widget work when the model equals the last rendered copy.
 */
#include "ui/widgets/AgentHost.h"

#include "app/startup/StartupChain.h"
#include "ui/Diagnostics.h"
#include "ui/MessageWindow.h"
#include "ui/PauseMenu.h"
#include "ui/SignIn.h"
#include "ui/Translations.h"
#include "ui/YourDay.h"

#include <QCoreApplication>

namespace orvex::ui::widgets {

AgentHost::AgentHost(app::Agent& agent, TimerHandlers timerHandlers, MainWindow& main, DebugWindow& debug,
                     MessageWindowWidget& message, TrayIcon& tray)
    : agent_(agent), timerHandlers_(timerHandlers), main_(main), debug_(debug), message_(message),
      tray_(tray), yourDay_(agent) {
    connectMainWindow();
    connectTray();
    debug_.onActivated = [this] { lastActive_ = OwnWindow::Debug; };
    // Closing the diagnostics window only hides it in the model; debugMode and the two buttons
    // stay on.
    debug_.onClose = [this] { handle([](app::Agent& a) { a.screen.DebugFormVisible = false; }); };
    message_.onActivated = [this] { lastActive_ = OwnWindow::Message; };
    message_.onClose = [this] { handle(ui::FormClose); };
    yourDay_.onClose = [this] { handle(ui::CloseYourDay); };
    QObject::connect(message_.ButtonOK, &QPushButton::clicked, [this] { handle(ui::ButtonOKClick); });
    // Asks the toolkit once at start whether a notification area exists; later checks go through
    // trayHostAvailable.
    agent_.screen.NoTrayHostNoticeShown = !tray_.hostAvailable();
}

void AgentHost::connectMainWindow() {
    LoginPanel& login = *main_.FrameLogin1;
    StatusPanelWidget& status = *main_.FrameMonStatus1;
    main_.onActivated = [this] { mainWindowActivated(); };
    main_.onClose = [this] { handle(ui::FrameMonStatus1ButtonSkrytClick); };
    // The model follows the window manager, so the next render does not undo the user's choice.
    main_.onMinimizedChanged = [this](bool minimized) { agent_.screen.Form480Minimized = minimized; };

    QObject::connect(login.LoginButton1, &QPushButton::clicked,
                     [this] { handle(ui::FrameLogin1LoginButton1Click); });
    // Stores the picked index in the model before the change handler runs, because that handler
    // reads the choice through ComboBox1ItemIndex.
    QObject::connect(login.ComboBox1, &QComboBox::activated, [this](int index) {
        handle([index](app::Agent& a) {
            a.screen.ComboBox1ItemIndex = index;
            ui::FrameLogin1ComboBox1Change(a);
        });
    });
    using TextField = QString app::ScreenModel::*;
    // textEdited fires only for user edits, not for text set by code, so render filling the fields
    // does not write back into the model.
    auto keepField = [this](QLineEdit* edit, TextField field) {
        QObject::connect(edit, &QLineEdit::textEdited,
                         [this, field](const QString& text) { agent_.screen.*field = text; });
    };
    keepField(login.EditCompany, &app::ScreenModel::EditCompany);
    keepField(login.EditLogin, &app::ScreenModel::EditLogin);
    keepField(login.EditOrvexKey, &app::ScreenModel::EditOrvexKey);

    QObject::connect(status.ButtonOdhlasit, &QPushButton::clicked,
                     [this] { handle(ui::FrameMonStatus1SpeedButton1Click); });
    QObject::connect(status.ButtonSkryt, &QPushButton::clicked,
                     [this] { handle(ui::FrameMonStatus1ButtonSkrytClick); });
    QObject::connect(status.ButtonDebug, &QPushButton::clicked,
                     [this] { handle(ui::FrameMonStatus1ButtonDebugClick); });
    QObject::connect(status.ButtonInfo, &QPushButton::clicked,
                     [this] { handle(ui::FrameMonStatus1ButtonInfoClick); });
    QObject::connect(status.YourDayLink, &QPushButton::clicked, [this] { handle(ui::OpenYourDay); });
    // The memo raises this on every key-down; the handler itself decides whether the chord is
    // held.
    status.CustomtextMemo1->onKeyDown = [this] { handle(ui::FrameMonStatus1CustomtextMemo1KeyDown); };
}

void AgentHost::connectTray() {
    QObject::connect(&tray_.icon, &QSystemTrayIcon::activated,
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         // Only a plain activation opens the window; every other activation reason
                         // is ignored.
                         if (reason == QSystemTrayIcon::Trigger)
                             handle(ui::TrayIcon1Click);
                     });
    QObject::connect(tray_.Pause2, &QAction::triggered, [this] { handle(ui::Pause2Click); });
    for (std::size_t i = 0; i < tray_.TimedPauseItems.size(); ++i) {
        QObject::connect(tray_.TimedPauseItems[i], &QAction::triggered,
                         [this, i] { handle([i](app::Agent& a) { ui::TimedPauseClick(a, i); }); });
    }
    QObject::connect(tray_.Resume1, &QAction::triggered, [this] { handle(ui::Resume1Click); });
    QObject::connect(tray_.TrayShow1, &QAction::triggered, [this] { handle(ui::TrayShow1Click); });
    QObject::connect(tray_.TrayYourDay, &QAction::triggered, [this] { handle(ui::OpenYourDay); });
    QObject::connect(tray_.TrayExit1, &QAction::triggered, [this] { handle(ui::TrayExit1Click); });
}

void AgentHost::showMainWindow() {
    render();
    // The first showing counts as an activation and runs FormActivate once.
    if (lastActive_ == OwnWindow::None) {
        lastActive_ = OwnWindow::Main;
        handle(app::FormActivate);
    }
}

void AgentHost::onTimer(app::Handler handler) {
    // Timer slots without a handler are skipped.
    if (handler != nullptr)
        handle(handler);
}

// After the first showing, the activation step runs whenever the main window takes over from the
// diagnostics or the message window; coming back from another program does not run it.
void AgentHost::mainWindowActivated() {
    // Coming from the diagnostics window to the main window runs FormActivate. Returning to the
    // main window from another program finds lastActive_ already Main and does not run it.
    const bool runsActivation = lastActive_ != OwnWindow::Main;
    lastActive_ = OwnWindow::Main;
    if (runsActivation)
        handle(app::FormActivate);
}

void AgentHost::report(const QString& message) {
    agent_.ports.dialogs.reportError(message);
}

// Asking the toolkit costs more than a whole tick of the agent, and a notification area rarely comes or
// goes: the answer is kept for a few seconds.
bool AgentHost::trayHostAvailable() {
    constexpr auto kRecheckAfter = std::chrono::seconds(5);
    const auto now = std::chrono::steady_clock::now();
    // Asks again on the first call, or once five seconds have passed since the last answer.
    if (!trayHostCheckedAt_ || now - *trayHostCheckedAt_ >= kRecheckAfter) {
        trayHostAvailable_ = tray_.hostAvailable();
        trayHostCheckedAt_ = now;
    }
    return trayHostAvailable_;
}

void AgentHost::render() {
    app::ScreenModel& screen = agent_.screen;
    if (screen.TerminateRequested) {
        // The program ends: its windows go at once, whatever the handler left in the model.
        main_.hide();
        debug_.hide();
        message_.hide();
        yourDay_.hide();
        tray_.icon.hide();
        // The exit is requested only once, even if render runs again before the event loop ends.
        if (!quitting_) {
            quitting_ = true;
            QCoreApplication::exit(0);
        }
        return;
    }
    // Forces the main window visible but minimised when no window would otherwise remain and the
    // tray offers no way back.
    if (!screen.Form480Visible && !screen.DebugFormVisible && !trayHostAvailable()) {
        // Without a notification area the window is the only way back: it stays, minimised.
        screen.Form480Visible = true;
        screen.Form480Minimized = true;
    }
    // Most ticks change nothing the windows show.
    if (rendered_ && *rendered_ == screen)
        return;
    // Every window renders from the same model, whether it is shown or hidden.
    main_.render(screen);
    debug_.render(screen);
    message_.render(screen);
    tray_.render(screen);
    yourDay_.render(screen, ui::yourDayTexts(agent_.state));
    // The stored copy is the next comparison, so changing any model field, such as the
    // bring-to-front counters, forces a render.
    rendered_ = screen;
}

} // namespace orvex::ui::widgets
